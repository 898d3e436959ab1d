// The end of a publish, which every publish path shares: busy window closed, default printer back, the
// follow-up shown; or the failure, which gives back what the publish took.
#include "common/busy_windows.h"
#include "common/language.h"
#include "common/message_boxes.h"
#include "mainwindow/frm_main.h"
#include "platform/files.h"
#include "publishing/frm_save_logo.h"

namespace emblemora {
namespace {

constexpr const char* kFrontWindowTitle = "Kestrovane 5.0    ";

}  // namespace

std::string frmSaveLogo::printedEpsPath() {
  if (app_.state.bolAdminRights) return app_.state.AppPath + "/bin/KvEPS/" + m_strEpsName;
  return app_.state.strTmpPath + "/tmpEPS/" + m_strEpsName;
}

// The running printer publish's work folder, beside its print; it goes when the publish ends.
std::shared_ptr<StagedPicture> frmSaveLogo::stagePicture() {
  m_stage = std::make_shared<StagedPicture>(platform::parentFolder(printedEpsPath()), targetPath());
  return m_stage;
}

// The picture made is put at the target, and the publish ends; whatever took the target's name
// meanwhile stays as it is, and the publish fails.
void frmSaveLogo::placePicture(StagedPicture& picture) {
  switch (picture.place()) {
    case StagedPicture::Placed::kDone: return RestorePrinter();
    case StagedPicture::Placed::kNothingMade: return failAndClose();
    case StagedPicture::Placed::kNameTaken:
      return failAndClose(nameTakenMessage(targetPath(), m_previousTarget ? m_previousTarget->asidePath() : ""));
  }
}

void frmSaveLogo::RestorePrinter() {
  const bool ownPrinter = releasePrinterPublish(true);
  try {
    if (app_.has<frmWait>()) app_.get<frmWait>().unload();
    if (ownPrinter) restoreDefaultPrinter();
    BringWindowFront();
    runFollowUp();
  } catch (...) {
    platform::VbError error = platform::currentVbError();
    app_.ui().msgBox(error.description() + " Restore Printer", platform::vbOKOnly, "Emblemora");
  }
}

// The template message, the waiting e-mail, or the published message, by the main window's flags.
void frmSaveLogo::runFollowUp() {
  frmMain& main = app_.get<frmMain>();
  if (main.CallFromSaveAsTemplate) {
    main.CallFromSaveAsTemplate = false;
    mdlForAll::Alert(app_, "Template Saved Successfully.", this);
    main.toFlash("templatecreated", "true");
  } else if (main.CallfromEmailButton) {
    main.CallfromEmailButton = false;
    main.SendMail_Click();
  } else {
    mdlForAll::Alert(app_, app_.get<modXml>().GetControlCaptions("alertLogoPub"), this);
  }
}

// A failed conversion still ends the publish: the busy window would otherwise wait for ever and the
// virtual printer would stay the default. No follow-up runs, and none is left waiting for the next one.
void frmSaveLogo::endFailedPublish() {
  const bool ownPrinter = releasePrinterPublish(false);
  if (app_.has<frmWait>()) app_.get<frmWait>().unload();
  if (ownPrinter) restoreDefaultPrinter();
  frmMain& main = app_.get<frmMain>();
  main.CallFromSaveAsTemplate = false;
  main.CallfromEmailButton = false;
}

void frmSaveLogo::EndWaitingPublish() {
  frmMain& main = app_.get<frmMain>();
  main.StopImageGen();
  main.CallFromSaveAsTemplate = false;
  main.CallfromEmailButton = false;
  if (m_bolPrinting) {
    releasePrinterPublish(false);
    restoreDefaultPrinter();
  }
  if (app_.has<frmWait>()) app_.get<frmWait>().unload();
}

void frmSaveLogo::EndForSessionEnd() {
  if (m_stage) m_stage->remove();  // its tools have ended: nothing of the picture is left
  if (!m_bolPrinting && !m_bolAsking) return;
  m_bolAsking = false;
  releasePrinterPublish(false);
  restoreDefaultPrinter();
}

// A printed publish that made nothing (no print came, or no target): the dialog closes with it. The
// message says why where the publish knows more than that nothing was made.
void frmSaveLogo::failAndClose(const std::string& message) {
  app_.ui().msgBox(message, platform::vbOKOnly, "");
  unload();
  endFailedPublish();
}

void frmSaveLogo::FailPublish(const std::string& message) {
  app_.ui().msgBox(message, platform::vbOKOnly, "");
  endFailedPublish();
}

// What the printer publish holds ends with it: the file set aside comes back unless a new picture was
// made, and its names go. A printer publish still asking its questions holds them, and the default
// printer, against the end of a publish of another road. True: the default printer is this end's.
bool frmSaveLogo::releasePrinterPublish(bool pictureMade) {
  if (m_bolAsking) return false;
  if (m_previousTarget) {
    m_previousTarget->settle(pictureMade);
    m_previousTarget.reset();
  }
  forgetTarget();
  return true;
}

// An ended or stopped publish leaves no file behind for a late or stray report to write.
void frmSaveLogo::forgetTarget() {
  m_bolPrinting = false;
  m_stage.reset();
  m_strFolder.clear();
  m_strFileTitle.clear();
  m_strEpsName.clear();
}

void frmSaveLogo::BringWindowFront() {
  platform::Desktop& desktop = app_.platform().desktop();
  platform::WindowHandle window = desktop.findWindow(std::nullopt, std::string(kFrontWindowTitle));
  if (window == 0) return;
  if (desktop.isIconic(window)) desktop.showWindow(window, platform::kSwRestore);
  desktop.setForegroundWindow(window);
}

}  // namespace emblemora
