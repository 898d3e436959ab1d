// Replacing a file's content without ever losing the old one: the safe write every writer goes through.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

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

// A fresh twin beside the target, created by us alone (never an existing file).
int createTwin(const std::string& target, std::string& twin) {
  for (int attempt = 0;; ++attempt) {
    twin = target + ".saving-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    int fd = ::open(twin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt > 1000) failWith(errno);
  }
}

// The twin takes the replaced file's owner (where we may give it) and mode.
void takeOverAttributes(int fd, const struct stat& existing) {
  if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
    [[maybe_unused]] int ignored = ::fchown(fd, existing.st_uid, existing.st_gid);
  }
  if (::fchmod(fd, existing.st_mode & 07777) != 0) failWith(errno);
}

void syncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename is done; only its durability is left to the system
  ::fsync(fd);
  ::close(fd);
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
  int fd = createTwin(target, twin);
  try {
    if (replacing) {
      takeOverAttributes(fd, existing);
    } else if (newFileMode && ::fchmod(fd, *newFileMode) != 0) {
      failWith(errno);
    }
    fill(fd);
    if (::fsync(fd) != 0) failWith(errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) failWith(errno);
    if (::rename(twin.c_str(), target.c_str()) != 0) failWith(errno);
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(twin.c_str());
    throw;
  }
  syncFolder(folder);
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

// Writes all that is left to read of `source` to the twin.
std::function<void(int fd)> contentOf(int source) {
  return [source](int fd) {
    char buffer[64 * 1024];
    while (true) {
      ssize_t got = ::read(source, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) failWith(errno);
      if (got == 0) return;
      writeAll(fd, buffer, static_cast<std::size_t>(got));
    }
  };
}

}  // namespace

void writeFileAtomically(const std::string& path, const std::string& bytes) {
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
