// The error log "Error.log" in the program folder, and the error traps every procedure uses.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "common/app.h"
#include "platform/errors.h"

namespace emblemora {

// Appends one six-line entry for `error` under `tag` ("frmMain\SaveIt").
void WriteErrorLog(App& app, const platform::VbError& error, std::string_view tag);

// The date and time text of a log entry: "yyyy-mm-dd hh:mm:ss", local time.
std::string logDateText(App& app);

// Log and leave: a failure in `body` is logged under `tag` and the procedure returns.
// Returns false when the body failed.
template <class Body>
bool logAndLeave(App& app, std::string_view tag, Body&& body) {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (...) {
    WriteErrorLog(app, platform::currentVbError(), tag);
    return false;
  }
}

// Leave silently: a failure ends the procedure without an entry.
template <class Body>
bool leaveSilently(Body&& body) {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (...) {
    (void)platform::currentVbError();
    return false;
  }
}

// Log and continue / continue silently: each statement runs through this trap; a failing one is
// logged (or not) and execution goes on with the next.
class ContinueTrap {
 public:
  // `tag` empty: continue silently.
  ContinueTrap(App& app, std::string tag) : app_(app), tag_(std::move(tag)) {}

  template <class Statement>
  bool operator()(Statement&& statement) {
    try {
      std::forward<Statement>(statement)();
      return true;
    } catch (...) {
      platform::VbError error = platform::currentVbError();
      if (!tag_.empty()) WriteErrorLog(app_, error, tag_);
      return false;
    }
  }

 private:
  App& app_;
  std::string tag_;
};

}  // namespace emblemora
