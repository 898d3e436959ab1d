// Forms as both backends must show them: loads, unloads, shows, option buttons and the menu bar.
#include <map>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "qt/shared_ui_suite.h"

using platform::ControlKind;
using platform::MenuControl;
using qttest::TestForm;

namespace uidriver {
namespace {

// An empty subclass gives this parameterized suite its own name, so INSTANTIATE_TEST_SUITE_P can
// run it once per backend.
class SharedUiForms : public SharedUiTest {};

// The design runs at each load and overwrites whatever was changed since, while Form_Load and the
// first resize come once per load and not once per show.
TEST_P(SharedUiForms, EachLoadRestoresTheDesignRunsFormLoadAndTheFirstShowResizesOnce) {
  TestForm form(ui, "frmOptions", "Options");
  int loads = 0, resizes = 0;
  form.design = [](TestForm& f) {
    f.addControl("lblName", ControlKind::Label, "Name");
    f.addControl("chkGrid", ControlKind::CheckBox, "Grid");
  };
  form.onLoad = [&](TestForm&) { ++loads; };
  form.onResize = [&](TestForm&) { ++resizes; };

  form.show();
  driver->wait(30);  // a backend's own resizes after the show would arrive now
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(resizes, 1);

  form.setCaption("Changed");
  form.control("lblName").setCaption("Changed");
  form.control("chkGrid").setValue(1);
  form.hide();
  form.show();  // no load in between: nothing is restored and no resize is raised
  driver->wait(30);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(driver->shownCaption(form, "lblName"), "Changed");
  EXPECT_EQ(driver->shownValue(form, "chkGrid"), 1);

  // The unload drops the changed state, so the next show loads again and the design restores
  // "Options", "Name" and an unticked box.
  form.unload();
  form.show();
  driver->wait(30);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(resizes, 2);
  EXPECT_EQ(form.caption(), "Options");
  EXPECT_EQ(form.control("lblName").caption(), "Name");
  EXPECT_EQ(driver->shownCaption(form, "lblName"), "Name");
  EXPECT_EQ(form.control("chkGrid").value(), 0);
  EXPECT_EQ(driver->shownValue(form, "chkGrid"), 0);
  form.unload();
}

// Form_Unload refuses until mayClose is set, so both unload() and the close button count as
// attempts that leave everything in place.
TEST_P(SharedUiForms, AnUnloadThatFormUnloadCancelsLeavesTheFormLoadedAndShown) {
  TestForm form(ui, "frmMain");
  bool mayClose = false;
  int unloadAttempts = 0, ticks = 0;
  form.design = [&](TestForm& f) { f.addTimer("tmrPoll", 10, true).onTick = [&] { ++ticks; }; };
  form.onUnload = [&](int& cancel) {
    ++unloadAttempts;
    if (!mayClose) cancel = 1;
  };
  form.show();
  form.unload();
  driver->pressCloseButton(form);
  driver->wait(20);
  // One attempt comes from unload() and one from the close button.
  EXPECT_EQ(unloadAttempts, 2);
  EXPECT_TRUE(form.loaded());
  EXPECT_TRUE(form.visible());
  EXPECT_TRUE(driver->windowShown(form));
  const int ticksWhileRefused = ticks;
  // The form is still loaded, so its timer must go on ticking after the refusals.
  EXPECT_TRUE(driver->runUntil([&] { return ticks > ticksWhileRefused; }));

  // Shown modally, a refused close keeps the modal show waiting until a close is allowed.
  form.hide();
  // At 20 ms the close is refused (attempt 3); at 80 ms it is allowed (attempt 4) and the modal
  // show ends with the form unloaded.
  driver->later([&] { driver->pressCloseButton(form); }, 20);
  driver->later([&] {
    mayClose = true;
    driver->pressCloseButton(form);
  }, 80);
  // A backend that never ends the modal show hides the form at 3000 ms instead of hanging the run.
  giveUpOn(form);
  const std::int64_t started = ui.tickCount();
  form.show(true);
  // The show ends at the 80 ms close; 70 leaves room for early timers.
  EXPECT_GE(ui.tickCount() - started, 70);
  EXPECT_EQ(unloadAttempts, 4);
  EXPECT_FALSE(form.loaded());
  EXPECT_FALSE(driver->windowShown(form));
}

TEST_P(SharedUiForms, ShowingAShownFormModallyFailsWithError400) {
  // Shown modeless: showing it modeless again is fine, modally is not.
  TestForm form(ui, "frmAlert");
  form.show();
  EXPECT_NO_THROW(form.show());
  try {
    form.show(true);
    ADD_FAILURE() << "a modal show of a shown form succeeded";
  } catch (const platform::VbError& error) {
    EXPECT_EQ(error.number(), 400);
  }
  EXPECT_TRUE(form.visible());
  EXPECT_TRUE(driver->windowShown(form));
  form.hide();

  // Shown modally: any second show fails, and the first one goes on waiting.
  std::vector<int> errors;
  // This runs inside the modal show's loop at 10 ms, where both a modeless and a modal show must
  // throw 400 and leave the window up.
  driver->later([&] {
    for (bool modal : {false, true}) {
      try {
        form.show(modal);
      } catch (const platform::VbError& error) {
        errors.push_back(error.number());
      }
    }
    EXPECT_TRUE(driver->windowShown(form));
  }, 10);
  // Hiding ends the modal show but keeps the form loaded, which is why it is unloaded at the end.
  driver->later([&] { form.hide(); }, 40);
  form.show(true);
  EXPECT_EQ(errors, (std::vector<int>{400, 400}));
  EXPECT_FALSE(form.visible());
  form.unload();
}

TEST_P(SharedUiForms, ClickingAnOptionButtonClearsTheOthersOfItsContainerOnly) {
  TestForm form(ui, "frmExport");
  std::map<std::string, int> clicks;
  int gridValueAtClick = -1;
  form.design = [&](TestForm& f) {
    f.addControl("fraSize", ControlKind::Frame, "Size");
    for (const char* name : {"optSmall", "optLarge", "optRed", "optBlue"}) {
      auto& option = f.addControl(name, ControlKind::OptionButton, name);
      // The small and large options share the frame; red and blue share the form itself, so they
      // make a second group.
      option.container = name == std::string("optSmall") || name == std::string("optLarge") ? "fraSize" : "";
      // The top grows with the control count, so each option sits lower than the one before it.
      option.top = 400 * static_cast<int>(f.controls().size());
      // The name is captured by value; it points at a string literal that lives for the whole run.
      option.onClick = [&clicks, name] { ++clicks[name]; };
    }
    f.control("optSmall").setValue(1);
    f.control("optRed").setValue(1);
    auto& grid = f.addControl("chkGrid", ControlKind::CheckBox, "Grid");
    // Reads the model's value, so it shows whether the tick was set before onClick ran.
    grid.onClick = [&] { gridValueAtClick = form.control("chkGrid").value(); };
  };
  form.show();
  clicks.clear();  // the design's own selections

  auto expectMarks = [&](int small, int large, int red, int blue) {
    const std::pair<const char*, int> marks[] = {{"optSmall", small}, {"optLarge", large}, {"optRed", red}, {"optBlue", blue}};
    for (const auto& [name, mark] : marks) {
      EXPECT_EQ(form.control(name).value(), mark) << name;
      EXPECT_EQ(driver->shownValue(form, name), mark) << name << " as shown";
    }
  };
  driver->clickControl(form, "optLarge");
  // Selecting optLarge clears optSmall only; optRed, in the other group, stays selected.
  expectMarks(0, 1, 1, 0);
  driver->clickControl(form, "optBlue");
  expectMarks(0, 1, 0, 1);
  driver->clickControl(form, "optLarge");  // clicking the selected one keeps it selected
  expectMarks(0, 1, 0, 1);
  // Only user clicks count, and clicking the selected optLarge again still raises its click.
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"optLarge", 2}, {"optBlue", 1}}));

  driver->clickControl(form, "chkGrid");
  EXPECT_EQ(gridValueAtClick, 1);  // the handler sees the box already ticked
  EXPECT_EQ(driver->shownValue(form, "chkGrid"), 1);
  form.unload();
}

TEST_P(SharedUiForms, ChoosingADrawnMenuItemReachesTheClickHandlerWithItsMarkToggled) {
  MenuControl menu;
  // mnuLocked differs from the other items only in the ninth argument, and the test expects it
  // never to reach the handler.
  menu.add("", "mnuView", platform::kMenuCommand, "View", "", 0, 0, 0, true, true);
  menu.add("mnuView", "mnuShowGrid", platform::kMenuCheck, "Show Grid", "", 0, 0, 1, true, true);
  menu.add("mnuView", "mnuLocked", platform::kMenuCommand, "Locked", "", 0, 0, 0, false, true);
  menu.add("mnuView", "mnuRefresh", platform::kMenuCommand, "Refresh", "", 0, 0, 0, true, true);
  std::vector<std::pair<std::string, int>> clicked;  // key and check mark as the handler saw them
  // The handler records the key and the mark as they are when it runs, so it shows whether the
  // toggle came first.
  menu.onItemClick([&](std::int32_t id) { clicked.emplace_back(menu.keyOf(id), menu.checked(id)); });
  TestForm form(ui, "frmMain");
  form.menuBar = &menu;
  form.show();

  driver->chooseMenuItem(form, "mnuShowGrid");
  driver->chooseMenuItem(form, "mnuLocked");
  driver->chooseMenuItem(form, "mnuRefresh");
  // Waits in a loop because a backend may deliver a chosen item's click through the event loop.
  EXPECT_TRUE(driver->runUntil([&] { return clicked.size() >= 2; }));
  driver->chooseMenuItem(form, "mnuShowGrid");
  EXPECT_TRUE(driver->runUntil([&] { return clicked.size() >= 3; }));
  driver->wait(20);  // nothing else arrives

  using Click = std::pair<std::string, int>;
  // mnuShowGrid starts checked: the first choice shows the handler 0, the second shows 1.
  EXPECT_EQ(clicked, (std::vector<Click>{{"mnuShowGrid", 0}, {"mnuRefresh", 0}, {"mnuShowGrid", 1}}));
  EXPECT_EQ(menu.checked(menu.idOfKey("mnuShowGrid")), 1);
  form.unload();
}

// Every push button of a dialog is reached by Tab in the design's order and pressed by Space or
// Enter; Escape closes a dialog as its close button does.
TEST_P(SharedUiForms, TabReachesEveryButtonSpaceAndEnterPressItEscapeCloses) {
  TestForm form(ui, "frmQuestion", "Question  ");
  std::vector<std::string> pressed;
  form.design = [&](TestForm& f) {
    f.setDesignSize(4000, 2000);
    int left = 200;
    for (const char* name : {"cmdYes", "cmdNo", "cmdCancel"}) {
      // Placed 1200 twips apart from left to right; tabStop puts each one in the Tab order.
      platform::Control& button = f.addControl(name, ControlKind::Label, name);
      button.left = left, button.top = 1200, button.width = 1000;
      left += 1200;
      button.tabStop = true;
      button.onClick = [&pressed, name] { pressed.push_back(name); };
    }
    // Added without tabStop, so Tab never reaches it.
    f.addControl("lblMessage", ControlKind::Label, "Save first?");
  };
  // escapeCloses makes Escape close the form the way its close button does.
  form.escapeCloses = true;
  int closes = 0;
  form.onUnload = [&](int&) { ++closes; };
  form.show();
  driver->wait(30);

  // The first Tab reaches cmdYes and Space presses it; the next Tab reaches cmdNo and Enter
  // presses it.
  driver->pressKey(form, UiDriver::Key::Tab);
  driver->pressKey(form, UiDriver::Key::Space);
  driver->pressKey(form, UiDriver::Key::Tab);
  driver->pressKey(form, UiDriver::Key::Enter);
  driver->pressKey(form, UiDriver::Key::Tab);
  driver->pressKey(form, UiDriver::Key::Tab);  // round to the first again
  driver->pressKey(form, UiDriver::Key::Enter);
  EXPECT_TRUE(driver->runUntil([&] { return pressed.size() >= 3; }));
  EXPECT_EQ(pressed, (std::vector<std::string>{"cmdYes", "cmdNo", "cmdYes"}));
  // Keys that pressed buttons must not also reach Form_KeyPress.
  EXPECT_TRUE(form.keys.empty()) << "the keys that pressed buttons reached the form";

  driver->pressKey(form, UiDriver::Key::Escape);
  // Escape closes the form through an unload, so Form_Unload runs once and the form ends up
  // unloaded.
  EXPECT_TRUE(driver->runUntil([&] { return !form.loaded(); }));
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(driver->windowShown(form));
}

// Runs each test once per entry of kBackends, named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, SharedUiForms, ::testing::ValuesIn(kBackends), backendName);

}  // namespace
}  // namespace uidriver
