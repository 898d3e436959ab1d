// The end of a publish, which every publish path shares: busy window closed, default printer back, the
// follow-up shown; or the failure, which gives back what the publish took.
#include "common/busy_windows.h"
#include "common/language.h"
#include "common/message_boxes.h"
#include "platform/files.h"
#include "publishing/frm_save_logo.h"
#include "publishing/main_window_calls.h"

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
  return m_run.stage(platform::parentFolder(printedEpsPath()), targetPath());
}

// The picture made is put at the target, and the publish ends; whatever took the target's name
// meanwhile stays as it is, and the publish fails.
void frmSaveLogo::placePicture(StagedPicture& picture) {
  switch (picture.place()) {
    case StagedPicture::Placed::kDone: return RestorePrinter();
    case StagedPicture::Placed::kNothingMade: return failAndClose();
    case StagedPicture::Placed::kNameTaken:
      return failAndClose(nameTakenMessage(targetPath(), m_run.asidePath()));
  }
}

void frmSaveLogo::RestorePrinter() {
  endPrinterPublish(PrinterPublishRun::End::kPictureMade);
  try {
    if (app_.has<frmWait>()) app_.get<frmWait>().unload();
    BringWindowFront();
    runFollowUp();
  } catch (...) {
    platform::VbError error = platform::currentVbError();
    app_.ui().msgBox(error.description() + " Restore Printer", platform::vbOKOnly, "Emblemora");
  }
}

// The template message, the waiting e-mail, or the published message, by the main window's flags.
void frmSaveLogo::runFollowUp() {
  if (runWaitingFollowUp(app_, this)) return;
  mdlForAll::Alert(app_, app_.get<modXml>().GetControlCaptions("alertLogoPub"), this);
}

// A failed conversion still ends the publish: the busy window would otherwise wait for ever and the
// virtual printer would stay the default. No follow-up runs, and none is left waiting for the next one.
void frmSaveLogo::endFailedPublish() {
  endPrinterPublish(PrinterPublishRun::End::kNoPicture);
  if (app_.has<frmWait>()) app_.get<frmWait>().unload();
  dropWaitingFollowUps(app_);
}

void frmSaveLogo::EndWaitingPublish() {
  stopImageGenerator(app_);
  dropWaitingFollowUps(app_);
  endPrinterPublish(PrinterPublishRun::End::kTakenOver);
  if (app_.has<frmWait>()) app_.get<frmWait>().unload();
}

void frmSaveLogo::EndForSessionEnd() { endPrinterPublish(PrinterPublishRun::End::kSessionEnd); }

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

// What the printer publish holds ends with it, and its names go.
bool frmSaveLogo::endPrinterPublish(PrinterPublishRun::End how) {
  if (!m_run.end(how, app_.platform().printers())) return false;
  forgetTarget();
  return true;
}

// An ended or stopped publish leaves no file behind for a late or stray report to write.
void frmSaveLogo::forgetTarget() {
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
