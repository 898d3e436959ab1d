// The installer of the virtual printer: puts the shipped CUPS backend into the print system's backend
// folder, prepares the spool folder and creates the PostScript queue "Emblemora" that uses them.
// The backend and the queue's PPD ship in "printer/" beside this program.
// Where: the backend folder is $CUPS_SERVERBIN/backend (the print system's own override) or the
// installed default; the spool folder is $EMBLEMORA_SPOOL_DIR or /var/spool/emblemora.
// Exit status 0 when the queue exists afterwards, 1 otherwise, with the reason on standard error.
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

#include "spool_layout.h"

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

// Readable by all so each user can reach their own folder; writable by its owner only.
void prepareSpool(const fs::path& spoolFolder) {
  std::error_code error;
  fs::create_directories(spoolFolder, error);
  struct stat info {};
  if (lstat(spoolFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    throw Failure{"cannot create the spool folder " + spoolFolder.string()};
  // The backend works in it as root: nobody else may own it, or they could rename what lies inside.
  if (geteuid() == 0 && lchown(spoolFolder.c_str(), 0, 0) != 0) {
    throw Failure{"cannot make root the owner of " + spoolFolder.string()};
  }
  if (chmod(spoolFolder.c_str(), 0755) != 0) throw Failure{"cannot set the rights of " + spoolFolder.string()};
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

void createQueue(const fs::path& ppd, const fs::path& spoolFolder) {
  const int status = run({"lpadmin", "-p", kQueueName, "-E", "-v", emblemora_spool::deviceUri(spoolFolder.string()),
                          "-P", ppd.string(), "-D", "Emblemora virtual printer", "-o", "printer-is-shared=false"});
  if (status != 0) throw Failure{"lpadmin could not create the queue " + std::string(kQueueName)};
}

}  // namespace

int main() {
  try {
    const fs::path shipped = programFolder() / "printer";
    const fs::path backendFolder = fs::path(environmentOr("CUPS_SERVERBIN", EMBLEMORA_CUPS_SERVERBIN)) / "backend";
    const fs::path spoolFolder = environmentOr("EMBLEMORA_SPOOL_DIR", emblemora_spool::kDefaultSpoolFolder);
    installBackend(shipped / kBackendName, backendFolder);
    prepareSpool(spoolFolder);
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
