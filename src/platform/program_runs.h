// The runs of the program one user starts: how a record names the run that wrote it, whether that
// run still runs, the user's data folder where such records live, and the lock their runs share.
#pragma once

#include <mutex>
#include <string>

namespace platform {

// This run as a record names it: the machine, its boot, the process-id namespace, the process id and
// the process's start time, joined by "-" (no "/", so it may stand in a file name). A later process
// that happens to get the same id is never taken for it.
std::string thisRun();
// True when the run a record names has ended (killed, crashed, the machine restarted). A run of
// another machine (a home shared over the network) or of another process-id namespace is never taken
// for ended: from here nothing tells whether it still runs. Records of earlier versions name the
// boot, the process id and its start time ("boot/pid/start").
bool runIsGone(const std::string& run);
// For names earlier versions gave files: the process `pid` of this boot that started at `start`
// (clock ticks after boot; "" when the name holds none) has ended.
bool earlierRunIsGone(const std::string& pid, const std::string& start);

// The program's own data folder ($XDG_DATA_HOME/Emblemora, or ~/.local/share/Emblemora; a relative
// XDG_DATA_HOME is ignored, as the XDG rule says), created when missing unless `create` is false.
// Used only when it and the folder holding it are the effective user's own and writable by no one
// else: a root started with another user's HOME finds none, and creates nothing there. VbError when
// there is none that is the user's alone, or it cannot be made.
std::string userDataFolder(bool create = true);
// A folder of the user's alone: a folder, not a link, owned by the effective user, writable by no one else.
bool isUsersOwnFolder(const std::string& path);

// Holds an exclusive lock on the file `path` (created when missing) for as long as it lives; blocks
// until every other run of the user has let go of it. VbError when the file cannot be opened.
class UserLock {
 public:
  explicit UserLock(const std::string& path);
  // Takes the lock only when no other run holds it (held() tells), without waiting.
  UserLock(const std::string& path, std::try_to_lock_t);
  ~UserLock();
  bool held() const { return fd_ >= 0; }
  UserLock(const UserLock&) = delete;
  UserLock& operator=(const UserLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace platform
