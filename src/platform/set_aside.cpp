#include "platform/set_aside.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "platform/descriptor_io.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/own_files.h"
#include "platform/program_runs.h"

namespace platform {
namespace {

constexpr int kMaxAttempts = 1000;
constexpr char kFieldEnd = '\0';  // a path holds every byte but this one
constexpr const char* kAsidePrefix = ".emblemora-previous-";
constexpr const char* kMade = "made";

std::string recordText(const SetAsideRecord& record) {
  std::string text = record.run + kFieldEnd + record.target + kFieldEnd + record.aside + kFieldEnd;
  if (record.made) text += std::string(kMade) + kFieldEnd;
  return text;
}

bool allDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The name moveAsideRecorded gives: the prefix, a process id, a dash and a number.
bool isAsideName(const std::string& name) {
  const std::string prefix = kAsidePrefix;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string rest = name.substr(prefix.size());
  const std::size_t dash = rest.find('-');
  return dash != std::string::npos && allDigits(rest.substr(0, dash)) && allDigits(rest.substr(dash + 1));
}

// Why a record's names are not what a run of the program writes: "" when they are. Only its own short
// name beside the target is ever moved, so a record can never move a file to another folder.
std::string whyNotOwnNames(const SetAsideRecord& record) {
  if (record.run.empty() || record.target.empty() || record.target[0] != '/') return "it names no file of a run";
  if (record.aside.empty()) return "";
  if (parentFolder(record.aside) != parentFolder(record.target) || !isAsideName(fileName(record.aside))) {
    return "the name it moved the file to is not one the program gives, beside the file";
  }
  return "";
}

std::optional<SetAsideRecord> readRecord(const std::string& path, std::string& why) {
  Descriptor fd = openOwnFile(path, why);
  if (fd.fd < 0) {
    if (why.empty()) why = "it is gone";
    return std::nullopt;
  }
  const std::string text = readAll(fd.fd);
  SetAsideRecord record;
  record.record = path;
  std::size_t at = 0;
  for (std::string* field : {&record.run, &record.target, &record.aside}) {
    const std::size_t end = text.find(kFieldEnd, at);
    if (end == std::string::npos) {
      why = "it was written only in part";
      return std::nullopt;
    }
    *field = text.substr(at, end - at);
    at = end + 1;
  }
  record.made = text.compare(at, std::string::npos, std::string(kMade) + kFieldEnd) == 0;
  why = whyNotOwnNames(record);
  if (!why.empty()) return std::nullopt;
  return record;
}

// A record name no other run's record has: this run's name and a number of its own.
std::string newRecordPath(const std::string& recordFolder, const std::string& run) {
  static unsigned long counter = 0;
  return recordFolder + "/" + run + "-" + std::to_string(++counter);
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
  const std::string folder = parentFolder(target);
  const std::string prefix = (folder.empty() ? "" : folder + "/") + kAsidePrefix + std::to_string(::getpid()) + "-";
  const std::string run = thisRun();
  SetAsideRecord record{newRecordPath(recordFolder, run), run, target, ""};
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    record.aside = prefix + std::to_string(attempt);
    if (fileExists(record.aside) || folderExists(record.aside)) continue;
    writeOwnFile(record.record, recordText(record));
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

SetAsideRecord recordPassingFile(const std::string& path, const std::string& recordFolder) {
  requireValidPath(path);
  const std::string run = thisRun();
  SetAsideRecord record{newRecordPath(recordFolder, run), run, path, ""};
  writeOwnFile(record.record, recordText(record));
  return record;
}

void markMade(SetAsideRecord& record) {
  record.made = true;
  writeOwnFile(record.record, recordText(record));
}

void dropRecord(const SetAsideRecord& record) {
  if (::unlink(record.record.c_str()) != 0 && errno != ENOENT) failWith(errno);
}

SetAsideRecords setAsideRecords(const std::string& recordFolder) {
  SetAsideRecords records;
  if (recordFolder.empty() || !folderExists(recordFolder)) return records;
  removeTwinsOfEndedRuns(recordFolder);
  // Every entry, whatever it is: one that is no record of the user's is told of, not passed over.
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(recordFolder)) {
    if (!isTwinName(entry.path().filename().string())) paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths) {
    std::string why;
    if (std::optional<SetAsideRecord> record = readRecord(path, why)) {
      records.trusted.push_back(*record);
    } else {
      records.refused.push_back(path + ": " + why);
    }
  }
  return records;
}

}  // namespace platform
