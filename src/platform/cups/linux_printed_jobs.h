// This user's jobs in the virtual printer's spool folder, as its CUPS backend leaves them: a folder per
// user id, "<job id>.part" while a job is written, "<job id>.ps" once it is complete. Nothing is read,
// converted, moved or removed there unless both folders pass the checks the backend makes (see
// linux_printed_jobs.cpp): a folder another user made or may change holds nothing to take.
#pragma once

#include <cstdint>
#include <string>

namespace platform::qt {

class PrintedJobsWatch;

// Puts this user's oldest finished job numbered above `lastEarlierJob` at `path` as a new file of the
// user (the umask's mode), written under a fresh name beside `path` and renamed over whatever lies
// there, so nobody ever sees half a job there and nothing there is written through; then removes it
// from the spool. The job is first claimed by a rename, so that of two copies of the program run by
// this user only one takes it. Finished jobs numbered up to `lastEarlierJob` were submitted before the
// publish began: they are removed, never taken. A job is put there as it was printed, PostScript or
// PDF: the publish reads it. False: no job. The folder is listed only when `watch` says it may hold a
// new job.
bool takeOldestPrintedJob(const std::string& spoolFolder, unsigned long long lastEarlierJob, const std::string& path,
                          PrintedJobsWatch& watch);
// Removes this user's finished jobs, and the partial or claimed ones left for longer than any job takes
// to be written or taken (a job whose backend or taker was killed). Answers the highest job number found, finished or not
// (0: none).
unsigned long long discardPrintedJobs(const std::string& spoolFolder);

// Tells whether this user's spool folder may hold a job it did not hold when it was last found
// without one, at the cost of one read of a notification descriptor: the print step asks every
// 10 ms while a print is awaited. The spool folder is watched too, for the user's folder that the
// backend makes at the first job. Where the system cannot watch, every question says yes.
class PrintedJobsWatch {
 public:
  explicit PrintedJobsWatch(const std::string& spoolFolder);
  ~PrintedJobsWatch();
  PrintedJobsWatch(const PrintedJobsWatch&) = delete;
  PrintedJobsWatch& operator=(const PrintedJobsWatch&) = delete;

  // Asked before the folder is listed: what changes after this answer, the next one reports.
  bool mayHoldNewJobs();
  // The listing that followed a yes found no finished job.
  void foundNone() { foundNone_ = true; }

 private:
  void watchFolders();
  bool changesReported();

  std::string spoolFolder_, userFolder_;
  int notifications_ = -1;
  int userWatch_ = -1;
  bool foundNone_ = false;
};

}  // namespace platform::qt
