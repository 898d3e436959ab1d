// What a save cut short (the program killed, the power gone) leaves behind, and how it is undone. A
// save that writes a file in place first keeps the file's old bytes, and the new ones it is about to
// write, in a copy of its own; a save that renames a twin over its file leaves at most that twin.
// Both names hold the run that made them (see thisRun), so a later run knows when their maker is gone.
#pragma once

#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/descriptor_io.h"
#include "platform/save_copies.h"

namespace platform {

// What a start or an open found of saves that were cut short.
struct UnfinishedSaves {
  // Files a save left half written (a mix of their old and new bytes): their old bytes are back.
  std::vector<std::string> restored;
  // Files that are no longer the half-written one a copy was made for (the user's later work, another
  // file at the name, none), or whose copy an earlier version made: left as they are; the old bytes
  // the cut-short save kept now lie in a file of their own, `keptAt`.
  struct KeptAside {
    std::string file, keptAt;
  };
  std::vector<KeptAside> keptAside;
  // Entries named as a save's copy that are not the user's own copies (a link, a pipe, another
  // user's file, one with other names or that others may write): left alone. "<path>: <why>".
  std::vector<std::string> refused;
};

// For the program's start: every copy the user's data folder keeps.
UnfinishedSaves recoverUnfinishedSaves();
// For the open of the file at `path`: its copies, in the data folder and beside the file where it
// really lies (links followed).
UnfinishedSaves recoverUnfinishedSave(const std::string& path);
// Before a write of `path`: the twins and unfinished copies of gone saves beside it are removed, and a
// gone save's copy goes back into the file when it is still half written. Anything else waits for the
// next start or open, which tell the user.
void undoCutShortSave(const std::string& path);

// The old bytes of a file written in place, kept until its new ones are on disk.
class KeptOldBytes {
 public:
  // Copies what the open `file` (reached as `path`, described by `info`) holds, then the new bytes
  // `newBytes` holds from its start, into the data folder, or into `besideFolder` when the data folder
  // cannot take them (none, full), puts the copy on disk and only then marks it complete. Throws when
  // neither folder takes it; the file is then untouched.
  KeptOldBytes(int file, const std::string& path, const struct stat& info, int newBytes,
               const std::string& besideFolder);
  KeptOldBytes(const KeptOldBytes&) = delete;
  KeptOldBytes& operator=(const KeptOldBytes&) = delete;

  // Writes the old bytes back into `file`; false when that failed, and the copy stays for recovery.
  bool putBack(int file) noexcept;
  // Removes the copy once the file holds whole bytes again.
  void drop() noexcept;

 private:
  void keepIn(const std::string& folder, int file, const std::string& path, const struct stat& info, int newBytes);

  Descriptor copy_;
  std::string name_, folder_;
  off_t bytesAt_ = 0;    // where the old bytes start, after the copy's heading
  off_t oldLength_ = 0;  // the new bytes follow them
};

}  // namespace platform
