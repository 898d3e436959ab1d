// Saving and opening projects: the save exchange with the editor and its waiting actions.
#include "common/busy_windows.h"
#include "common/error_log.h"
#include "common/frm_splash.h"
#include "common/language.h"
#include "common/message_boxes.h"
#include "common/unfinished_saves.h"
#include "mainwindow/frm_main.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/xml.h"

namespace emblemora {

namespace {
constexpr int kOverwritePromptPathMustExist = 2050;
}  // namespace

std::string frmMain::askProjectFile(const std::string& title) {
  platform::FileDialogRequest request;
  request.title = title;
  request.filter = "Emblemora Logos (*.kvp)| *.kvp";
  request.fileName = "";
  request.flags = kOverwritePromptPathMustExist;
  return app_.platform().fileDialogs().showSave(request);
}

bool frmMain::confirmOverwrite(const std::string& path) {
  if (!platform::fileExists(path)) return true;
  return mdlForAll::MessageBoxYN(app_, app_.get<modXml>().GetControlCaptions("msgYNFileOverwrite"), this);
}

void frmMain::sendSave(const std::string& path) {
  toFlash("show save", path);
  app_.get<frmSaving>().show(false, nullptr);
}

void frmMain::closeSavingWindow() {
  if (app_.has<frmSaving>()) app_.get<frmSaving>().unload();
}

void frmMain::dropWaitingActions() {
  bolNewAfterSave = false;
  openWithSave = false;
  bolPublishAfterSave = false;
}

void frmMain::mnuSave(std::string& path) {
  logAndLeave(app_, "frmMain\\mnuSave", [&] {
    const std::string target = path;  // `path` may be strCurrentProject itself
    app_.state.strCurrentProject = target;
    bolSaveDone = false;
    if (target != "New") {
      sendSave(target);
      bolSaveDone = true;
      return;
    }
    const std::string name = askProjectFile("Save Project");
    // A cancelled dialog or a No to replacing the chosen file: the user gave the save up, and with
    // it whatever was waiting for it.
    if (name.empty() || !confirmOverwrite(name)) {
      bolContinueAfterSave = false;
      dropWaitingActions();
      closeSavingWindow();
      return;
    }
    sendSave(name);
    bolSaveDone = true;
    app_.state.strCurrentProject = name;
  });
}

void frmMain::mnuSaveAs() {
  logAndLeave(app_, "frmMain\\mnuSaveAs", [&] {
    const std::string name = askProjectFile("Save Project as");
    bolSaveDone = false;
    if (!confirmOverwrite(name)) return;
    if (name.size() < 2) return;
    app_.state.strCurrentProject = name;
    bolSaveDone = true;
    sendSave(name);
  });
}

bool frmMain::SaveIt(const std::string& reply) {
  bool written = false;
  try {
    const std::size_t separator = reply.find(platform::kFieldSeparator);
    if (separator == std::string::npos) throw platform::VbError(platform::vbInvalidProcedureCall);
    const std::string path = reply.substr(0, separator);
    // A view, not a copy: a project may be hundreds of megabytes.
    const std::string_view xml = std::string_view(reply).substr(separator + platform::kFieldSeparator.size());
    if (path == "New") {
      std::string untitled = "New";
      mnuSave(untitled);
      return false;
    }
    // Text that is not well-formed, or declares entities, fails before the file is touched; a
    // written file replaces the old one whole. The editor's text is kept as written (comments,
    // references and line ends) in the encoding it declares.
    platform::writeXmlText(path, xml);
    written = true;
    UpdateHistory(path);
    closeSavingWindow();
    DataToSave = false;
    runWaitingActions();
  } catch (...) {
    const platform::VbError error = platform::currentVbError();
    WriteErrorLog(app_, error, "frmMain\\SaveIt");
    if (!written) tellSaveFailed(error);
  }
  return written;
}

void frmMain::onOversizeRequest(const std::string& command) {
  const platform::VbError error(
      platform::vbOutOfMemory,
      "The editor's \"" + command + "\" request was longer than the program takes; it was dropped");
  WriteErrorLog(app_, error, "frmMain\\skwFlash");
  if (platform::sameIgnoringCase(command, "show save")) tellSaveFailed(error);
}

// Nothing was written, and the saving window stays up: the user learns why the save does not end.
void frmMain::tellSaveFailed(const platform::VbError& error) {
  app_.ui().msgBox("The project could not be saved. " + error.description(),
                   platform::vbOKOnly | platform::vbExclamation, "Emblemora");
}

void frmMain::runWaitingActions() {
  // Every set flag runs, in this order; none excludes another. They are taken before any runs, as
  // the project an action opens gives up whatever still waits for a save.
  const bool publish = bolPublishAfterSave, startNew = bolNewAfterSave, open = openWithSave;
  dropWaitingActions();
  if (publish) toFlash("is selection", "true");
  if (startNew) OpenLogoProject("show new", "New", "New");
  if (open) OpenLogoProject("result open", strOpenfileName, "");
}

void frmMain::OpenLogoProject(const std::string& command, const std::string& path, const std::string& kind) {
  logAndLeave(app_, "frmMain\\OpenLogoProject", [&] {
    const std::string target = path;  // `path` may be one of the variables written below
    const std::string separator(platform::kFieldSeparator);
    if (kind != "New") {
      mdlForAll::RecoverUnfinishedSave(app_, target);
      toFlash(command, target + separator + "null");
      UpdateHistory(target);
      app_.state.strCurrentProject = target;
      DataToSave = false;
      if (app_.has<frmSplash>() && app_.get<frmSplash>().loaded()) app_.get<frmSplash>().unload();
    } else {
      toFlash(command, target + separator + "New");
      app_.state.strCurrentProject = "New";
      DataToSave = false;
    }
    // Another project replaces the one being saved: the save's late answer still writes its file,
    // but what waited for it no longer applies.
    closeSavingWindow();
    dropWaitingActions();
  });
}

}  // namespace emblemora
