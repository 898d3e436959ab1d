// The user-interface backend: event loop, timers, clock, window display and the standard message box.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class Control;
class FlashControl;
class Form;
class Timer;

// Standard message box styles and answers.
enum MsgBoxStyle : int {
  vbOKOnly = 0, vbOKCancel = 1, vbYesNoCancel = 3, vbYesNo = 4,
  vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

// Thrown by Ui::endProcess where the backend cannot end the process (the headless one): it is not a
// std::exception, so no error trap catches it.
struct ProcessEnded {
  int exitCode = 0;
};

class Ui {
 public:
  virtual ~Ui() = default;

  // Displays a loaded form. A modal show runs a nested loop (timers and movie events keep running)
  // and returns when the form has closed.
  virtual void showForm(Form& form, bool modal, Form* owner) = 0;
  // The form was hidden or unloaded: its modal loop, if any, ends.
  virtual void formClosed(Form& form) = 0;
  // A property of the form or of one of its controls changed.
  virtual void formChanged(Form& form) = 0;
  // The form object is being destroyed: the backend lets go of what it made for it.
  virtual void formGone(Form& form) { (void)form; }
  virtual std::unique_ptr<FlashControl> createFlash(Form& form, const std::string& name) = 0;

  // A timer's settings or its form's loaded state changed.
  virtual void timerChanged(Timer& timer) = 0;
  virtual void timerGone(Timer& timer) = 0;

  // Runs the pending events once (DoEvents).
  virtual void doEvents() = 0;
  // Blocks the thread; no event runs meanwhile.
  virtual void sleep(int milliseconds) = 0;
  // Milliseconds since an arbitrary start, and the local wall-clock time.
  virtual std::int64_t tickCount() = 0;
  virtual std::chrono::system_clock::time_point now() = 0;

  // The height in twips that a label's caption takes wrapped at the label's width, in its font.
  virtual int captionHeight(const Control& label) = 0;

  // The standard message box: style is buttons + icon; answers a MsgBoxResult.
  virtual int msgBox(const std::string& text, int style, const std::string& title) = 0;

  // Ends the process at once with this exit code (the system's End statement).
  [[noreturn]] virtual void endProcess(int exitCode) = 0;
};

}  // namespace platform
