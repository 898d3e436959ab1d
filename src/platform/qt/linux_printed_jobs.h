// This user's finished jobs in the virtual printer's spool folder, as its CUPS backend leaves them:
// a folder per user id, "<job id>.ps" once a job is complete.
#pragma once

#include <string>

namespace platform::qt {

// Moves this user's oldest finished job to `path`: renamed where it can be, else copied under a
// temporary name beside `path` and renamed, so nobody ever sees half a job there. False: no job.
bool takeOldestPrintedJob(const std::string& spoolFolder, const std::string& path);
// Removes this user's finished jobs.
void discardPrintedJobs(const std::string& spoolFolder);

}  // namespace platform::qt
