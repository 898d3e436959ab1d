#include "common/info_windows.h"

namespace emblemora {
namespace {

// No trap: a missing picture is the failure of the command that opened the window. The window
// unloads first, so that the next attempt loads it afresh instead of showing it without picture.
void SetPictureOrUnload(platform::Form& window, const std::string& path) {
  try {
    window.setPicture(path);
  } catch (...) {
    window.unload();
    throw;
  }
}

}  // namespace

// --- about ---

frmAbout::frmAbout(App& app) : Form(app.ui(), "frmAbout", "About Emblemora"), app_(app) { escapeCloses = true; }

void frmAbout::Design() {
  setDesignSize(6750, 4500);
  platform::Control& close = addControl("imgClose", platform::ControlKind::Image);
  close.left = 6300, close.top = 90, close.width = 330, close.height = 330;
  close.onClick = [this] { imgClose_Click(); };
  close.tabStop = true;
}

void frmAbout::Form_Load() { SetPictureOrUnload(*this, app_.state.AppPath + "/Images/ABOUT_LOGO.bmp"); }

void frmAbout::imgClose_Click() { unload(); }

// --- copyright ---

frmCopyright::frmCopyright(App& app) : Form(app.ui(), "frmCopyright", "Emblemora  "), app_(app) {
  escapeCloses = true;
}

void frmCopyright::Form_Load() { SetPictureOrUnload(*this, app_.state.AppPath + "/Images/COPYRIGHT_frm.bmp"); }

// --- logo variations ---

frmSeeVariation::frmSeeVariation(App& app) : Form(app.ui(), "frmSeeVariation", "Emblemora  "), app_(app) {
  escapeCloses = true;
}

void frmSeeVariation::Design() {
  setDesignSize(7500, 5700);
  addMovie("swf1");
}

// The control plays the movie as soon as it is set, and loops it.
void frmSeeVariation::Form_Load() { movie("swf1").setMovie(app_.state.AppPath + "/SWF/logo_variation_animation.swf"); }

}  // namespace emblemora
