/*
 * Wraps calls on open descriptors so that each failure throws VbError, with the number
 * numberForErrno gives for errno. writeAll and copyRest loop until every byte is moved, trying
 * again after EINTR. copyContent seeks both files, copies, then truncates and syncs the target.
 * lockExclusively polls a non-blocking flock until it gets the lock or its wait runs out.
 */
#include "platform/descriptor_io.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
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
    // A write may take only part of the bytes; the rest goes in the next turn.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

off_t copyRest(int from, int to, off_t limit) {
  char buffer[64 * 1024];
  off_t size = 0;
  while (limit < 0 || size < limit) {
    // With a limit, each read asks for at most what is left: a limit of 100000 reads 65536, then
    // 34464.
    const std::size_t wanted = limit < 0 ? sizeof buffer : std::min<std::size_t>(sizeof buffer, limit - size);
    ssize_t got = ::read(from, buffer, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failWith(errno);
    // An input that ends before the limit gives the count so far; copyContent then finds it short
    // of its length.
    if (got == 0) return size;
    writeAll(to, buffer, static_cast<std::size_t>(got));
    size += got;
  }
  return size;
}

void copyContent(int from, int to, off_t fromOffset, off_t length) {
  if (::lseek(from, fromOffset, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0) failWith(errno);
  const off_t size = copyRest(from, to, length);
  if (length >= 0 && size != length) throw VbError(vbPathFileAccessError, "the copy ended before its length");
  // Truncating to the copied size drops any longer tail the target held before.
  if (::ftruncate(to, size) != 0 || ::fsync(to) != 0) failWith(errno);
}

bool lockExclusively(int fd, int waitMs) {
  constexpr int kPollMs = 10;
  // The wait grows by 10 ms after each failed try, an EINTR included: waitMs 25 tries at 0, 10, 20
  // and 30, then gives up; waitMs 0 tries once.
  for (int waited = 0;; waited += kPollMs) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || waited >= waitMs) return false;
    ::usleep(kPollMs * 1000);
  }
}

void syncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the entry is made; only its durability is left to the system
  ::fsync(fd);
  ::close(fd);
}

}  // namespace platform
