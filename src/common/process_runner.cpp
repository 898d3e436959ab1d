#include "common/process_runner.h"

#include "platform/desktop.h"
#include "platform/errors.h"
#include "platform/process.h"

namespace emblemora::mdlPublishImage {
namespace {

constexpr std::int32_t kHighPriorityClass = 0x80;
constexpr int kPauseAfterChildMs = 2000;
// What a failed wait answers in place of an exit code (WAIT_FAILED as a signed number).
constexpr std::int32_t kWaitFailed = -1;

}  // namespace

std::optional<std::int32_t> RunAndWait(App& app, const std::string& commandLine, const std::string& folder,
                                       bool& flag, std::int32_t showState, std::int32_t creationFlags) {
  (void)flag;
  platform::ProcessOptions options;
  options.workingFolder = folder;  // the child's own; the program's current folder never changes
  options.hidden = static_cast<std::int16_t>(showState) == platform::kSwHide;
  options.highPriority = (creationFlags & kHighPriorityClass) != 0;

  std::optional<platform::ChildProcess> child = platform::startProcess(commandLine, options);
  if (!child) return std::nullopt;

  try {
    std::int32_t exitCode = child->wait();
    // The user-interface thread was blocked: queued ticks and movie events get one run, then the
    // tool is given time to let go of its output files.
    app.ui().doEvents();
    app.ui().sleep(kPauseAfterChildMs);
    return exitCode;
  } catch (const platform::VbError&) {
    // A wait that fails skips the events and the pause, and reports no failure.
    return kWaitFailed;
  }
}

}  // namespace emblemora::mdlPublishImage
