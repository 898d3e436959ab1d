#include "platform/unfinished_saves.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::string_view kPrefix = ".emblemora-";
constexpr std::string_view kTwin = ".new";        // a twin, renamed over its file or copied into it
constexpr std::string_view kUnfinished = ".part";  // a kept copy still being written: its file is untouched
constexpr std::string_view kKept = ".old";         // a kept copy on disk: its file may be half written
constexpr std::string_view kHeading = "Emblemora old bytes\n";
constexpr std::size_t kNameShown = 100;  // bytes of the file's name a kept copy's name repeats

// When a process started, in clock ticks after boot; none when no such process is seen.
std::optional<unsigned long long> startOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  const std::size_t nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(nameEnd + 1));
  std::string field;
  for (int index = 3; index <= 22 && fields >> field; ++index) {
    if (index == 22) return std::strtoull(field.c_str(), nullptr, 10);  // the start time
  }
  return std::nullopt;
}

// "<pid>-<start>": who made a save's file, unmistakable even once the id is given to another process.
std::string thisProgram() {
  const pid_t pid = ::getpid();
  return std::to_string(pid) + "-" + std::to_string(startOf(pid).value_or(0));
}

// A save's file as its name describes it. Names of earlier versions hold no start time
// (".emblemora-<pid>-<n>.new").
struct SaveFileName {
  pid_t pid = 0;
  std::optional<unsigned long long> start;
  std::string_view kind;  // kTwin, kUnfinished or kKept
};

std::optional<unsigned long long> numberAt(std::string_view& text) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || digits > 19) return std::nullopt;
  const unsigned long long number = std::strtoull(std::string(text.substr(0, digits)).c_str(), nullptr, 10);
  text.remove_prefix(digits);
  return number;
}

std::optional<SaveFileName> parseSaveFileName(std::string_view name) {
  if (!name.starts_with(kPrefix)) return std::nullopt;
  std::string_view rest = name.substr(kPrefix.size());
  SaveFileName parsed;
  const auto pid = numberAt(rest);
  if (!pid || !rest.starts_with('-')) return std::nullopt;
  rest.remove_prefix(1);
  const auto second = numberAt(rest);
  if (!second) return std::nullopt;
  parsed.pid = static_cast<pid_t>(*pid);
  if (rest.starts_with('-')) parsed.start = *second;  // "<pid>-<start>-<n>": this version's names
  for (std::string_view kind : {kTwin, kUnfinished, kKept}) {
    if (name.ends_with(kind)) parsed.kind = kind;
  }
  // An earlier version's copy of old bytes carries no heading: it is the user's, left alone.
  if (parsed.kind.empty() || (parsed.kind == kKept && !parsed.start)) return std::nullopt;
  return parsed;
}

bool makerGone(const SaveFileName& name) {
  if (const auto start = startOf(name.pid)) return name.start && *name.start != *start;
  return ::kill(name.pid, 0) != 0 && errno == ESRCH;
}

// The first bytes of a file's name, cut where a character begins.
std::string shownName(const std::string& path) {
  std::string name = fileName(path);
  if (name.size() <= kNameShown) return name;
  std::size_t cut = kNameShown;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

// When the open file was made, where its file system tells ("0" where not): with its number, this
// tells a file from a later one that was given the number the first one freed.
std::string birthOf(int fd) {
  struct statx info {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &info) != 0 || (info.stx_mask & STATX_BTIME) == 0) return "0";
  return std::to_string(info.stx_btime.tv_sec) + "." + std::to_string(info.stx_btime.tv_nsec);
}

// A kept copy's heading: which file the bytes belong to.
struct Heading {
  dev_t device = 0;
  ino_t inode = 0;
  std::string birth;
  std::string path;
  off_t bytesAt = 0;
};

std::string headingFor(int file, const std::string& path, const struct stat& info) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  const std::string named = ec ? path : absolute.lexically_normal().string();
  return std::string(kHeading) + std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + " " +
         birthOf(file) + " " + std::to_string(named.size()) + "\n" + named + "\n";
}

std::optional<Heading> readHeading(int fd) {
  char start[256];
  const ssize_t got = ::pread(fd, start, sizeof start, 0);
  if (got <= 0) return std::nullopt;
  const std::string_view text(start, static_cast<std::size_t>(got));
  if (!text.starts_with(kHeading)) return std::nullopt;
  const std::size_t lineEnd = text.find('\n', kHeading.size());
  if (lineEnd == std::string_view::npos) return std::nullopt;
  std::istringstream line(std::string(text.substr(kHeading.size(), lineEnd - kHeading.size())));
  Heading heading;
  std::size_t pathSize = 0;
  if (!(line >> heading.device >> heading.inode >> heading.birth >> pathSize) || pathSize > (1u << 20)) return std::nullopt;
  std::string path(pathSize + 1, '\0');
  const off_t pathAt = static_cast<off_t>(lineEnd + 1);
  if (::pread(fd, path.data(), path.size(), pathAt) != static_cast<ssize_t>(path.size()) || path.back() != '\n') {
    return std::nullopt;
  }
  path.pop_back();
  heading.path = std::move(path);
  heading.bytesAt = pathAt + static_cast<off_t>(pathSize) + 1;
  return heading;
}

// The file a kept copy is for; none asks for every copy.
struct Wanted {
  bool any = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;  // the way to reach it, when it is not the path the heading names
};

// Writes a gone save's kept copy back into its file when that is still the file it was taken from;
// answers the file's path when it did.
std::optional<std::string> putBackKeptCopy(const std::string& copyPath, const Wanted& wanted) {
  Descriptor copy{::open(copyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
  struct stat copyInfo {};
  // Only a copy this user made is trusted with the bytes of one of their files.
  if (copy.fd < 0 || ::fstat(copy.fd, &copyInfo) != 0 || !S_ISREG(copyInfo.st_mode) || copyInfo.st_uid != ::geteuid()) {
    return std::nullopt;
  }
  const std::optional<Heading> heading = readHeading(copy.fd);
  if (!heading) return std::nullopt;
  if (!wanted.any && (heading->device != wanted.device || heading->inode != wanted.inode)) return std::nullopt;
  const std::string target = wanted.path.empty() ? heading->path : wanted.path;
  Descriptor file{::open(target.c_str(), O_RDWR | O_CLOEXEC)};
  struct stat info {};
  if (file.fd < 0 || ::fstat(file.fd, &info) != 0) return std::nullopt;
  if (info.st_dev != heading->device || info.st_ino != heading->inode || birthOf(file.fd) != heading->birth) {
    return std::nullopt;
  }
  try {
    copyContent(copy.fd, file.fd, heading->bytesAt);
  } catch (...) {
    return std::nullopt;  // the copy stays for the next try
  }
  ::unlink(copyPath.c_str());
  syncFolder(parentFolder(copyPath));
  return target;
}

// Removes the twins and unfinished copies of gone saves in `folder`, and puts the wanted kept
// copies back.
std::vector<std::string> sweep(const std::string& folder, const Wanted& wanted) {
  std::vector<std::string> restored;
  std::error_code ec;
  for (fs::directory_iterator entry(folder.empty() ? "." : folder, ec), end; !ec && entry != end; entry.increment(ec)) {
    const std::string name = entry->path().filename().string();
    const std::optional<SaveFileName> parsed = parseSaveFileName(name);
    if (!parsed || !makerGone(*parsed)) continue;
    const std::string path = joinPath(folder, name);
    if (parsed->kind != kKept) {
      ::unlink(path.c_str());
    } else if (auto file = putBackKeptCopy(path, wanted)) {
      restored.push_back(*file);
    }
  }
  return restored;
}

bool ownedFolder(const std::string& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::string savesDataFolder(bool make) {
  std::string dataHome;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    dataHome = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    dataHome = std::string(home) + "/.local/share";
  } else {
    return "";
  }
  const std::string folder = dataHome + "/Emblemora/saves";
  if (make && !folderExists(folder)) {
    std::error_code ignored;
    fs::create_directories(parentFolder(folder), ignored);
    ::mkdir(folder.c_str(), 0700);  // the bytes kept are the user's own
  }
  return ownedFolder(folder) ? folder : "";
}

int createSaveFile(const std::string& folder, const std::string& suffix, std::string& name, mode_t mode) {
  const std::string prefix = joinPath(folder, std::string(kPrefix) + thisProgram() + "-");
  for (int attempt = 0; attempt <= 1000; ++attempt) {
    name = prefix + std::to_string(attempt) + suffix;
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::vector<std::string> recoverUnfinishedSaves() {
  const std::string folder = savesDataFolder(false);
  if (folder.empty()) return {};
  return sweep(folder, Wanted{.any = true, .path = ""});
}

std::vector<std::string> recoverUnfinishedSave(const std::string& path) {
  requireValidPath(path);
  struct stat info {};
  Wanted wanted;  // no file there: no copy is wanted, only leftovers are swept
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    wanted = Wanted{.device = info.st_dev, .inode = info.st_ino, .path = path};
  }
  std::vector<std::string> restored;
  const std::string dataFolder = savesDataFolder(false);
  if (!dataFolder.empty()) restored = sweep(dataFolder, wanted);
  for (const std::string& file : sweep(parentFolder(path), wanted)) restored.push_back(file);
  return restored;
}

KeptOldBytes::KeptOldBytes(int file, const std::string& path, const struct stat& info, const std::string& besideFolder) {
  const std::string suffix = "-" + shownName(path) + std::string(kUnfinished);
  std::vector<std::string> folders = {besideFolder};
  if (std::string data = savesDataFolder(true); !data.empty()) folders.insert(folders.begin(), data);
  int error = EACCES;
  for (const std::string& folder : folders) {
    copy_.fd = createSaveFile(folder, suffix, name_, 0600);  // the old bytes are the user's alone
    if (copy_.fd >= 0) {
      folder_ = folder;
      break;
    }
    error = errno;
  }
  if (copy_.fd < 0) failWith(error);
  try {
    const std::string heading = headingFor(file, path, info);
    writeAll(copy_.fd, heading.data(), heading.size());
    bytesAt_ = static_cast<off_t>(heading.size());
    if (::lseek(file, 0, SEEK_SET) < 0) failWith(errno);
    copyRest(file, copy_.fd);
    if (::fsync(copy_.fd) != 0) failWith(errno);
    // Complete only now: a copy still being written belongs to a file not yet touched.
    const std::string complete = name_.substr(0, name_.size() - kUnfinished.size()) + std::string(kKept);
    if (::rename(name_.c_str(), complete.c_str()) != 0) failWith(errno);
    name_ = complete;
    syncFolder(folder_);
  } catch (...) {
    ::unlink(name_.c_str());
    throw;
  }
}

bool KeptOldBytes::putBack(int file) noexcept {
  try {
    copyContent(copy_.fd, file, bytesAt_);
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
