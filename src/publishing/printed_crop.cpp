// The logo cut out of the print: the printed page read, checked and cut into the target's format,
// resized for the smaller sizes, and put at the target. The tools run with the events running.
#include <cmath>

#include "common/process_runner.h"
#include "common/system_info.h"
#include "platform/files.h"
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
constexpr std::int32_t kLibraryNotLoaded = static_cast<std::int32_t>(0x8007007E);
// The print's first page as the crop reads it, in the publish's own work folder: a name of the
// program's, which ImageMagick cannot take for anything else when "[0]" (the first page) follows it.
constexpr const char* kPrintName = "print.ps";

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

// The logo's place on the page: the reported size (the default area without one) at the offset of
// the printable origin.
struct frmSaveLogo::LogoArea {
  std::string width = kDefaultWidth, height = kDefaultHeight, offset = kOffset;
  bool reported = false;  // a size was reported: the smaller sizes are resized, convert runs hidden

  std::string geometry() const { return width + "x" + height + offset; }
  double left() const { return platform::val(offset.substr(1)); }
  double top() const { return platform::val(offset.substr(offset.find('+', 1) + 1)); }
};

frmSaveLogo::LogoArea frmSaveLogo::reportedArea(const std::string& widthHeight) {
  LogoArea area;
  if (widthHeight.empty()) return area;  // the default area, where the fixed crop always cut
  area.reported = true;
  std::vector<std::string> fields = platform::splitFields(widthHeight);
  if (fields.size() >= 2) area.width = sizeText(fields[0]), area.height = sizeText(fields[1]);
  if (modGetOS::GetOSVersionName(app_) == "Vista") area.offset = kVistaOffset;
  return area;
}

void frmSaveLogo::CreateImage() {
  // Without a printer publish waiting for its page there is no target to write. A second report
  // while this one waits for the print finds the end under way.
  if (!m_bolPrinting || m_lngEndingRun == m_lngPrintRun) return;
  const std::uint64_t run = m_lngPrintRun;
  ScopedValue<std::uint64_t> ending(m_lngEndingRun, run);
  // The size checked is the size used: a later report while the print is awaited changes neither.
  const std::string widthHeight = strWidthHeight;
  // Events run while the print is awaited and while the tools work: a publish started meanwhile may
  // have ended this one, whose names and target are then no longer its own to use.
  try {
    m_objMagick.emplace();  // created first: without it nothing is converted
    if (!reportFitsAPage(widthHeight)) {
      throw platform::VbError(platform::vbOverflow, "The reported size is larger than any printed page");
    }
    if (!awaitPrintedJob(run)) {
      if (stillPrinting(run)) failAndClose();
      return;
    }
    const LogoArea area = reportedArea(widthHeight);
    // Held here too: an end that comes meanwhile removes the folder, never the object in use.
    const std::shared_ptr<StagedPicture> picture = stagePicture();
    platform::PrintedPage page;
    const std::string refusal = readPrint(*picture, area, run, page);
    if (!stillPrinting(run)) return;
    if (!refusal.empty()) return failAndClose("Failed to publish logo. " + refusal);
    const bool cut = runConvert(cropCommand(*picture, page, area.geometry()), area.reported, picture->folder());
    if (!stillPrinting(run)) return;
    if (!cut) return failAndClose();
    if (area.reported) resizePicture(picture->path(), area.width, area.height);
    app_.ui().doEvents();
    if (!stillPrinting(run)) return;
    placePicture(*picture);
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

// The print's first page, put in the work folder as PostScript for the crop, once its page is known
// to be one a print can have and to hold the whole logo: nothing cut is ever published. A PDF's page
// is its CropBox, as viewers and printers show it. Answers why the print cannot be used ("": it can).
std::string frmSaveLogo::readPrint(const StagedPicture& picture, const LogoArea& area, std::uint64_t run,
                                   platform::PrintedPage& page) {
  page = platform::readPrintedPage(printedEpsPath(), toolAwait());
  if (!stillPrinting(run)) return "";
  if (page.tooLarge()) {
    return "The printed page is larger than any paper (more than 200 inches, 14400 points, on a side).";
  }
  if (!page.holds(area.left(), area.top(), platform::val(area.width), platform::val(area.height))) {
    return "The logo does not lie wholly on the printed page of " + platform::numberText(std::lround(page.width)) +
           " by " + platform::numberText(std::lround(page.height)) + " points: print it on a larger paper size.";
  }
  if (!printAsPostScript(picture.file(kPrintName))) return "The printed PDF could not be read.";
  return "";
}

// The first page read on the page it states (A3 where it states none), so the printable origin is the
// page's own on every paper size; the page setting ends with the read and the crop forgets the page,
// so every format holds the logo alone. Both files are named within the work folder, where it runs.
std::string frmSaveLogo::cropCommand(const StagedPicture& picture, const platform::PrintedPage& page,
                                     const std::string& geometry) {
  return platform::quotePath(app_.state.AppPath + "/bin/convert") + " -quality 100 -page " + page.geometry() +
         " -crop " + geometry + " " + platform::quotePath(std::string(kPrintName) + "[0]") + " +page +repage " +
         platform::quotePath(platform::magickOutputName(platform::fileName(picture.path())));
}

// With administrator rights convert is awaited; without, it is only started and given a fixed time,
// after which a convert still at work is ended: false, what it was writing is no picture. The events
// run meanwhile, either way.
bool frmSaveLogo::runConvert(const std::string& commandLine, bool hidden, const std::string& folder) {
  if (app_.state.bolAdminRights) {
    mdlPublishImage::RunWithEvents(app_, commandLine, folder);
    return true;
  }
  platform::ProcessOptions options;
  options.hidden = hidden;
  options.workingFolder = folder;
  std::optional<platform::ChildProcess> convert = platform::startProcess(commandLine, options);
  if (convert) return mdlPublishImage::GiveToolTime(app_, *convert, kUnawaitedConvertMs);
  mdlPublishImage::PauseWithEvents(app_, kUnawaitedConvertMs);
  return true;  // nothing ran: nothing is made, and the check of the picture says so
}

// The smaller sizes: the cropped picture resized in place.
void frmSaveLogo::resizePicture(const std::string& picture, const std::string& width, const std::string& height) {
  const PublishSize size = SelectedSize();
  if (size == PublishSize::Quarter) {
    m_objMagick->Convert({picture, "-resize", quarterText(width) + "x" + quarterText(height), picture});
  } else if (size == PublishSize::Thumbnail) {
    m_objMagick->Convert({picture, "-thumbnail", std::string("100") + "x" + "100", picture});
  }
}

platform::ChildAwait frmSaveLogo::toolAwait() {
  return [this](platform::ChildProcess& child, int milliseconds) {
    return mdlPublishImage::AwaitWithEvents(app_, child, milliseconds);
  };
}

}  // namespace emblemora
