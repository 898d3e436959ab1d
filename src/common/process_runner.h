// Runs an external program to completion: the conversions wait for each tool before going on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/app.h"

namespace emblemora::mdlPublishImage {

// Starts `commandLine` (program first, paths quoted), blocks until the child has ended, lets the
// pending events run once and pauses 2000 ms. Answers the exit code, or nothing when no child could
// be started (no pause then). `folder` and `flag` are accepted and ignored: the child inherits the
// current directory. `showState` 0 runs the child hidden; creation flag 0x80 asks for high priority.
// There is no time limit: a conversion of a large logo may take as long as it needs.
std::optional<std::int32_t> RunAndWait(App& app, const std::string& commandLine, const std::string& folder,
                                       bool& flag, std::int32_t showState, std::int32_t creationFlags);

}  // namespace emblemora::mdlPublishImage
