/*
 * Drives the headless UI's scripted clock and modal loop through a small form with one button and
 * a repeating 100 ms timer. Posted actions and whenShown handlers stand in for the user. A modal
 * show pumps timers and posted work until something unloads the form, and it throws ScriptError
 * when nothing is scheduled to answer it. Message boxes take queued answers in order, the flash
 * object reads back its commandVB and argsVB values as commands, and the last test walks through
 * MenuControl's ordering, toggling, key and shortcut rules.
 */
#include <gtest/gtest.h>

#include "platform/headless/headless_flash.h"
#include "platform/headless/headless_platform.h"
#include "platform/errors.h"
#include "platform/menu_control.h"

using namespace platform;
using namespace platform::headless;

namespace {

// The OK button unloads the form, and the 100 ms timer counts its ticks; loads counts Form_Load
// calls across reloads.
class BoxForm : public Form {
 public:
  explicit BoxForm(Ui& ui) : Form(ui, "frmBox", "Box") {}
  int loads = 0;
  int ticks = 0;

 protected:
  void Design() override {
    addControl("cmdOk", ControlKind::Label, "OK").onClick = [this] { unload(); };
    addTimer("Timer1", 100, true).onTick = [this] { ++ticks; };
  }
  void Form_Load() override { ++loads; }
};

}  // namespace

TEST(HeadlessUi, TimersKeepTickingInsideAModalShowUntilTheScriptedUserAnswers) {
  HeadlessPlatform p;
  BoxForm box(p.ui());
  // Runs at 1050 ms on the scripted clock. Until then the modal show keeps advancing time, so the
  // timer fires at 100 through 1000, ten ticks, before the click unloads the form.
  p.ui().post([&] { box.control("cmdOk").click(); }, 1050);
  box.show(true);
  EXPECT_FALSE(box.loaded());
  EXPECT_EQ(box.ticks, 10);
  EXPECT_EQ(p.ui().tickCount(), 1050);
  // A modal show is recorded with the " (modal)" suffix after the form's name.
  EXPECT_EQ(p.ui().shownForms, std::vector<std::string>{"frmBox (modal)"});
}

TEST(HeadlessUi, AModalShowNobodyAnswersIsAScriptError) {
  HeadlessPlatform p;
  Form bare(p.ui(), "frmBare", "Bare");
  // Nothing is posted and no whenShown handler exists, so the modal show would never end; the
  // headless UI throws instead.
  EXPECT_THROW(bare.show(true), ScriptError);
}

TEST(HeadlessUi, SleepRunsNothingAndMissedTicksFoldIntoOne) {
  HeadlessPlatform p;
  BoxForm box(p.ui());
  box.show(false);
  // sleep moves the clock 2000 ms without running timers. The next doEvents fires the overdue
  // timer once, not twenty times.
  p.ui().sleep(2000);
  EXPECT_EQ(box.ticks, 0);
  p.ui().doEvents();
  EXPECT_EQ(box.ticks, 1);
  // From there, 250 ms brings two more 100 ms ticks, taking the count from 1 to 3.
  p.ui().advance(250);
  EXPECT_EQ(box.ticks, 3);
}

TEST(HeadlessUi, ReloadRestoresDesignValuesAndShowingAnOpenModalFails) {
  HeadlessPlatform p;
  BoxForm box(p.ui());
  box.load();
  // This caption change lives only in the loaded instance. Unload and load rebuild the controls
  // from Design, so the caption reads "OK" again.
  box.control("cmdOk").setCaption("changed");
  box.unload();
  box.load();
  EXPECT_EQ(box.control("cmdOk").caption(), "OK");
  EXPECT_EQ(box.loads, 2);
  // The handler runs once the modal form is up. Showing it modally a second time throws VbError,
  // and the click then unloads it so the outer show(true) returns.
  p.ui().whenShown("frmBox", [&](Form&) {
    EXPECT_THROW(box.show(true), VbError);
    box.control("cmdOk").click();
  });
  box.show(true);
}

TEST(HeadlessUi, MessageBoxesAreRecordedAndAnsweredInOrder) {
  HeadlessPlatform p;
  // Only one answer is queued. The yes/no box takes vbNo, the OK-only box returns vbOK without
  // needing an answer, and the next yes/no box finds none left and throws. All three boxes are
  // still recorded.
  p.ui().answerMessageBox(vbNo);
  EXPECT_EQ(p.ui().msgBox("Sure?", vbYesNo, "Emblemora"), vbNo);
  EXPECT_EQ(p.ui().msgBox("Done.", vbOKOnly | vbInformation, "Emblemora"), vbOK);
  EXPECT_THROW(p.ui().msgBox("Again?", vbYesNo, "Emblemora"), ScriptError);
  ASSERT_EQ(p.ui().messageBoxes.size(), 3u);
  EXPECT_EQ(p.ui().messageBoxes[1].style, vbOKOnly | vbInformation);
}

TEST(HeadlessFlash, CommandsAreReadBackInTheOrderSent) {
  HeadlessPlatform p;
  HeadlessFlash flash(p.ui(), "skwFlash");
  flash.SetVariable("commandVB", "zoom");
  flash.SetVariable("argsVB", "100");
  flash.TGotoFrame("/Interaction", 2);
  flash.TPlay("/Interaction");
  EXPECT_EQ(flash.commands(), (std::vector<std::pair<std::string, std::string>>{{"zoom", "100"}}));
  std::string seen;
  // fire hands the command and its argument to the handler; an empty argument arrives as an empty
  // string, giving "fmloaded|".
  flash.onFSCommand([&](const std::string& c, const std::string& a) { seen = c + "|" + a; });
  flash.fire("fmloaded", "");
  EXPECT_EQ(seen, "fmloaded|");
}

TEST(MenuControl, KeepsTheSixPromisesItsCallersRelyOn) {
  MenuControl menu;
  std::vector<std::int32_t> clicks;
  menu.onItemClick([&](std::int32_t id) { clicks.push_back(id); });
  // An empty parent key puts the item on the top bar.
  menu.add("", "mnuProject", kMenuCommand, "Project", "", 0, 0, 0, true, true);
  menu.add("mnuProject", "mnuSave", kMenuCommand, "Save", "", kModifierCtrl, 'S', 0, true, true);
  menu.add("mnuProject", "", kMenuSeparator, "", "", 0, 0, 0, true, true);
  // Both separators have the empty key, and both are kept, as promise 4 checks.
  menu.add("mnuProject", "", kMenuSeparator, "", "", 0, 0, 0, true, true);
  menu.add("", "mnuView", kMenuCommand, "View", "", 0, 0, 0, true, true);
  menu.add("mnuView", "mnuShowGrid", kMenuCheck, "Grid", "", 0, 0, 0, true, true);

  // 1. order of adding; top menus left to right
  ASSERT_EQ(menu.childrenOf("").size(), 2u);
  EXPECT_EQ(menu.childrenOf("")[1]->key, "mnuView");
  // 2. a check item toggles before its click arrives
  menu.onItemClick([&](std::int32_t id) {
    clicks.push_back(id);
    EXPECT_EQ(menu.checked(id), 1);
  });
  menu.click(std::string("mnuShowGrid"));
  // 3. unknown keys are accepted silently
  std::int32_t none = menu.idOfKey("mnuNoSuchItem");
  menu.setCaption(none, "x");
  menu.setEnabled(std::string("mnuNoSuchItem"), false);
  EXPECT_EQ(menu.caption(none), "");
  // 4. separators share the empty key
  EXPECT_EQ(menu.childrenOf("mnuProject").size(), 3u);
  // 5. a shortcut raises the same click
  menu.onItemClick([&](std::int32_t id) { clicks.push_back(id); });
  // pressShortcut returns true on a match and raises the item's own click, so Ctrl+S records
  // mnuSave's id.
  EXPECT_TRUE(menu.pressShortcut(kModifierCtrl, 'S'));
  EXPECT_EQ(clicks.back(), menu.idOfKey("mnuSave"));
  EXPECT_EQ(menu.text(std::string("mnuSave")), "Save");
  // 6. clear removes everything
  menu.clear();
  EXPECT_TRUE(menu.items().empty());
}
