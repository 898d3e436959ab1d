// Template mode's window state: the system menu and the minimize and maximize buttons.
#include "mainwindow/frm_main.h"

namespace emblemora {

void frmMain::EnableWindowControls(bool show) { SetWindowControls(show); }

void frmMain::SetWindowControls(bool show) {
  if (show) {
    // The caption of the last hide comes back; the caption bar itself never goes.
    setCaption(strHiddenCaption_);
    setControlBox(true);
  } else {
    strHiddenCaption_ = caption();
    setControlBox(false);
  }
}

}  // namespace emblemora
