// Projects whose save was cut short (the program killed mid-write) get their old bytes back, at the
// program's start and when the project is opened; Error.log tells the user which. A file that holds
// something else by then is the user's and stays; the user is told, in a box and in Error.log, where
// the old bytes are kept instead.
#pragma once

#include <string>

#include "common/app.h"

namespace emblemora::mdlForAll {

// Every file the user's data folder keeps old bytes of, at the program's start.
void RecoverUnfinishedSaves(App& app);
// The file about to be opened (a project), before the editor reads it.
void RecoverUnfinishedSave(App& app, const std::string& path);

}  // namespace emblemora::mdlForAll
