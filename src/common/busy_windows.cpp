/*
 * Builds the three busy windows and fills their texts when each loads. The saving window takes its
 * message from the current language file. The busy window picks its label from whether a template
 * save is running, starts the busy movie and restarts its second counter. The gathering window
 * picks its label from bolTemp. The first two run their loads inside a logging trap, so a failing
 * step is logged and the rest of that load is skipped.
 */
#include "common/busy_windows.h"

#include <limits>

#include "common/error_log.h"
#include "common/language.h"
#include "common/main_window.h"
#include "platform/errors.h"

namespace emblemora {

// --- saving window ---

frmSaving::frmSaving(App& app) : Form(app.ui(), "frmSaving", "Emblemora  "), app_(app) {}

void frmSaving::Design() {
  setDesignSize(4200, 1500);
  platform::Control& message = addControl("lblSavingMessage", platform::ControlKind::Label, "Saving File");
  message.left = 300, message.top = 450, message.width = 3600, message.height = 300;
}

void frmSaving::Form_Load() {
  logAndLeave(app_, "frmSaving\\Form_Load", [this] {
    modXml& language = app_.get<modXml>();
    // LoadLanguage takes intLanguage by reference and reloads the file on every load of this
    // window, so the message follows the language chosen last.
    language.LoadLanguage(app_.state.intLanguage);
    control("lblSavingMessage").setCaption(language.GetControlCaptions("lblSavingMessage"));
  });
}

// --- busy window ---

frmWait::frmWait(App& app) : Form(app.ui(), "frmWait", "260*160"), app_(app) {}

void frmWait::Design() {
  setDesignSize(3900, 2400);  // 260 by 160 pixels
  platform::Control& format = addControl("lblFormat", platform::ControlKind::Label, "Publishing Logo...");
  format.setFontName("Verdana");
  format.left = 150, format.top = 1950, format.width = 3600, format.height = 300;
  addMovie("skwFlash");
  addTimer("Timer1", 1000, true).onTick = [this] { Timer1_Timer(); };
}

void frmWait::Form_Load() {
  logAndLeave(app_, "frmWait\\Form_Load", [this] {
    platform::Control& format = control("lblFormat");
    format.setCaption("Publishing Logo...");
    // The logo text is set first on every load, so a window shown again for a logo never keeps the
    // template text of an earlier show.
    if (templateSaveRunning(app_)) format.setCaption("Saving Template...");
    platform::FlashControl& busyMovie = movie("skwFlash");
    busyMovie.setMovie(app_.state.AppPath + "/wait.swf");
    busyMovie.Play();
    // The counter restarts here because the window object lives on between shows and would
    // otherwise keep counting from its last value.
    intPrgBar = 0;
  });
}

// The counter is a 16-bit integer: at its limit each tick fails and changes nothing.
void frmWait::Timer1_Timer() {
  logAndLeave(app_, "frmWait\\Timer1_Timer", [this] {
    if (intPrgBar == std::numeric_limits<std::int16_t>::max()) throw platform::VbError(platform::vbOverflow);
    ++intPrgBar;
  });
}

// --- gathering window ---

frmGatherInformation::frmGatherInformation(App& app) : Form(app.ui(), "frmGatherInformation", "Emblemora  ") {}

void frmGatherInformation::Design() {
  setDesignSize(5400, 1800);
  platform::Control& picture = addControl("Image1", platform::ControlKind::Image);
  picture.left = 150, picture.top = 150, picture.width = 900, picture.height = 900;
  platform::Control& format =
      addControl("lblFormat", platform::ControlKind::Label, "Gathering Information To Publish Template");
  format.left = 1200, format.top = 600, format.width = 4000, format.height = 300;
}

void frmGatherInformation::Form_Load() {
  // bolTemp must be set before the window loads. With no trap here, a failure reaches whatever
  // caused the load.
  control("lblFormat").setCaption(bolTemp ? "Gathering Information To Publish Template"
                                          : "Gathering Information To Publish Logo");
}

}  // namespace emblemora
