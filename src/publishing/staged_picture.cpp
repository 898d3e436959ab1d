#include "publishing/staged_picture.h"

#include "platform/files.h"
#include "publishing/publish_checks.h"

namespace emblemora {

StagedPicture::StagedPicture(const std::string& workFolder, const std::string& target)
    : target_(target), folder_(workFolder) {}

StagedPicture::Placed StagedPicture::place() {
  if (!publishedFileWritten(path())) return Placed::kNothingMade;
  if (platform::placeAtFreeName(path(), target_)) return Placed::kDone;
  // A folder at the name was chosen as the target: nothing can be written there. Anything else took
  // the name while the picture was made.
  return platform::folderExists(target_) ? Placed::kNothingMade : Placed::kNameTaken;
}

std::string nameTakenMessage(const std::string& target, const std::string& setAside) {
  std::string message =
      "Failed to publish logo. Another file was put at " + target + " while the logo was made; it was left as it is.";
  if (!setAside.empty()) message += " The file you chose to replace is kept as " + setAside + ".";
  return message;
}

}  // namespace emblemora
