#include "platform/cups/user_printer_options.h"

#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/files.h"

namespace platform::qt {
namespace {

std::optional<std::string> readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::string UserPrinterOptions::path() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* account = ::getpwuid(::getuid());
    home = account ? account->pw_dir : "";
  }
  return std::string(home) + "/.cups/lpoptions";
}

void UserPrinterOptions::holdBeforeWriting(const std::string& defaultPrinter) {
  if (held_) return;
  Held held;
  const std::string file = path();
  held.bytes = readWhole(file);
  struct stat info {};
  if (held.bytes && ::stat(file.c_str(), &info) == 0) held.mode = info.st_mode & 07777;
  held.folderExisted = folderExists(parentFolder(file));
  held.defaultPrinter = defaultPrinter;
  held_ = std::move(held);
}

void UserPrinterOptions::wrote() {
  if (held_) held_->written = readWhole(path());
}

bool UserPrinterOptions::giveBack(const std::string& defaultPrinter) {
  if (!held_ || strcasecmp(held_->defaultPrinter.c_str(), defaultPrinter.c_str()) != 0) return false;
  const std::string file = path();
  if (readWhole(file) != held_->written) {
    held_.reset();  // changed by someone else since: theirs now
    return false;
  }
  if (held_->bytes) {
    writeFileAtomically(file, *held_->bytes);
    ::chmod(file.c_str(), held_->mode);
  } else {
    std::remove(file.c_str());
    if (!held_->folderExisted) ::rmdir(parentFolder(file).c_str());  // only when empty
  }
  held_.reset();
  return true;
}

}  // namespace platform::qt
