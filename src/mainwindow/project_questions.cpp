// New, open, recent file, template and exit: each asks whether to save the project first.
#include "common/error_log.h"
#include "common/language.h"
#include "common/message_boxes.h"
#include "common/working_folder.h"
#include "mainwindow/frm_main.h"
#include "platform/file_name_text.h"
#include "platform/files.h"

namespace emblemora {

// A question closed without an answer saves: that keeps the user's work.
bool frmMain::askSaveFirst() {
  return mdlForAll::MessageBoxYN(app_, app_.get<modXml>().GetControlCaptions("msgYNSaveLogoPrj"), this, true);
}

void frmMain::mnuOpenProject() {
  logAndLeave(app_, "frmMain\\mnuOpenProject", [&] {
    openWithSave = false;
    platform::FileDialogRequest request;
    request.title = "Select Logo Project";
    request.filter = "Emblemora Logos (*.kvp)| *.kvp";
    request.fileName = "";
    request.flags = 4;  // no read-only box
    const std::string name = app_.platform().fileDialogs().showOpen(request);
    if (name.size() < 2) return;
    strOpenfileName = name;
    if (DataToSave && askSaveFirst()) {
      // The open waits for the editor's answer to the save (SaveIt).
      openWithSave = true;
      mnuSave(app_.state.strCurrentProject);
      // A cancelled Save dialog drops the waiting open: opening now would lose the changes.
      if (!openWithSave) return;
      ShowOpenPrj(strOpenfileName);
    }
    if (!openWithSave) OpenLogoProject("result open", strOpenfileName, "");
  });
}

void frmMain::mnuFile(std::int16_t index) {
  logAndLeave(app_, "frmMain\\mnuFile", [&] {
    const std::string path = platform::fileNameOfText(SmartMenu.text("mnuFile" + std::to_string(index)));
    if (!platform::fileExists(path)) {
      mdlForAll::Alert(app_, app_.get<modXml>().GetControlCaptions("alertNotFount"), this);
      return;
    }
    if (DataToSave && askSaveFirst()) {
      mnuSave(app_.state.strCurrentProject);
      // No save was started (dialog cancelled): opening now would lose the changes.
      if (!bolSaveDone) return;
    }
    OpenLogoProject("result open", path, "");
  });
}

void frmMain::mnuNewProject() {
  logAndLeave(app_, "frmMain\\mnuNewProject", [&] {
    bolNewAfterSave = false;
    bolContinueAfterSave = true;
    if (!DataToSave) {
      ShowNew();
    } else {
      switch (mdlForAll::MessageBoxYNCancel(app_, app_.get<modXml>().GetControlCaptions("msgYNSaveLogoPrj"), this)) {
        case AnswerYes:  // the new project starts when the save completes (SaveIt)
          bolNewAfterSave = true;
          mnuSave(app_.state.strCurrentProject);
          DataToSave = true;
          if (bolContinueAfterSave) ShowNew1();
          break;
        case AnswerNo:
          DataToSave = false;
          ShowNew();
          break;
        default:
          break;
      }
    }
    mnuActivate();
  });
}

void frmMain::ShowNew() {
  if (DataToSave && askSaveFirst()) mnuSave(app_.state.strCurrentProject);
  if (!bolNewAfterSave) OpenLogoProject("show new", "New", "New");
}

void frmMain::ShowNew1() {
  if (DataToSave && app_.state.strCurrentProject != "New") {
    if (mdlForAll::AlertOk(app_, app_.get<modXml>().GetControlCaptions("lblSaveMsg"), this) == 1) {
      mnuSave(app_.state.strCurrentProject);
    }
  }
  if (!bolNewAfterSave) OpenLogoProject("show new", "New", "New");
}

void frmMain::ShowOpenPrj(const std::string&) {
  if (DataToSave) mdlForAll::AlertOk(app_, app_.get<modXml>().GetControlCaptions("lblSaveMsg"), this);
}

// The working folder goes only now that the end is decided: a Cancel or a save keeps the program,
// and its next publish, running. A folder that cannot be removed does not keep the program alive.
void frmMain::EndProgram(const std::string& tag) {
  logAndLeave(app_, tag, [&] { mdlForAll::DeleteTempFolder(app_); });
  app_.ui().endProcess(0);
}

void frmMain::mnuExit() {
  logAndLeave(app_, "frmMain\\mnuExit", [&] {
    if (!DataToSave) EndProgram("frmMain\\mnuExit");
    switch (mdlForAll::MessageBoxYNCancel(app_, app_.get<modXml>().GetControlCaptions("msgYNCSaveChanges"), this)) {
      case AnswerYes:  // the save is asynchronous: the user exits again once it is done
        mnuSave(app_.state.strCurrentProject);
        break;
      case AnswerNo:
        EndProgram("frmMain\\mnuExit");
      default:
        break;
    }
  });
}

void frmMain::AskSaveChanges() {
  leaveSilently([&] {
    if (!DataToSave) EndProgram("frmMain\\Form_Unload");
    const char* question = nullptr;
    switch (app_.state.intLanguage) {
      case 0: question = "Do you want to save changes?"; break;
      case 1: question = "Voulez-vous enregistrer les modifications?"; break;
      case 2: question = "\xC2\xBF" "Desea guardar los cambios?"; break;
      default: return;
    }
    const int answer = app_.ui().msgBox(question, platform::vbYesNoCancel | platform::vbQuestion, "Emblemora");
    if (answer == platform::vbYes) {
      mnuSave(app_.state.strCurrentProject);
    } else if (answer == platform::vbNo) {
      EndProgram("frmMain\\Form_Unload");
    }
  });
}

void frmMain::LoadFromTemplate() {
  logAndLeave(app_, "frmMain\\LoadFromTemplate", [&] {
    // The caller put the template's path here; the project itself is saved under a name the
    // user chooses, so the template file is never overwritten with the current logo.
    const std::string templatePath = app_.state.strCurrentProject;
    if (DataToSave && askSaveFirst()) {
      std::string untitled = "New";
      mnuSave(untitled);
      // No save was started (dialog cancelled): opening now would lose the changes.
      if (!bolSaveDone) return;
    }
    OpenLogoProject("result open", templatePath, "New");
  });
}

}  // namespace emblemora
