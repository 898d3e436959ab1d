#include "platform/program_runs.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptor_io.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr std::size_t kIdDigits = 32;  // a machine id, or a boot id without its dashes

std::string firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// 32 hexadecimal digits, or zeros where the system has none to give.
std::string idDigits(const std::string& text) {
  std::string digits;
  for (const char c : text) {
    const unsigned char letter = static_cast<unsigned char>(c);
    if (std::isxdigit(letter)) digits += static_cast<char>(std::tolower(letter));
  }
  return digits.size() == kIdDigits ? digits : std::string(kIdDigits, '0');
}

std::string machineId() {
  const std::string id = firstLine("/etc/machine-id");
  return idDigits(id.empty() ? firstLine("/var/lib/dbus/machine-id") : id);
}

std::string bootIdLine() { return firstLine("/proc/sys/kernel/random/boot_id"); }

// Processes of two namespaces may share an id: the namespace's inode tells them apart.
std::string pidNamespace() {
  struct stat info {};
  return ::stat("/proc/self/ns/pid", &info) == 0 ? std::to_string(info.st_ino) : "0";
}

bool isNumber(const std::string& text) {
  return !text.empty() && text.size() <= 19 && text.find_first_not_of("0123456789") == std::string::npos;
}

bool isId(const std::string& text) {
  return text.size() == kIdDigits && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// The process's start time in clock ticks after boot (field 22 of its stat line); "" when it is not seen.
std::string startTime(const std::string& pid) {
  std::string stat = firstLine("/proc/" + pid + "/stat");
  const std::size_t command = stat.rfind(')');  // the command name may hold blanks and brackets
  if (command == std::string::npos || command + 2 > stat.size()) return "";
  std::vector<std::string> fields = splitFields(stat.substr(command + 2), " ");
  // Fields from the state on (field 3); the start time is field 22.
  return fields.size() > 19 ? fields[19] : "";
}

// Whether process `pid`, which started at `start`, has ended. A process hidden from this one is
// taken for running.
bool processIsGone(const std::string& pid, const std::string& start) {
  if (const std::string started = startTime(pid); !started.empty()) return !start.empty() && started != start;
  return ::kill(static_cast<pid_t>(std::stoll(pid)), 0) != 0 && errno == ESRCH;
}

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  const passwd* account = ::getpwuid(::geteuid());
  return account != nullptr && account->pw_dir[0] == '/' ? account->pw_dir : "";
}

// $XDG_DATA_HOME when it is absolute, else ~/.local/share.
std::string dataHome() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') return xdg;
  const std::string home = homeFolder();
  if (home.empty()) throw VbError(vbPathNotFound);
  return home + "/.local/share";
}

bool usersAlone(const struct stat& info) {
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Creates the missing folders of `path`, only this user's (mode 0700), and only below a folder that
// is already the user's alone: nothing is made in a folder of anyone else.
void createPrivately(const std::string& path) {
  std::vector<std::string> missing;
  std::string existing = path;
  struct stat info {};
  while (::stat(existing.c_str(), &info) != 0) {
    if (errno != ENOENT || existing.size() <= 1) failWith(errno);
    missing.push_back(existing);
    existing = parentFolder(existing);
    if (existing.empty()) existing = "/";
  }
  if (missing.empty()) return;
  if (!usersAlone(info)) throw VbError(vbPermissionDenied, existing + " is not the user's own folder");
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    if (::mkdir(level->c_str(), 0700) != 0 && errno != EEXIST) failWith(errno);
  }
}

}  // namespace

std::string thisRun() {
  const std::string pid = std::to_string(::getpid());
  return machineId() + "-" + idDigits(bootIdLine()) + "-" + pidNamespace() + "-" + pid + "-" + startTime(pid);
}

bool runIsGone(const std::string& run) {
  if (run.find('/') != std::string::npos) {  // an earlier version's record: "boot/pid/start"
    const std::vector<std::string> parts = splitFields(run, "/");
    if (parts.size() != 3 || !isNumber(parts[1])) return true;
    return parts[0] != bootIdLine() || parts[2] != startTime(parts[1]);
  }
  const std::vector<std::string> parts = splitFields(run, "-");
  if (parts.size() != 5 || !isId(parts[0]) || !isId(parts[1]) || !isNumber(parts[2]) || !isNumber(parts[3])) {
    return true;  // no run of ours ever wrote that
  }
  if (parts[0] != machineId()) return false;
  if (parts[1] != idDigits(bootIdLine())) return true;  // the machine restarted since
  if (parts[2] != pidNamespace()) return false;
  return processIsGone(parts[3], parts[4]);
}

bool earlierRunIsGone(const std::string& pid, const std::string& start) {
  if (!isNumber(pid) || (!start.empty() && !isNumber(start))) return true;
  return processIsGone(pid, start);
}

bool isUsersOwnFolder(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && usersAlone(info);
}

std::string userDataFolder(bool create) {
  const std::string base = dataHome();
  const std::string folder = base + "/Emblemora";
  if (create) createPrivately(folder);
  struct stat info {};
  if (::stat(base.c_str(), &info) != 0) {
    if (!create && errno == ENOENT) return folder;  // nothing was ever kept there
    failWith(errno);
  }
  // The user may have made the data folder a link; what it leads to must be theirs alone.
  if (!usersAlone(info)) throw VbError(vbPermissionDenied, base + " is not the user's own folder");
  if (::lstat(folder.c_str(), &info) != 0) {
    if (!create && errno == ENOENT) return folder;
    failWith(errno);
  }
  if (!usersAlone(info)) throw VbError(vbPermissionDenied, folder + " is not the user's own folder");
  return folder;
}

namespace {

int lockedFile(const std::string& path, int how) {
  requireValidPath(path);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw VbError(errno == EACCES ? vbPermissionDenied : vbPathFileAccessError);
  while (::flock(fd, how) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return -1;
    throw VbError(vbPathFileAccessError);
  }
  return fd;
}

}  // namespace

UserLock::UserLock(const std::string& path) : fd_(lockedFile(path, LOCK_EX)) {}

UserLock::UserLock(const std::string& path, std::try_to_lock_t) : fd_(lockedFile(path, LOCK_EX | LOCK_NB)) {}

UserLock::~UserLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
}

}  // namespace platform
