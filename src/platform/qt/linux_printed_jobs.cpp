#include "platform/qt/linux_printed_jobs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/printer/spool_layout.h"

namespace platform::qt {
namespace {

std::string userFolder(const std::string& spoolFolder) {
  return spoolFolder + "/" + emblemora_spool::userFolderName(getuid());
}

// The job numbers of the finished jobs in the folder, unsorted.
std::vector<unsigned long long> finishedJobs(const std::string& folder) {
  std::vector<unsigned long long> jobs;
  DIR* listing = opendir(folder.c_str());
  if (!listing) return jobs;
  const std::string suffix = emblemora_spool::kFinishedSuffix;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    const std::string id = name.substr(0, name.size() - suffix.size());
    if (emblemora_spool::isJobId(id)) jobs.push_back(std::stoull(id));
  }
  closedir(listing);
  return jobs;
}

std::string jobPath(const std::string& folder, unsigned long long job) {
  return folder + "/" + std::to_string(job) + emblemora_spool::kFinishedSuffix;
}

bool copyFile(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return false;
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = out >= 0;
  char buffer[65536];
  while (ok) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      ok = errno == EINTR;
      continue;
    }
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t put = write(out, buffer + done, static_cast<size_t>(got - done));
      if (put > 0) done += put;
      else ok = put < 0 && errno == EINTR;
    }
  }
  if (out >= 0 && close(out) != 0) ok = false;
  close(in);
  return ok;
}

// Another file system: a copy under a temporary name, renamed into place, then the job removed.
bool moveAcross(const std::string& job, const std::string& path) {
  const std::string partial = path + ".printing";
  if (!copyFile(job, partial) || std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    return false;
  }
  std::remove(job.c_str());
  return true;
}

}  // namespace

bool takeOldestPrintedJob(const std::string& spoolFolder, const std::string& path, PrintedJobsWatch& watch) {
  if (!watch.mayHoldNewJobs()) return false;
  const std::string folder = userFolder(spoolFolder);
  std::vector<unsigned long long> jobs = finishedJobs(folder);
  if (jobs.empty()) {
    watch.foundNone();
    return false;
  }
  unsigned long long oldest = jobs.front();
  for (unsigned long long job : jobs) oldest = std::min(oldest, job);
  const std::string job = jobPath(folder, oldest);
  struct stat info {};
  if (lstat(job.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::remove(job.c_str());  // not a job the backend wrote
    return false;
  }
  if (std::rename(job.c_str(), path.c_str()) == 0) return true;
  return errno == EXDEV && moveAcross(job, path);
}

void discardPrintedJobs(const std::string& spoolFolder) {
  const std::string folder = userFolder(spoolFolder);
  for (unsigned long long job : finishedJobs(folder)) std::remove(jobPath(folder, job).c_str());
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
