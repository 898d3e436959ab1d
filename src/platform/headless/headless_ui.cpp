/*
 * Runs the tests' user interface on a simulated millisecond clock. Scripted form actions, posted
 * events and timers are worked through in that order of priority, one unit per pass, and the clock
 * jumps straight to the next due time when nothing is ready. A modal showForm and advance both
 * loop this way; doEvents runs only what is pending now. now() adds the simulated time to a fixed
 * start, so dated output repeats exactly.
 */
#include "platform/headless/headless_ui.h"

#include <algorithm>
#include <ctime>
#include <iostream>

#include "platform/form.h"
#include "platform/headless/headless_flash.h"

namespace platform::headless {
namespace {

// Logs the message to stderr before throwing, so it is seen even if the exception is caught.
[[noreturn]] void scriptError(const std::string& message) {
  std::cerr << "headless script: " << message << "\n";
  throw ScriptError{message};
}

}  // namespace

HeadlessUi::HeadlessUi() {
  // A fixed wall clock makes dated output (the error log) comparable byte for byte.
  std::tm start{};
  start.tm_year = 2026 - 1900;
  start.tm_mon = 11;
  start.tm_mday = 13;
  start.tm_hour = 14;
  start.tm_min = 5;
  start.tm_sec = 9;
  // A value of -1 lets mktime decide daylight saving time for the local time zone.
  start.tm_isdst = -1;
  wallStart_ = std::chrono::system_clock::from_time_t(std::mktime(&start));
}

void HeadlessUi::whenShown(const std::string& formName, std::function<void(Form&)> action) {
  // Actions queue per form name and run one per pass, in the order given, while a form of that
  // name is visible.
  scripts_[formName].push_back(std::move(action));
}

void HeadlessUi::post(std::function<void()> event, std::int64_t delayMs) {
  // The sequence number breaks ties between events due at the same time, in posting order.
  posted_.push_back({clock_ + delayMs, postOrder_++, std::move(event)});
}

std::vector<Form*> HeadlessUi::visibleForms() const { return visible_; }

void HeadlessUi::showForm(Form& form, bool modal, Form* owner) {
  std::string entry = form.name();
  if (modal) entry += " (modal)";
  if (owner) entry += " owned by " + owner->name();
  shownForms.push_back(entry);
  // A form shown again is not added twice.
  if (std::find(visible_.begin(), visible_.end(), &form) == visible_.end()) visible_.push_back(&form);
  if (onShown) onShown(form, modal);
  if (!modal) return;

  const std::int64_t started = clock_;
  while (form.visible()) {
    // Each pass does one unit of work and starts again from scripts, so a script can act before
    // later events and timers.
    if (runOneScript() || runDuePosted() || fireDueTimers()) continue;
    std::optional<std::int64_t> due = nextDue();
    if (!due) scriptError("modal window " + form.name() + " waits for a user action that the test did not script");
    // The limit counts from when this modal form was shown, not from clock 0.
    if (*due - started > kModalLimitMs) scriptError("modal window " + form.name() + " never closed");
    // The clock only ever moves forward.
    clock_ = std::max(clock_, *due);
  }
}

void HeadlessUi::formClosed(Form& form) {
  visible_.erase(std::remove(visible_.begin(), visible_.end(), &form), visible_.end());
}

std::unique_ptr<FlashControl> HeadlessUi::createFlash(Form&, const std::string& name) {
  return std::make_unique<HeadlessFlash>(*this, name);
}

void HeadlessUi::timerChanged(Timer& timer) {
  if (timer.active()) {
    // Starting or changing a timer schedules its first tick one interval from the current clock.
    timers_[&timer] = clock_ + timer.interval();
  } else {
    timers_.erase(&timer);
  }
}

void HeadlessUi::timerGone(Timer& timer) { timers_.erase(&timer); }

bool HeadlessUi::runOneScript() {
  for (Form* form : visible_) {
    auto it = scripts_.find(form->name());
    // Visible forms are tried in the order they were shown; the first with a queued action runs
    // it.
    if (it == scripts_.end() || it->second.empty()) continue;
    auto action = std::move(it->second.front());
    it->second.pop_front();
    action(*form);
    return true;
  }
  return false;
}

bool HeadlessUi::runDuePosted(std::uint64_t postedBefore) {
  auto it = std::min_element(posted_.begin(), posted_.end(), [](const Posted& a, const Posted& b) {
    // Picks the earliest due event, and the earliest posted among equals.
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // The event must be due by the current clock and posted before postedBefore.
  if (it == posted_.end() || it->due > clock_ || it->order >= postedBefore) return false;
  auto event = std::move(it->event);
  posted_.erase(it);
  event();
  return true;
}

bool HeadlessUi::fireDueTimers() {
  std::vector<Timer*> due;
  for (const auto& [timer, at] : timers_) {
    if (at <= clock_) due.push_back(timer);
  }
  // The map is ordered by address, so sorting puts the due timers in order of due time.
  std::sort(due.begin(), due.end(), [this](Timer* a, Timer* b) { return timers_[a] < timers_[b]; });
  for (Timer* timer : due) {
    auto it = timers_.find(timer);
    if (it == timers_.end() || it->second > clock_) continue;  // stopped or reset by an earlier tick
    it->second = clock_ + timer->interval();  // ticks missed while blocked fold into one
    timer->tick();
  }
  // Reports work done even if every due timer was skipped as stopped or reset.
  return !due.empty();
}

std::optional<std::int64_t> HeadlessUi::nextDue() const {
  std::optional<std::int64_t> next;
  // The earliest due time over timers and posted events; empty when neither exists.
  for (const auto& [timer, at] : timers_) next = next ? std::min(*next, at) : at;
  for (const auto& event : posted_) next = next ? std::min(*next, event.due) : event.due;
  return next;
}

void HeadlessUi::doEvents() {
  // Pending events run once: what is due now, but nothing that the run itself makes due.
  const std::uint64_t postedBefore = postOrder_;
  // The budget limits how many scripts and events one call can run.
  std::size_t budget = posted_.size() + timers_.size() + 1;
  while (budget-- > 0 && (runOneScript() || runDuePosted(postedBefore))) {
  }
  // Due timers tick once each, in address order and without any clock change.
  std::vector<Timer*> due;
  for (const auto& [timer, at] : timers_) {
    if (at <= clock_) due.push_back(timer);
  }
  for (Timer* timer : due) {
    auto it = timers_.find(timer);
    if (it == timers_.end() || it->second > clock_) continue;
    it->second = clock_ + timer->interval();
    timer->tick();
  }
}

void HeadlessUi::advance(std::int64_t milliseconds) {
  // Example: clock 0 with a 100 ms timer; advance(250) ticks at 100 and at 200, then leaves the
  // clock at 250.
  const std::int64_t target = clock_ + milliseconds;
  while (true) {
    if (runOneScript() || runDuePosted() || fireDueTimers()) continue;
    std::optional<std::int64_t> due = nextDue();
    if (!due || *due > target) break;
    clock_ = std::max(clock_, *due);
  }
  clock_ = std::max(clock_, target);
}

std::chrono::system_clock::time_point HeadlessUi::now() {
  return wallStart_ + std::chrono::milliseconds(clock_);
}

int HeadlessUi::captionHeight(const Control& label) {
  // One em in twips is the font size times 20, with 8 points when none is set, and a character is
  // taken as half an em wide. Example: em 160 and width 800 give 10 characters per line; a
  // 12-character caption needs 2 lines, or 2 * 160 * 5 / 4 = 400 twips.
  const int em = static_cast<int>((label.fontSize > 0 ? label.fontSize : 8) * 20);  // twips
  const int perLine = std::max(1, label.width / std::max(1, em / 2));
  int lines = 0;
  std::size_t start = 0;
  const std::string& text = label.caption();
  for (;;) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    // Characters, not bytes: UTF-8 continuation bytes are not counted.
    const auto characters = std::count_if(text.begin() + static_cast<std::ptrdiff_t>(start),
                                          text.begin() + static_cast<std::ptrdiff_t>(end),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    // An empty line, or an empty caption, still counts as one line.
    lines += std::max<int>(1, static_cast<int>((characters + perLine - 1) / perLine));
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines * em * 5 / 4;
}

int HeadlessUi::msgBox(const std::string& text, int style, const std::string& title) {
  messageBoxes.push_back({text, style, title});
  if (!msgBoxAnswers_.empty()) {
    int answer = msgBoxAnswers_.front();
    msgBoxAnswers_.pop_front();
    return answer;
  }
  if (answerUnscriptedBox) {
    // Copied because the answerer may show further boxes and so grow messageBoxes, which could
    // move the last entry.
    const MessageBoxCall box = messageBoxes.back();  // the answerer may show further boxes
    return answerUnscriptedBox(box);
  }
  // An OK-only box answers OK by itself when nothing is scripted; any other style fails the
  // script.
  if ((style & 0xF) == vbOKOnly) return vbOK;
  scriptError("message box \"" + text + "\" waits for an answer that the test did not script");
}

void HeadlessUi::endProcess(int exitCode) {
  // The exit is recorded before throwing, so it can be checked after the exception is caught.
  ended_ = true;
  exitCode_ = exitCode;
  throw ProcessEnded{exitCode};
}

}  // namespace platform::headless
