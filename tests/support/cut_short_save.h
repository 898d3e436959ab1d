// A save killed while its new bytes went into the file in place: the old bytes lie in a complete
// copy, the file is half written, and nothing is cleaned up, as when the program dies.
#pragma once

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/unfinished_saves.h"

namespace test {

inline void saveCutShort(const std::string& path) {
  ::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    int file = ::open(path.c_str(), O_RDWR);
    struct stat info {};
    ::fstat(file, &info);
    new platform::KeptOldBytes(file, path, info, platform::parentFolder(path));  // never dropped
    [[maybe_unused]] ssize_t written = ::pwrite(file, "<logo>NEW", 9, 0);
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
}

}  // namespace test
