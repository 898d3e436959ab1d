// Facts about the machine, the user and the process: version, locale, folders, rights, network.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The version record the system reads (platform id 1: 9x family, 2: NT family).
struct OsVersion {
  int platformId = 2;
  int major = 6;
  int minor = 1;
};

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  virtual OsVersion osVersion() = 0;
  virtual std::uint32_t systemDefaultLocale() = 0;
  // A locale text (type 2: the localised language name); "" when the locale has none.
  virtual std::string localeInfo(std::uint32_t locale, std::uint32_t type) = 0;
  // The rights object's answer (1 administrator, 0 not); nothing when it cannot be asked.
  virtual std::optional<std::int32_t> adminRightsAnswer() = 0;
  // Whether the menu control's library can be created.
  virtual bool menuLibraryAvailable() = 0;
  // A shell special folder (5: the user's documents); "" when the shell has none.
  virtual std::string specialFolderPath(int folderId) = 0;
  virtual std::string environment(const std::string& name) = 0;
  virtual std::string tempFolder() = 0;
  // The process command line after the program's own name, as one text.
  virtual std::string commandLine() = 0;
  // The folder that holds the program, without a trailing slash.
  virtual std::string appPath() = 0;
  // The machine's local network address ("127.0.0.1" or "" when it has none other).
  virtual std::string localIpAddress() = 0;
};

}  // namespace platform
