#include "platform/program_runs.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace platform {
namespace {

std::string firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string bootId() { return firstLine("/proc/sys/kernel/random/boot_id"); }

// The process's start time in clock ticks after boot (field 22 of its stat line); "" when it is gone.
std::string startTime(const std::string& pid) {
  std::string stat = firstLine("/proc/" + pid + "/stat");
  const std::size_t command = stat.rfind(')');  // the command name may hold blanks and brackets
  if (command == std::string::npos || command + 2 > stat.size()) return "";
  std::vector<std::string> fields = splitFields(stat.substr(command + 2), " ");
  // Fields from the state on (field 3); the start time is field 22.
  return fields.size() > 19 ? fields[19] : "";
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* account = ::getpwuid(::getuid());
  return account ? account->pw_dir : "";
}

}  // namespace

std::string thisRun() {
  const std::string pid = std::to_string(::getpid());
  return bootId() + "/" + pid + "/" + startTime(pid);
}

bool runIsGone(const std::string& run) {
  std::vector<std::string> parts = splitFields(run, "/");
  if (parts.size() != 3 || parts[1].empty() || parts[1].find_first_not_of("0123456789") != std::string::npos) {
    return true;  // no run of ours ever wrote that
  }
  return parts[0] != bootId() || parts[2] != startTime(parts[1]);
}

std::string userDataFolder(bool create) {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  std::string base = dataHome && *dataHome ? std::string(dataHome) : homeFolder() + "/.local/share";
  if (base.empty() || base[0] != '/') throw VbError(vbPathNotFound);
  const std::string folder = base + "/Emblemora";
  if (create && !folderExists(folder)) createFolders(folder);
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
