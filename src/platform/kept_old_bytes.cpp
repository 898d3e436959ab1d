// The copy an in-place write keeps of a file's old bytes, and of the new ones it writes, until the new
// ones are on disk: what a later run needs to tell a file the write left half done from the user's
// later work.
#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/save_copies.h"
#include "platform/set_aside.h"
#include "platform/unfinished_saves.h"

namespace platform {
namespace {

off_t sizeOf(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) failWith(errno);
  return info.st_size;
}

// Writes what `from` holds from its start, exactly `length` bytes of it (it changed otherwise).
void appendWhole(int from, int to, off_t length) {
  if (::lseek(from, 0, SEEK_SET) < 0) failWith(errno);
  if (copyRest(from, to, length) != length) throw VbError(vbPathFileAccessError, "the file changed while it was kept");
}

}  // namespace

KeptOldBytes::KeptOldBytes(int file, const std::string& path, const struct stat& info, int newBytes,
                           const std::string& besideFolder) {
  std::vector<std::string> folders;
  if (std::string data = savesDataFolder(true); !data.empty()) folders.push_back(data);
  folders.push_back(besideFolder);
  for (std::size_t index = 0; index < folders.size(); ++index) {
    try {
      keepIn(folders[index], file, path, info, newBytes);
      return;
    } catch (...) {
      // A full or failing data folder: the copy goes beside the file. Neither: the write fails.
      if (index + 1 == folders.size()) throw;
    }
  }
}

void KeptOldBytes::keepIn(const std::string& folder, int file, const std::string& path, const struct stat& info,
                          int newBytes) {
  std::string unfinished;
  copy_.fd = createSaveFile(folder, copySuffix(path, kUnfinishedSuffix), unfinished, 0600);  // the user's alone
  if (copy_.fd < 0) failWith(errno);
  folder_ = folder;
  try {
    const off_t oldLength = sizeOf(file), newLength = sizeOf(newBytes);
    const std::string heading = copyHeading(file, path, info, oldLength, newLength);
    writeAll(copy_.fd, heading.data(), heading.size());
    bytesAt_ = static_cast<off_t>(heading.size());
    oldLength_ = oldLength;
    appendWhole(file, copy_.fd, oldLength);
    appendWhole(newBytes, copy_.fd, newLength);
    if (::fsync(copy_.fd) != 0) failWith(errno);
    // Complete only now: a copy still being written belongs to a file not yet touched. Its complete
    // name is taken without replacing anything, another file's copy least of all.
    name_ = unfinished.substr(0, unfinished.size() - kUnfinishedSuffix.size()) + std::string(kKeptSuffix);
    if (!moveToFreeName(unfinished, name_)) throw VbError(vbFileAlreadyExists);
    syncFolder(folder_);
  } catch (...) {
    ::unlink(unfinished.c_str());
    ::close(copy_.fd);
    copy_.fd = -1;
    name_.clear();
    throw;
  }
}

bool KeptOldBytes::putBack(int file) noexcept {
  try {
    copyContent(copy_.fd, file, bytesAt_, oldLength_);
    return true;
  } catch (...) {
    return false;
  }
}

void KeptOldBytes::drop() noexcept {
  ::unlink(name_.c_str());
  syncFolder(folder_);
}

}  // namespace platform
