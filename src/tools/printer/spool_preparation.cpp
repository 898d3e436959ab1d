#include "spool_preparation.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/cups/spool_layout.h"
#include "platform/cups/trusted_folders.h"

namespace emblemora_spool {
namespace {

// The rights the installer gives its spool folder, and by which it knows one it left there.
constexpr ::mode_t kSpoolMode = 0755;
// How deep below a user's folder the removal goes before it moves a folder up: it never holds more
// descriptors than this, however deep a user nests folders in their own folder.
constexpr int kMaxDepth = 16;

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The names in an open folder, read through a descriptor of its own (a duplicate would share, and
// leave at its end, the position of an earlier listing).
std::vector<std::string> namesIn(int folder) {
  std::vector<std::string> names;
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
  if (!listing) {
    if (listed >= 0) ::close(listed);
    fail(systemError("cannot list the spool folder"));
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  return names;
}

// Moves the folder `name` of `folder` up into the user's folder `top`, under a name nothing there has.
void moveUp(int folder, const std::string& name, int top) {
  for (unsigned n = 0;; ++n) {
    const std::string fresh = ".deep-" + std::to_string(n);
    if (::renameat2(folder, name.c_str(), top, fresh.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno != EEXIST) fail(systemError("cannot move " + name + " up in the spool folder"));
  }
}

// Removes all that an open folder `depth` steps below the user's folder `top` holds, through
// descriptors only: a link is removed, never followed, whatever a user renames meanwhile in their own
// folder. A folder too deep to descend into is moved up into `top`, for a later pass.
void emptyFolder(int top, int folder, int depth) {
  for (const std::string& name : namesIn(folder)) {
    if (::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT) continue;
    if (errno != EISDIR) fail(systemError("cannot remove " + name + " from the spool folder"));
    if (depth >= kMaxDepth) {
      moveUp(folder, name, top);
      continue;
    }
    Fd inner(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!inner.ok()) fail(systemError("cannot open " + name + " in the spool folder"));
    emptyFolder(top, inner.get(), depth + 1);
    if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0) fail(systemError("cannot remove " + name + " from the spool folder"));
  }
}

// Removes a user's folder of the spool with all it holds, or whatever else bears a user folder's name.
void removeEntry(int spool, const std::string& name) {
  if (::unlinkat(spool, name.c_str(), 0) == 0 || errno == ENOENT) return;
  if (errno != EISDIR) fail(systemError("cannot remove " + name + " from the spool folder"));
  Fd folder(::openat(spool, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.ok()) fail(systemError("cannot open " + name + " in the spool folder"));
  while (!namesIn(folder.get()).empty()) emptyFolder(folder.get(), folder.get(), 0);
  if (::unlinkat(spool, name.c_str(), AT_REMOVEDIR) != 0) fail(systemError("cannot remove " + name + " from the spool folder"));
}

// Only user folders (and what lies in them) belong in a spool folder. Anything else means the path
// names some other folder, which must be left untouched, its rights included.
std::vector<std::string> userFoldersIn(int spool, const std::string& path) {
  const std::vector<std::string> names = namesIn(spool);
  for (const std::string& name : names) {
    if (!isUserFolderName(name)) fail(cannotServe(path, "it holds \"" + name + "\", which no print job left"));
  }
  return names;
}

}  // namespace

void prepareSpoolFolder(const std::string& path) {
  std::string why;
  Fd parent(openTrustedParent(path, why));
  if (!parent.ok()) fail(cannotServe(path, why));
  const std::string name = lastStep(path);
  const bool made = ::mkdirat(parent.get(), name.c_str(), kSpoolMode) == 0;
  if (!made && errno != EEXIST) fail(systemError("cannot create the spool folder " + path));
  Fd spool(::openat(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!spool.ok()) fail(cannotServe(path, systemError("it cannot be opened as a folder without following a link")));
  struct stat info {};
  if (::fstat(spool.get(), &info) != 0) fail(systemError("cannot read the rights of " + path));
  if (!isTrustedOwner(info.st_uid)) fail(cannotServe(path, "it belongs to another user"));
  if (made) {
    // The backend works in it as root: nobody else may own it, or they could rename what lies inside.
    if (::geteuid() == 0 && ::fchown(spool.get(), 0, 0) != 0) fail(systemError("cannot make root the owner of " + path));
    if (::fchmod(spool.get(), kSpoolMode) != 0) fail(systemError("cannot set the rights of " + path));
    return;
  }
  // A folder that is there already is taken only as the installer leaves its own: any other keeps
  // its rights and all it holds (an empty /var/tmp is no spool folder).
  if ((info.st_mode & 07777) != kSpoolMode) {
    fail(cannotServe(path, "it is there already and is no spool folder of this printer (its rights are not 0755)"));
  }
  for (const std::string& user : userFoldersIn(spool.get(), path)) removeEntry(spool.get(), user);
}

}  // namespace emblemora_spool
