// Files and folders, as the system's file-system component offers them. Failures throw VbError.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

bool fileExists(const std::string& path);    // a normal file (not a folder)
bool folderExists(const std::string& path);
void createFolder(const std::string& path);  // the parent must exist (error 76 otherwise); exists: error 58
void createFolders(const std::string& path);  // every missing level
void deleteFolder(const std::string& path);   // with all its contents; missing: error 76
// Makes a new folder in `parent` named `prefix` and six random characters, that only this user may
// enter (mode 0700), never one that lay there already; answers its path.
std::string createPrivateFolder(const std::string& parent, const std::string& prefix);
// Removes a folder that holds nothing; false (and nothing removed) when it is missing or holds anything.
bool removeFolderIfEmpty(const std::string& path);
void deleteFile(const std::string& path);     // missing: error 53
// Copies one file; an existing target is replaced only when `overwrite` (error 58 otherwise), and
// then as writeFileAtomically replaces it.
void copyFile(const std::string& from, const std::string& to, bool overwrite = true);
void moveFile(const std::string& from, const std::string& to);
long long fileLength(const std::string& path);
std::vector<std::string> listFiles(const std::string& folder);  // names, sorted
// Every file in the folder and its subfolders, as paths relative to it ("sub/name"), sorted.
std::vector<std::string> listFilesBelow(const std::string& folder);

// Path pieces with "/" as separator.
std::string parentFolder(const std::string& path);  // without trailing slash
std::string fileName(const std::string& path);
std::string joinPath(const std::string& folder, const std::string& name);

// A path holding a NUL character would reach the system cut short, naming another file: error 52.
// Every operation here refuses such a path before any system call; the two tests answer False.
void requireValidPath(const std::string& path);

// The one way every writer replaces a file's content. The bytes go to a twin (a short name of its
// own) in the target's folder, reach the disk, and only then is the twin renamed over the target, so
// an existing file is never left half-written. A symbolic link is followed (its target gets the bytes,
// the link stays a link), except one another user planted in a folder others may write in (error 70);
// an existing file keeps its mode; a file the user may not write is left as it was (error 70). A file
// whose owner or group the twin cannot take, that has other names (hard links), or whose folder takes
// no new file is written in place instead (the twin then staged in the user's data folder when the
// folder takes none), holding the file's lock, with a synced copy of its old and new bytes, naming
// the file, in the user's data folder (beside the file when there is none or it is full) until the
// new ones are on disk; a copy left by a program that died meanwhile is settled by
// recoverUnfinishedSaves. Twins of such programs in the folder are removed first.
void writeFileAtomically(const std::string& path, std::string_view bytes);
// Puts a copy of `from` (a file, not read through a link) at `to` as a new file of the user: the
// umask's mode and the user as owner, whatever lay there. Written the same safe way, except that the
// entry at `to` is replaced, a symbolic link too, and nothing there is ever written through: the way
// to put a file into a folder that other users may write in.
void copyToNewFile(const std::string& from, const std::string& to);
// The same with `bytes` for content.
void writeNewFile(const std::string& path, const std::string& bytes);

}  // namespace platform
