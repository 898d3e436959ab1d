// The CUPS backend of the virtual printer "Emblemora": writes each job, unchanged, as a file into the
// spool folder its device URI names, in a folder of the job's user that only that user can read.
// CUPS runs it as root when the installed file has mode 0700: root opens the spool folder and prepares
// the user's folder, then the backend becomes the job's user, who creates and writes the job file, so
// the user's quota and the file system's reserve for root hold for print jobs as for any other file.
//   emblemora job-id user title copies options [file]     (DEVICE_URI=emblemora:/spool/folder)
// Nothing of the title or options names a file; no symbolic link is followed. A failure that
// belongs to the job cancels it (exit 5); only one of the printer's own stops the queue (exit 1).
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cups/spool_layout.h"
#include "platform/cups/trusted_folders.h"

namespace {

using emblemora_spool::Fd;

// Exit codes a CUPS backend answers with.
constexpr int kBackendOk = 0;
constexpr int kBackendFailed = 1;
constexpr int kBackendCancel = 5;

int refuse(int code, const std::string& why) {
  std::fprintf(stderr, "ERROR: %s\n", why.c_str());
  return code;
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The user's folder below the spool folder, created on first use; made theirs and closed to others
// whatever it was before, so a job is never left readable by another user.
int openUserFolder(int spool, const passwd& user) {
  const std::string name = emblemora_spool::userFolderName(user.pw_uid);
  if (mkdirat(spool, name.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  const int folder = openat(spool, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return -1;
  const bool running_as_root = geteuid() == 0;
  if ((running_as_root && fchown(folder, user.pw_uid, user.pw_gid) != 0) || fchmod(folder, 0700) != 0) {
    close(folder);
    return -1;
  }
  return folder;
}

// Becomes the job's user with the user's groups, for good. Run by anyone but root (as a print system
// of one user runs it), the backend already has no more rights than that user.
bool becomeUser(const passwd& user) {
  if (geteuid() != 0) return true;
  if (initgroups(user.pw_name, user.pw_gid) != 0 || setresgid(user.pw_gid, user.pw_gid, user.pw_gid) != 0 ||
      setresuid(user.pw_uid, user.pw_uid, user.pw_uid) != 0) {
    return false;
  }
  uid_t real = 0, effective = 0, saved = 0;
  return getresuid(&real, &effective, &saved) == 0 && real == user.pw_uid && effective == user.pw_uid &&
         saved == user.pw_uid;
}

// The partial job file a cancelled job must not leave behind: CUPS stops the backend of a cancelled
// job with SIGTERM.
int partialFolder = -1;
char partialName[32] = "";

extern "C" void removePartialAndEnd(int) {
  if (partialFolder >= 0 && partialName[0] != '\0') unlinkat(partialFolder, partialName, 0);
  _exit(kBackendCancel);
}

void removePartialWhenCancelled(int folder, const std::string& name) {
  std::snprintf(partialName, sizeof partialName, "%s", name.c_str());
  partialFolder = folder;
  struct sigaction action {};
  action.sa_handler = removePartialAndEnd;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
}

// A new file that nobody else can have prepared: never an existing name, never through a link.
int createJobFile(int folder, const std::string& name) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int file = openat(folder, name.c_str(), flags, 0600);
  if (file < 0 && errno == EEXIST) {
    // Left over by an earlier attempt of the same job: removing a name never follows it.
    unlinkat(folder, name.c_str(), 0);
    file = openat(folder, name.c_str(), flags, 0600);
  }
  return file;
}

bool copyAll(int from, int to) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(to, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += put;
    }
  }
}

// Writes the job as the user: "<id>.part" while it is written, "<id>.ps" once complete. Whatever goes
// wrong here lies in the user's own folder or the user's own limits: the job's failure, not the queue's.
int writeJob(int folder, const std::string& jobId, int input) {
  const std::string partial = jobId + emblemora_spool::kPartialSuffix;
  const std::string finished = jobId + emblemora_spool::kFinishedSuffix;
  removePartialWhenCancelled(folder, partial);
  Fd file(createJobFile(folder, partial));
  if (!file.ok()) return refuse(kBackendCancel, systemError("cannot create the job file"));
  if (!copyAll(input, file.get()) || fsync(file.get()) != 0) {
    const int code = refuse(kBackendCancel, systemError("cannot write the job file"));
    unlinkat(folder, partial.c_str(), 0);
    return code;
  }
  // Only a complete job bears the finished name.
  if (renameat(folder, partial.c_str(), folder, finished.c_str()) != 0) {
    const int code = refuse(kBackendCancel, systemError("cannot finish the job file"));
    unlinkat(folder, partial.c_str(), 0);
    return code;
  }
  return kBackendOk;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 1) {
    // Device discovery: the backend offers no device of its own; its installer names the URI.
    return kBackendOk;
  }
  if (argc < 6 || argc > 7) {
    std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
    return kBackendFailed;
  }
  const std::string jobId = argv[1];
  if (!emblemora_spool::isJobId(jobId)) return refuse(kBackendCancel, "job id is not a number");
  const passwd* found = getpwnam(argv[2]);
  if (!found) return refuse(kBackendCancel, "the job's user is not known here");
  const passwd user = *found;

  const char* uri = std::getenv("DEVICE_URI");
  const auto spoolFolder = emblemora_spool::spoolFolderOf(uri ? uri : argv[0]);
  if (!spoolFolder) return refuse(kBackendFailed, "device URI names no spool folder");

  Fd input(argc == 7 ? open(argv[6], O_RDONLY | O_CLOEXEC) : dup(STDIN_FILENO));
  if (!input.ok()) return refuse(kBackendFailed, systemError("cannot read the job"));
  std::string why;
  Fd spool(emblemora_spool::openTrustedFolder(*spoolFolder, why));
  if (!spool.ok()) return refuse(kBackendFailed, emblemora_spool::cannotServe(*spoolFolder, why));
  Fd folder(openUserFolder(spool.get(), user));
  if (!folder.ok()) return refuse(kBackendFailed, systemError("cannot prepare the user's spool folder"));
  spool.reset(-1);  // the user's process keeps no hold on the spool folder itself
  if (!becomeUser(user)) return refuse(kBackendFailed, systemError("cannot become the job's user"));

  const int code = writeJob(folder.get(), jobId, input.get());
  if (code == kBackendOk) std::fprintf(stderr, "INFO: job %s written for %s\n", jobId.c_str(), user.pw_name);
  return code;
}
