// A publish's picture is made in a folder of its own that only this user may enter, and put at its
// name only once it is whole, without following a link there and without replacing anything that
// appeared there meanwhile: what another user puts at the name is never written through, never
// removed, and never taken for the picture.
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/staged_file.h"

namespace emblemora {

class StagedPicture {
 public:
  enum class Placed { kDone, kNothingMade, kNameTaken };

  // The folder is made in `workFolder`, a folder of the program's or the user's (VbError when it
  // cannot be). Removed with what it holds when the object goes.
  StagedPicture(const std::string& workFolder, const std::string& target);

  // Where the picture is made: the target's name in the folder, so its extension names the format.
  std::string path() const { return folder_.path(platform::fileName(target_)); }
  std::string folder() const { return platform::parentFolder(path()); }
  // Another work file of the publish, in the same folder.
  std::string file(const std::string& name) const { return folder_.path(name); }
  // Puts the picture at the target when it holds something and nothing stands at the target (a folder
  // there is a target nothing can be written to). Other failures (a folder the user may not write
  // in): VbError.
  Placed place();
  // Removes the folder now, with what it holds.
  void remove() { folder_.remove(); }

 private:
  std::string target_;
  platform::StagingFolder folder_;
};

// What a failed publish says when another file took the target's name while the picture was made;
// `setAside` names where the file the user agreed to replace waits ("": there was none).
std::string nameTakenMessage(const std::string& target, const std::string& setAside);

}  // namespace emblemora
