// The files a running save makes, as their names and headings tell a later run about them: twins of
// new bytes, and copies of a file's old and new bytes while it is written in place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

inline constexpr std::string_view kTwinSuffix = ".new";        // renamed over its file or copied into it
inline constexpr std::string_view kUnfinishedSuffix = ".part";  // a copy still being written: its file is untouched
inline constexpr std::string_view kKeptSuffix = ".old";         // a copy on disk: its file may be half written

// The first bytes of the file's name (cut where a character begins), short enough for any name made of it.
std::string shownName(const std::string& path);
// "-", the shown name and `kind`: how a copy's name ends.
std::string copySuffix(const std::string& path, std::string_view kind);

// The folder where saves keep their copies and, when a file's own folder takes no new file, stage the new
// ones: "saves" in the user's data folder (userDataFolder). "" when there is none that belongs to the
// user alone. `make` creates it when missing.
std::string savesDataFolder(bool make);

// Creates a file of the running save in `folder` ("" the current one) whose name ends in `suffix`,
// with `mode` (less the umask), and answers its descriptor, or -1 with errno set when the folder
// takes no new file. The name is short whatever the file's, and never one that exists.
int createSaveFile(const std::string& folder, const std::string& suffix, std::string& name, mode_t mode);

// A save's file as its name describes it.
struct SaveFileName {
  std::string_view kind;  // one of the suffixes above
  bool makerGone = false;  // the run that made it has ended
};
// Names of this version (".emblemora-<run>-<n>...") and of earlier ones (".emblemora-<pid>-<start>-<n>..."
// and ".emblemora-<pid>-<n>.new"). An earlier version's copy without a start time has no heading: it is
// none of ours, and answers nothing.
std::optional<SaveFileName> parseSaveFileName(std::string_view name);

// A copy's heading: the file it was taken from, and where its old bytes and new bytes lie. A copy
// made by an earlier version holds old bytes alone (no new length).
struct CopyHeading {
  dev_t device = 0;
  ino_t inode = 0;
  std::string birth;  // when the file was made, where its file system tells ("0" where not)
  std::string path;
  off_t bytesAt = 0;
  off_t oldLength = 0;
  std::optional<off_t> newLength;
};

std::string birthOf(int fd);
// The heading for a copy of `oldLength` old and `newLength` new bytes of the open `file` at `path`.
std::string copyHeading(int file, const std::string& path, const struct stat& info, off_t oldLength, off_t newLength);
// The heading of the open copy `fd` of `size` bytes; none when it holds none, or its lengths do not
// add up to its size.
std::optional<CopyHeading> readCopyHeading(int fd, off_t size);

}  // namespace platform
