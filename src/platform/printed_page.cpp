#include "platform/printed_page.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/process.h"

namespace platform {
namespace {

// The size the print's own pages would have where it states none: the virtual printer's default.
constexpr const char* kUnstatedPage = "A3";
// Ghostscript stops at the first page; a print it cannot get there with in this time states nothing.
constexpr int kPageReadMs = 30000;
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

// The page the print's PostScript (or the PDF's page) sets, as Ghostscript runs it.
std::optional<PageSize> pageDeviceSize(const std::string& path) {
  const int output = ::memfd_create("page-size", MFD_CLOEXEC);
  if (output < 0) return std::nullopt;
  ProcessOptions options;
  options.standardOutput = output;
  const std::string points = std::to_string(static_cast<int>(kNoPagePoints));
  std::optional<ChildProcess> gs = startProcess(
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage -dDEVICEWIDTHPOINTS=" + points +
          " -dDEVICEHEIGHTPOINTS=" + points + " -c \"" + kReportFirstPage + "\" -f " + quotePath(path),
      options);
  std::string said;
  if (gs && !gs->waitFor(kPageReadMs)) gs->terminate();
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

std::string printedPageGeometry(const std::string& path) {
  std::optional<PageSize> size = pageDeviceSize(path);
  if (!size) size = commentedMedia(path);
  if (!size) return kUnstatedPage;
  return std::to_string(std::lround(size->width)) + "x" + std::to_string(std::lround(size->height));
}

}  // namespace platform
