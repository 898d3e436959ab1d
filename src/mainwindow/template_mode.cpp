// Template mode: while the editor shows its template chooser, the top menus and the window's
// caption buttons are taken away, so the user finishes or leaves the chooser inside the editor.
#include "common/error_log.h"
#include "common/language.h"
#include "common/message_boxes.h"
#include "mainwindow/frm_main.h"

namespace emblemora {

void frmMain::mnuNewTemplate() {
  logAndLeave(app_, "frmMain\\mnuNewTemplate", [&] {
    if (DataToSave) {
      SaveTemplate();
      return;
    }
    toFlash("Open New Template", "True");
    setMenusEnabled({"mnuProject", "mnuEdit", "mnuObject", "mnuPanels", "mnuView", "mnuArrange", "mnuFilters",
                     "mnuMHelp", "mnuLanguage", "mnuFromTemplate"},
                    false);
    EnableWindowControls(false);
  });
}

void frmMain::SaveTemplate() {
  logAndLeave(app_, "frmMain\\SaveTemplate", [&] {
    const std::string question = app_.get<modXml>().GetControlCaptions("msgYNSaveLogoPrj");
    switch (mdlForAll::MessageBoxYNCancel(app_, question, this)) {
      case AnswerYes:
        // Template mode is not entered: the user starts it again once the save is done.
        mnuSave(app_.state.strCurrentProject);
        if (bolSaveDone) DataToSave = false;
        mnuActivate();
        break;
      case AnswerNo:
        DataToSave = false;
        toFlash("Open New Template", "True");
        setMenusEnabled({"mnuProject", "mnuEdit", "mnuObject", "mnuPanels", "mnuMHelp", "mnuLanguage",
                         "mnuFromTemplate", "mnuView", "mnuArrange", "mnuFilters"},
                        false);
        EnableWindowControls(false);
        break;
      default:
        mnuActivate();
        break;
    }
  });
}

void frmMain::mnuActivate() {
  logAndLeave(app_, "frmMain\\mnuActivate", [&] {
    setMenusEnabled({"mnuProject", "mnuEdit", "mnuObject", "mnuPanels", "mnuMHelp", "mnuLanguage", "mnuFromTemplate",
                     "mnuView", "mnuArrange", "mnuFilters"},
                    true);
    EnableWindowControls(true);
  });
}

void frmMain::CallFromTemplate() {
  logAndLeave(app_, "frmMain\\CallFromTemplate", [&] {
    DataToSave = false;
    mnuActivate();
    app_.state.strCurrentProject = "New";
    toFlash("drawtemplate", "true");
  });
}

}  // namespace emblemora
