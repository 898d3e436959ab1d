#include "platform/cups/user_printer_options.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/descriptor_io.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/own_files.h"
#include "platform/program_runs.h"
#include "platform/text.h"

namespace platform::qt {
namespace {

constexpr const char* kFirstHeading = "Emblemora printer options 1";  // records of runs before writes were announced
constexpr const char* kHeading = "Emblemora printer options 2";

// A file as it stands: absent, or its bytes and mode.
struct FileState {
  enum Kind { kAbsent, kRead } kind = kAbsent;
  std::string bytes;
  mode_t mode = 0;
  bool operator==(const FileState& other) const {
    return kind == other.kind && (kind != kRead || bytes == other.bytes);
  }
};

// The user's file as it stands, and why the program may not change it ("" when it may).
struct Standing {
  FileState state;
  std::string why;
  struct stat info {};
  // A file with other names, or of a group the program's new file would not get, keeps its inode.
  bool inPlace() const { return state.kind == FileState::kRead && (info.st_nlink > 1 || info.st_gid != ::getegid()); }
};

std::string folderOfOptions() { return parentFolder(UserPrinterOptions::path()); }

Standing standing() {
  Standing now;
  const std::string file = UserPrinterOptions::path();
  const std::string folder = parentFolder(file);
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 && errno == ENOENT) {
    // The folder is made only in a home of the user's own.
    const std::string home = parentFolder(folder);
    if (::stat(home.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
      now.why = "your home folder " + home + " is not your own";
    }
    return now;
  }
  if (!isUsersOwnFolder(folder)) {
    now.why = "its folder " + folder + " is not one of yours that only you may change";
    return now;
  }
  OwnFileRule rule;
  rule.oneName = false;  // written in place then
  rule.othersMayNotWrite = S_IWOTH;
  Descriptor fd = openOwnFile(file, now.why, rule);
  if (!now.why.empty()) {
    now.why = "it cannot be changed by the program: " + now.why;
    return now;
  }
  if (fd.fd < 0) return now;  // no file: the program's would be the first
  if (::fstat(fd.fd, &now.info) != 0) failWith(errno);
  // The user's own choice holds for root too, whom the modes do not stop.
  if (!(now.info.st_mode & S_IRUSR) || !(now.info.st_mode & S_IWUSR)) {
    now.why = now.info.st_mode & S_IRUSR ? "you made it read-only" : "you made it unreadable";
    return now;
  }
  now.state.kind = FileState::kRead;
  now.state.bytes = readAll(fd.fd);
  now.state.mode = now.info.st_mode & 07777;
  return now;
}

// The user's record: the file as it was, as the program last wrote it, the write under way, the runs.
struct Record {
  FileState original;
  bool folderExisted = false;
  FileState written;
  FileState intended;     // absent: no write under way
  bool inPlace = false;   // the write under way truncates the file first
  std::vector<std::string> runs;

  bool holds(const std::string& holder) const { return std::find(runs.begin(), runs.end(), holder) != runs.end(); }
  void forget(const std::string& holder) { std::erase(runs, holder); }
  void forgetEnded() {
    std::erase_if(runs, [](const std::string& holder) { return runIsGone(holder.substr(0, holder.find('#'))); });
  }
  // Whether the file is what the program left it, whole or cut short by an end in the middle of a write.
  bool madeByProgram(const FileState& now) const {
    if (now == written || (intended.kind == FileState::kRead && now == intended)) return true;
    return inPlace && intended.kind == FileState::kRead && now.kind == FileState::kRead &&
           intended.bytes.compare(0, now.bytes.size(), now.bytes) == 0;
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
  out << kHeading << '\n' << "folder " << (record.folderExisted ? 1 : 0) << '\n';
  putState(out, "original", record.original);
  putState(out, "written", record.written);
  putState(out, "intended", record.intended);
  out << "inplace " << (record.inPlace ? 1 : 0) << '\n';
  for (const std::string& run : record.runs) out << "run " << run << '\n';
  return out.str();
}

std::optional<Record> parseRecord(const std::string& text) {
  std::istringstream in(text);
  std::string heading, word;
  Record record;
  int flag = 0;
  if (!std::getline(in, heading) || (heading != kHeading && heading != kFirstHeading)) return std::nullopt;
  if (!(in >> word >> flag) || word != "folder") return std::nullopt;
  record.folderExisted = flag != 0;
  if (!getState(in, "original", record.original) || !getState(in, "written", record.written)) return std::nullopt;
  if (heading == kHeading) {
    if (!getState(in, "intended", record.intended) || !(in >> word >> flag) || word != "inplace") return std::nullopt;
    record.inPlace = flag != 0;
  }
  while (in >> word) {
    std::string run;
    if (word != "run" || !(in >> run)) return std::nullopt;
    record.runs.push_back(run);
  }
  return record;
}

// Nothing when there is none, or one this program cannot have written whole. A record that is not
// the user's own is believed in nothing: VbError, and nothing is changed.
std::optional<Record> loadRecord() {
  const std::string path = UserPrinterOptions::recordPath();
  std::string why;
  Descriptor fd = openOwnFile(path, why);
  if (!why.empty()) throw VbError(vbPermissionDenied, "The record " + path + " was left alone: " + why + ".");
  if (fd.fd < 0) return std::nullopt;
  return parseRecord(readAll(fd.fd));
}

void saveRecord(const Record& record) { writeOwnFile(UserPrinterOptions::recordPath(), recordText(record)); }

void dropRecord() { ::unlink(UserPrinterOptions::recordPath().c_str()); }

// The lock every copy of the user's takes around the record and the file.
UserLock lockRecord() { return UserLock(UserPrinterOptions::recordPath() + ".lock"); }

// Puts `bytes` into the file: a twin renamed over it with the mode `mode`, or in place into the very
// file `now` found, which must still be there.
void writeOptions(const std::string& bytes, const Standing& now, bool inPlace, mode_t mode) {
  const std::string file = UserPrinterOptions::path();
  if (!inPlace) {
    if (now.state.kind == FileState::kAbsent && ::mkdir(parentFolder(file).c_str(), 0700) != 0 && errno != EEXIST) {
      failWith(errno);
    }
    writeOwnFile(file, bytes, mode);
    return;
  }
  Descriptor fd{::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  struct stat info {};
  if (fd.fd < 0 || ::fstat(fd.fd, &info) != 0) failWith(errno);
  if (info.st_dev != now.info.st_dev || info.st_ino != now.info.st_ino) throw VbError(vbPathFileAccessError);
  if (::ftruncate(fd.fd, 0) != 0) failWith(errno);
  writeAll(fd.fd, bytes.data(), bytes.size());
  if (::fsync(fd.fd) != 0) failWith(errno);
}

// Announces the write in the record (synced), writes, and notes it written.
void writeRecorded(Record& record, const std::string& bytes, const Standing& now, mode_t mode) {
  record.intended = FileState{FileState::kRead, bytes, mode};
  record.inPlace = now.inPlace();
  saveRecord(record);
  writeOptions(bytes, now, record.inPlace, mode);
  record.written = record.intended;
  record.intended = FileState{};
}

// No run holds the record any more: the file as it was comes back, unless someone changed it since
// the program last wrote it (then theirs stays); the record goes. True when the file was given back.
bool giveBackWhole(Record& record) {
  const Standing now = standing();
  const bool ours = now.why.empty() && record.madeByProgram(now.state);
  if (ours && record.original.kind == FileState::kRead) {
    writeRecorded(record, record.original.bytes, now, record.original.mode);
  } else if (ours) {
    const std::string file = UserPrinterOptions::path();
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) failWith(errno);
    if (!record.folderExisted) ::rmdir(parentFolder(file).c_str());  // only when empty
  }
  dropRecord();
  return ours;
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

std::string UserPrinterOptions::whyNotChangeable() {
  std::string why = standing().why;
  if (why.empty()) {
    try {
      UserLock lock = lockRecord();
      loadRecord();
    } catch (...) {
      why = "the program cannot keep its record of the file: " + currentVbError().description();
    }
  }
  if (why.empty()) return "";
  return "your printer options file " + path() + " keeps your default printer, but " + why;
}

void UserPrinterOptions::write(const std::function<std::string(const std::string&)>& edit,
                               const std::string& defaultFound) {
  UserLock lock = lockRecord();
  std::optional<Record> record = loadRecord();
  if (!held() && record) {
    record->forgetEnded();
    if (record->runs.empty()) {
      giveBackWhole(*record);  // left by copies that were killed: the user's own file first
      record.reset();
    }
  }
  if (held() && !record) throw VbError(vbPathFileAccessError, "The record of your printer options is gone.");
  const Standing now = standing();
  // A file the program may not change it could not give back: it must stay exactly as it is.
  if (!now.why.empty()) throw VbError(vbPermissionDenied, "Your printer options " + path() + ": " + now.why + ".");
  if (!record) {
    record.emplace();
    record->original = now.state;
    record->folderExisted = now.state.kind == FileState::kRead || folderExists(folderOfOptions());
    record->written = now.state;
  }
  if (!record->holds(holder_)) record->runs.push_back(holder_);
  if (!joinedDefault_) joinedDefault_ = defaultFound;
  const mode_t mode = now.state.kind == FileState::kRead ? now.state.mode : 0600;
  writeRecorded(*record, edit(now.state.bytes), now, mode);
  saveRecord(*record);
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
  const std::string data = userDataFolder(false);
  if (!folderExists(data)) return;  // nothing was ever kept
  removeTwinsOfEndedRuns(data);
  if (isUsersOwnFolder(folderOfOptions())) removeTwinsOfEndedRuns(folderOfOptions());
  struct stat info {};
  if (::lstat((data + "/printer-options").c_str(), &info) != 0) return;  // no change was ever recorded
  UserLock lock = lockRecord();
  if (std::optional<Record> record = loadRecord()) letGo(*record, "");
}

}  // namespace platform::qt
