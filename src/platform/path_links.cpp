#include "platform/path_links.h"

#include <cerrno>
#include <deque>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptor_io.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace platform {
namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on a path's symbolic links

// The steps of a path, without empty ones and ".".
std::deque<std::string> stepsOf(const std::string& path) {
  std::deque<std::string> steps;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    std::string step = path.substr(at, end - at);
    if (!step.empty() && step != ".") steps.push_back(std::move(step));
    at = end + 1;
  }
  return steps;
}

std::string readLink(const std::string& link) {
  std::string target(256, '\0');
  while (true) {
    const ssize_t size = ::readlink(link.c_str(), target.data(), target.size());
    if (size < 0) failWith(errno);
    if (static_cast<std::size_t>(size) < target.size()) {
      target.resize(static_cast<std::size_t>(size));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

// A link in a folder others may write in is followed only when it is the user's or the folder
// owner's: anyone else's may have been put there to lead the user's write somewhere of theirs.
void refusePlanted(const std::string& link, const std::string& folder, const struct stat& linkInfo) {
  if (linkInfo.st_uid == ::geteuid()) return;
  struct stat folderInfo {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &folderInfo) != 0) failWith(errno);
  const bool othersMayWrite = (folderInfo.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (othersMayWrite && linkInfo.st_uid != folderInfo.st_uid) {
    throw VbError(vbPermissionDenied,
                  "The link " + link + " is another user's, in a folder others may write in: it is not followed");
  }
}

}  // namespace

std::string followLinks(const std::string& path, LastStep last, PlantedLinks planted) {
  requireValidPath(path);
  if (path.empty()) return path;
  std::deque<std::string> rest = stepsOf(path);
  std::string done = path.starts_with('/') ? "/" : "";
  int hops = 0;
  while (!rest.empty()) {
    const std::string step = std::move(rest.front());
    rest.pop_front();
    const std::string next = done.empty() ? step : done == "/" ? "/" + step : done + "/" + step;
    struct stat info {};
    const bool keep = (rest.empty() && last == LastStep::kKeep) || step == "..";  // ".." goes up from the real folder
    if (keep || ::lstat(next.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      done = next;
      continue;
    }
    if (++hops > kMaxLinkHops) failWith(ELOOP);
    if (planted == PlantedLinks::kRefuse) refusePlanted(next, done, info);
    const std::string target = readLink(next);
    std::deque<std::string> steps = stepsOf(target);
    rest.insert(rest.begin(), steps.begin(), steps.end());
    if (target.starts_with('/')) done.assign(1, '/');
  }
  return done.empty() ? "." : done;
}

}  // namespace platform
