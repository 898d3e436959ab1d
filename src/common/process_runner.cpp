#include "common/process_runner.h"

#include <algorithm>
#include <chrono>

#include "platform/desktop.h"
#include "platform/errors.h"
#include "platform/process.h"

namespace emblemora::mdlPublishImage {
namespace {

constexpr std::int32_t kHighPriorityClass = 0x80;
constexpr int kPauseAfterChildMs = 2000;
// What a failed wait answers in place of an exit code (WAIT_FAILED as a signed number).
constexpr std::int32_t kWaitFailed = -1;
// How long the thread may go without running the events while a tool is awaited.
constexpr int kEventSliceMs = 20;

platform::ProcessOptions runOptions(const std::string& folder, std::int32_t showState, std::int32_t creationFlags) {
  platform::ProcessOptions options;
  options.workingFolder = folder;  // the child's own; the program's current folder never changes
  options.hidden = static_cast<std::int16_t>(showState) == platform::kSwHide;
  options.highPriority = (creationFlags & kHighPriorityClass) != 0;
  return options;
}

// The tools awaited now, known to the session's end; each ends with the wait, however it is left.
class AwaitedTool {
 public:
  AwaitedTool(App& app, platform::ChildProcess& child) : tools_(app.state.runningTools), child_(child) {
    tools_.push_back(child);
  }
  ~AwaitedTool() {
    const pid_t pid = child_.pid();
    tools_.erase(std::remove_if(tools_.begin(), tools_.end(), [pid](auto& tool) { return tool.pid() == pid; }),
                 tools_.end());
    try {
      child_.terminate();
    } catch (...) {
      (void)platform::currentVbError();  // a child that cannot be awaited is reaped when it ends
    }
  }
  AwaitedTool(const AwaitedTool&) = delete;
  AwaitedTool& operator=(const AwaitedTool&) = delete;

 private:
  std::vector<platform::ChildProcess>& tools_;
  platform::ChildProcess& child_;
};

}  // namespace

bool AwaitWithEvents(App& app, platform::ChildProcess& child, std::optional<int> boundMs) {
  const AwaitedTool awaited(app, child);
  const auto started = std::chrono::steady_clock::now();
  for (;;) {
    app.ui().doEvents();
    if (child.waitFor(kEventSliceMs)) return true;
    const auto waited = std::chrono::steady_clock::now() - started;
    if (boundMs && waited >= std::chrono::milliseconds(*boundMs)) return false;
  }
}

void PauseWithEvents(App& app, int milliseconds) {
  const std::int64_t end = app.ui().tickCount() + milliseconds;
  for (;;) {
    app.ui().doEvents();
    const std::int64_t left = end - app.ui().tickCount();
    if (left <= 0) return;
    app.ui().sleep(static_cast<int>(std::min<std::int64_t>(left, kEventSliceMs)));
  }
}

bool GiveToolTime(App& app, platform::ChildProcess& child, int milliseconds) {
  const AwaitedTool awaited(app, child);
  PauseWithEvents(app, milliseconds);
  return !child.running();
}

std::optional<std::int32_t> RunWithEvents(App& app, const std::string& commandLine, const std::string& folder) {
  std::optional<platform::ChildProcess> child =
      platform::startProcess(commandLine, runOptions(folder, platform::kSwHide, kHighPriorityClass));
  if (!child) return std::nullopt;
  AwaitWithEvents(app, *child);
  app.ui().doEvents();
  PauseWithEvents(app, kPauseAfterChildMs);
  return child->exitCode().value_or(kWaitFailed);
}

std::optional<std::int32_t> RunAndWait(App& app, const std::string& commandLine, const std::string& folder,
                                       bool& flag, std::int32_t showState, std::int32_t creationFlags) {
  (void)flag;
  std::optional<platform::ChildProcess> child =
      platform::startProcess(commandLine, runOptions(folder, showState, creationFlags));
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
