// Child processes started from a command line, without a shell.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

// Splits a command line into arguments by the Windows rules: blanks separate, double quotes group,
// backslashes escape a quote only where they stand before one.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

// Puts a path in double quotes for a command line. A path that itself holds a double quote could
// add arguments of its own, so it is refused with error 52.
std::string quotePath(const std::string& path);

struct ProcessOptions {
  bool hidden = true;         // no window: standard input and output go to /dev/null
  bool highPriority = false;  // raised scheduling priority where the user may raise it
  // The child's own current folder ("": the program's). The program's own never changes.
  std::string workingFolder;
  // A descriptor the child's standard output goes to (-1: as `hidden` says).
  int standardOutput = -1;
};

// A started child. Copies share it. Letting the last copy go does not stop the child; a child nobody
// awaited is reaped when it ends, so programs started without waiting leave no zombie.
class ChildProcess {
 public:
  explicit ChildProcess(pid_t pid);
  pid_t pid() const;
  // Blocks until the child has ended; the exit code (128 + signal for a killed child).
  int wait();
  // True while the child runs (reaps it when it has ended).
  bool running();
  // Blocks at most `milliseconds` for the child to end; true once it has ended.
  bool waitFor(int milliseconds);
  std::optional<int> exitCode() const;
  // Ends the child at once when it still runs, and reaps it; its own children are left alone.
  void terminate();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Starts the program named by the command line's first argument (a trailing ".exe" is dropped,
// a bare name is looked up on PATH). Nothing when the program cannot be started.
std::optional<ChildProcess> startProcess(const std::string& commandLine, const ProcessOptions& options = {});

// Names of the running processes (the executable's file name), as the process list shows them.
std::vector<std::string> runningProcessNames();

std::string currentDirectory();

// The command line (one project path, perhaps in double quotes) with a relative path made absolute
// against `startFolder`, the folder the program was started from. Read once, before anything runs. A
// path whose absolute form no system call would take (PATH_MAX) stays relative.
std::string absoluteCommandLine(const std::string& commandLine, const std::string& startFolder);

}  // namespace platform
