#include "publishing/publish_checks.h"

#include <utility>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/own_files.h"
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

std::string setAsideRecordFolder(bool create) {
  const std::string data = platform::userDataFolder(create);
  return create || platform::folderExists(data) ? platform::ownFolderIn(data, "set-aside", create) : "";
}

PassingFileRecord::PassingFileRecord(const std::string& path) {
  try {
    record_ = platform::recordPassingFile(path, setAsideRecordFolder());
  } catch (...) {
    (void)platform::currentVbError();  // the probe is made and removed at once all the same
  }
}

PassingFileRecord::~PassingFileRecord() {
  if (!record_ || platform::fileExists(record_->target)) return;
  try {
    platform::dropRecord(*record_);
  } catch (...) {
    (void)platform::currentVbError();  // a record of a file that is gone is dropped at the next start
  }
}

bool isProbeName(const std::string& name) {
  const std::string prefix = "temp", suffix = ".txt";
  if (name.size() < prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return number.find_first_not_of("0123456789") == std::string::npos;
}

SetAsideTarget::SetAsideTarget(std::string target) : target_(std::move(target)) {
  if (!platform::fileExists(target_)) return;
  record_ = platform::moveAsideRecorded(target_, setAsideRecordFolder());
}

void SetAsideTarget::settle(bool newPictureMade) {
  if (!record_) return;
  platform::SetAsideRecord record = *std::exchange(record_, std::nullopt);
  try {
    if (newPictureMade) {
      // A run ended before the removal leaves it to the next start, which must not bring the old
      // file back over the new one; unnoted, the old file would only stay beside it.
      try {
        platform::markMade(record);
      } catch (...) {
        (void)platform::currentVbError();
      }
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
