#include "platform/qt/linux_printed_jobs.h"

#include <dirent.h>
#include <fcntl.h>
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

bool takeOldestPrintedJob(const std::string& spoolFolder, const std::string& path) {
  const std::string folder = userFolder(spoolFolder);
  std::vector<unsigned long long> jobs = finishedJobs(folder);
  if (jobs.empty()) return false;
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

}  // namespace platform::qt
