/*
 * Runs the splash window. Its load sets the splash picture, prepares the working folder and checks
 * the menu library. Its 50 ms timer adds 10 per tick, and once the count passes 100 it runs
 * start-up and unloads the splash. Start-up ends the process when a main window of another copy is
 * found. Otherwise it recovers unfinished saves and shows the main window enabled.
 */
#include "common/frm_splash.h"

#include <limits>

#include "common/error_log.h"
#include "common/unfinished_saves.h"
#include "common/main_window.h"
#include "common/working_folder.h"
#include "platform/desktop.h"
#include "platform/errors.h"
#include "platform/system_info.h"
#include "platform/ui.h"

namespace emblemora {
namespace {

// The caption of the main window, which only a copy that has finished starting shows.
constexpr const char* kMainWindowCaption = "Emblemora  ";
constexpr const char* kProductName = "Emblemora";
constexpr int kTimerIntervalMs = 50;
constexpr std::int16_t kStepPerTick = 10;
constexpr std::int16_t kStartUpAfter = 100;

}  // namespace

frmSplash::frmSplash(App& app) : Form(app.ui(), "frmSplash", kProductName), app_(app) {}

void frmSplash::Design() {
  setDesignSize(420 * platform::kTwipsPerPixel, 260 * platform::kTwipsPerPixel);  // the picture's size
  platform::Timer& timer = addTimer("Timer1", kTimerIntervalMs, true);
  timer.onTick = [this] { Timer1_Timer(); };
}

void frmSplash::Form_Load() {
  logAndLeave(app_, "frmSplash\\Form_Load", [&] {
    setPicture(app_.state.AppPath + "/Images/Splash.bmp");
    mdlForAll::SetTempFolder(app_);
    mdlForAll::CheckSmartMenuDll(app_);
  });
}

void frmSplash::Timer1_Timer() {
  logAndLeave(app_, "frmSplash\\Timer1_Timer", [&] {
    // The range is checked before the step: any value up to 32757 can take 10 more. Otherwise the
    // throw is logged and the count stays as it is.
    if (intPrgBar > std::numeric_limits<std::int16_t>::max() - kStepPerTick) throw platform::VbError(platform::vbOverflow);
    intPrgBar = static_cast<std::int16_t>(intPrgBar + kStepPerTick);
    // Ticks give 10, 20, …, 110, so the eleventh tick is the first one over 100, about 550 ms
    // after the timer starts.
    if (intPrgBar > kStartUpAfter) {
      StartUp();
      unload();
    }
  });
}

void frmSplash::StartUp() {
  // A second copy ends here, before it recovers any saves or creates its own main window.
  if (IsAlreadyRunning() == 1) app_.ui().endProcess(0);
  mdlForAll::RecoverUnfinishedSaves(app_);
  platform::Form& main = mainWindow(app_);
  main.show(false);
  main.setEnabled(true);
}

std::int16_t frmSplash::IsAlreadyRunning() {
  platform::Desktop& desktop = app_.platform().desktop();
  platform::WindowHandle running = desktop.findWindow(std::nullopt, std::string(kMainWindowCaption));
  // 0 means no window with the main caption exists. A window that is found is restored if
  // minimised and then brought to the front.
  if (running == 0) return 0;
  app_.ui().msgBox("An instance of the application is already open.", platform::vbOKOnly, kProductName);
  if (desktop.isIconic(running)) desktop.showWindow(running, platform::kSwRestore);
  desktop.setForegroundWindow(running);
  return 1;
}

namespace mdlForAll {

bool CheckSmartMenuDll(App& app) {
  if (app.platform().system().menuLibraryAvailable()) return true;
  app.ui().msgBox("<VBSmartXPMenu.dll> not found.", platform::vbOKOnly, kProductName);
  return false;
}

}  // namespace mdlForAll

}  // namespace emblemora
