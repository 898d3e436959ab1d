/*
 * Names, creates and reads the files a save leaves beside the file it writes or in the saves
 * folder. Each name starts with kPrefix and ends with one of three kind suffixes.
 * parseSaveFileName tells this version's names, whose first field is a 32-character machine id,
 * from earlier ones, and asks program_runs whether the maker has ended. createSaveFile makes such
 * a file exclusively under a per-process counter. copyHeading writes the text that readCopyHeading
 * later parses to find the source file and where its bytes lie.
 */
#include "platform/save_copies.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/program_runs.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::string_view kPrefix = ".emblemora-";
constexpr std::string_view kHeading = "Emblemora old and new bytes\n";
constexpr std::string_view kEarlierHeading = "Emblemora old bytes\n";  // old bytes alone
constexpr std::size_t kNameShown = 100;  // bytes of the file's name a copy's name repeats
constexpr std::size_t kIdDigits = 32;  // a run's first field, the machine id

// The next field of a name, up to its "-" (taken) or its end.
std::string_view takeField(std::string_view& rest) {
  // With no "-" left, the whole rest is the field and rest becomes empty, so later calls answer
  // "".
  const std::size_t end = rest.find('-');
  const std::string_view field = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return field;
}

bool isNumber(std::string_view text) {
  return !text.empty() && text.size() <= 19 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string_view kindOf(std::string_view name) {
  for (std::string_view kind : {kTwinSuffix, kUnfinishedSuffix, kKeptSuffix}) {
    if (name.ends_with(kind)) return kind;
  }
  return {};
}

// "<run>-<n>" and what follows, the run's five fields as thisRun names it: this version's names.
SaveFileName parseRunName(std::string_view rest, std::string_view kind) {
  std::string run(takeField(rest));
  // Rejoins the first five "-"-separated fields, e.g. "<id>-a-b-c-d-7.new" gives "<id>-a-b-c-d";
  // missing fields come out empty.
  for (int field = 1; field < 5; ++field) run += "-" + std::string(takeField(rest));
  return SaveFileName{.kind = kind, .makerGone = runIsGone(run)};
}

// "<pid>-<start>-<n>..." and, older, "<pid>-<n>.new": earlier versions' names.
std::optional<SaveFileName> parseEarlierName(std::string_view rest, std::string_view kind) {
  const std::string_view pid = takeField(rest);
  const std::size_t digits = rest.find_first_not_of("0123456789");
  const std::string_view second = rest.substr(0, digits);
  if (!isNumber(pid) || !isNumber(second)) return std::nullopt;
  // Only the "<pid>-<start>-<n>" form has "-" after the second number; in "<pid>-<n>.new" it stops
  // at ".", so there is no start time.
  const bool hasStart = digits != std::string_view::npos && rest[digits] == '-';
  // The oldest copies of old bytes carry no heading: they are the user's, left alone.
  if (kind != kTwinSuffix && !hasStart) return std::nullopt;
  const std::string start = hasStart ? std::string(second) : "";
  return SaveFileName{.kind = kind, .makerGone = earlierRunIsGone(std::string(pid), start)};
}

std::atomic<unsigned> nextSaveFile{0};

}  // namespace

std::string shownName(const std::string& path) {
  std::string name = fileName(path);
  if (name.size() > kNameShown) {
    std::size_t cut = kNameShown;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name;
}

std::string copySuffix(const std::string& path, std::string_view kind) {
  return "-" + shownName(path) + std::string(kind);
}

std::optional<SaveFileName> parseSaveFileName(std::string_view name) {
  if (!name.starts_with(kPrefix)) return std::nullopt;
  const std::string_view kind = kindOf(name);
  if (kind.empty()) return std::nullopt;
  const std::string_view rest = name.substr(kPrefix.size());
  // Exactly 32 characters before the first "-" marks this version's name; any other length is
  // tried as an earlier one.
  if (rest.find('-') == kIdDigits) return parseRunName(rest, kind);
  return parseEarlierName(rest, kind);
}

int createSaveFile(const std::string& folder, const std::string& suffix, std::string& name, mode_t mode) {
  const std::string prefix = joinPath(folder, std::string(kPrefix) + thisRun() + "-");
  for (int attempt = 0; attempt <= 1000; ++attempt) {
    // The atomic counter gives each call its own number even across threads; a clash with another
    // run's file just moves on to the next number.
    name = prefix + std::to_string(nextSaveFile++) + suffix;  // no two files of this run share a number
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // Only an existing name is retried; any other open failure answers -1 at once, with errno as
    // open left it.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::string savesDataFolder(bool make) {
  std::string folder;
  try {
    folder = userDataFolder(make) + "/saves";
  } catch (...) {
    return "";  // none that is the user's alone: saves keep their copies beside their files
  }
  if (make && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
  // Answered only when the folder belongs to the user alone and the process may create entries in
  // it.
  return isUsersOwnFolder(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0 ? folder : "";
}

std::string birthOf(int fd) {
  struct statx info {};
  // Falls back to "0" when statx fails or the file system reports no birth time; otherwise the
  // seconds and nanoseconds are joined by a dot.
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &info) != 0 || (info.stx_mask & STATX_BTIME) == 0) return "0";
  return std::to_string(info.stx_btime.tv_sec) + "." + std::to_string(info.stx_btime.tv_nsec);
}

std::string copyHeading(int file, const std::string& path, const struct stat& info, off_t oldLength, off_t newLength) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  const std::string named = ec ? path : absolute.lexically_normal().string();
  // One line of device, inode, birth, old length, new length and path size, then the path on a
  // line of its own.
  return std::string(kHeading) + std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + " " +
         birthOf(file) + " " + std::to_string(oldLength) + " " + std::to_string(newLength) + " " +
         std::to_string(named.size()) + "\n" + named + "\n";
}

std::optional<CopyHeading> readCopyHeading(int fd, off_t size) {
  char start[512];
  // The numeric line must lie within the first 512 bytes; the path is read separately, so it may
  // run past them.
  const ssize_t got = ::pread(fd, start, sizeof start, 0);
  if (got <= 0) return std::nullopt;
  std::string_view text(start, static_cast<std::size_t>(got));
  const bool earlier = text.starts_with(kEarlierHeading);
  if (!earlier && !text.starts_with(kHeading)) return std::nullopt;
  text.remove_prefix(earlier ? kEarlierHeading.size() : kHeading.size());
  const std::size_t lineEnd = text.find('\n');
  if (lineEnd == std::string_view::npos) return std::nullopt;
  std::istringstream line{std::string(text.substr(0, lineEnd))};
  CopyHeading heading;
  off_t newLength = 0;
  std::size_t pathSize = 0;
  if (!(line >> heading.device >> heading.inode >> heading.birth)) return std::nullopt;
  if (!earlier && !(line >> heading.oldLength >> newLength)) return std::nullopt;
  if (!(line >> pathSize) || pathSize > (1u << 20)) return std::nullopt;
  std::string path(pathSize + 1, '\0');
  // The offset just past the numeric line: the heading's length plus lineEnd plus the newline,
  // e.g. 28 + 40 + 1 = 69 for a 40-byte line under the 28-byte kHeading.
  const off_t pathAt = static_cast<off_t>(got) - static_cast<off_t>(text.size()) + static_cast<off_t>(lineEnd) + 1;
  // One byte more than the path is read, and it must be the newline that ends the path.
  if (::pread(fd, path.data(), path.size(), pathAt) != static_cast<ssize_t>(path.size()) || path.back() != '\n') {
    return std::nullopt;
  }
  path.pop_back();
  heading.path = std::move(path);
  heading.bytesAt = pathAt + static_cast<off_t>(pathSize) + 1;
  if (earlier) {
    // An earlier copy holds old bytes alone, so they fill the rest of the file and newLength stays
    // unset.
    heading.oldLength = size - heading.bytesAt;
  } else {
    heading.newLength = newLength;
  }
  const bool complete =
      heading.oldLength >= 0 && newLength >= 0 && heading.bytesAt + heading.oldLength + newLength == size;
  return complete ? std::optional<CopyHeading>(std::move(heading)) : std::nullopt;
}

}  // namespace platform
