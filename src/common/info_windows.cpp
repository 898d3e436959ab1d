#include "common/info_windows.h"

namespace emblemora {

// --- about ---

frmAbout::frmAbout(App& app) : Form(app.ui(), "frmAbout", "About Emblemora"), app_(app) {}

void frmAbout::Design() {
  setDesignSize(6750, 4500);
  platform::Control& close = addControl("imgClose", platform::ControlKind::Image);
  close.left = 6300, close.top = 90, close.width = 330, close.height = 330;
  close.onClick = [this] { imgClose_Click(); };
}

// No trap: a missing picture is the failure of the command that opened the window.
void frmAbout::Form_Load() { setPicture(app_.state.AppPath + "/Images/ABOUT_LOGO.bmp"); }

void frmAbout::imgClose_Click() { unload(); }

// --- copyright ---

frmCopyright::frmCopyright(App& app) : Form(app.ui(), "frmCopyright", "Emblemora  "), app_(app) {}

void frmCopyright::Form_Load() { setPicture(app_.state.AppPath + "/Images/COPYRIGHT_frm.bmp"); }

// --- logo variations ---

frmSeeVariation::frmSeeVariation(App& app) : Form(app.ui(), "frmSeeVariation", "Emblemora  "), app_(app) {}

void frmSeeVariation::Design() {
  setDesignSize(7500, 5700);
  addMovie("swf1");
}

// The control plays the movie as soon as it is set, and loops it.
void frmSeeVariation::Form_Load() { movie("swf1").setMovie(app_.state.AppPath + "/SWF/logo_variation_animation.swf"); }

}  // namespace emblemora
