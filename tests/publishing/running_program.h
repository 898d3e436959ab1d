// A real process with a chosen name in the process list, for the checks that look for a program
// among the running processes. The process ends with the object.
#pragma once

#include <filesystem>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process.h"

namespace test {

class RunningProgram {
 public:
  // `name` as the process list will show it (at most 15 characters); `folder` holds its executable.
  RunningProgram(const std::string& folder, const std::string& name) {
    std::string path = folder + "/" + name;
    std::filesystem::copy_file("/bin/sleep", path, std::filesystem::copy_options::overwrite_existing);
    auto child = platform::startProcess(platform::quotePath(path) + " 120");
    pid_ = child ? child->pid() : 0;
  }
  ~RunningProgram() { stop(); }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool started() const { return pid_ > 0; }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
};

// A process name no other test uses, so tests running side by side do not see each other's programs.
inline std::string uniqueProgramName(const std::string& stem) {
  static int counter = 0;
  return stem + std::to_string(::getpid() % 100000) + static_cast<char>('a' + counter++ % 26);
}

}  // namespace test
