// Small forms and helpers for the Qt backend's tests.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/form.h"

namespace qttest {

// A form whose events the test writes.
class TestForm : public platform::Form {
 public:
  explicit TestForm(platform::Ui& ui, std::string name = "frmTest", std::string caption = "Test  ")
      : Form(ui, std::move(name), std::move(caption)) {}

  std::function<void(TestForm&)> design;
  std::function<void(TestForm&)> onLoad;
  std::function<void(int& cancel)> onUnload;
  std::function<void(TestForm&)> onResize;
  std::vector<int> keys;

  using Form::addControl;
  using Form::addMovie;
  using Form::addTimer;
  using Form::setDesignSize;

 protected:
  void Design() override {
    if (design) design(*this);
  }
  void Form_Load() override {
    if (onLoad) onLoad(*this);
  }
  void Form_Unload(int& cancel) override {
    if (onUnload) onUnload(cancel);
  }
  void Form_KeyPress(int keyAscii) override { keys.push_back(keyAscii); }
  void Form_Resize() override {
    if (onResize) onResize(*this);
  }
};

// Runs the event loop until `done` holds or `timeoutMs` has passed; answers `done()`.
inline bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

// Runs `action` on the active modal window as soon as one is shown.
template <class Widget>
void whenModal(std::function<void(Widget*)> action) {
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
    if (auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget())) {
      poll->stop();
      poll->deleteLater();
      action(widget);
    }
  });
  poll->start(10);
}

}  // namespace qttest
