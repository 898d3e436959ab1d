// How the root-run installer and backend reach the spool folder: one step at a time from "/", never
// through a symbolic link, and only through folders no other user can change, so that nobody can
// redirect root's work by renaming a folder on the way or putting a link in its place.
#pragma once

#include <string>

#include <unistd.h>

namespace emblemora_spool {

// A descriptor closed with its holder.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Holds `fd` instead, closing the one held.
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Hands the descriptor over to the caller.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The last step of a normalised absolute path ("spool" of "/var/spool").
std::string lastStep(const std::string& path);

// The folder that holds `path`'s last step, opened (O_PATH) from "/" one step at a time without
// following links. Every folder on the way must belong to root, or to this program's own user, and be
// writable by nobody else, unless its sticky bit keeps others from renaming what is not theirs.
// `path` must be normalised and absolute. The descriptor, or -1 with the reason in `why`, to follow
// "the spool folder <path> cannot serve: ".
int openTrustedParent(const std::string& path, std::string& why);

// The folder `path` itself, reached as above and opened for reading; it too must be root's (or this
// program's user's) and writable by nobody else. The descriptor, or -1 with the reason in `why`, as
// above.
int openTrustedFolder(const std::string& path, std::string& why);

// Whether files of this owner may be trusted by this program: root's, or its own user's.
bool isTrustedOwner(uid_t owner);

// The message for a spool folder that cannot serve, and why.
inline std::string cannotServe(const std::string& path, const std::string& why) {
  return "the spool folder \"" + path + "\" cannot serve: " + why;
}

}  // namespace emblemora_spool
