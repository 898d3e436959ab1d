// Reading, writing and syncing open files, for the safe write and the recovery of its unfinished
// saves. Failures throw VbError with the number the system's error gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

namespace platform {

std::int32_t numberForErrno(int error);
[[noreturn]] void failWith(int error);

// Closes a descriptor when the scope ends.
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  explicit Descriptor(int opened) : fd(opened) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();
};

void writeAll(int fd, const char* data, std::size_t size);
// Writes all that is left to read of `from` to `to`, at most `limit` bytes (-1: no limit); answers
// how many bytes that was.
off_t copyRest(int from, int to, off_t limit = -1);
// Makes `to` hold exactly the bytes of `from` from `fromOffset` on (`length` of them, -1: to the
// end), and puts them on disk.
void copyContent(int from, int to, off_t fromOffset = 0, off_t length = -1);
// Takes the open file's exclusive lock (flock), which every in-place write of the file holds: waits
// up to `waitMs` for another holder to let go. False when it did not.
bool lockExclusively(int fd, int waitMs);
// Puts a folder's entries (a rename, a new or removed name) on disk; "" is the current folder.
void syncFolder(const std::string& folder);

}  // namespace platform
