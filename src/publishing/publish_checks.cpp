#include "publishing/publish_checks.h"

#include <utility>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/program_runs.h"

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

std::string setAsideRecordFolder(bool create) { return platform::userDataFolder(create) + "/set-aside"; }

SetAsideTarget::SetAsideTarget(std::string target) : target_(std::move(target)) {
  if (!platform::fileExists(target_)) return;
  record_ = platform::moveAsideRecorded(target_, setAsideRecordFolder());
}

void SetAsideTarget::settle(bool newPictureMade) {
  if (!record_) return;
  const platform::SetAsideRecord record = *std::exchange(record_, std::nullopt);
  try {
    if (newPictureMade) {
      platform::deleteFile(record.aside);
    } else if (!platform::moveToFreeName(record.aside, target_)) {
      // A publish puts nothing at the name unless it made a picture: what stands there now is someone
      // else's, and stays. The old file waits under its second name, recorded, until the name is free.
      return;
    }
    platform::dropRecord(record);
  } catch (...) {
    (void)platform::currentVbError();  // the old file stays under its second name, recorded
  }
}

}  // namespace emblemora
