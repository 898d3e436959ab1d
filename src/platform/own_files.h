// The files the program keeps for the user it runs as (its records, the printer options it changes,
// files it set aside), trusted only when they are that user's own: read without following a link and
// without blocking, and believed only when no one else can have put or changed them. The folders they
// lie in are the user's alone (program_runs.h: userDataFolder, isUsersOwnFolder).
#pragma once

#include <string>
#include <sys/types.h>

#include "platform/descriptor_io.h"

namespace platform {

// What a trusted file must be besides a regular file of the effective user's, reached without a link.
struct OwnFileRule {
  bool oneName = true;              // no other names (hard links) that someone else may reach it by
  mode_t othersMayNotWrite = 022;   // the write bits no one else may have: group and others by default
};

// Opens an existing file for reading (without following a link, without blocking on a pipe) when it
// is a regular file of the effective user's that passes `rule`. A descriptor of -1 and the reason in
// `why` otherwise ("" with no file at all).
Descriptor openOwnFile(const std::string& path, std::string& why, const OwnFileRule& rule = {});

// The folder `name` in `parent` (a folder of the user's own, such as the data folder), made (mode
// 0700) when missing, unless `create` is false: "" then. VbError 70 when it is not the user's alone
// (see isUsersOwnFolder): nothing is changed there then.
std::string ownFolderIn(const std::string& parent, const std::string& name, bool create = true);

// Puts `bytes` at `path`, in a folder of the user's own, as a new file of mode `mode`: written to a
// twin beside it, put on disk, then renamed over the name, so the name holds the old or the new bytes,
// never a part. VbError on failure (the name is left as it was).
void writeOwnFile(const std::string& path, const std::string& bytes, mode_t mode = 0600);

// Whether a name is that of a twin writeOwnFile writes (such an entry is no file of its own).
bool isTwinName(const std::string& name);
// Removes from `folder` (the user's own) the twins that runs which have ended left there.
void removeTwinsOfEndedRuns(const std::string& folder);

// The whole content of an open file.
std::string readAll(int fd);

}  // namespace platform
