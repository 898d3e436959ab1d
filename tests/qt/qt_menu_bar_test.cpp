#include "platform/qt/qt_menu_bar.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "platform/qt/qt_form_window.h"
#include "platform/qt/qt_ui.h"
#include "qt/qt_test_support.h"

using platform::MenuControl;
using qttest::TestForm;

namespace {

class QtMenuBarTest : public ::testing::Test {
 protected:
  QtMenuBarTest() {
    form.menuBar = &menu;
    menu.onItemClick([this](std::int32_t id) {
      clicked.push_back(menu.keyOf(id));
      checkedAtClick.push_back(menu.checked(id));
    });
  }

  void buildBar() {
    menu.add("", "mnuProject", 0, "Project", "", 0, 0, 0, true, true);
    menu.add("mnuProject", "mnuSave", 1, "Save", "", platform::kModifierCtrl, 'S', 0, true, true);
    menu.add("mnuProject", "", 3, "", "", 0, 0, 0, true, true);
    menu.add("mnuProject", "mnuSaveAs", 0, "Save As", "", platform::kModifierCtrl, 0, 0, true, true);
    menu.add("mnuProject", "mnuRecent", 0, "Recent", "", platform::kModifierCtrl, 'L', 0, true, true);
    menu.add("mnuRecent", "/tmp/a.kvp", 0, "/tmp/a.kvp", "", 0, 0, 0, true, true);
    menu.add("", "mnuView", 0, "View", "", 0, 0, 0, true, true);
    menu.add("mnuView", "mnuShowGrid", 2, "Show Grid", "", 0, 0, 1, true, true);
    menu.add("mnuView", "mnuHelp", 0, "Help", "", 0, 112, 0, true, true);
  }

  platform::qt::QtMenuBar& bar() {
    auto* drawn = ui.windowOf(form).menuBar();
    drawn->rebuild();
    return *drawn;
  }
  QAction* action(const std::string& key) { return bar().actionFor(menu.idOfKey(key)); }

  platform::qt::QtUi ui;
  MenuControl menu;
  TestForm form{ui, "frmMain", "Emblemora  "};
  std::vector<std::string> clicked;
  std::vector<int> checkedAtClick;
};

}  // namespace

TEST_F(QtMenuBarTest, DrawsTheItemsInTheOrderAddedWithShortcutsAndMarks) {
  buildBar();
  form.show();
  QList<QAction*> top = bar().actions();
  ASSERT_EQ(top.size(), 2);
  EXPECT_EQ(top[0]->text(), QStringLiteral("Project"));
  EXPECT_EQ(top[1]->text(), QStringLiteral("View"));

  QList<QAction*> project = top[0]->menu()->actions();
  ASSERT_EQ(project.size(), 4);
  EXPECT_EQ(project[0]->text(), QStringLiteral("Save"));
  EXPECT_EQ(project[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  EXPECT_TRUE(project[1]->isSeparator());
  EXPECT_TRUE(project[2]->shortcut().isEmpty());  // Ctrl with no key names no shortcut
  ASSERT_NE(project[3]->menu(), nullptr);
  EXPECT_EQ(project[3]->menu()->actions().at(0)->text(), QStringLiteral("/tmp/a.kvp"));

  EXPECT_TRUE(action("mnuShowGrid")->isCheckable());
  EXPECT_TRUE(action("mnuShowGrid")->isChecked());
  EXPECT_EQ(action("mnuHelp")->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(QtMenuBarTest, ChoosingAnItemReachesTheClickHandlerAfterItsMarkToggled) {
  buildBar();
  form.show();
  action("mnuShowGrid")->trigger();
  action("/tmp/a.kvp")->trigger();
  EXPECT_TRUE(qttest::runUntil([&] { return clicked.size() == 2; }));
  EXPECT_EQ(clicked, (std::vector<std::string>{"mnuShowGrid", "/tmp/a.kvp"}));
  EXPECT_EQ(checkedAtClick[0], 0);
  EXPECT_TRUE(qttest::runUntil([&] { return !action("mnuShowGrid")->isChecked(); }));
}

TEST_F(QtMenuBarTest, ShortcutKeysRaiseTheSameClick) {
  buildBar();
  form.show();
  QApplication::setActiveWindow(&ui.windowOf(form));
  bar();
  QTest::keyClick(&ui.windowOf(form), Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(&ui.windowOf(form), Qt::Key_F1);
  QTest::keyClick(&ui.windowOf(form), Qt::Key_L, Qt::ControlModifier);  // an item that holds a submenu
  EXPECT_TRUE(qttest::runUntil([&] { return clicked.size() == 3; }));
  EXPECT_EQ(clicked, (std::vector<std::string>{"mnuSave", "mnuHelp", "mnuRecent"}));
}

TEST_F(QtMenuBarTest, FollowsTheModelsEnabledStatesCaptionsColoursAndClear) {
  buildBar();
  form.show();
  menu.setEnabled(menu.idOfKey("mnuSave"), false);
  menu.setCaption(menu.idOfKey("mnuView"), "Affichage");
  menu.setColor(0, 0xAF7400);  // RGB(175,116,0)
  EXPECT_TRUE(qttest::runUntil([&] { return !bar().actions().isEmpty() && !action("mnuSave")->isEnabled(); }));
  EXPECT_EQ(bar().actions().at(1)->text(), QStringLiteral("Affichage"));
  EXPECT_TRUE(bar().styleSheet().contains(QStringLiteral("#af7400")));

  action("mnuSave")->trigger();
  menu.clear();
  EXPECT_TRUE(qttest::runUntil([&] { return bar().actions().isEmpty(); }));
  EXPECT_TRUE(clicked.empty());
}
