// The tests' user interface: a virtual clock, a scripted user and a record of what was shown.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/ui.h"

namespace platform::headless {

// A test script that cannot go on (a window waits for an answer no test gave). Not a
// std::exception, so the system's error traps let it through to the test.
struct ScriptError {
  std::string message;
};

struct MessageBoxCall {
  std::string text;
  int style = 0;
  std::string title;
};

class HeadlessUi : public Ui {
 public:
  HeadlessUi();

  // --- the scripted user ---
  // The next time a form of this name is shown, run `action` on it (one-shot, in order).
  void whenShown(const std::string& formName, std::function<void(Form&)> action);
  // Answers for the next standard message boxes, in order. Unscripted OK-only boxes answer vbOK.
  void answerMessageBox(int answer) { msgBoxAnswers_.push_back(answer); }
  // Runs `event` on the user-interface thread `delayMs` from now (a movie event, a user action).
  void post(std::function<void()> event, std::int64_t delayMs = 0);
  // A user who answers whatever comes: told of every show before a modal loop starts, and asked
  // for the answer of a standard message box that no queued answer covers.
  std::function<void(Form&, bool modal)> onShown;
  std::function<int(const MessageBoxCall&)> answerUnscriptedBox;

  // --- the clock ---
  // Moves the virtual clock forward, running due timers and posted events on the way.
  void advance(std::int64_t milliseconds);
  void setWallClockStart(std::chrono::system_clock::time_point start) { wallStart_ = start; }

  // --- what happened ---
  std::vector<MessageBoxCall> messageBoxes;
  std::vector<std::string> shownForms;  // "name" or "name (modal)" per show
  bool ended() const { return ended_; }
  int exitCode() const { return exitCode_; }
  std::vector<Form*> visibleForms() const;

  // --- Ui ---
  void showForm(Form& form, bool modal, Form* owner) override;
  void formClosed(Form& form) override;
  void formChanged(Form&) override {}
  std::unique_ptr<FlashControl> createFlash(Form& form, const std::string& name) override;
  void timerChanged(Timer& timer) override;
  void timerGone(Timer& timer) override;
  void doEvents() override;
  void sleep(int milliseconds) override { clock_ += milliseconds; }
  std::int64_t tickCount() override { return clock_; }
  std::chrono::system_clock::time_point now() override;
  // A fixed model of a font: each character half as wide as the font is high, lines 1.25 times as high.
  int captionHeight(const Control& label) override;
  int msgBox(const std::string& text, int style, const std::string& title) override;
  [[noreturn]] void endProcess(int exitCode) override;

  // A modal loop gives up after this much virtual time without its window closing.
  static constexpr std::int64_t kModalLimitMs = 7LL * 24 * 3600 * 1000;

 private:
  struct Posted {
    std::int64_t due;
    std::uint64_t order;
    std::function<void()> event;
  };
  bool runOneScript();
  // Runs the earliest due event among those posted before `postedBefore` (a posting order).
  bool runDuePosted(std::uint64_t postedBefore = UINT64_MAX);
  bool fireDueTimers();
  std::optional<std::int64_t> nextDue() const;

  std::int64_t clock_ = 0;
  std::chrono::system_clock::time_point wallStart_;
  std::map<std::string, std::deque<std::function<void(Form&)>>> scripts_;
  std::deque<int> msgBoxAnswers_;
  std::vector<Posted> posted_;
  std::uint64_t postOrder_ = 0;
  std::map<Timer*, std::int64_t> timers_;  // next due time of each active timer
  std::vector<Form*> visible_;
  bool ended_ = false;
  int exitCode_ = 0;
};

}  // namespace platform::headless
