// The user-interface backend on the Qt event loop: real windows for forms, real timers, modal shows as
// nested loops (timers and movie events keep running), DoEvents and the standard message box.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <map>
#include <memory>
#include <string>

#include "platform/ui.h"

namespace platform::qt {

class QtFormWindow;

class QtUi : public Ui {
 public:
  QtUi();
  ~QtUi() override;

  // The window of a form, made on first use.
  QtFormWindow& windowOf(Form& form);
  // The QTimer behind a form's timer while it ticks, or none.
  QTimer* qtTimerOf(Timer& timer) const;

  void showForm(Form& form, bool modal, Form* owner) override;
  void formClosed(Form& form) override;
  void formChanged(Form& form) override;
  void formGone(Form& form) override;
  std::unique_ptr<FlashControl> createFlash(Form& form, const std::string& name) override;
  void timerChanged(Timer& timer) override;
  void timerGone(Timer& timer) override;
  void doEvents() override;
  void sleep(int milliseconds) override;
  std::int64_t tickCount() override;
  std::chrono::system_clock::time_point now() override;
  int captionHeight(const Control& label) override;
  int msgBox(const std::string& text, int style, const std::string& title) override;
  [[noreturn]] void endProcess(int exitCode) override;

 private:
  // The program ends, as it did on Windows, once no form is loaded any more.
  void quitWhenNoFormLoaded();

  QElapsedTimer clock_;
  // The context of calls this object queues for itself: they are dropped when it goes.
  QObject pendingCalls_;
  std::map<Form*, QtFormWindow*> windows_;
  std::map<Timer*, QTimer*> timers_;
};

}  // namespace platform::qt
