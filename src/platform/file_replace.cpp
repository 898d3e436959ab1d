// Replacing a file's content without ever losing the old one: the safe write every writer goes through.
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptor_io.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/path_links.h"
#include "platform/unfinished_saves.h"

namespace platform {
namespace {

// How long an in-place write waits for another copy of the program to finish writing the same file.
constexpr int kLockWaitMs = 60 * 1000;

// The twin takes the replaced file's owner and group (where we may give them) and mode. Answers
// whether the twin now has the owner and group the file had.
bool takeOverAttributes(int fd, const struct stat& existing) {
  if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
    [[maybe_unused]] int ignored = ::fchown(fd, existing.st_uid, existing.st_gid);
    // Not the owner's: a member of the file's group may still give the twin that group.
    if (ignored != 0) ignored = ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
  }
  if (::fchmod(fd, existing.st_mode & 07777) != 0) failWith(errno);
  struct stat twin {};
  if (::fstat(fd, &twin) != 0) failWith(errno);
  return twin.st_uid == existing.st_uid && twin.st_gid == existing.st_gid;
}

// The new content, written in full and synced before the file at the path is touched. It lies beside
// the file, where a rename can put it in the file's place, or, when that folder takes no new file, in
// the user's data folder, from where only its bytes can go.
struct Twin {
  int fd = -1;
  std::string name;
  bool beside = true;

  Twin() = default;
  Twin(const Twin&) = delete;
  Twin& operator=(const Twin&) = delete;
  ~Twin() {
    if (fd >= 0) ::close(fd);
    if (!name.empty()) ::unlink(name.c_str());
  }
  // The twin's name now belongs to the file it was renamed to.
  void renamed() { name.clear(); }
};

// A new file takes the path: the twin, on disk, is renamed over whatever the path named. A crash
// leaves the old file or the new one under the name, and at most the twin beside it, which the next
// save in that folder removes.
void putNewFileInPlace(Twin& twin, const std::string& target, const std::string& folder) {
  int closed = ::close(std::exchange(twin.fd, -1));
  if (closed != 0) failWith(errno);
  if (::rename(twin.name.c_str(), target.c_str()) != 0) failWith(errno);
  twin.renamed();
  syncFolder(folder);
}

// The file keeps itself (its owner, group, other names) and takes the twin's bytes. Its old bytes,
// and the new ones, are kept in a copy on disk first, and dropped once the new ones are: a crash
// leaves the old or the new bytes in the file, or a complete copy from which the next start or open
// puts the old ones back while the file holds what the write left.
void replaceContent(const std::string& target, const struct stat& existing, const std::string& folder, int twin) {
  Descriptor file{::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) failWith(errno);
  struct stat opened {};
  if (::fstat(file.fd, &opened) != 0) failWith(errno);
  // Another file took the name meanwhile: that one is not ours to write.
  if (opened.st_dev != existing.st_dev || opened.st_ino != existing.st_ino) throw VbError(vbPathFileAccessError);
  // Two copies of the program writing one file in place would mix it: one waits for the other.
  if (!lockExclusively(file.fd, kLockWaitMs)) {
    throw VbError(vbPathFileAccessError, "Another program kept writing " + target);
  }

  KeptOldBytes kept(file.fd, target, existing, twin, folder);
  try {
    copyContent(twin, file.fd);
  } catch (...) {
    // Half written: the old bytes go back; should even that fail, their copy stays for recovery.
    if (kept.putBack(file.fd)) kept.drop();
    throw;
  }
  kept.drop();
}

// What a write makes of the entry at its path.
enum class AtPath {
  kReplaceContent,  // the file's content is replaced: a link followed, the file's owner and mode kept
  kNewFile,         // a new file takes the entry's place, a link's too: nothing there is written through
};

// Replaces the content of `path` with what `fill` writes to the open twin. A new file gets
// `newFileMode` when one is given, otherwise the umask's default.
void replaceFile(const std::string& path, const std::function<void(int fd)>& fill,
                 std::optional<mode_t> newFileMode = std::nullopt, AtPath atPath = AtPath::kReplaceContent) {
  requireValidPath(path);
  const bool newFile = atPath == AtPath::kNewFile;
  // Links are followed, but none another user planted where others may write; a new file replaces
  // the link at its own name.
  const std::string target =
      followLinks(path, newFile ? LastStep::kKeep : LastStep::kFollow, PlantedLinks::kRefuse);
  const std::string folder = parentFolder(target);
  if (!folder.empty() && !folderExists(folder)) throw VbError(vbPathNotFound);

  struct stat existing {};
  const bool replacing = !newFile && ::stat(target.c_str(), &existing) == 0;
  // A folder, device or pipe is no file's content: renaming over it would destroy it.
  if (replacing && !S_ISREG(existing.st_mode)) throw VbError(vbPathFileAccessError);
  // The rename needs only the folder's rights: a file the user may not write must be refused here.
  if (replacing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) failWith(errno);
  // What earlier saves that were cut short left there goes first; a copy of this file's old bytes
  // goes back into it, or it would later be put back over this save.
  undoCutShortSave(target);

  Twin twin;
  twin.fd = createSaveFile(folder, ".new", twin.name, 0666);
  if (twin.fd < 0 && replacing && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    // The folder takes no new file, but the file may be written: its content is replaced.
    twin.beside = false;
    const std::string dataFolder = savesDataFolder(true);
    if (dataFolder.empty()) failWith(EACCES);
    twin.fd = createSaveFile(dataFolder, ".new", twin.name, 0600);
  }
  if (twin.fd < 0) failWith(errno);
  // A rename would give the file the saver's owner or group, or part it from its other names.
  bool inPlace = !twin.beside;
  if (twin.beside && replacing) {
    inPlace = !takeOverAttributes(twin.fd, existing) || existing.st_nlink > 1;
  } else if (!replacing && newFileMode && ::fchmod(twin.fd, *newFileMode) != 0) {
    failWith(errno);
  }
  fill(twin.fd);
  if (::fsync(twin.fd) != 0) failWith(errno);
  if (inPlace) {
    replaceContent(target, existing, folder, twin.fd);
  } else {
    putNewFileInPlace(twin, target, folder);
  }
}

// Writes all that is left to read of `source` to the twin.
std::function<void(int fd)> contentOf(int source) {
  return [source](int fd) { copyRest(source, fd); };
}

}  // namespace

void writeFileAtomically(const std::string& path, std::string_view bytes) {
  replaceFile(path, [&](int fd) { writeAll(fd, bytes.data(), bytes.size()); });
}

void copyFile(const std::string& from, const std::string& to, bool overwrite) {
  requireValidPath(from);
  requireValidPath(to);
  if (!fileExists(from)) throw VbError(vbFileNotFound);
  if (!overwrite && (fileExists(to) || folderExists(to))) throw VbError(vbFileAlreadyExists);
  int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) failWith(errno);
  struct stat sourceInfo {};
  try {
    if (::fstat(source, &sourceInfo) != 0) failWith(errno);
    // A new copy is made like its source, a program stays runnable.
    replaceFile(to, contentOf(source), sourceInfo.st_mode & 0777);
  } catch (...) {
    ::close(source);
    throw;
  }
  ::close(source);
}

void writeNewFile(const std::string& path, const std::string& bytes) {
  replaceFile(path, [&](int fd) { writeAll(fd, bytes.data(), bytes.size()); }, std::nullopt, AtPath::kNewFile);
}


void copyToNewFile(const std::string& from, const std::string& to) {
  requireValidPath(from);
  requireValidPath(to);
  int source = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (source < 0) failWith(errno);
  struct stat sourceInfo {};
  try {
    if (::fstat(source, &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) throw VbError(vbPathFileAccessError);
    replaceFile(to, contentOf(source), std::nullopt, AtPath::kNewFile);
  } catch (...) {
    ::close(source);
    throw;
  }
  ::close(source);
}

}  // namespace platform
