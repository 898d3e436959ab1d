#include "spool_preparation.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/cups/spool_layout.h"
#include "trusted_folders.h"

namespace emblemora_spool {
namespace {

// How deep a user may have nested folders in their own folder before the installer gives up.
constexpr int kMaxDepth = 32;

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

// Removes an entry and, for a folder, all it holds, through descriptors only: a link is removed,
// never followed, whatever a user renames meanwhile in their own folder.
void removeEntry(int folder, const std::string& name, int depth) {
  if (::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT) return;
  if (errno != EISDIR) fail(systemError("cannot remove " + name + " from the spool folder"));
  if (depth >= kMaxDepth) fail("the spool folder holds folders nested too deep to remove");
  Fd inner(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!inner.ok()) fail(systemError("cannot open " + name + " in the spool folder"));
  for (const std::string& innerName : namesIn(inner.get())) removeEntry(inner.get(), innerName, depth + 1);
  if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0) fail(systemError("cannot remove " + name + " from the spool folder"));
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
  const bool made = ::mkdirat(parent.get(), name.c_str(), 0755) == 0;
  if (!made && errno != EEXIST) fail(systemError("cannot create the spool folder " + path));
  Fd spool(::openat(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!spool.ok()) fail(cannotServe(path, systemError("it cannot be opened as a folder without following a link")));
  struct stat info {};
  if (::fstat(spool.get(), &info) != 0) fail(systemError("cannot read the rights of " + path));
  if (!isTrustedOwner(info.st_uid)) fail(cannotServe(path, "it belongs to another user"));
  if (!made) userFoldersIn(spool.get(), path);
  // The backend works in it as root: nobody else may own it, or they could rename what lies inside.
  if (::geteuid() == 0 && ::fchown(spool.get(), 0, 0) != 0) fail(systemError("cannot make root the owner of " + path));
  if (::fchmod(spool.get(), 0755) != 0) fail(systemError("cannot set the rights of " + path));
  // Listed again: before its rights were set, others may have added to it.
  if (!made) {
    for (const std::string& name : userFoldersIn(spool.get(), path)) removeEntry(spool.get(), name, 0);
  }
}

}  // namespace emblemora_spool
