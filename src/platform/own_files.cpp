/*
 * Reads and writes files in the user's own folders and refuses files another user could have
 * planted or altered. openOwnFile opens without following a link and then checks the opened
 * descriptor by fstat, so the checks and the later read concern the same file. writeOwnFile writes
 * a hidden, uniquely named twin, syncs it and renames it over the target. removeTwinsOfEndedRuns
 * sweeps away the twins whose run, recorded in the twin's name, has ended.
 */
#include "platform/own_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/program_runs.h"

namespace platform {
namespace {

std::string ownerWords(uid_t owner) { return "it belongs to user id " + std::to_string(owner); }

std::string systemWords(int error) { return std::strerror(error); }

constexpr const char* kTwinPrefix = ".emblemora-twin-";

// A name for a twin that no other writer picks: hidden, naming the run that writes it, so that one a
// killed run left can be told from one being written.
std::string twinName(const std::string& path) {
  static std::mt19937_64 random{std::random_device{}()};
  // A name is the prefix, the run, "-" and a number below 10^9. Splitting at the last '-' recovers
  // the run even if the run's name contains '-'.
  return joinPath(parentFolder(path), kTwinPrefix + thisRun() + "-" + std::to_string(random() % 1000000000ULL));
}

}  // namespace

Descriptor openOwnFile(const std::string& path, std::string& why, const OwnFileRule& rule) {
  requireValidPath(path);
  why.clear();
  // O_NOFOLLOW makes a final symbolic link fail with ELOOP, and O_NONBLOCK keeps opening a FIFO
  // from hanging.
  Descriptor fd{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (fd.fd < 0) {
    if (errno == ELOOP) {
      why = "it is a symbolic link";
    } else if (errno != ENOENT) {
      why = systemWords(errno);
    }
    return Descriptor{};
  }
  struct stat info {};
  if (::fstat(fd.fd, &info) != 0) {
    why = systemWords(errno);
  } else if (!S_ISREG(info.st_mode)) {
    why = "it is not a regular file";
  } else if (info.st_uid != ::geteuid()) {
    why = ownerWords(info.st_uid);
  } else if (rule.oneName && info.st_nlink != 1) {
    why = "it has other names (hard links)";
  } else if (info.st_mode & rule.othersMayNotWrite) {
    why = "others may write it";
  }
  if (!why.empty()) return Descriptor{};
  // Reading it may block no more than any regular file does.
  ::fcntl(fd.fd, F_SETFL, ::fcntl(fd.fd, F_GETFL) & ~O_NONBLOCK);
  // The descriptor is handed over and the local one is left at -1.
  return Descriptor{std::exchange(fd.fd, -1)};
}

std::string ownFolderIn(const std::string& parent, const std::string& name, bool create) {
  const std::string folder = joinPath(parent, name);
  requireValidPath(folder);
  struct stat info {};
  // lstat keeps a link at this name from passing as a folder; isUsersOwnFolder judges whatever is
  // there. EEXIST means another process made the folder in between.
  if (::lstat(folder.c_str(), &info) != 0) {
    if (errno != ENOENT) failWith(errno);
    if (!create) return "";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) failWith(errno);
  }
  if (!isUsersOwnFolder(folder)) throw VbError(vbPermissionDenied, folder + " is not the user's own folder");
  return folder;
}

void writeOwnFile(const std::string& path, const std::string& bytes, mode_t mode) {
  requireValidPath(path);
  std::string twin;
  Descriptor fd;
  // Up to 100 names are tried. O_EXCL fails on any existing name, so a twin is never shared, and
  // any error other than EEXIST stops at once.
  for (int attempt = 0; attempt < 100 && fd.fd < 0; ++attempt) {
    twin = twinName(path);
    fd.fd = ::open(twin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd.fd < 0 && errno != EEXIST) failWith(errno);
  }
  if (fd.fd < 0) throw VbError(vbPathFileAccessError);
  try {
    // open's mode is reduced by the umask, so fchmod sets the exact mode.
    if (::fchmod(fd.fd, mode) != 0) failWith(errno);  // the umask takes no bits away
    writeAll(fd.fd, bytes.data(), bytes.size());
    if (::fsync(fd.fd) != 0) failWith(errno);
    // The twin lies in the same folder, so the rename swaps the name in one step.
    if (::rename(twin.c_str(), path.c_str()) != 0) failWith(errno);
  } catch (...) {
    ::unlink(twin.c_str());
    throw;
  }
  // Syncing the folder puts the rename itself on disk.
  syncFolder(parentFolder(path));
}

bool isTwinName(const std::string& name) { return name.rfind(kTwinPrefix, 0) == 0; }

void removeTwinsOfEndedRuns(const std::string& folder) {
  std::error_code ec;
  for (std::filesystem::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
    const std::string name = entry->path().filename().string();
    if (!isTwinName(name)) continue;
    const std::string run = name.substr(std::string(kTwinPrefix).size());
    // Only twins of ended runs are removed; a live run's twin may still be being written.
    if (runIsGone(run.substr(0, run.rfind('-')))) ::unlink(entry->path().c_str());  // a name in the user's own folder, never followed
  }
}

std::string readAll(int fd) {
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A read of 0 bytes means end of file, and EINTR retries the read.
    if (got == 0) return bytes;
    if (got < 0) {
      if (errno == EINTR) continue;
      failWith(errno);
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace platform
