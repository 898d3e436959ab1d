// The event loop both backends must keep: modal shows, timers and DoEvents.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qt/shared_ui_suite.h"

using platform::Timer;
using qttest::TestForm;

namespace uidriver {
namespace {

class SharedUiLoop : public SharedUiTest {
 protected:
  // A loaded form with one timer counting its ticks.
  Timer& timedForm(TestForm& form, int intervalMs, bool enabled, int& ticks) {
    form.design = [&ticks, intervalMs, enabled](TestForm& f) {
      f.addTimer("tmrCount", intervalMs, enabled).onTick = [&ticks] { ++ticks; };
    };
    form.load();
    return form.timer("tmrCount");
  }
};

enum class CloseBy { Hide, Unload, CloseButton };

TEST_P(SharedUiLoop, ModalShowReturnsOnlyWhenItsFormClosesWhileEveryLoadedFormsTimersTick) {
  for (CloseBy way : {CloseBy::Hide, CloseBy::Unload, CloseBy::CloseButton}) {
    SCOPED_TRACE(static_cast<int>(way));
    TestForm background(ui, "frmBackground");
    int backgroundTicks = 0;
    timedForm(background, 10, true, backgroundTicks);
    background.show();
    TestForm box(ui, "frmBox");
    int boxTicks = 0;
    timedForm(box, 15, true, boxTicks);

    // The user closes the box once both forms' timers have been seen ticking while it is up, however
    // slowly a loaded machine runs them; a backend whose timers stalled leaves it to the give-up.
    // Actions still pending after this round find the box gone through `boxUp` and touch nothing else.
    bool closeRan = false, gaveUp = false;
    auto boxUp = std::make_shared<bool>(true);
    std::function<void()> closeOnceTicking = [&, boxUp] {
      if (!*boxUp) return;
      if (backgroundTicks < 3 || boxTicks < 3) return driver->later(closeOnceTicking, 10);
      closeRan = true;
      if (way == CloseBy::Hide) box.hide();
      if (way == CloseBy::Unload) box.unload();
      if (way == CloseBy::CloseButton) driver->pressCloseButton(box);
    };
    driver->later(closeOnceTicking, 10);
    driver->later([&, boxUp] {
      if (*boxUp && !closeRan) gaveUp = true, box.hide();
    }, 10 * kGiveUpMs);
    box.show(true);
    *boxUp = false;

    EXPECT_TRUE(closeRan);
    EXPECT_FALSE(gaveUp);
    EXPECT_FALSE(box.visible());
    EXPECT_FALSE(driver->windowShown(box));
    EXPECT_EQ(box.loaded(), way == CloseBy::Hide);
    EXPECT_GE(backgroundTicks, 3);
    EXPECT_GE(boxTicks, 3);
    background.unload();
  }
}

TEST_P(SharedUiLoop, TimersOfUnloadedFormsDisabledTimersAndZeroIntervalsNeverTick) {
  TestForm unloadedForm(ui, "frmUnloaded"), disabledForm(ui, "frmDisabled"), zeroForm(ui, "frmZero");
  int unloadedTicks = 0, disabledTicks = 0, zeroTicks = 0;
  Timer& onUnloaded = timedForm(unloadedForm, 10, true, unloadedTicks);
  timedForm(disabledForm, 10, false, disabledTicks);
  timedForm(zeroForm, 0, true, zeroTicks);
  unloadedForm.unload();
  onUnloaded.setEnabled(true);  // settings changed while unloaded start nothing either
  onUnloaded.setInterval(15);

  driver->wait(80);
  EXPECT_EQ(unloadedTicks, 0);
  EXPECT_EQ(disabledTicks, 0);
  EXPECT_EQ(zeroTicks, 0);

  // The same timers tick once they may: a load designs a fresh one, the others are switched on.
  unloadedForm.load();
  disabledForm.timer("tmrCount").setEnabled(true);
  zeroForm.timer("tmrCount").setInterval(10);
  EXPECT_TRUE(driver->runUntil([&] { return unloadedTicks > 0 && disabledTicks > 0 && zeroTicks > 0; }));
  for (TestForm* form : {&unloadedForm, &disabledForm, &zeroForm}) form->unload();
}

TEST_P(SharedUiLoop, ChangingTheIntervalStartsTheCountAgain) {
  // Set to 700 ms after 500 ms of a 1000 ms count: counted again from the change the tick comes 700 ms
  // after it; kept from the start it would come 200 ms (new interval) or 500 ms (old one) after it.
  TestForm form(ui);
  int ticks = 0;
  Timer& timer = timedForm(form, 1000, true, ticks);
  std::int64_t changedAt = -1, firstTickAt = -1;
  timer.onTick = [&] {
    if (++ticks == 1) firstTickAt = ui.tickCount();
  };
  driver->later([&] {
    changedAt = ui.tickCount();
    timer.setInterval(700);
  }, 500);

  ASSERT_TRUE(driver->runUntil([&] { return ticks > 0; }, 10000));
  ASSERT_GE(changedAt, 0) << "the change never ran before the first tick";
  EXPECT_GE(firstTickAt - changedAt, 630);  // a coarse real timer may end up to a tenth early
  form.unload();
}

TEST_P(SharedUiLoop, DoEventsRunsWhatIsPendingOnce) {
  // An event that posts its successor: one DoEvents runs it, not what its run made pending.
  int runs = 0;
  bool chainGoesOn = true;
  std::function<void()> step = [&] {
    ++runs;
    if (chainGoesOn) driver->later(step, 0);
  };
  driver->later(step, 0);
  ui.doEvents();
  EXPECT_EQ(runs, 1);
  ui.doEvents();
  EXPECT_EQ(runs, 2);
  chainGoesOn = false;
  ui.doEvents();

  // Nothing runs while the thread sleeps; what fell due meanwhile runs at the next DoEvents, a timer
  // whose ticks were missed ticking once.
  TestForm form(ui);
  int ticks = 0;
  timedForm(form, 30, true, ticks);
  bool userActed = false;
  driver->later([&] { userActed = true; }, 30);
  ui.sleep(80);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(userActed);
  ui.doEvents();
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(userActed);
  form.unload();
}

INSTANTIATE_TEST_SUITE_P(Backends, SharedUiLoop, ::testing::ValuesIn(kBackends), backendName);

}  // namespace
}  // namespace uidriver
