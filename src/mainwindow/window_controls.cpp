// Template mode's window state: the window's caption buttons and the top menus.
#include "common/error_log.h"
#include "mainwindow/frm_main.h"

namespace emblemora {

void frmMain::EnableWindowControls(bool show) {
  if (show) {
    // The caption of the last hide comes back; the caption bar itself never goes.
    setCaption(strHiddenCaption_);
    setControlBox(true);
  } else {
    strHiddenCaption_ = caption();
    setControlBox(false);
  }
}

void frmMain::mnuActivate() {
  logAndLeave(app_, "frmMain\\mnuActivate", [&] {
    setMenusEnabled({"mnuProject", "mnuEdit", "mnuObject", "mnuPanels", "mnuMHelp", "mnuLanguage", "mnuFromTemplate",
                     "mnuView", "mnuArrange", "mnuFilters"},
                    true);
    EnableWindowControls(true);
  });
}

}  // namespace emblemora
