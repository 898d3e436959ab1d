// The installer's part in the spool folder: it makes the folder, or takes over one that is there.
#pragma once

#include <string>

namespace emblemora_spool {

// Makes `path` the spool folder: root's, readable by all so each user can reach their own folder,
// writable by root alone. The path must be normalised and absolute and reach the folder only through
// folders no other user can change. A folder that is there already is emptied, since anyone may have
// left jobs or user folders in it; one that holds anything but user folders is not taken for a spool
// folder and is left as it is. Throws std::runtime_error with the reason when the folder cannot serve.
void prepareSpoolFolder(const std::string& path);

}  // namespace emblemora_spool
