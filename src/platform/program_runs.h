// The runs of the program one user starts: how a record names the run that wrote it, whether that
// run still runs, the user's data folder where such records live, and the lock their runs share.
#pragma once

#include <mutex>
#include <string>

namespace platform {

// This run as a record names it: the boot, the process id and the process's start time, so a later
// process that happens to get the same id is never taken for it.
std::string thisRun();
// True when the run a record names has ended (killed, crashed, the machine restarted).
bool runIsGone(const std::string& run);

// The program's own data folder ($XDG_DATA_HOME/Emblemora, or ~/.local/share/Emblemora), created
// when missing unless `create` is false. VbError when it cannot be made.
std::string userDataFolder(bool create = true);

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
