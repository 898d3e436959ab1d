// What a save cut short (the program killed, the power gone) leaves behind, and how it is undone. A
// save that writes a file in place first keeps the file's old bytes in a copy of its own; a save that
// renames a twin over its file leaves at most that twin. Both names hold the id and start time of the
// program that made them, so a later run knows when their maker is gone.
#pragma once

#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/descriptor_io.h"

namespace platform {

// For the program's start and the open of a project. A kept copy is put back only when the program
// that made it is gone and the file at its path is still the one it was taken from; each answers the
// files whose old bytes were put back. Twins and unfinished copies of programs now gone are removed.
std::vector<std::string> recoverUnfinishedSaves();  // every copy the user's data folder keeps
// The copies of the file at `path` (a link is followed), in the data folder and beside the file.
std::vector<std::string> recoverUnfinishedSave(const std::string& path);

// The folder where saves keep old bytes and, when a file's own folder takes no new file, stage the new
// ones: "Emblemora/saves" in the user's data folder ($XDG_DATA_HOME, by default ~/.local/share). ""
// when there is none that belongs to the user alone. `make` creates it when missing.
std::string savesDataFolder(bool make);

// Creates a file of the running save in `folder` ("" the current one) whose name ends in `suffix`,
// with `mode` (less the umask), and answers its descriptor, or -1 with errno set when the folder
// takes no new file. The name is short whatever the file's, and never one that exists.
int createSaveFile(const std::string& folder, const std::string& suffix, std::string& name, mode_t mode);

// The old bytes of a file written in place, kept until its new ones are on disk.
class KeptOldBytes {
 public:
  // Copies what the open `file` (reached as `path`, described by `info`) holds into the data folder,
  // or into `besideFolder` when the data folder cannot take it, puts the copy on disk and only then
  // marks it complete. Throws when neither folder takes it; the file is then untouched.
  KeptOldBytes(int file, const std::string& path, const struct stat& info, const std::string& besideFolder);
  KeptOldBytes(const KeptOldBytes&) = delete;
  KeptOldBytes& operator=(const KeptOldBytes&) = delete;

  // Writes the old bytes back into `file`; false when that failed, and the copy stays for recovery.
  bool putBack(int file) noexcept;
  // Removes the copy once the file holds whole bytes again.
  void drop() noexcept;

 private:
  Descriptor copy_;
  std::string name_, folder_;
  off_t bytesAt_ = 0;  // where the old bytes start, after the copy's heading
};

}  // namespace platform
