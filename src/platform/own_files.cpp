#include "platform/own_files.h"

#include <algorithm>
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

// Why an opened entry is not a folder of the user's own; "" when it is.
std::string whyNotOwnFolder(const struct stat& info) {
  if (!S_ISDIR(info.st_mode)) return "it is not a folder";
  if (info.st_uid != ::geteuid()) return ownerWords(info.st_uid);
  if (info.st_mode & (S_IWGRP | S_IWOTH)) return "others may write in it";
  return "";
}

std::string systemWords(int error) { return std::strerror(error); }

constexpr const char* kTwinPrefix = ".emblemora-twin-";

// A name for a twin that no other writer picks: hidden, naming the run that writes it (its slashes
// written as "+"), so that one a killed run left can be told from one being written.
std::string twinName(const std::string& path) {
  static std::mt19937_64 random{std::random_device{}()};
  std::string run = thisRun();
  std::replace(run.begin(), run.end(), '/', '+');
  return joinPath(parentFolder(path), kTwinPrefix + run + "-" + std::to_string(random() % 1000000000ULL));
}

}  // namespace

std::string whyNotOwnFolder(const std::string& folder) {
  requireValidPath(folder);
  Descriptor fd{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  struct stat info {};
  if (fd.fd < 0) return errno == ENOTDIR || errno == ELOOP ? "it is not a folder" : systemWords(errno);
  if (::fstat(fd.fd, &info) != 0) return systemWords(errno);
  return whyNotOwnFolder(info);
}

Descriptor openOwnFile(const std::string& path, std::string& why, const OwnFileRule& rule) {
  requireValidPath(path);
  why.clear();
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
  return Descriptor{std::exchange(fd.fd, -1)};
}

std::string ownDataFolder(const std::string& sub, bool create) {
  const std::string data = userDataFolder(false);
  const std::string wanted = sub.empty() ? data : joinPath(data, sub);
  // The nearest folder that stands: the user's own, or nothing is made below it.
  std::string standing = wanted;
  struct stat info {};
  while (::lstat(standing.c_str(), &info) != 0 && errno == ENOENT && standing.size() > 1) {
    standing = parentFolder(standing);
    if (standing.empty()) standing = "/";
  }
  // Above the data folder a link may lead (a home reached through one); the data folder is no link.
  const bool aboveData = standing.size() < data.size();
  std::string why;
  if (aboveData) {
    if (::stat(standing.c_str(), &info) != 0) {
      why = systemWords(errno);
    } else if (S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()) {
      why = "";
    } else {
      why = S_ISDIR(info.st_mode) ? ownerWords(info.st_uid) : "it is not a folder";
    }
  } else {
    why = whyNotOwnFolder(standing);
  }
  if (why.empty() && standing != data && !aboveData) why = whyNotOwnFolder(data);
  if (!why.empty()) throw VbError(vbPermissionDenied, "The folder " + standing + " is not one of your own: " + why + ".");
  if (!create && standing != wanted) return "";
  while (standing != wanted) {
    standing = wanted.substr(0, wanted.find('/', standing.size() + 1));
    if (::mkdir(standing.c_str(), 0700) != 0 && errno != EEXIST) failWith(errno);
    if (std::string made = whyNotOwnFolder(standing); !made.empty()) {
      throw VbError(vbPermissionDenied, "The folder " + standing + " is not one of your own: " + made + ".");
    }
  }
  return wanted;
}

void writeOwnFile(const std::string& path, const std::string& bytes, mode_t mode) {
  requireValidPath(path);
  std::string twin;
  Descriptor fd;
  for (int attempt = 0; attempt < 100 && fd.fd < 0; ++attempt) {
    twin = twinName(path);
    fd.fd = ::open(twin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd.fd < 0 && errno != EEXIST) failWith(errno);
  }
  if (fd.fd < 0) throw VbError(vbPathFileAccessError);
  try {
    if (::fchmod(fd.fd, mode) != 0) failWith(errno);  // the umask takes no bits away
    writeAll(fd.fd, bytes.data(), bytes.size());
    if (::fsync(fd.fd) != 0) failWith(errno);
    if (::rename(twin.c_str(), path.c_str()) != 0) failWith(errno);
  } catch (...) {
    ::unlink(twin.c_str());
    throw;
  }
  syncFolder(parentFolder(path));
}

bool isTwinName(const std::string& name) { return name.rfind(kTwinPrefix, 0) == 0; }

void removeTwinsOfEndedRuns(const std::string& folder) {
  std::error_code ec;
  for (std::filesystem::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
    const std::string name = entry->path().filename().string();
    if (!isTwinName(name)) continue;
    std::string run = name.substr(std::string(kTwinPrefix).size());
    run = run.substr(0, run.rfind('-'));
    std::replace(run.begin(), run.end(), '+', '/');
    if (runIsGone(run)) ::unlink(entry->path().c_str());  // a name in the user's own folder, never followed
  }
}

std::string readAll(int fd) {
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return bytes;
    if (got < 0) {
      if (errno == EINTR) continue;
      failWith(errno);
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace platform
