#include "publishing/publish_checks.h"

#include "platform/files.h"

namespace emblemora {
namespace {

// A3 (297 by 420 mm) in PostScript points, the units in which convert reads the printed page.
constexpr double kA3ShortSide = 842;
constexpr double kA3LongSide = 1191;

}  // namespace

bool publishedFileWritten(const std::string& path) {
  return !path.empty() && platform::fileExists(path) && platform::fileLength(path) > 0;
}

bool fitsPrintedPage(double width, double height) {
  const bool portrait = width <= kA3ShortSide && height <= kA3LongSide;
  const bool landscape = width <= kA3LongSide && height <= kA3ShortSide;
  return portrait || landscape;
}

}  // namespace emblemora
