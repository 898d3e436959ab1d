// Runs an external program to completion: the conversions wait for each tool before going on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/app.h"
#include "platform/process.h"

namespace emblemora::mdlPublishImage {

// Starts `commandLine` (program first, paths quoted), blocks until the child has ended, lets the
// pending events run once and pauses 2000 ms. Answers the exit code, or nothing when no child could
// be started (no pause then). `folder` and `flag` are accepted and ignored: the child inherits the
// current directory. `showState` 0 runs the child hidden; creation flag 0x80 asks for high priority.
// There is no time limit: a conversion of a large logo may take as long as it needs.
std::optional<std::int32_t> RunAndWait(App& app, const std::string& commandLine, const std::string& folder,
                                       bool& flag, std::int32_t showState, std::int32_t creationFlags);

// The publish's tools (ImageMagick, Ghostscript) are awaited with the events running instead: the window
// stays alive, timers tick and a session end is handled while they work.
// Awaits `child` for at most `boundMs` of real time (nothing: without limit); true once it has ended.
// A child still running when the wait is left (the bound reached, the process ending) is ended.
bool AwaitWithEvents(App& app, platform::ChildProcess& child, std::optional<int> boundMs = std::nullopt);
// Lets the events run for `milliseconds` (the pause a step takes), instead of blocking the thread.
void PauseWithEvents(App& app, int milliseconds);
// Gives a tool started without waiting `milliseconds` with the events running; one still at work then
// is ended. True: it had ended by itself.
bool GiveToolTime(App& app, platform::ChildProcess& child, int milliseconds);
// RunAndWait for the publish's conversions: the same start and the same pause after the child's end,
// both with the events running. No time limit, as there.
std::optional<std::int32_t> RunWithEvents(App& app, const std::string& commandLine, const std::string& folder);

}  // namespace emblemora::mdlPublishImage
