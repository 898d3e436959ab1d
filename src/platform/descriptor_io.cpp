#include "platform/descriptor_io.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "platform/errors.h"

namespace platform {
namespace {
constexpr int vbDiskFull = 61;
}  // namespace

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

void failWith(int error) { throw VbError(numberForErrno(error)); }

Descriptor::~Descriptor() {
  if (fd >= 0) ::close(fd);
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

void copyContent(int from, int to, off_t fromOffset) {
  if (::lseek(from, fromOffset, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0) failWith(errno);
  const off_t size = copyRest(from, to);
  if (::ftruncate(to, size) != 0 || ::fsync(to) != 0) failWith(errno);
}

void syncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the entry is made; only its durability is left to the system
  ::fsync(fd);
  ::close(fd);
}

}  // namespace platform
