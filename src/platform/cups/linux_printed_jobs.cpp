#include "platform/cups/linux_printed_jobs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/cups/spool_layout.h"
#include "platform/cups/trusted_folders.h"

namespace platform::qt {
namespace {

using emblemora_spool::Fd;

// Longer than any job takes to be written or taken: a partial or claimed job this old was left by a
// backend or a program that was killed, and nobody will ever finish it.
constexpr auto kStaleJob = std::chrono::hours(1);
// A finished job one taker has claimed: renamed, so that no other copy of the program takes it too.
constexpr const char* kClaimedSuffix = ".taking";

std::string userFolder(const std::string& spoolFolder) {
  return spoolFolder + "/" + emblemora_spool::userFolderName(getuid());
}

// This user's folder in the spool, opened, when what lies in it may be trusted as the backend trusts
// the spool: both folders reached from "/" without a link, through folders no other user can change;
// the spool folder root's (or this user's, where the print system runs as this user); the user's
// folder this user's own; neither writable by anyone else. Whoever else made either (a spool folder in
// /tmp re-made after a reboot) could have put any file or link there: -1, nothing is taken from it.
// Once checked, every name below it stays what it was for everyone but root and this user.
int openTrustedUserFolder(const std::string& spoolFolder) {
  std::string why;
  Fd spool(emblemora_spool::openTrustedFolder(spoolFolder, why));
  if (!spool.ok()) return -1;
  const std::string name = emblemora_spool::userFolderName(getuid());
  Fd folder(openat(spool.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!folder.ok() || fstat(folder.get(), &info) != 0 || info.st_uid != getuid() ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return -1;
  }
  return folder.release();
}

enum class JobState { kFinished, kPartial, kClaimed };

struct JobFile {
  unsigned long long job;
  JobState state;
  std::string name;
};

// The job files in the open folder, finished, partial and claimed, unsorted.
std::vector<JobFile> jobFiles(int folder) {
  const std::pair<std::string, JobState> kinds[] = {{emblemora_spool::kFinishedSuffix, JobState::kFinished},
                                                    {emblemora_spool::kPartialSuffix, JobState::kPartial},
                                                    {kClaimedSuffix, JobState::kClaimed}};
  std::vector<JobFile> files;
  const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
  if (!listing) {
    if (listed >= 0) close(listed);
    return files;
  }
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    for (const auto& [suffix, state] : kinds) {
      if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
      const std::string id = name.substr(0, name.size() - suffix.size());
      if (emblemora_spool::isJobId(id)) files.push_back({std::stoull(id), state, name});
    }
  }
  closedir(listing);
  return files;
}

bool isStale(int folder, const std::string& name) {
  struct stat info {};
  if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  const auto changed = std::chrono::system_clock::from_time_t(info.st_mtime);
  return std::chrono::system_clock::now() - changed > kStaleJob;
}

// The oldest finished job numbered above `lastEarlierJob`. Finished jobs up to that number were
// submitted before the publish began: they are nobody's print, and go.
std::optional<JobFile> oldestNewJob(int folder, unsigned long long lastEarlierJob) {
  std::optional<JobFile> oldest;
  for (const JobFile& file : jobFiles(folder)) {
    if (file.state != JobState::kFinished) continue;
    if (file.job <= lastEarlierJob) {
      unlinkat(folder, file.name.c_str(), 0);
    } else if (!oldest || file.job < oldest->job) {
      oldest = file;
    }
  }
  return oldest;
}

// Puts the claimed job `claimed` of the open user's folder (at `folderPath`) at `path`, and removes
// it. A job that is no regular file is removed; one that cannot be put there is given back under its
// finished name, to be tried again.
bool putClaimedJob(int folder, const std::string& folderPath, const std::string& claimed, const std::string& finished,
                   const std::string& path) {
  struct stat info {};
  if (fstatat(folder, claimed.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
    unlinkat(folder, claimed.c_str(), 0);  // not a job the backend wrote
    return false;
  }
  try {
    copyToNewFile(folderPath + "/" + claimed, path);
  } catch (const VbError&) {
    renameat(folder, claimed.c_str(), folder, finished.c_str());
    return false;  // tried again at the next question
  }
  unlinkat(folder, claimed.c_str(), 0);
  return true;
}

}  // namespace

bool takeOldestPrintedJob(const std::string& spoolFolder, unsigned long long lastEarlierJob, const std::string& path,
                          PrintedJobsWatch& watch) {
  if (!watch.mayHoldNewJobs()) return false;
  Fd folder(openTrustedUserFolder(spoolFolder));
  const std::optional<JobFile> oldest = folder.ok() ? oldestNewJob(folder.get(), lastEarlierJob) : std::nullopt;
  if (!oldest) {
    watch.foundNone();
    return false;
  }
  // Claimed by a rename, which only one taker can make: another copy of the program run by this user
  // finds the job gone, and looks again at the next question.
  const std::string claimed = std::to_string(oldest->job) + kClaimedSuffix;
  if (renameat(folder.get(), oldest->name.c_str(), folder.get(), claimed.c_str()) != 0) return false;
  utimensat(folder.get(), claimed.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);  // claimed now, not stale
  return putClaimedJob(folder.get(), userFolder(spoolFolder), claimed, oldest->name, path);
}

unsigned long long discardPrintedJobs(const std::string& spoolFolder) {
  Fd folder(openTrustedUserFolder(spoolFolder));
  if (!folder.ok()) return 0;
  unsigned long long newest = 0;
  for (const JobFile& file : jobFiles(folder.get())) {
    newest = std::max(newest, file.job);
    if (file.state == JobState::kFinished || isStale(folder.get(), file.name)) unlinkat(folder.get(), file.name.c_str(), 0);
  }
  return newest;
}

namespace {

// Whatever can bring a job or the user's folder, or take a watched folder away. Not the opening and
// reading of a listing, which would report every look as a change.
constexpr std::uint32_t kFolderChanges = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CLOSE_WRITE |
                                         IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

PrintedJobsWatch::PrintedJobsWatch(const std::string& spoolFolder)
    : spoolFolder_(spoolFolder), userFolder_(userFolder(spoolFolder)),
      notifications_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

PrintedJobsWatch::~PrintedJobsWatch() {
  if (notifications_ >= 0) close(notifications_);
}

// Both folders, each time anything was reported: the user's folder may have come, gone or been
// replaced. Without a watch on the spool folder nothing would report the user's folder arriving.
void PrintedJobsWatch::watchFolders() {
  if (inotify_add_watch(notifications_, spoolFolder_.c_str(), kFolderChanges | IN_ONLYDIR) < 0) {
    close(notifications_);
    notifications_ = -1;
    return;
  }
  const int userWatch = inotify_add_watch(notifications_, userFolder_.c_str(), kFolderChanges | IN_ONLYDIR);
  if (userWatch_ >= 0 && userWatch != userWatch_) inotify_rm_watch(notifications_, userWatch_);
  userWatch_ = userWatch;
}

// Reads every waiting notification; any at all may mean a job.
bool PrintedJobsWatch::changesReported() {
  alignas(inotify_event) char buffer[4096];
  bool reported = false;
  for (;;) {
    const ssize_t got = read(notifications_, buffer, sizeof buffer);
    if (got > 0) reported = true;
    else if (got < 0 && errno == EINTR) continue;
    else return reported;
  }
}

bool PrintedJobsWatch::mayHoldNewJobs() {
  if (notifications_ < 0) return true;
  if (!foundNone_) {
    changesReported();
    watchFolders();
    return true;
  }
  if (!changesReported()) return false;
  foundNone_ = false;
  watchFolders();
  return true;
}

}  // namespace platform::qt
