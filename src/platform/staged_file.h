// A file made where no one else can reach it, then put at its name in a folder that other users may
// write in: never through a link found there, never over anything that appeared there meanwhile.
#pragma once

#include <string>

namespace platform {

// A folder made new in `parent` for one piece of work, that only this user may enter (mode 0700), with
// a name no one had: nothing in it can have been prepared by anyone else. Removed with what it holds.
class StagingFolder {
 public:
  // VbError when the folder cannot be made.
  explicit StagingFolder(const std::string& parent);
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  std::string path(const std::string& name) const;
  // Removes the folder now (at once, for an end that destroys nothing); the object goes later.
  void remove();

 private:
  std::string folder_;
};

// Moves the file `from` to `to` only while nothing stands at `to`, not even a link to nowhere: false,
// and nothing moved, when something does. Across file systems its bytes go into a file made new at
// `to` (created exclusively, never through a link), put on disk, and then `from` goes. Other
// failures: VbError, with nothing left at `to`.
bool placeAtFreeName(const std::string& from, const std::string& to);

}  // namespace platform
