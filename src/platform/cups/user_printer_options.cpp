#include "platform/cups/user_printer_options.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/program_runs.h"

namespace platform::qt {
namespace {

constexpr const char* kRecordHeading = "Emblemora printer options 1";

// A file as it stands: absent, present but not readable, or its bytes and mode.
struct FileState {
  enum Kind { kAbsent, kUnreadable, kRead } kind = kAbsent;
  std::string bytes;
  mode_t mode = 0;
  bool operator==(const FileState& other) const {
    return kind == other.kind && (kind != kRead || bytes == other.bytes);
  }
};

// Bytes and mode come from one open file, so the mode is the mode of the bytes kept.
FileState readState(const std::string& path) {
  FileState state;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    state.kind = errno == ENOENT ? FileState::kAbsent : FileState::kUnreadable;
    return state;
  }
  struct stat info {};
  state.kind = FileState::kUnreadable;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    char buffer[8192];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
      if (got > 0) state.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (got == 0) state.kind = FileState::kRead, state.mode = info.st_mode & 07777;
  }
  ::close(fd);
  return state;
}

// The user's record: the file as it was, the file as the program last wrote it, the runs holding it.
struct Record {
  FileState original;
  bool folderExisted = false;
  FileState written;
  std::vector<std::string> runs;

  bool holds(const std::string& holder) const { return std::find(runs.begin(), runs.end(), holder) != runs.end(); }
  void forget(const std::string& holder) { std::erase(runs, holder); }
  void forgetEnded() {
    std::erase_if(runs, [](const std::string& holder) { return runIsGone(holder.substr(0, holder.find('#'))); });
  }
};

void putState(std::ostringstream& out, const char* name, const FileState& state) {
  out << name << ' ' << (state.kind == FileState::kRead ? 1 : 0) << ' ' << std::oct << state.mode << std::dec << ' '
      << state.bytes.size() << '\n'
      << state.bytes << '\n';
}

bool getState(std::istringstream& in, const char* name, FileState& state) {
  std::string word;
  int present = 0;
  std::size_t size = 0;
  if (!(in >> word) || word != name || !(in >> present >> std::oct >> state.mode >> std::dec >> size)) return false;
  if (in.get() != '\n') return false;
  state.kind = present ? FileState::kRead : FileState::kAbsent;
  state.bytes.resize(size);
  return in.read(state.bytes.data(), static_cast<std::streamsize>(size)) && in.get() == '\n';
}

std::string recordText(const Record& record) {
  std::ostringstream out;
  out << kRecordHeading << '\n' << "folder " << (record.folderExisted ? 1 : 0) << '\n';
  putState(out, "original", record.original);
  putState(out, "written", record.written);
  for (const std::string& run : record.runs) out << "run " << run << '\n';
  return out.str();
}

// Nothing when there is no record, or one this program cannot have written whole (it is not trusted).
std::optional<Record> loadRecord() {
  const FileState file = readState(UserPrinterOptions::recordPath());
  if (file.kind != FileState::kRead) return std::nullopt;
  std::istringstream in(file.bytes);
  std::string line, word;
  Record record;
  int folder = 0;
  if (!std::getline(in, line) || line != kRecordHeading || !(in >> word >> folder) || word != "folder") return std::nullopt;
  record.folderExisted = folder != 0;
  if (!getState(in, "original", record.original) || !getState(in, "written", record.written)) return std::nullopt;
  while (in >> word) {
    std::string run;
    if (word != "run" || !(in >> run)) return std::nullopt;
    record.runs.push_back(run);
  }
  return record;
}

void saveRecord(const Record& record) { writeFileAtomically(UserPrinterOptions::recordPath(), recordText(record)); }

void dropRecord() { std::remove(UserPrinterOptions::recordPath().c_str()); }

// The lock every copy of the user's takes around the record and the file.
UserLock lockRecord() { return UserLock(UserPrinterOptions::recordPath() + ".lock"); }

// No run holds the record any more: the file as it was comes back, unless someone changed it since
// the program last wrote it (then theirs stays); the record goes. True when the file was given back.
bool giveBackWhole(const Record& record) {
  const std::string file = UserPrinterOptions::path();
  const bool unchanged = readState(file) == record.written;
  if (unchanged && record.original.kind == FileState::kRead) {
    writeFileAtomically(file, record.original.bytes);
    if (::chmod(file.c_str(), record.original.mode) != 0) throw VbError(vbPermissionDenied);
  } else if (unchanged) {
    std::remove(file.c_str());
    if (!record.folderExisted) ::rmdir(parentFolder(file).c_str());  // only when empty
  }
  dropRecord();
  return unchanged;
}

// `holder` lets go of the record, and so do the runs that have ended; the last one out gives the
// file back. Nothing when other runs still hold it; otherwise whether the file was given back.
std::optional<bool> letGo(Record& record, const std::string& holder) {
  record.forget(holder);
  record.forgetEnded();
  if (record.runs.empty()) return giveBackWhole(record);
  saveRecord(record);
  return std::nullopt;
}

}  // namespace

std::string UserPrinterOptions::path() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* account = ::getpwuid(::getuid());
    home = account ? account->pw_dir : "";
  }
  return std::string(home) + "/.cups/lpoptions";
}

UserPrinterOptions::UserPrinterOptions() {
  static unsigned long serial = 0;
  holder_ = thisRun() + "#" + std::to_string(++serial);
}

UserPrinterOptions::~UserPrinterOptions() {
  if (!held()) return;
  try {
    UserLock lock = lockRecord();
    if (std::optional<Record> record = loadRecord()) letGo(*record, holder_);
  } catch (...) {
    // the record stays for the next start
  }
}

std::string UserPrinterOptions::recordPath() { return userDataFolder() + "/printer-options"; }

void UserPrinterOptions::holdBeforeWriting(const std::string& defaultPrinter) {
  if (held()) return;
  UserLock lock = lockRecord();
  std::optional<Record> record = loadRecord();
  if (record) {
    record->forgetEnded();
    if (record->runs.empty()) {
      giveBackWhole(*record);  // left by copies that were killed: the user's own file first
      record.reset();
    }
  }
  if (!record) {
    const std::string file = path();
    record.emplace();
    record->original = readState(file);
    // A file the program cannot read it cannot give back: it must stay exactly as it is.
    if (record->original.kind == FileState::kUnreadable) throw VbError(vbPermissionDenied);
    record->folderExisted = folderExists(parentFolder(file));
    record->written = record->original;
  }
  if (!record->holds(holder_)) record->runs.push_back(holder_);
  saveRecord(*record);
  joinedDefault_ = defaultPrinter;
}

void UserPrinterOptions::joinRunningChange(const std::string& defaultPrinter) {
  if (held()) return;
  UserLock lock = lockRecord();
  std::optional<Record> record = loadRecord();
  if (!record) return;
  record->forgetEnded();
  if (record->runs.empty()) return;  // nobody's change is running: the default is the user's own
  record->runs.push_back(holder_);
  saveRecord(*record);
  joinedDefault_ = defaultPrinter;
}

void UserPrinterOptions::wrote() {
  if (!held()) return;
  UserLock lock = lockRecord();
  std::optional<Record> record = loadRecord();
  if (!record) return;
  record->written = readState(path());
  saveRecord(*record);
}

bool UserPrinterOptions::giveBack(const std::string& defaultPrinter) {
  if (!held() || !sameIgnoringCase(*joinedDefault_, defaultPrinter)) return false;
  joinedDefault_.reset();
  UserLock lock = lockRecord();
  std::optional<Record> record = loadRecord();
  if (!record) return false;
  // Another copy still prints: the last to end gives the file back, and this end writes nothing.
  return letGo(*record, holder_).value_or(true);
}

void UserPrinterOptions::recoverEndedRuns() {
  if (!fileExists(userDataFolder(false) + "/printer-options")) return;  // no change was ever recorded
  UserLock lock = lockRecord();
  if (std::optional<Record> record = loadRecord()) letGo(*record, "");
}

}  // namespace platform::qt
