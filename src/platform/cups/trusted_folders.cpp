#include "platform/cups/trusted_folders.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/cups/spool_layout.h"

namespace emblemora_spool {
namespace {

// Nobody but a trusted owner can change what the folder holds. A sticky folder that others may
// write in (such as /tmp) still keeps them from renaming or removing what is not theirs, which is
// enough for a folder on the way when every step below it is checked in turn.
bool isTrustedFolder(const struct stat& info, bool stickyWillDo) {
  if (!S_ISDIR(info.st_mode) || !isTrustedOwner(info.st_uid)) return false;
  const bool othersMayWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return !othersMayWrite || (stickyWillDo && (info.st_mode & S_ISVTX) != 0);
}

std::string untrustedOnTheWay(const std::string& folder) {
  return folder + " may be changed by users other than root, who could move the spool folder";
}

}  // namespace

bool isTrustedOwner(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

std::string lastStep(const std::string& path) { return path.substr(path.rfind('/') + 1); }

int openTrustedParent(const std::string& path, std::string& why) {
  if (!isNormalisedAbsolute(path)) {
    why = "it is no absolute path without \".\", \"..\", doubled or trailing slashes";
    return -1;
  }
  Fd folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  std::string reached = "/";
  for (std::size_t start = 1;;) {
    struct stat info {};
    if (!folder.ok() || ::fstat(folder.get(), &info) != 0) {
      why = "cannot open " + reached + ": " + std::strerror(errno);
      return -1;
    }
    if (!isTrustedFolder(info, true)) {
      why = untrustedOnTheWay(reached);
      return -1;
    }
    const std::size_t end = path.find('/', start);
    if (end == std::string::npos) return folder.release();
    const std::string step = path.substr(start, end - start);
    reached = path.substr(0, end);
    const int next = ::openat(folder.get(), step.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      why = reached + " is no folder that can be opened without following a link: " + std::strerror(errno);
      return -1;
    }
    folder.reset(next);
    start = end + 1;
  }
}

int openTrustedFolder(const std::string& path, std::string& why) {
  Fd parent(openTrustedParent(path, why));
  if (!parent.ok()) return -1;
  const int folder = ::openat(parent.get(), lastStep(path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) {
    why = std::string("it cannot be opened without following a link: ") + std::strerror(errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(folder, &info) != 0 || !isTrustedFolder(info, false)) {
    ::close(folder);
    why = "it may be changed by users other than root";
    return -1;
  }
  return folder;
}

}  // namespace emblemora_spool
