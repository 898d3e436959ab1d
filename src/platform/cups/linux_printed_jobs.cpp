#include "platform/cups/linux_printed_jobs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/cups/spool_layout.h"

namespace platform::qt {
namespace {

// Longer than any job takes to be written: a partial job this old was left by a backend that was
// killed, and no job will ever complete it.
constexpr auto kStalePartialJob = std::chrono::hours(1);

std::string userFolder(const std::string& spoolFolder) {
  return spoolFolder + "/" + emblemora_spool::userFolderName(getuid());
}

struct JobFile {
  unsigned long long job;
  bool finished;
  std::string name;
};

// The job files in the folder, finished and partial, unsorted.
std::vector<JobFile> jobFiles(const std::string& folder) {
  std::vector<JobFile> files;
  DIR* listing = opendir(folder.c_str());
  if (!listing) return files;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    for (const std::string suffix : {emblemora_spool::kFinishedSuffix, emblemora_spool::kPartialSuffix}) {
      if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
      const std::string id = name.substr(0, name.size() - suffix.size());
      if (emblemora_spool::isJobId(id)) files.push_back({std::stoull(id), suffix == emblemora_spool::kFinishedSuffix, name});
    }
  }
  closedir(listing);
  return files;
}

// A program that prints PDF leaves a PDF job; the publish crops the PostScript page a PostScript
// printer is given. Ghostscript turns the one into the other; a PDF it cannot turn in this time is no
// print at all.
constexpr int kPdfConversionMs = 30000;

bool isPdf(const std::string& path) {
  const int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (file < 0) return false;
  char head[5] = {};
  const bool pdf = ::read(file, head, sizeof head) == static_cast<ssize_t>(sizeof head) &&
                   std::string(head, sizeof head) == "%PDF-";
  ::close(file);
  return pdf;
}

// The PDF's pages as PostScript at `output`, each on the page the PDF gives it. False on a failure.
bool pdfToPostScript(const std::string& pdf, const std::string& output) {
  std::string outputName;  // Ghostscript reads "%" in an output name as a page number's place
  for (char c : output) outputName += c == '%' ? std::string("%%") : std::string(1, c);
  // A PDF with errors is refused rather than repaired into some other page.
  const std::string commandLine = "gs -q -dSAFER -dBATCH -dNOPAUSE -dPDFSTOPONERROR -sDEVICE=ps2write " +
                                  quotePath("-sOutputFile=" + outputName) + " " + quotePath(pdf);
  std::optional<ChildProcess> gs = startProcess(commandLine);
  if (!gs) return false;
  if (!gs->waitFor(kPdfConversionMs)) {
    gs->terminate();
    return false;
  }
  return gs->exitCode() == 0 && fileExists(output);
}

bool isStale(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  const auto changed = std::chrono::system_clock::from_time_t(info.st_mtime);
  return std::chrono::system_clock::now() - changed > kStalePartialJob;
}

}  // namespace

bool takeOldestPrintedJob(const std::string& spoolFolder, unsigned long long lastEarlierJob, const std::string& path,
                          PrintedJobsWatch& watch) {
  if (!watch.mayHoldNewJobs()) return false;
  const std::string folder = userFolder(spoolFolder);
  std::optional<JobFile> oldest;
  for (const JobFile& file : jobFiles(folder)) {
    if (!file.finished) continue;
    if (file.job <= lastEarlierJob) {
      std::remove((folder + "/" + file.name).c_str());  // submitted before the publish began: nobody's print
    } else if (!oldest || file.job < oldest->job) {
      oldest = file;
    }
  }
  if (!oldest) {
    watch.foundNone();
    return false;
  }
  const std::string job = folder + "/" + oldest->name;
  struct stat info {};
  if (lstat(job.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::remove(job.c_str());  // not a job the backend wrote
    return false;
  }
  // Converted in the user's own folder, which only the user (and the backend) can reach.
  const std::string converted = folder + "/" + std::to_string(oldest->job) + ".from-pdf";
  std::string print = job;
  if (isPdf(job)) {
    if (!pdfToPostScript(job, converted)) {
      std::remove(converted.c_str());
      std::remove(job.c_str());
      return false;
    }
    print = converted;
  }
  try {
    copyToNewFile(print, path);
  } catch (const VbError&) {
    std::remove(converted.c_str());
    return false;  // tried again at the next question
  }
  std::remove(converted.c_str());
  std::remove(job.c_str());
  return true;
}

unsigned long long discardPrintedJobs(const std::string& spoolFolder) {
  const std::string folder = userFolder(spoolFolder);
  unsigned long long newest = 0;
  for (const JobFile& file : jobFiles(folder)) {
    newest = std::max(newest, file.job);
    const std::string path = folder + "/" + file.name;
    if (file.finished || isStale(path)) std::remove(path.c_str());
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
