// Where the virtual printer's CUPS backend leaves its jobs and how they are named, shared by the
// backend, its installer and the host that takes the jobs. One folder per user id below the spool
// folder, mode 0700 and owned by that user; a job is "<job id>.part" while it is written and
// "<job id>.ps" once complete. No name in the layout comes from a job's title or options.
#pragma once

#include <optional>
#include <string>

namespace emblemora_spool {

inline constexpr const char* kUriScheme = "emblemora:";
inline constexpr const char* kDefaultSpoolFolder = "/var/spool/emblemora";
inline constexpr const char* kFinishedSuffix = ".ps";
inline constexpr const char* kPartialSuffix = ".part";

// The device URI that names a spool folder ("emblemora:/var/spool/emblemora").
inline std::string deviceUri(const std::string& spoolFolder) { return kUriScheme + spoolFolder; }

// The spool folder a device URI names: an absolute path after the scheme, without "..";
// nothing for any other URI.
inline std::optional<std::string> spoolFolderOf(const std::string& uri) {
  const std::string scheme = kUriScheme;
  if (uri.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
  std::string folder = uri.substr(scheme.size());
  if (folder.empty() || folder[0] != '/' || folder.find("/..") != std::string::npos) return std::nullopt;
  return folder;
}

// A user's own folder name below the spool folder.
inline std::string userFolderName(unsigned long uid) { return std::to_string(uid); }

// A job id as CUPS passes it: decimal digits only, so it can name a file and nothing else.
inline bool isJobId(const std::string& text) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace emblemora_spool
