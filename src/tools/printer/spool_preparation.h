// The installer's part in the spool folder: it makes the folder, or takes over one that is there.
#pragma once

#include <string>

namespace emblemora_spool {

// Makes `path` the spool folder: root's, readable by all so each user can reach their own folder,
// writable by root alone. The path must be normalised and absolute and reach the folder only through
// folders no other user can change. A folder that is there already is taken only when it is a spool
// folder as the installer leaves one (root's, mode 0755, holding only user folders), and is emptied of
// the jobs and whatever else users left in their folders, however deep; any other folder is left as
// it is, its rights included. Throws std::runtime_error with the reason when the folder cannot serve.
void prepareSpoolFolder(const std::string& path);

}  // namespace emblemora_spool
