// The signals that end a desktop session's programs (SIGTERM at logout or shutdown, SIGHUP when the
// terminal goes, SIGINT): each is turned into a call on the user-interface thread, inside whatever
// event loop runs then, so the program can end its work in order instead of dying in the middle.
#pragma once

#include <functional>
#include <memory>

namespace platform::qt {

class QtEndSignals {
 public:
  // Catches the three signals from now on, but for one ignored when the program started, which stays
  // ignored; `onEnd` runs once per signal on the event loop's thread.
  explicit QtEndSignals(std::function<void()> onEnd);
  // Each signal caught gets back the action it had before.
  ~QtEndSignals();
  QtEndSignals(const QtEndSignals&) = delete;
  QtEndSignals& operator=(const QtEndSignals&) = delete;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace platform::qt
