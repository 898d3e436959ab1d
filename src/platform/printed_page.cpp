#include "platform/printed_page.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/files.h"
#include "platform/process.h"

namespace platform {
namespace {

// Ghostscript stops at the first page; a print it cannot get there with in this time states nothing.
constexpr int kPageReadMs = 30000;
// A PDF's first page is turned into PostScript in this time, or it is no print at all.
constexpr int kPdfConversionMs = 30000;
// The default page Ghostscript is given: no paper is this small, so a page of this size stated none.
constexpr double kNoPagePoints = 1;
// How much of the print's beginning holds its header comments.
constexpr std::size_t kHeaderBytes = 64 * 1024;

struct PageSize {
  double width = 0;
  double height = 0;
};

// Ghostscript prints the page device's size at the end of the first page and stops there.
constexpr const char* kReportFirstPage =
    "<< /EndPage { exch pop 0 eq { (PageSize ) print currentpagedevice /PageSize get { =only ( ) print } forall "
    "(\\n) print flush quit } if false } bind >> setpagedevice";

// The page the print's PostScript (or the PDF's page, its CropBox where it has one) sets, as
// Ghostscript runs it.
std::optional<PageSize> pageDeviceSize(const std::string& path, const ChildAwait& await) {
  const int output = ::memfd_create("page-size", MFD_CLOEXEC);
  if (output < 0) return std::nullopt;
  ProcessOptions options;
  options.standardOutput = output;
  const std::string points = std::to_string(static_cast<int>(kNoPagePoints));
  std::optional<ChildProcess> gs = startProcess(
      "gs -q -dSAFER -dBATCH -dNOPAUSE -dUseCropBox -sDEVICE=nullpage -dDEVICEWIDTHPOINTS=" + points +
          " -dDEVICEHEIGHTPOINTS=" + points + " -c \"" + kReportFirstPage + "\" -f " + quotePath(path),
      options);
  std::string said;
  if (gs && !await(*gs, kPageReadMs)) gs->terminate();
  if (gs && ::lseek(output, 0, SEEK_SET) == 0) {
    char buffer[4096];
    for (ssize_t got; (got = ::read(output, buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(output);
  const std::size_t at = said.find("PageSize ");
  if (at == std::string::npos) return std::nullopt;
  std::istringstream numbers(said.substr(at + 9));
  PageSize size;
  if (!(numbers >> size.width >> size.height) || size.width <= kNoPagePoints || size.height <= kNoPagePoints) {
    return std::nullopt;
  }
  return size;
}

// The first medium of the print's "%%DocumentMedia:" comment ("A4 595 842 0 () ()"): its name, which
// may be a text in parentheses, then its width and height.
std::optional<PageSize> commentedMedia(const std::string& path) {
  std::ifstream print(path, std::ios::binary);
  std::string line;
  std::size_t read = 0;
  while (read < kHeaderBytes && std::getline(print, line)) {
    read += line.size() + 1;
    if (line.rfind("%%EndComments", 0) == 0) break;
    const std::string key = "%%DocumentMedia:";
    if (line.rfind(key, 0) != 0) continue;
    std::string media = line.substr(key.size());
    const std::size_t name = media.find_first_not_of(" \t");
    if (name == std::string::npos) return std::nullopt;
    const std::size_t nameEnd = media[name] == '(' ? media.find(')', name) : media.find_first_of(" \t", name);
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream numbers(media.substr(nameEnd + 1));
    PageSize size;
    if (numbers >> size.width >> size.height && size.width > 0 && size.height > 0) return size;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::string PrintedPage::geometry() const {
  if (!stated) return "A3";
  return std::to_string(std::lround(width)) + "x" + std::to_string(std::lround(height));
}

bool PrintedPage::holds(double left, double top, double logoWidth, double logoHeight) const {
  return left >= 0 && top >= 0 && left + logoWidth <= width && top + logoHeight <= height;
}

PrintedPage readPrintedPage(const std::string& path, const ChildAwait& await) {
  std::optional<PageSize> size = pageDeviceSize(path, await);
  if (!size) size = commentedMedia(path);
  PrintedPage page;
  if (size) page = PrintedPage{size->width, size->height, true};
  return page;
}

bool isPdf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char head[5] = {};
  return file.read(head, sizeof head) && std::string(head, sizeof head) == "%PDF-";
}

bool pdfFirstPageAsPostScript(const std::string& pdf, const std::string& output, const ChildAwait& await) {
  std::string outputName;  // Ghostscript reads "%" in an output name as a page number's place
  for (char c : output) outputName += c == '%' ? std::string("%%") : std::string(1, c);
  // A PDF with errors is refused rather than repaired into some other page.
  const std::string commandLine =
      "gs -q -dSAFER -dBATCH -dNOPAUSE -dPDFSTOPONERROR -dUseCropBox -dFirstPage=1 -dLastPage=1 -sDEVICE=ps2write " +
      quotePath("-sOutputFile=" + outputName) + " " + quotePath(pdf);
  std::optional<ChildProcess> gs = startProcess(commandLine);
  if (!gs) return false;
  if (!await(*gs, kPdfConversionMs)) {
    gs->terminate();
    return false;
  }
  return gs->exitCode() == 0 && fileExists(output) && fileLength(output) > 0;
}

}  // namespace platform
