#include "publishing/publish_checks.h"

#include <utility>

#include "platform/errors.h"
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

SetAsideTarget::SetAsideTarget(std::string target) : target_(std::move(target)) {
  if (!platform::fileExists(target_)) return;
  std::string aside = target_ + ".previous";
  for (int number = 2; platform::fileExists(aside) || platform::folderExists(aside); ++number) {
    aside = target_ + ".previous" + std::to_string(number);
  }
  platform::moveFile(target_, aside);
  aside_ = aside;
}

void SetAsideTarget::settle(bool newPictureMade) {
  if (aside_.empty()) return;
  const std::string aside = std::exchange(aside_, "");
  try {
    if (!newPictureMade && platform::fileExists(target_)) platform::deleteFile(target_);
    if (newPictureMade) {
      platform::deleteFile(aside);
    } else {
      platform::moveFile(aside, target_);
    }
  } catch (...) {
    (void)platform::currentVbError();  // the old file stays under its second name
  }
}

}  // namespace emblemora
