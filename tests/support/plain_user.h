// Permission cases as a plain user meets them, also when the tests run as root (as they do in CI):
// the case runs in a forked child that has dropped root's rights, since root may write every file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <grp.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

inline constexpr uid_t kNobody = 65534;

// Lets the plain user of `asPlainUser` work in the tree as its owner would (only needed under root,
// whose test folders nobody else may enter). Call it before giving single entries narrower modes.
inline void openToEveryone(const std::string& root) {
  if (::geteuid() != 0) return;
  namespace fs = std::filesystem;
  auto open = [](const fs::path& path) {
    std::error_code ignored;
    const bool folder = fs::is_directory(fs::symlink_status(path, ignored));
    if (!fs::is_symlink(fs::symlink_status(path, ignored))) {
      fs::permissions(path, folder ? fs::perms::all : fs::perms(0666), ignored);
    }
  };
  open(root);
  for (const auto& entry : fs::recursive_directory_iterator(root)) open(entry.path());
}

// Runs `body` in a forked child with the rights of a plain user: the tests' own user, or nobody when
// they run as root, then a member of `groups` besides its own. Answers the body's answer; a child that
// throws or dies answers -1. Check the child's in-memory results inside `body` (it answers which
// failed); files can be checked afterwards.
inline int asPlainUser(const std::function<int()>& body, const std::vector<gid_t>& groups = {}) {
  ::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    int answer = -1;
    const bool dropped = ::geteuid() != 0 || (::setgroups(groups.size(), groups.data()) == 0 &&
                                               ::setresgid(kNobody, kNobody, kNobody) == 0 &&
                                               ::setresuid(kNobody, kNobody, kNobody) == 0);
    if (dropped) {
      try {
        answer = body();
      } catch (...) {
        answer = -1;
      }
    }
    ::fflush(nullptr);
    ::_exit(answer < 0 ? 255 : answer);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

}  // namespace test
