/*
 * Checks how the Qt menu bar draws the MenuControl model and reports clicks on it. Items are added
 * to the model with a parent key, their own key, a caption, a modifier, a key code and a check
 * value, and the bar's drawn QActions and submenus are inspected. The click handler records the
 * item's id, its key and its check state at click time, so tests can compare the order of clicks
 * and when marks change. bar() forces a rebuild before it is read, while drawnBar() shows the bar
 * as it stands, for tests about when rebuilds happen. Several tests wait on the event loop because
 * model changes and clicks reach the bar later.
 */
#include "platform/qt/qt_menu_bar.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QWindow>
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
    form.sizable = true;  // the main window's
    // The check state is read inside the handler, so it shows whether the mark had already toggled
    // when the click arrived.
    menu.onItemClick([this](std::int32_t id) {
      clickedIds.push_back(id);
      clicked.push_back(menu.keyOf(id));
      checkedAtClick.push_back(menu.checked(id));
    });
  }

  void buildBar() {
    // The third value of 3 gives a separator (drawn as project[1]), 2 makes an item checkable, and
    // a last check value of 1 starts it checked. Under Project the order added is Save, separator,
    // Save As, Recent.
    menu.add("", "mnuProject", 0, "Project", "", 0, 0, 0, true, true);
    menu.add("mnuProject", "mnuSave", 1, "Save", "", platform::kModifierCtrl, 'S', 0, true, true);
    menu.add("mnuProject", "", 3, "", "", 0, 0, 0, true, true);
    menu.add("mnuProject", "mnuSaveAs", 0, "Save As", "", platform::kModifierCtrl, 0, 0, true, true);
    menu.add("mnuProject", "mnuRecent", 0, "Recent", "", platform::kModifierCtrl, 'L', 0, true, true);
    menu.add("mnuRecent", "/tmp/a.kvp", 0, "/tmp/a.kvp", "", 0, 0, 0, true, true);
    menu.add("", "mnuView", 0, "View", "", 0, 0, 0, true, true);
    menu.add("mnuView", "mnuShowGrid", 2, "Show Grid", "", 0, 0, 1, true, true);
    // The expectations tie key code 112 with no modifier to an F1 shortcut.
    menu.add("mnuView", "mnuHelp", 0, "Help", "", 0, 112, 0, true, true);
  }

  platform::qt::QtMenuBar& bar() {
    auto* drawn = ui.windowOf(form).menuBar();
    // The rebuild makes the actions match the model at this moment, without waiting for the
    // deferred rebuild.
    drawn->rebuild();
    return *drawn;
  }
  QAction* action(const std::string& key) { return bar().actionFor(menu.idOfKey(key)); }
  // The bar as drawn now, without the rebuild that bar() forces.
  platform::qt::QtMenuBar& drawnBar() { return *ui.windowOf(form).menuBar(); }
  void showAndActivate() {
    form.show();
    QApplication::setActiveWindow(&ui.windowOf(form));
    // A condition that never holds makes runUntil just process events for the given 50 ms, so the
    // first build happens.
    qttest::runUntil([] { return false; }, 50);  // the bar's first build
  }

  platform::qt::QtUi ui;
  MenuControl menu;
  // The form's caption ends in two spaces, and the shown code does not check them.
  TestForm form{ui, "frmMain", "Emblemora  "};
  std::vector<std::string> clicked;
  std::vector<std::int32_t> clickedIds;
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
  // There are four entries: Save, the separator, Save As and Recent. Save As gets Ctrl with key 0,
  // so it has no shortcut.
  ASSERT_EQ(project.size(), 4);
  EXPECT_EQ(project[0]->text(), QStringLiteral("Save"));
  EXPECT_EQ(project[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  EXPECT_TRUE(project[1]->isSeparator());
  EXPECT_TRUE(project[2]->shortcut().isEmpty());  // Ctrl with no key names no shortcut
  ASSERT_NE(project[3]->menu(), nullptr);
  EXPECT_EQ(project[3]->menu()->actions().at(0)->text(), QStringLiteral("/tmp/a.kvp"));
  // An item that holds a submenu shows its shortcut beside it too.
  EXPECT_EQ(project[3]->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));

  EXPECT_TRUE(action("mnuShowGrid")->isCheckable());
  EXPECT_TRUE(action("mnuShowGrid")->isChecked());
  EXPECT_EQ(action("mnuHelp")->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(QtMenuBarTest, ChoosingAnItemReachesTheClickHandlerAfterItsMarkToggled) {
  buildBar();
  form.show();
  // Show Grid starts checked, so the handler must see it unchecked at click time (0), and the
  // drawn mark clears after the event loop runs.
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
  // The forced rebuild makes the shortcuts exist before the keys are sent.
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
  // The trigger comes just before clear, and the expectation is that no click from the cleared
  // model reaches the handler.
  menu.clear();
  EXPECT_TRUE(qttest::runUntil([&] { return bar().actions().isEmpty(); }));
  EXPECT_TRUE(clicked.empty());
}

TEST_F(QtMenuBarTest, AnOpenMenuStaysOpenWhileTheEditorChangesMarksStatesCaptionsAndWindowButtonsAndItsNextKeyWorks) {
  buildBar();
  // With the caption buttons off at load and back on later, the window must keep its native handle
  // and its open menu, which is checked below.
  form.setControlBox(false);  // as the main window loads: no caption buttons until the editor is ready
  showAndActivate();
  const WId nativeWindow = ui.windowOf(form).winId();
  QAction* viewEntry = drawnBar().actions().at(1);
  QPointer<QMenu> view = viewEntry->menu();
  ASSERT_TRUE(view);
  // Making the View entry active opens its menu. The QPointer turns null if a rebuild deletes that
  // menu, which the ASSERT after the changes would catch.
  drawnBar().setActiveAction(viewEntry);
  ASSERT_TRUE(qttest::runUntil([&] { return view->isVisible(); }));

  // What the editor's reports do: every mark written, most to the value it holds, some states and a
  // caption changed, the bar's colours written again.
  menu.setChecked("mnuShowGrid", 1);
  menu.setChecked("mnuShowGrid", 0);
  menu.setEnabled("mnuSave", false);
  menu.setEnabled("mnuSaveAs", true);
  menu.setCaption("mnuHelp", "Aide");
  menu.setColor(0, 0xAF7400);
  menu.setColor(0, 0xAF7400);
  form.setControlBox(true);  // the caption buttons come back
  qttest::runUntil([] { return false; }, 100);

  ASSERT_TRUE(view);
  EXPECT_TRUE(view->isVisible());
  const QWidget& window = ui.windowOf(form);
  EXPECT_TRUE(window.isVisible());
  // The same WId shows that the native window was not recreated when the window flags changed.
  EXPECT_EQ(window.winId(), nativeWindow);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(window.windowHandle()->flags() & Qt::WindowMinMaxButtonsHint);
  EXPECT_FALSE(window.windowHandle()->flags() & Qt::CustomizeWindowHint);
  QAction* grid = drawnBar().actionFor(menu.idOfKey("mnuShowGrid"));
  EXPECT_FALSE(grid->isChecked());
  // The Show Grid action must still belong to the open menu, so the mark was updated in place and
  // not rebuilt.
  EXPECT_EQ(grid->parent(), view.data());
  EXPECT_EQ(drawnBar().actionFor(menu.idOfKey("mnuHelp"))->text(), QStringLiteral("Aide"));
  EXPECT_FALSE(drawnBar().actionFor(menu.idOfKey("mnuSave"))->isEnabled());
  EXPECT_TRUE(drawnBar().styleSheet().contains(QStringLiteral("#af7400")));

  // The user goes on in the open menu: down to its first item, down to Help, and chooses it.
  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(qttest::runUntil([&] { return !clicked.empty(); }));
  EXPECT_EQ(clicked, (std::vector<std::string>{"mnuHelp"}));
}

TEST_F(QtMenuBarTest, OnlyAddedOrClearedItemsRebuildTheBar) {
  buildBar();
  showAndActivate();
  QPointer<QMenu> project = drawnBar().actions().at(0)->menu();
  // Changes to enabled state and check marks must update the existing actions, so Project's QMenu
  // stays the same object.
  menu.setEnabled("mnuProject", false);
  menu.setChecked("mnuShowGrid", 0);
  qttest::runUntil([] { return false; }, 50);
  ASSERT_TRUE(project);
  EXPECT_EQ(drawnBar().actions().at(0)->menu(), project.data());
  EXPECT_FALSE(drawnBar().actions().at(0)->isEnabled());

  // Adding an item must replace Project's menu. It then holds five entries: the four from before
  // and New.
  menu.add("mnuProject", "mnuNew", 0, "New", "", 0, 0, 0, true, true);
  ASSERT_TRUE(qttest::runUntil([&] { return drawnBar().actions().at(0)->menu() != project.data(); }));
  EXPECT_EQ(drawnBar().actions().at(0)->menu()->actions().size(), 5);
}

TEST_F(QtMenuBarTest, ABarBuiltTwiceKeepsEveryShortcutWorkingOnTheFirstCopy) {
  // The editor reporting "fmloaded" again adds every item a second time.
  buildBar();
  buildBar();
  showAndActivate();
  // Adding twice gives Project, View, Project, View on the bar.
  ASSERT_EQ(drawnBar().actions().size(), 4);
  QWidget& window = ui.windowOf(form);
  QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_F1);
  QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);  // an item that holds a submenu
  ASSERT_TRUE(qttest::runUntil([&] { return clicked.size() == 3; }));
  EXPECT_EQ(clicked, (std::vector<std::string>{"mnuSave", "mnuHelp", "mnuRecent"}));
  // The first copy is the one the model's keys name, as the model's own shortcut lookup chooses.
  EXPECT_EQ(clickedIds, (std::vector<std::int32_t>{menu.idOfKey("mnuSave"), menu.idOfKey("mnuHelp"),
                                                   menu.idOfKey("mnuRecent")}));
}

TEST_F(QtMenuBarTest, AnItemUnderAKeyOfItsOwnMenusIsDrawnOnceAsAPlainItem) {
  menu.add("", "mnuA", 0, "A", "", 0, 0, 0, true, true);
  // An item whose key names a menu it sits in is drawn as a plain entry with no submenu. Otherwise
  // it would open its own menu again without end.
  menu.add("mnuA", "mnuA", 0, "A again", "", 0, 0, 0, true, true);
  menu.add("mnuA", "mnuB", 0, "B", "", 0, 0, 0, true, true);
  menu.add("mnuB", "mnuA", 0, "A under B", "", 0, 0, 0, true, true);
  form.show();
  QList<QAction*> top = bar().actions();
  ASSERT_EQ(top.size(), 1);
  QList<QAction*> a = top[0]->menu()->actions();
  ASSERT_EQ(a.size(), 2);
  EXPECT_EQ(a[0]->menu(), nullptr);
  ASSERT_NE(a[1]->menu(), nullptr);
  ASSERT_EQ(a[1]->menu()->actions().size(), 1);
  // Even one level down, under B, the repeated key mnuA stays plain.
  EXPECT_EQ(a[1]->menu()->actions()[0]->menu(), nullptr);
}
