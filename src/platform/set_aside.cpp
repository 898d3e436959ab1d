#include "platform/set_aside.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/program_runs.h"

namespace platform {
namespace {

constexpr int kMaxAttempts = 1000;
constexpr char kFieldEnd = '\0';  // a path holds every byte but this one

[[noreturn]] void failWith(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: throw VbError(vbPermissionDenied);
    case ENOENT:
    case ENOTDIR: throw VbError(vbPathNotFound);
    default: throw VbError(vbPathFileAccessError);
  }
}

std::string recordText(const SetAsideRecord& record) {
  return record.run + kFieldEnd + record.target + kFieldEnd + record.aside + kFieldEnd;
}

std::optional<SetAsideRecord> readRecord(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  SetAsideRecord record;
  record.record = path;
  std::size_t at = 0;
  for (std::string* field : {&record.run, &record.target, &record.aside}) {
    const std::size_t end = text.find(kFieldEnd, at);
    if (end == std::string::npos) return std::nullopt;  // written only in part
    *field = text.substr(at, end - at);
    at = end + 1;
  }
  return record;
}

// A record name no other run's record has: this run's name and a number of its own.
std::string newRecordPath(const std::string& recordFolder, const std::string& run) {
  static unsigned long counter = 0;
  std::string name = run;
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  return recordFolder + "/" + name + "-" + std::to_string(++counter);
}

}  // namespace

bool moveToFreeName(const std::string& from, const std::string& to) {
  requireValidPath(from);
  requireValidPath(to);
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) failWith(errno);
  // A file system without the exclusive rename: a second name made exclusively, then the first goes.
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    failWith(errno);
  }
  if (::unlink(from.c_str()) != 0) {
    const int error = errno;
    ::unlink(to.c_str());
    failWith(error);
  }
  return true;
}

SetAsideRecord moveAsideRecorded(const std::string& target, const std::string& recordFolder) {
  requireValidPath(target);
  if (!folderExists(recordFolder)) createFolders(recordFolder);
  const std::string folder = parentFolder(target);
  const std::string prefix =
      (folder.empty() ? "" : folder + "/") + ".emblemora-previous-" + std::to_string(::getpid()) + "-";
  const std::string run = thisRun();
  SetAsideRecord record{newRecordPath(recordFolder, run), run, target, ""};
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    record.aside = prefix + std::to_string(attempt);
    if (fileExists(record.aside) || folderExists(record.aside)) continue;
    writeNewFile(record.record, recordText(record));
    bool moved = false;
    try {
      moved = moveToFreeName(target, record.aside);
    } catch (...) {
      dropRecord(record);
      throw;
    }
    if (moved) return record;
  }
  dropRecord(record);
  throw VbError(vbPathFileAccessError);
}

void dropRecord(const SetAsideRecord& record) {
  if (::unlink(record.record.c_str()) != 0 && errno != ENOENT) failWith(errno);
}

std::vector<SetAsideRecord> setAsideRecords(const std::string& recordFolder) {
  std::vector<SetAsideRecord> records;
  if (!folderExists(recordFolder)) return records;
  for (const std::string& name : listFiles(recordFolder)) {
    if (std::optional<SetAsideRecord> record = readRecord(joinPath(recordFolder, name))) records.push_back(*record);
  }
  return records;
}

}  // namespace platform
