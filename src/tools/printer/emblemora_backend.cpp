// The CUPS backend of the virtual printer "Emblemora": writes each job, unchanged, as a file into the
// spool folder its device URI names, in a folder of the job's user that only that user can read.
// CUPS runs it as root when the installed file has mode 0700: root opens the spool folder and prepares
// the user's folder, then a part of the backend becomes the job's user, who creates and writes the
// job file, so the user's quota and the file system's reserve for root hold for print jobs as for any
// other file. The user may signal that part; the part that stays root, which the user cannot signal,
// feeds it the job and watches it: a user's part that takes nothing for a while (stopped, say) is
// ended with its job, so that no user can hold the queue for everyone.
//   emblemora job-id user title copies options [file]     (DEVICE_URI=emblemora:/spool/folder)
// The while is EMBLEMORA_BACKEND_STALL_SECONDS (1 to 600; the print system's own setting, SetEnv in
// cupsd.conf), 30 s otherwise. Waiting for the job's own data is never a stall.
// Nothing of the title or options names a file; no symbolic link is followed. A failure that
// belongs to the job cancels it (exit 5); only one of the printer's own stops the queue (exit 1).
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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
constexpr int kDefaultStallSeconds = 30;
constexpr int kLongestStallSeconds = 600;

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

// How long the user's part may take nothing, or take to end once it has the whole job.
std::chrono::seconds stallLimit() {
  const char* setting = std::getenv("EMBLEMORA_BACKEND_STALL_SECONDS");
  const int seconds = setting ? std::atoi(setting) : 0;
  return std::chrono::seconds(seconds >= 1 && seconds <= kLongestStallSeconds ? seconds : kDefaultStallSeconds);
}

// The user's part: becomes the user for good, then writes what the root part feeds it. It dies with
// the root part, so no job is ever finished from a feed cut short.
[[noreturn]] void runUserPart(const passwd& user, pid_t rootPart, int folder, const std::string& jobId, int feed) {
  if (!becomeUser(user)) _exit(refuse(kBackendFailed, systemError("cannot become the job's user")));
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != rootPart) _exit(kBackendCancel);
  _exit(writeJob(folder, jobId, feed));
}

// The end of a user's part that does not end its job itself: killed, and its partial file removed.
int endUserPart(pid_t child, int folder, const std::string& jobId, const std::string& why) {
  kill(child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  unlinkat(folder, (jobId + emblemora_spool::kPartialSuffix).c_str(), 0);  // a name in its folder, never followed
  return refuse(kBackendCancel, why);
}

// The job's code as the user's part ended: its own, or a cancelled job when it was killed.
int childsCode(pid_t child, int folder, const std::string& jobId) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  unlinkat(folder, (jobId + emblemora_spool::kPartialSuffix).c_str(), 0);
  return refuse(kBackendCancel, "the job's writing was ended by a signal");
}

// A job the root part feeds to the user's part that writes it.
struct WatchedJob {
  pid_t child;     // the user's part
  int folder;      // the user's folder
  std::string id;
  int input;       // the job's data
  int signals;     // SIGTERM, which CUPS sends when the job is cancelled
  int childEnd;    // readable once the user's part has ended
  Fd feed;         // to the user's part; never waits
};

// Feeds the job and watches the user's part (see the top of the file): the job's code.
int feedAndWatch(WatchedJob& job) {
  const auto limit = stallLimit();
  auto lastProgress = std::chrono::steady_clock::now();
  char buffer[65536];
  std::size_t pending = 0, sent = 0;
  bool inputDone = false;
  for (;;) {
    pollfd fds[3] = {{job.signals, POLLIN, 0}, {job.childEnd, POLLIN, 0}, {-1, 0, 0}};
    if (pending > sent) {
      fds[2] = {job.feed.get(), POLLOUT, 0};
    } else if (!inputDone) {
      fds[2] = {job.input, POLLIN, 0};
    }
    // Only the user's part is timed: waiting for the job's own data is no stall.
    int timeout = -1;
    if (pending > sent || inputDone) {
      const auto left = limit - (std::chrono::steady_clock::now() - lastProgress);
      timeout = static_cast<int>(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    }
    const int ready = poll(fds, 3, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return endUserPart(job.child, job.folder, job.id, systemError("cannot watch the job"));
    if (ready == 0) {
      return endUserPart(job.child, job.folder, job.id,
                         "the job's writing took nothing for " + std::to_string(limit.count()) + " s; it is cancelled");
    }
    if (fds[0].revents) return endUserPart(job.child, job.folder, job.id, "the job was cancelled");
    if (fds[1].revents) return childsCode(job.child, job.folder, job.id);
    if (fds[2].revents && fds[2].fd == job.input) {
      const ssize_t got = read(job.input, buffer, sizeof buffer);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got < 0) return endUserPart(job.child, job.folder, job.id, systemError("cannot read the job"));
      if (got == 0) {
        inputDone = true;
        job.feed.reset(-1);  // the user's part reads the end of the job
        lastProgress = std::chrono::steady_clock::now();
      }
      pending = static_cast<std::size_t>(got), sent = 0;
    } else if (fds[2].revents) {
      // A part that has gone leaves the write failing: its end is read from childEnd.
      const ssize_t put = write(job.feed.get(), buffer + sent, pending - sent);
      if (put <= 0) continue;
      sent += static_cast<std::size_t>(put);
      lastProgress = std::chrono::steady_clock::now();
    }
  }
}

// Starts the user's part and feeds it the job from `input`, watching it. CUPS stops the backend of a
// cancelled job with SIGTERM: the job then leaves no partial file either.
int writeWatched(const passwd& user, int folder, const std::string& jobId, int input) {
  sigset_t watched;
  sigemptyset(&watched);
  sigaddset(&watched, SIGTERM);
  sigprocmask(SIG_BLOCK, &watched, nullptr);
  signal(SIGPIPE, SIG_IGN);
  Fd signals(signalfd(-1, &watched, SFD_CLOEXEC));
  int feed[2];
  if (!signals.ok() || pipe2(feed, O_CLOEXEC) != 0) return refuse(kBackendFailed, systemError("cannot start the job"));
  Fd feedOut(feed[1]);
  const pid_t rootPart = getpid();
  const pid_t child = fork();
  if (child < 0) return refuse(kBackendFailed, systemError("cannot start the job"));
  if (child == 0) {
    close(feed[1]);  // the user's part alone must not keep its feed open
    runUserPart(user, rootPart, folder, jobId, feed[0]);
  }
  close(feed[0]);
  fcntl(feed[1], F_SETFL, fcntl(feed[1], F_GETFL) | O_NONBLOCK);
  Fd childEnd(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
  if (!childEnd.ok()) return endUserPart(child, folder, jobId, systemError("cannot watch the job"));
  WatchedJob job{child, folder, jobId, input, signals.get(), childEnd.get(), Fd(feedOut.release())};
  return feedAndWatch(job);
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

  const int code = writeWatched(user, folder.get(), jobId, input.get());
  if (code == kBackendOk) std::fprintf(stderr, "INFO: job %s written for %s\n", jobId.c_str(), user.pw_name);
  return code;
}
