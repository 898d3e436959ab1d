#include "platform/unfinished_saves.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/path_links.h"
#include "platform/save_copies.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// What a run does with the copies of gone saves it finds.
enum class Recovery {
  kFull,         // a start or an open: every copy is settled, and the user told what became of it
  kPutBackOnly,  // before a write: only half-written files get their old bytes back
};

// The file a copy is for; none asks for every copy.
struct Wanted {
  bool any = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;  // where it really lies
};

// What the file holds, next to the old and new bytes of the write that was cut short. The write
// copies the new bytes over the old ones from the start, then cuts the file to the new length: until
// then the file holds the first k new bytes and the old ones after them. Nothing else is a mix.
enum class Content { kOld, kNew, kMix, kOther };

struct Streams {
  int file, copy;
  off_t fileLength;
  const CopyHeading& heading;
};

Content judge(const Streams& s) {
  const off_t oldLength = s.heading.oldLength, newLength = s.heading.newLength.value_or(-1);
  const off_t newAt = s.heading.bytesAt + oldLength;
  off_t newPrefix = 0;  // how many first bytes are the new ones
  off_t oldFrom = 0;    // from where on the file holds the old bytes, up to its end
  bool newSoFar = newLength >= 0;
  constexpr off_t kPiece = 64 * 1024;
  std::vector<char> file(kPiece), old(kPiece), fresh(kPiece);
  for (off_t at = 0; at < s.fileLength; at += kPiece) {
    const off_t size = std::min(kPiece, s.fileLength - at);
    if (::pread(s.file, file.data(), size, at) != size) return Content::kOther;
    if (newSoFar) {
      const off_t comparable = std::clamp<off_t>(newLength - at, 0, size);
      if (comparable > 0 && ::pread(s.copy, fresh.data(), comparable, newAt + at) != comparable) return Content::kOther;
      off_t same = 0;
      while (same < comparable && file[same] == fresh[same]) ++same;
      newPrefix += same;
      newSoFar = same == size;
    }
    const off_t comparable = std::clamp<off_t>(oldLength - at, 0, size);
    if (comparable > 0 && ::pread(s.copy, old.data(), comparable, s.heading.bytesAt + at) != comparable) {
      return Content::kOther;
    }
    if (comparable == size && std::memcmp(file.data(), old.data(), size) == 0) continue;
    for (off_t index = size - 1; index >= 0; --index) {
      if (index >= comparable || file[index] != old[index]) {
        oldFrom = at + index + 1;
        break;
      }
    }
  }
  if (s.fileLength == newLength && newPrefix == newLength) return Content::kNew;
  if (s.fileLength == oldLength && oldFrom == 0) return Content::kOld;
  if (newLength < 0) return Content::kOther;  // an earlier version's copy: no mix can be told
  if (s.fileLength == oldLength && oldFrom <= newPrefix) return Content::kMix;
  if (s.fileLength > oldLength && s.fileLength < newLength && newPrefix == s.fileLength) return Content::kMix;
  return Content::kOther;
}

// A folder as the system names it: "" is the current one.
const char* folderName(const std::string& folder) { return folder.empty() ? "." : folder.c_str(); }

bool sameFolder(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return ::stat(folderName(a), &first) == 0 && ::stat(folderName(b), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// A new file of the user's alone in `folder` holding the old bytes, named after the file they were
// of ("logo (before an unfinished save).kvp", then "... 2)", ...): never one that exists.
std::string keepAside(int copy, const CopyHeading& heading, const std::string& folder) {
  const std::string name = shownName(heading.path);
  const std::size_t dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string stem = hasExtension ? name.substr(0, dot) : name, extension = hasExtension ? name.substr(dot) : "";
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    const std::string number = attempt == 1 ? "" : " " + std::to_string(attempt);
    const std::string path = joinPath(folder, stem + " (before an unfinished save" + number + ")" + extension);
    Descriptor aside{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (aside.fd < 0 && errno == EEXIST) continue;
    if (aside.fd < 0) failWith(errno);
    try {
      copyContent(copy, aside.fd, heading.bytesAt, heading.oldLength);
    } catch (...) {
      ::unlink(path.c_str());
      throw;
    }
    return path;
  }
  throw VbError(vbFileAlreadyExists);
}

class CopyRecovery {
 public:
  CopyRecovery(const Wanted& wanted, Recovery mode, bool inDataFolder, UnfinishedSaves& found)
      : wanted_(wanted), mode_(mode), inDataFolder_(inDataFolder), found_(found) {}

  void settle(const std::string& copyPath, const std::string& folder);

 private:
  std::optional<Descriptor> openTrusted(const std::string& copyPath, struct stat& info);
  void refuse(const std::string& copyPath, const std::string& why) { found_.refused.push_back(copyPath + ": " + why); }
  void drop(const std::string& copyPath, const std::string& folder) {
    ::unlink(copyPath.c_str());
    syncFolder(folder);
  }

  const Wanted& wanted_;
  Recovery mode_;
  bool inDataFolder_;
  UnfinishedSaves& found_;
};

// The copy, when it is one the user's own save made: a plain file with no other name, the user's, that
// no one else may write. It is opened without following a link and without waiting on a pipe.
std::optional<Descriptor> CopyRecovery::openTrusted(const std::string& copyPath, struct stat& info) {
  struct stat entry {};
  if (::lstat(copyPath.c_str(), &entry) != 0) return std::nullopt;
  if (!S_ISREG(entry.st_mode)) {
    refuse(copyPath, "not a plain file");
    return std::nullopt;
  }
  Descriptor copy{::open(copyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  if (copy.fd < 0 || ::fstat(copy.fd, &info) != 0) {
    refuse(copyPath, std::strerror(errno));
    return std::nullopt;
  }
  const char* why = !S_ISREG(info.st_mode) || info.st_ino != entry.st_ino ? "not a plain file"
                    : info.st_uid != ::geteuid()                          ? "another user's file"
                    : info.st_nlink != 1                                  ? "a file with other names"
                    : (info.st_mode & (S_IWGRP | S_IWOTH)) != 0           ? "a file others may write"
                                                                          : nullptr;
  if (why != nullptr) {
    refuse(copyPath, why);
    return std::nullopt;
  }
  return std::optional<Descriptor>(std::in_place, std::exchange(copy.fd, -1));
}

void CopyRecovery::settle(const std::string& copyPath, const std::string& folder) {
  struct stat copyInfo {};
  std::optional<Descriptor> copy = openTrusted(copyPath, copyInfo);
  if (!copy) return;
  const std::optional<CopyHeading> heading = readCopyHeading(copy->fd, copyInfo.st_size);
  if (!heading) return refuse(copyPath, "no copy of a save");
  if (!wanted_.any && (heading->device != wanted_.device || heading->inode != wanted_.inode)) return;
  // Beside the file it names, or in the user's own data folder: a copy elsewhere names a file that is
  // none of its folder's business.
  if (!inDataFolder_ && !sameFolder(parentFolder(heading->path), folder)) {
    return refuse(copyPath, "names a file elsewhere");
  }
  const std::string target = wanted_.any ? heading->path : wanted_.path;
  if (wanted_.any && !target.starts_with('/')) return;  // named from a start folder of its own: the open finds it

  // Whatever lies at the name now is looked at before it is opened: a device or pipe is not the file.
  struct stat info {};
  const bool plain = ::lstat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  Descriptor file{plain ? ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1};
  if (plain && file.fd < 0 && errno != ENOENT && errno != ELOOP) return refuse(copyPath, "its file cannot be written");
  const bool same = file.fd >= 0 && ::fstat(file.fd, &info) == 0 && S_ISREG(info.st_mode) &&
                    info.st_dev == heading->device && info.st_ino == heading->inode &&
                    birthOf(file.fd) == heading->birth;
  // Another copy of the program writing it now: what it holds is settled once that write is done.
  if (same && ::flock(file.fd, LOCK_EX | LOCK_NB) != 0) return;
  const Content content = same ? judge({file.fd, copy->fd, info.st_size, *heading}) : Content::kOther;
  if (content == Content::kOld || content == Content::kNew) return drop(copyPath, folder);
  if (content == Content::kMix) {
    try {
      copyContent(copy->fd, file.fd, heading->bytesAt, heading->oldLength);
    } catch (...) {
      return;  // the copy stays for the next try
    }
    drop(copyPath, folder);
    found_.restored.push_back(target);
    return;
  }
  if (mode_ == Recovery::kPutBackOnly) return;
  try {
    found_.keptAside.push_back({target, keepAside(copy->fd, *heading, folder)});
  } catch (...) {
    return refuse(copyPath, "its old bytes could not be kept aside");
  }
  drop(copyPath, folder);
}

// Removes the twins and unfinished copies gone saves left in `folder`, and settles their copies.
void sweep(const std::string& folder, const Wanted& wanted, Recovery mode, bool inDataFolder, UnfinishedSaves& found) {
  CopyRecovery recovery(wanted, mode, inDataFolder, found);
  std::error_code ec;
  for (fs::directory_iterator entry(folderName(folder), ec), end; !ec && entry != end; entry.increment(ec)) {
    const std::string name = entry->path().filename().string();
    const std::optional<SaveFileName> parsed = parseSaveFileName(name);
    if (!parsed || !parsed->makerGone) continue;
    const std::string path = joinPath(folder, name);
    if (parsed->kind == kKeptSuffix) {
      recovery.settle(path, folder);
      continue;
    }
    struct stat info {};
    // Only what the user's own saves left: another user's file under such a name stays theirs.
    const bool ours = ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
    if (ours) ::unlink(path.c_str());
  }
}

UnfinishedSaves recoverFile(const std::string& path, Recovery mode) {
  requireValidPath(path);
  const std::string real = followLinks(path, LastStep::kFollow, PlantedLinks::kFollow);
  struct stat info {};
  Wanted wanted;  // no file there: no copy is wanted, only leftovers are swept
  if (::stat(real.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    wanted = Wanted{.device = info.st_dev, .inode = info.st_ino, .path = real};
  }
  UnfinishedSaves found;
  if (const std::string data = savesDataFolder(false); !data.empty()) sweep(data, wanted, mode, true, found);
  sweep(parentFolder(real), wanted, mode, false, found);
  return found;
}

}  // namespace

UnfinishedSaves recoverUnfinishedSaves() {
  UnfinishedSaves found;
  if (const std::string data = savesDataFolder(false); !data.empty()) {
    sweep(data, Wanted{.any = true, .path = ""}, Recovery::kFull, true, found);
  }
  return found;
}

UnfinishedSaves recoverUnfinishedSave(const std::string& path) { return recoverFile(path, Recovery::kFull); }

void undoCutShortSave(const std::string& path) { recoverFile(path, Recovery::kPutBackOnly); }

}  // namespace platform
