/*
 * File and folder helpers over std::filesystem and POSIX that report failures as VbError or as a
 * filesystem_error carrying the system's code, which currentVbError later maps to a VB number.
 * Most operations first refuse a path holding a NUL, since the C calls below would read it cut
 * short there. fileExists and folderExists never throw and answer false for empty, invalid or
 * unreadable paths; the other helpers use them to pick errors 53, 58 and 76 before touching the
 * disk. parentFolder, fileName and joinPath work on the text alone.
 */
#include "platform/files.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/errors.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

[[noreturn]] void fail(const std::error_code& code) {
  // Thrown as filesystem_error so that currentVbError maps its code to a VB number.
  throw fs::filesystem_error("file operation", code);
}

bool validPath(const std::string& path) { return path.find('\0') == std::string::npos; }

}  // namespace

void requireValidPath(const std::string& path) {
  if (!validPath(path)) throw VbError(vbBadFileName, "A file name may not hold a NUL character");
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  // The error_code overload keeps is_regular_file from throwing, so any failure counts as absent;
  // links are followed, so a link to a file counts as a file.
  return !path.empty() && validPath(path) && fs::is_regular_file(path, ec);
}

bool folderExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && validPath(path) && fs::is_directory(path, ec);
}

void createFolder(const std::string& path) {
  requireValidPath(path);
  // Either kind of entry already at the path is error 58.
  if (folderExists(path) || fileExists(path)) throw VbError(vbFileAlreadyExists);
  std::error_code ec;
  if (!fs::create_directory(path, ec)) {
    // A failure is put down to a missing parent first, as error 76; any other keeps the system's
    // code.
    if (!folderExists(parentFolder(path))) throw VbError(vbPathNotFound);
    fail(ec);
  }
}

void createFolders(const std::string& path) {
  requireValidPath(path);
  std::error_code ec;
  // Folders already present along the path are no error; only a real failure sets ec.
  fs::create_directories(path, ec);
  if (ec) fail(ec);
}

void deleteFolder(const std::string& path) {
  requireValidPath(path);
  if (!folderExists(path)) throw VbError(vbPathNotFound);
  std::error_code ec;
  // Removes the folder together with everything below it.
  fs::remove_all(path, ec);
  if (ec) fail(ec);
}

std::string createPrivateFolder(const std::string& parent, const std::string& prefix) {
  requireValidPath(parent);
  requireValidPath(prefix);
  std::string pattern = joinPath(parent, prefix + "XXXXXX");
  // mkdtemp replaces the six X characters in place and creates the folder with mode 0700, so
  // pattern then holds the new folder's path.
  if (!::mkdtemp(pattern.data())) {
    if (!folderExists(parent)) throw VbError(vbPathNotFound);
    fail(std::error_code(errno, std::generic_category()));
  }
  return pattern;
}

bool removeFolderIfEmpty(const std::string& path) {
  requireValidPath(path);
  // Only an empty folder can be removed; any rmdir failure answers false rather than throwing.
  return folderExists(path) && ::rmdir(path.c_str()) == 0;
}

void deleteFile(const std::string& path) {
  requireValidPath(path);
  if (!fileExists(path)) throw VbError(vbFileNotFound);
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) fail(ec);
}

void moveFile(const std::string& from, const std::string& to) {
  requireValidPath(from);
  requireValidPath(to);
  if (!fileExists(from)) throw VbError(vbFileNotFound);
  // Any entry at the destination, a folder too, blocks the move; fs::exists without an error_code
  // throws when it cannot examine the path.
  if (fs::exists(to)) throw VbError(vbFileAlreadyExists);
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) fail(ec);
}

long long fileLength(const std::string& path) {
  requireValidPath(path);
  std::error_code ec;
  // A folder or a missing path fails here with the system's code.
  auto size = fs::file_size(path, ec);
  if (ec) fail(ec);
  return static_cast<long long>(size);
}

std::vector<std::string> listFiles(const std::string& folder) {
  requireValidPath(folder);
  if (!folderExists(folder)) throw VbError(vbPathNotFound);
  std::vector<std::string> names;
  // The iterator throws on an unreadable folder; only regular files are listed, sorted bytewise by
  // name.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> listFilesBelow(const std::string& folder) {
  requireValidPath(folder);
  if (!folderExists(folder)) throw VbError(vbPathNotFound);
  std::vector<std::string> paths;
  // An unreadable subfolder is passed over rather than hiding the rest of the tree.
  auto options = fs::directory_options::skip_permission_denied;
  for (const auto& entry : fs::recursive_directory_iterator(folder, options)) {
    // Paths are given relative to folder, such as "sub/a.txt", and sorted bytewise.
    if (entry.is_regular_file()) paths.push_back(fs::relative(entry.path(), folder).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::string parentFolder(const std::string& path) {
  std::size_t at = path.find_last_of('/');
  // A bare name has no parent and gives ""; "/a" gives "/", and "a/b/" gives "a/b".
  if (at == std::string::npos) return "";
  return at == 0 ? "/" : path.substr(0, at);
}

std::string fileName(const std::string& path) {
  std::size_t at = path.find_last_of('/');
  // A path ending in a slash gives "".
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // One slash joins the parts: "a" and "b" give "a/b", and so do "a/" and "b"; an empty folder
  // gives the name alone.
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace platform
