// A save killed while its new bytes went into the file in place: the old and the new bytes lie in a
// complete copy, the file holds the first `written` new bytes over the old ones (all of them and cut
// to their length when `finished`), and nothing is cleaned up, as when the program dies.
#pragma once

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/unfinished_saves.h"

namespace test {

inline const std::string kCutShortNewBytes = "<logo>NEW, the bytes of a save that was cut short</logo>";

// The saves of every file in `paths`, one run that dies after them all. False when the child could
// not do so; it ends with _exit whatever happens.
[[nodiscard]] inline bool saveCutShort(const std::vector<std::string>& paths, std::size_t written = 9,
                                       bool finished = false, const std::string& newBytes = kCutShortNewBytes) {
  ::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    int code = 0;
    try {
      for (const std::string& path : paths) {
        const int file = ::open(path.c_str(), O_RDWR);
        const int fresh = ::memfd_create("new bytes", 0);
        struct stat info {};
        if (file < 0 || fresh < 0 || ::fstat(file, &info) != 0 ||
            ::write(fresh, newBytes.data(), newBytes.size()) != static_cast<ssize_t>(newBytes.size())) {
          ::_exit(1);
        }
        new platform::KeptOldBytes(file, path, info, fresh, platform::parentFolder(path));  // never dropped
        if (::pwrite(file, newBytes.data(), written, 0) != static_cast<ssize_t>(written)) code = 1;
        if (finished && ::ftruncate(file, static_cast<off_t>(newBytes.size())) != 0) code = 1;
      }
    } catch (...) {
      code = 2;
    }
    ::_exit(code);
  }
  int status = -1;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

[[nodiscard]] inline bool saveCutShort(const std::string& path, std::size_t written = 9, bool finished = false,
                                       const std::string& newBytes = kCutShortNewBytes) {
  return saveCutShort(std::vector<std::string>{path}, written, finished, newBytes);
}

}  // namespace test
