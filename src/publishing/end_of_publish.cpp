// The end of a publish: the printed EPS page cut into the target (and resized), then the end that every
// publish path shares: busy window closed, default printer back, the follow-up shown.
#include <cmath>

#include "common/busy_windows.h"
#include "common/language.h"
#include "common/message_boxes.h"
#include "common/process_runner.h"
#include "common/system_info.h"
#include "mainwindow/frm_main.h"
#include "platform/files.h"
#include "platform/image_magick.h"
#include "platform/printed_page.h"
#include "platform/process.h"
#include "platform/text.h"
#include "publishing/frm_save_logo.h"
#include "publishing/publish_checks.h"

namespace emblemora {
namespace {

// Where the logo lies on the virtual printer's page, in convert's pixels.
constexpr const char* kDefaultWidth = "507";
constexpr const char* kDefaultHeight = "397";
constexpr const char* kVistaOffset = "+33+68";
constexpr const char* kOffset = "+34+45";
constexpr int kUnawaitedConvertMs = 10000;
constexpr std::int32_t kHighPriorityClass = 128;
constexpr std::int32_t kLibraryNotLoaded = static_cast<std::int32_t>(0x8007007E);
constexpr const char* kFrontWindowTitle = "Kestrovane 5.0    ";

// The leading number of a reported size, as text ("0" when there is none).
std::string sizeText(const std::string& field) { return platform::decimalText(platform::val(field)); }

// A quarter of a size, to the nearest whole number with halves going to the even one.
// A size too large for a whole number is an overflow (error 6), as the conversion would report it.
std::string quarterText(const std::string& size) {
  double quarter = std::nearbyint(platform::val(size) / 4);
  if (!(std::fabs(quarter) <= 2147483647.0)) throw platform::VbError(platform::vbOverflow);
  return platform::numberText(static_cast<long long>(quarter));
}

// A size of one number, or none, stands for the default page area, which fits.
bool reportFitsAPage(const std::string& widthHeight) {
  const std::vector<std::string> fields = platform::splitFields(widthHeight);
  if (widthHeight.empty() || fields.size() < 2) return true;
  return fitsPrintedPage(platform::val(fields[0]), platform::val(fields[1]));
}

}  // namespace

std::string frmSaveLogo::printedEpsPath() {
  if (app_.state.bolAdminRights) return app_.state.AppPath + "/bin/KvEPS/" + m_strEpsName;
  return app_.state.strTmpPath + "/tmpEPS/" + m_strEpsName;
}

void frmSaveLogo::CreateImage() {
  // Without a printer publish waiting for its page there is no target to write. A second report
  // while this one waits for the print finds the end under way.
  if (!m_bolPrinting || m_lngEndingRun == m_lngPrintRun) return;
  const std::uint64_t run = m_lngPrintRun;
  ScopedValue<std::uint64_t> ending(m_lngEndingRun, run);
  // The size checked is the size used: a later report while the print is awaited changes neither.
  const std::string widthHeight = strWidthHeight;
  // Events run while the print is awaited and around convert: a publish started meanwhile may have
  // ended this one, whose names and target are then no longer its own to use.
  try {
    m_objMagick.emplace();  // created first: without it nothing is converted
    if (!reportFitsAPage(widthHeight)) {
      throw platform::VbError(platform::vbOverflow, "The reported size is larger than any printed page");
    }
    if (!awaitPrintedJob(run)) {
      if (stillPrinting(run)) failAndClose();
      return;
    }
    if (!widthHeight.empty()) {
      std::vector<std::string> fields = platform::splitFields(widthHeight);
      std::string width = kDefaultWidth, height = kDefaultHeight;
      if (fields.size() >= 2) width = sizeText(fields[0]), height = sizeText(fields[1]);
      const bool vista = modGetOS::GetOSVersionName(app_) == "Vista";
      runConvert(cropCommand(width + "x" + height + (vista ? kVistaOffset : kOffset)) + " ", true);
      if (!stillPrinting(run)) return;
      resizeTarget(width, height);
    } else {
      // No size reported: the default page area, and no resizing whatever size is selected.
      runConvert(cropCommand(std::string(kDefaultWidth) + "x" + kDefaultHeight + kOffset), false);
    }
    app_.ui().doEvents();
    if (!stillPrinting(run)) return;
    if (!publishedFileWritten(targetPath())) return failAndClose();
    RestorePrinter();
  } catch (...) {
    platform::VbError error = platform::currentVbError();
    if (!stillPrinting(run)) return;
    if (error.number() == platform::vbCantCreateObject || error.number() == kLibraryNotLoaded) {
      app_.ui().msgBox("Failed to Publish Logo. <ImageMagickObject.dll> not found.", platform::vbOKOnly, "");
      unload();
    } else if (error.number() == platform::vbPermissionDenied) {
      app_.ui().msgBox(error.description() + " Create Image", platform::vbOKOnly, "Emblemora");
    } else {
      app_.ui().msgBox("Failed to Publish Logo.", platform::vbOKOnly, "");
      unload();
    }
    endFailedPublish();
  }
}

// The print is read on the page it states (A3, the page the publish set, where it states none), so the
// printable origin is the page's own on every paper size; the page setting ends with the read and the
// crop forgets the page, so every format holds the logo alone.
std::string frmSaveLogo::cropCommand(const std::string& geometry) {
  return platform::quotePath(app_.state.AppPath + "/bin/convert") + " -quality 100 -page " +
         platform::printedPageGeometry(printedEpsPath()) + " -crop " + geometry + " " +
         platform::quotePath(printedEpsPath()) + " +page +repage " +
         platform::quotePath(platform::magickOutputName(targetPath()));
}

// With administrator rights convert is awaited; without, it is only started and given a fixed time.
// It runs in the print's folder, where it finds the print by its literal name.
void frmSaveLogo::runConvert(const std::string& commandLine, bool hidden) {
  const std::string printFolder = platform::parentFolder(printedEpsPath());
  if (app_.state.bolAdminRights) {
    bool flag = true;
    mdlPublishImage::RunAndWait(app_, commandLine, printFolder, flag, platform::kSwHide, kHighPriorityClass);
    return;
  }
  platform::ProcessOptions options;
  options.hidden = hidden;
  options.workingFolder = printFolder;
  platform::startProcess(commandLine, options);
  app_.ui().sleep(kUnawaitedConvertMs);
}

// The smaller sizes: the cropped target resized in place.
void frmSaveLogo::resizeTarget(const std::string& width, const std::string& height) {
  const std::string target = targetPath();
  const PublishSize size = SelectedSize();
  if (size == PublishSize::Quarter) {
    m_objMagick->Convert({target, "-resize", quarterText(width) + "x" + quarterText(height), target});
  } else if (size == PublishSize::Thumbnail) {
    m_objMagick->Convert({target, "-thumbnail", std::string("100") + "x" + "100", target});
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
  if (!m_bolPrinting && !m_bolAsking) return;
  m_bolAsking = false;
  releasePrinterPublish(false);
  restoreDefaultPrinter();
}

// A printed publish that made nothing (no print came, or no target): the dialog closes with it.
void frmSaveLogo::failAndClose() {
  app_.ui().msgBox("Failed to publish logo.", platform::vbOKOnly, "");
  unload();
  endFailedPublish();
}

void frmSaveLogo::FailPublish() {
  app_.ui().msgBox("Failed to publish logo.", platform::vbOKOnly, "");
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
