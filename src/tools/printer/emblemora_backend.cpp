// The CUPS backend of the virtual printer "Emblemora": writes each job, unchanged, as a file into the
// spool folder its device URI names, in a folder of the job's user that only that user can read.
// CUPS runs it as root when the installed file has mode 0700, so it can hand the file to the user.
//   emblemora job-id user title copies options [file]     (DEVICE_URI=emblemora:/spool/folder)
// Nothing of the title or options names a file; no symbolic link is followed.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "spool_layout.h"

namespace {

// Exit codes a CUPS backend answers with.
constexpr int kBackendOk = 0;
constexpr int kBackendFailed = 1;
constexpr int kBackendCancel = 5;

int refuse(int code, const std::string& why) {
  std::fprintf(stderr, "ERROR: %s\n", why.c_str());
  return code;
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The user's folder below the spool folder, created on first use; made theirs and closed to others
// whatever it was before, so a job is never left readable by another user.
int openUserFolder(int spool, const passwd& user) {
  const std::string name = emblemora_spool::userFolderName(user.pw_uid);
  if (mkdirat(spool, name.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  const int folder = openat(spool, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return -1;
  struct stat info {};
  const bool running_as_root = geteuid() == 0;
  if (fstat(folder, &info) != 0 || (running_as_root && fchown(folder, user.pw_uid, user.pw_gid) != 0) ||
      fchmod(folder, 0700) != 0) {
    close(folder);
    return -1;
  }
  return folder;
}

// A new file that nobody else can have prepared: never an existing name, never through a link.
int createJobFile(int folder, const std::string& name, const passwd& user) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int file = openat(folder, name.c_str(), flags, 0600);
  if (file < 0 && errno == EEXIST) {
    // Left over by an earlier attempt of the same job: removing a name never follows it.
    unlinkat(folder, name.c_str(), 0);
    file = openat(folder, name.c_str(), flags, 0600);
  }
  if (file >= 0 && geteuid() == 0 && fchown(file, user.pw_uid, user.pw_gid) != 0) {
    close(file);
    unlinkat(folder, name.c_str(), 0);
    return -1;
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
  Fd spool(open(spoolFolder->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!spool.ok()) return refuse(kBackendFailed, systemError("cannot open the spool folder " + *spoolFolder));
  Fd folder(openUserFolder(spool.get(), user));
  if (!folder.ok()) return refuse(kBackendFailed, systemError("cannot prepare the user's spool folder"));

  const std::string partial = jobId + emblemora_spool::kPartialSuffix;
  const std::string finished = jobId + emblemora_spool::kFinishedSuffix;
  {
    Fd file(createJobFile(folder.get(), partial, user));
    if (!file.ok()) return refuse(kBackendFailed, systemError("cannot create the job file"));
    if (!copyAll(input.get(), file.get()) || fsync(file.get()) != 0) {
      unlinkat(folder.get(), partial.c_str(), 0);
      return refuse(kBackendFailed, systemError("cannot write the job file"));
    }
  }
  // Only a complete job bears the finished name.
  if (renameat(folder.get(), partial.c_str(), folder.get(), finished.c_str()) != 0) {
    unlinkat(folder.get(), partial.c_str(), 0);
    return refuse(kBackendFailed, systemError("cannot finish the job file"));
  }
  std::fprintf(stderr, "INFO: job %s written for %s\n", jobId.c_str(), user.pw_name);
  return kBackendOk;
}
