#include "platform/staged_file.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptor_io.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/set_aside.h"

namespace platform {
namespace {

bool onOneFileSystem(const std::string& file, const std::string& folder) {
  struct stat fileInfo {}, folderInfo {};
  if (::lstat(file.c_str(), &fileInfo) != 0) failWith(errno);
  if (::stat(folder.empty() ? "/" : folder.c_str(), &folderInfo) != 0) failWith(errno);
  return fileInfo.st_dev == folderInfo.st_dev;
}

// The bytes of `from` in a file made new at `to`; false when anything stands there.
bool copyToFreeName(const std::string& from, const std::string& to) {
  Descriptor source(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (source.fd < 0) failWith(errno);
  Descriptor made(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (made.fd < 0) {
    if (errno == EEXIST) return false;
    failWith(errno);
  }
  try {
    copyContent(source.fd, made.fd);
  } catch (...) {
    ::unlink(to.c_str());  // made by this call, in a folder where no one else may replace it
    throw;
  }
  return true;
}

}  // namespace

StagingFolder::StagingFolder(const std::string& parent) : folder_(createPrivateFolder(parent, ".emblemora-work-")) {}

StagingFolder::~StagingFolder() { remove(); }

void StagingFolder::remove() {
  if (folder_.empty()) return;
  try {
    deleteFolder(std::exchange(folder_, ""));
  } catch (...) {
    (void)currentVbError();  // a folder that cannot go is left, private as it was
  }
}

std::string StagingFolder::path(const std::string& name) const {
  if (folder_.empty()) throw VbError(vbPathNotFound, "The work folder is gone");  // never a relative name
  return joinPath(folder_, name);
}

bool placeAtFreeName(const std::string& from, const std::string& to) {
  requireValidPath(from);
  requireValidPath(to);
  if (onOneFileSystem(from, parentFolder(to))) return moveToFreeName(from, to);
  if (!copyToFreeName(from, to)) return false;
  if (::unlink(from.c_str()) != 0) failWith(errno);
  return true;
}

}  // namespace platform
