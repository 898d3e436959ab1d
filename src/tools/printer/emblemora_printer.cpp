// The installer of the virtual printer: puts the shipped CUPS backend into the print system's backend
// folder, prepares the spool folder and creates the PostScript queue "Emblemora" that uses them.
// The backend and the queue's PPD ship in "printer/" beside this program.
// Where: the backend folder is $CUPS_SERVERBIN/backend (the print system's own override) or the
// installed default; the spool folder is $EMBLEMORA_SPOOL_DIR or /var/spool/emblemora.
// Exit status 0 when the queue exists afterwards, 1 otherwise, with the reason on standard error.
// The queue is shared by every user of the machine: it takes jobs and job operations only from users
// the print system has authenticated (a local user is, by the socket they connect through), so nobody
// files a job as another user or cancels another's; a job that fails is aborted, the queue goes on.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/cups/spool_layout.h"
#include "spool_preparation.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kQueueName = "Emblemora";
constexpr const char* kBackendName = "emblemora";
constexpr const char* kPpdName = "emblemora.ppd";

struct Failure {
  std::string why;
};

std::string environmentOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

fs::path programFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Copied under a temporary name and renamed, so the print system never runs half a backend.
// Mode 0700: CUPS runs such a backend as root, which lets it give each user their own jobs.
void installBackend(const fs::path& source, const fs::path& backendFolder) {
  std::error_code error;
  const fs::path target = backendFolder / kBackendName;
  const fs::path partial = backendFolder / (std::string(".") + kBackendName + ".new");
  fs::remove(partial, error);
  if (!fs::copy_file(source, partial, error)) throw Failure{"cannot copy the backend: " + error.message()};
  if (chmod(partial.c_str(), 0700) != 0 || rename(partial.c_str(), target.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    fs::remove(partial, error);
    throw Failure{"cannot install the backend " + target.string() + ": " + why};
  }
}

int run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    throw Failure{"cannot start " + arguments[0]};
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw Failure{"lost " + arguments[0]};
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The print system's stock policy "authenticated" asks for authentication on every job and job
// operation; "abort-job" keeps one job's failure from stopping the queue for everyone.
void createQueue(const fs::path& ppd, const std::string& spoolFolder) {
  const int status = run({"lpadmin", "-p", kQueueName, "-E", "-v", emblemora_spool::deviceUri(spoolFolder), "-P",
                          ppd.string(), "-D", "Emblemora virtual printer", "-o", "printer-is-shared=false", "-o",
                          "printer-op-policy=authenticated", "-o", "printer-error-policy=abort-job"});
  if (status != 0) {
    throw Failure{"lpadmin could not create the queue " + std::string(kQueueName) +
                  " (the print system needs its policy \"authenticated\")"};
  }
}

}  // namespace

int main() {
  try {
    const fs::path shipped = programFolder() / "printer";
    const fs::path backendFolder = fs::path(environmentOr("CUPS_SERVERBIN", EMBLEMORA_CUPS_SERVERBIN)) / "backend";
    const std::string spoolFolder = environmentOr("EMBLEMORA_SPOOL_DIR", emblemora_spool::kDefaultSpoolFolder);
    // First the spool folder: one that cannot serve leaves the print system as it was.
    emblemora_spool::prepareSpoolFolder(spoolFolder);
    installBackend(shipped / kBackendName, backendFolder);
    createQueue(shipped / kPpdName, spoolFolder);
    std::printf("The printer \"%s\" is installed.\n", kQueueName);
    return 0;
  } catch (const Failure& failure) {
    std::fprintf(stderr, "EmblemoraPrinter: %s\n", failure.why.c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "EmblemoraPrinter: %s\n", error.what());
  }
  return 1;
}
