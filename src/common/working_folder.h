// The working folder "tmpEPS" for intermediate print files, and the rights flag that decides
// whether it is used at all (administrators' files go to the program's bin/KvEPS instead).
#pragma once

#include <string>

#include "common/app.h"

namespace emblemora::mdlForAll {

// Shell folder id of the user's documents folder.
inline constexpr int kMyDocumentsFolder = 5;

// Sets strTmpPath and bolAdminRights from the rights object and creates strTmpPath/tmpEPS for a
// user without administrator rights: under the documents folder, else the home folder, else a
// folder made new and private to the user. Every step that fails is skipped silently.
void SetTempFolder(App& app);

// A shell special folder's path, trimmed; "" when the shell has none or asking fails.
std::string GetSpecialFolderPath(App& app, int folderId);

// Removes from strTmpPath/tmpEPS the prints this run put there, then the folder itself when this run
// made it and it is empty, and so strTmpPath when this run made that (nothing for an administrator). Called once the program's end is decided.
// Failures (a file in use) go to the caller.
void DeleteTempFolder(App& app);

}  // namespace emblemora::mdlForAll
