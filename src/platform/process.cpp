/*
 * Starts and tracks child processes without a shell. splitCommandLine turns the command line into
 * argv, startProcess spawns it with posix_spawnp, and each ChildProcess copy shares a State
 * holding the pid and, once reaped, its exit code. Every reaping path records exitCode, and
 * State's destructor hands a child that was never reaped to a detached waiting thread. The file
 * also lists running process names from /proc and makes a relative command-line path absolute.
 */
#include "platform/process.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/text.h"

// Passed to posix_spawnp, so the child takes the program's environment.
extern char** environ;

namespace platform {

std::vector<std::string> splitCommandLine(const std::string& line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      if (line[i] == '\\') {
        std::size_t slashes = 0;
        while (i < n && line[i] == '\\') ++slashes, ++i;
        // Before a quote, each pair of backslashes gives one backslash and an odd one escapes the
        // quote: three backslashes then a quote give one backslash and a literal quote. An even
        // run leaves the quote to toggle quoting.
        if (i < n && line[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(slashes, '\\');
        }
      } else if (line[i] == '"') {
        // Inside quotes, a doubled quote gives one literal quote and quoting goes on.
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += line[i++];
      }
    }
    // A bare pair of quotes still yields an argument, an empty one.
    args.push_back(arg);
  }
  return args;
}

std::string quotePath(const std::string& path) {
  if (path.find('"') != std::string::npos) throw VbError(vbBadFileName, "A path may not hold a double quote");
  // A trailing backslash would escape the closing quote.
  std::string body = path;
  if (!body.empty() && body.back() == '\\') body += '\\';
  return "\"" + body + "\"";
}

namespace {

// A child ended by a signal reports 128 plus its number, so SIGKILL (9) gives 137.
int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// Waits for the child's end on a thread of its own, which ends with it.
void reapWhenEnded(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

struct ChildProcess::State {
  explicit State(pid_t child) : pid(child) {}
  ~State() {
    // A recorded exit code means the child was already reaped; only the others are handed to the
    // waiting thread.
    if (!exitCode) reapWhenEnded(pid);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  pid_t pid;
  std::optional<int> exitCode;
};

ChildProcess::ChildProcess(pid_t pid) : state_(std::make_shared<State>(pid)) {}

pid_t ChildProcess::pid() const { return state_->pid; }

std::optional<int> ChildProcess::exitCode() const { return state_->exitCode; }

int ChildProcess::wait() {
  if (state_->exitCode) return *state_->exitCode;
  int status = 0;
  while (::waitpid(state_->pid, &status, 0) < 0) {
    if (errno != EINTR) throw VbError(vbPathFileAccessError, "The child process could not be awaited");
  }
  state_->exitCode = exitCodeOf(status);
  return *state_->exitCode;
}

bool ChildProcess::running() {
  if (state_->exitCode) return false;
  int status = 0;
  pid_t done = ::waitpid(state_->pid, &status, WNOHANG);
  if (done == 0) return true;
  // When waitpid fails it returns -1, so -1 is recorded and the child counts as ended from then
  // on.
  state_->exitCode = done == state_->pid ? exitCodeOf(status) : -1;
  return false;
}

void ChildProcess::terminate() {
  if (!running()) return;
  ::kill(state_->pid, SIGKILL);
  // Reaps the killed child, which records its exit code and leaves no zombie.
  wait();
}

bool ChildProcess::waitFor(int milliseconds) {
  constexpr int kStepMs = 10;
  // Polls every 10 ms, and running() reaps the child once it ends. With 25 ms, checks come at 0,
  // 10, 20 and 30, and a child still running at 30 gives false.
  for (int waited = 0; running(); waited += kStepMs) {
    if (waited >= milliseconds) return false;
    ::usleep(kStepMs * 1000);
  }
  return true;
}

std::optional<ChildProcess> startProcess(const std::string& commandLine, const ProcessOptions& options) {
  std::vector<std::string> args = splitCommandLine(commandLine);
  if (args.empty() || args[0].empty()) return std::nullopt;
  // The ".exe" check ignores case, and a name that is exactly ".exe" is kept.
  if (args[0].size() > 4 && lcase(right(args[0], 4)) == ".exe") args[0].resize(args[0].size() - 4);

  std::vector<char*> argv;
  // argv points into args, which must stay alive and unchanged until the spawn.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.hidden) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  // Added after the /dev/null opens, so this descriptor replaces the /dev/null output that hidden
  // sets.
  if (options.standardOutput >= 0) posix_spawn_file_actions_adddup2(&actions, options.standardOutput, 1);
  // The child changes folder, never the program: its relative paths stay the user's.
  if (!options.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return std::nullopt;
  if (options.highPriority) ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), -5);  // only root may; else ignored
  return ChildProcess(pid);
}

std::vector<std::string> runningProcessNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::string pid = entry.path().filename().string();
    // Only numeric entries in /proc are processes.
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    if (std::getline(comm, name)) names.push_back(name);
  }
  return names;
}

std::string currentDirectory() {
  std::error_code ec;
  auto path = std::filesystem::current_path(ec);
  // An empty string when the current folder cannot be read.
  return ec ? "" : path.string();
}

std::string absoluteCommandLine(const std::string& commandLine, const std::string& startFolder) {
  // A leading quote is kept and the path is read after it: "\"proj.vbp\"" started from /home/u
  // becomes "\"/home/u/proj.vbp\"".
  const std::size_t pathStart = !commandLine.empty() && commandLine.front() == '"' ? 1 : 0;
  std::string_view path = std::string_view(commandLine).substr(pathStart);
  if (path.empty() || path.front() == '/' || startFolder.empty()) return commandLine;
  while (path.substr(0, 2) == "./") path.remove_prefix(2);
  std::string folder = startFolder;
  // folder is not empty here, since an empty start folder returned above.
  if (folder.back() != '/') folder += '/';
  // No system call takes a path this long: relative, it still names the file, from the start folder
  // the program never leaves.
  if (folder.size() + path.size() >= PATH_MAX) return commandLine;
  return commandLine.substr(0, pathStart) + folder + std::string(path);
}

}  // namespace platform
