// Facts about this Linux machine, user and process, in the shape the system asks for them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/shell.h"
#include "platform/system_info.h"

struct ifaddrs;

namespace platform::qt {

// The Windows locale id of a locale name such as "fr_FR" (same language first by country, then
// alone); 1033 when the language is not known.
std::uint32_t localeIdOf(const std::string& localeName);

// The address the network check reads from a list of interfaces: the first IPv4 address of an
// interface that is up and not the loop-back, else the first such IPv6 address that reaches beyond
// its link; "127.0.0.1" when there is none.
std::string localAddressOf(const ifaddrs* interfaces);

class QtSystem : public SystemInfo {
 public:
  // `arguments`: the program's arguments after its own name.
  explicit QtSystem(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

  // A fixed answer: the NT 6.1 family, whose dialogs the print path knows.
  OsVersion osVersion() override { return {}; }
  // The locale of LANG / LC_ALL as a Windows locale id (1033 when unknown).
  // Fixed for the run, as Qt reads the system locale once; the print step asks every 10 ms.
  std::uint32_t systemDefaultLocale() override;
  // Type 2: the language name Windows gives the locale, e.g. "English (United States)".
  std::string localeInfo(std::uint32_t locale, std::uint32_t type) override;
  // 1 when the effective user is root, 0 otherwise.
  std::optional<std::int32_t> adminRightsAnswer() override;
  // The menu is drawn by the backend itself: always there.
  bool menuLibraryAvailable() override { return true; }
  // The XDG folders for the shell's folder ids (documents, desktop, fonts, application data, pictures);
  // "" for a folder that does not exist, as the shell has none then.
  std::string specialFolderPath(int folderId) override;
  std::string environment(const std::string& name) override;
  std::string tempFolder() override;
  // The arguments joined by blanks: one path stays one path.
  std::string commandLine() override;
  std::string appPath() override;
  // localAddressOf the machine's interfaces.
  std::string localIpAddress() override;

 private:
  std::vector<std::string> arguments_;
  std::optional<std::uint32_t> systemLocale_;
};

// Documents and web addresses go to the desktop's opener (xdg-open), started directly.
class QtShell : public Shell {
 public:
  long execute(const std::string& operation, const std::string& file, const std::string& parameters,
               const std::string& folder, int showCommand) override;
};

}  // namespace platform::qt
