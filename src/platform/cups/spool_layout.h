// Where the virtual printer's CUPS backend leaves its jobs and how they are named, shared by the
// backend, its installer and the host that takes the jobs. One folder per user id below the spool
// folder, mode 0700 and owned by that user; a job is "<job id>.part" while it is written and
// "<job id>.ps" once complete. No name in the layout comes from a job's title or options.
// Job ids grow with each job the print system accepts, so a job's number tells when it was submitted.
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

// An absolute path in its one plain spelling: "/" and names, no empty, "." or ".." step, no slash at
// the end, and not the root itself. Each step then names exactly the folder it seems to name.
inline bool isNormalisedAbsolute(const std::string& path) {
  if (path.size() < 2 || path[0] != '/' || path.back() == '/') return false;
  for (std::size_t start = 1; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string step = path.substr(start, end - start);
    if (step.empty() || step == "." || step == "..") return false;
    start = end + 1;
  }
  return true;
}

// The spool folder a device URI names: a normalised absolute path after the scheme; nothing for any
// other URI.
inline std::optional<std::string> spoolFolderOf(const std::string& uri) {
  const std::string scheme = kUriScheme;
  if (uri.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
  std::string folder = uri.substr(scheme.size());
  if (!isNormalisedAbsolute(folder)) return std::nullopt;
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

// A name the backend gives a user's folder: a user id, decimal digits only.
inline bool isUserFolderName(const std::string& name) { return isJobId(name); }

}  // namespace emblemora_spool
