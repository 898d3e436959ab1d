// Replacing a file's content without ever losing the old one: the safe write every writer goes through.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on a path's symbolic links
constexpr int vbDiskFull = 61;

std::int32_t numberForErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return vbPermissionDenied;
    case ENOENT:
    case ENOTDIR: return vbPathNotFound;
    case ENOSPC:
    case EDQUOT: return vbDiskFull;
    default: return vbPathFileAccessError;
  }
}

[[noreturn]] void failWith(int error) { throw VbError(numberForErrno(error)); }

// The file a write to `path` lands in: every symbolic link on the last step followed, a relative
// link read from the link's own folder.
std::string linkTarget(const std::string& path) {
  fs::path target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(target, ec))) return target.string();
    fs::path next = fs::read_symlink(target, ec);
    if (ec) failWith(ec.value());
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  failWith(ELOOP);
}

// A fresh file beside the target, created by us alone (never an existing file). Its name is short
// whatever the target's length (a long name plus a suffix would pass the system's limit), and holds
// this process's id, so two programs saving into one folder never meet on it.
int createBeside(const std::string& folder, const char* kind, std::string& name) {
  const std::string prefix = (folder.empty() ? "" : folder + "/") + ".emblemora-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0;; ++attempt) {
    name = prefix + std::to_string(attempt) + kind;
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt > 1000) failWith(errno);
  }
}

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

void syncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename is done; only its durability is left to the system
  ::fsync(fd);
  ::close(fd);
}

void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      failWith(errno);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Writes all that is left to read of `from` to `to`; answers how many bytes that was.
off_t copyRest(int from, int to) {
  char buffer[64 * 1024];
  off_t size = 0;
  while (true) {
    ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failWith(errno);
    if (got == 0) return size;
    writeAll(to, buffer, static_cast<std::size_t>(got));
    size += got;
  }
}

// Makes `to` hold exactly the bytes of `from`, and puts them on disk.
void copyContent(int from, int to) {
  if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0) failWith(errno);
  const off_t size = copyRest(from, to);
  if (::ftruncate(to, size) != 0 || ::fsync(to) != 0) failWith(errno);
}

// Closes a descriptor when the scope ends.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The new bytes (in `twin`) go into the file itself, so it keeps its owner, group and other names.
// A synced copy of the old bytes lies beside it until the new ones are on disk: a crash at any moment
// leaves the old content in the file or beside it, or the new content in the file.
void writeInPlace(const std::string& target, const struct stat& existing, const std::string& folder, int twin) {
  Descriptor file{::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC)};
  if (file.fd < 0) failWith(errno);
  struct stat opened {};
  if (::fstat(file.fd, &opened) != 0) failWith(errno);
  // Another file took the name meanwhile: that one is not ours to write.
  if (opened.st_dev != existing.st_dev || opened.st_ino != existing.st_ino) throw VbError(vbPathFileAccessError);

  std::string backupName;
  Descriptor backup{createBeside(folder, ".old", backupName)};
  try {
    takeOverAttributes(backup.fd, existing);
    copyContent(file.fd, backup.fd);
    syncFolder(folder);
  } catch (...) {
    ::unlink(backupName.c_str());
    throw;
  }
  try {
    copyContent(twin, file.fd);
  } catch (...) {
    // The file is half written: the old bytes go back; should even that fail, they stay beside it.
    copyContent(backup.fd, file.fd);
    ::unlink(backupName.c_str());
    throw;
  }
  ::unlink(backupName.c_str());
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
  const std::string target = newFile ? path : linkTarget(path);
  const std::string folder = parentFolder(target);
  if (!folder.empty() && !folderExists(folder)) throw VbError(vbPathNotFound);

  struct stat existing {};
  const bool replacing = !newFile && ::stat(target.c_str(), &existing) == 0;
  // A folder, device or pipe is no file's content: renaming over it would destroy it.
  if (replacing && !S_ISREG(existing.st_mode)) throw VbError(vbPathFileAccessError);
  // The rename needs only the folder's rights: a file the user may not write must be refused here.
  if (replacing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) failWith(errno);

  std::string twin;
  int fd = createBeside(folder, ".new", twin);
  try {
    // A rename would give the file the saver's owner or group, or part it from its other names.
    bool inPlace = false;
    if (replacing) {
      inPlace = !takeOverAttributes(fd, existing) || existing.st_nlink > 1;
    } else if (newFileMode && ::fchmod(fd, *newFileMode) != 0) {
      failWith(errno);
    }
    fill(fd);
    if (::fsync(fd) != 0) failWith(errno);
    if (inPlace) {
      writeInPlace(target, existing, folder, fd);
      ::close(std::exchange(fd, -1));
      ::unlink(twin.c_str());
    } else {
      int closed = ::close(std::exchange(fd, -1));
      if (closed != 0) failWith(errno);
      if (::rename(twin.c_str(), target.c_str()) != 0) failWith(errno);
    }
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(twin.c_str());
    throw;
  }
  syncFolder(folder);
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
  ::fstat(source, &sourceInfo);
  try {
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
