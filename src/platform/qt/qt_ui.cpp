/*
 * Maps the program's forms and timers onto Qt windows and QTimers, kept in two maps keyed by the
 * model objects. windowOf makes a form's window on first use and also stores it in the form's
 * backendData; formGone and the destructor delete windows. Closing an unloaded form queues a check
 * that quits the event loop once no form with a window is loaded. Each QTimer ticks its model
 * through a lambda holding the model's pointer, so timerGone must come before the model is
 * destroyed.
 */
#include "platform/qt/qt_ui.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "platform/form.h"
#include "platform/qt/qt_control_widgets.h"
#include "platform/qt/qt_flash.h"
#include "platform/qt/qt_form_window.h"

namespace platform::qt {

QtUi::QtUi() { clock_.start(); }

QtUi::~QtUi() {
  for (auto& [timer, qtTimer] : timers_) delete qtTimer;
  for (auto& [form, window] : windows_) {
    // Cleared before the window is deleted, so the form is not left pointing at freed memory.
    form->backendData = nullptr;
    delete window;
  }
}

QtFormWindow& QtUi::windowOf(Form& form) {
  auto it = windows_.find(&form);
  if (it != windows_.end()) return *it->second;
  auto* window = new QtFormWindow(form);
  windows_[&form] = window;
  form.backendData = window;
  return *window;
}

void QtUi::showForm(Form& form, bool modal, Form* owner) {
  QtFormWindow& window = windowOf(form);
  window.present(modal, owner);
  // A modal show returns only after its window has closed.
  if (modal) window.waitUntilClosed();
}

void QtUi::formClosed(Form& form) {
  auto it = windows_.find(&form);
  if (it != windows_.end()) it->second->closed();
  // A closed form that is still loaded does not end the program.
  if (!form.loaded()) quitWhenNoFormLoaded();
}

void QtUi::formChanged(Form& form) {
  auto it = windows_.find(&form);
  if (it != windows_.end()) it->second->sync();
}

void QtUi::formGone(Form& form) {
  auto it = windows_.find(&form);
  if (it == windows_.end()) return;
  QtFormWindow* window = it->second;
  windows_.erase(it);
  delete window;
}

void QtUi::quitWhenNoFormLoaded() {
  // Checked from the event loop: a form that unloads while the next one is being shown is no end.
  QTimer::singleShot(0, &pendingCalls_, [this] {
    // Only forms that have a window are looked at; any loaded one stops the quit.
    for (const auto& [form, window] : windows_) {
      if (form->loaded()) return;
    }
    QCoreApplication::quit();
  });
}

std::unique_ptr<FlashControl> QtUi::createFlash(Form& form, const std::string& name) {
  return std::make_unique<QtFlash>(&windowOf(form), name);
}

QTimer* QtUi::qtTimerOf(Timer& timer) const {
  auto it = timers_.find(&timer);
  return it == timers_.end() || !it->second->isActive() ? nullptr : it->second;
}

void QtUi::timerChanged(Timer& timer) {
  // operator[] inserts a null entry the first time a timer is seen, which the next lines fill.
  QTimer*& qtTimer = timers_[&timer];
  if (!qtTimer) {
    qtTimer = new QTimer();
    Timer* model = &timer;
    // The QTimer itself is the connection's context, so the connection ends when that timer is
    // deleted.
    QObject::connect(qtTimer, &QTimer::timeout, qtTimer, [model] { model->tick(); });
  }
  // Setting the interval or the enabled flag starts the count again.
  if (timer.active()) {
    qtTimer->start(timer.interval());
  } else {
    qtTimer->stop();
  }
}

void QtUi::timerGone(Timer& timer) {
  auto it = timers_.find(&timer);
  if (it == timers_.end()) return;
  it->second->stop();
  // Dropping the tick lambda keeps a pending timeout from reaching the model that is going away.
  it->second->disconnect();
  it->second->deleteLater();  // it may be delivering its own tick right now
  timers_.erase(it);
}

void QtUi::doEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtUi::sleep(int milliseconds) {
  // Blocks the thread without processing events; zero or negative values return at once.
  if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

// Milliseconds since this object was constructed.
std::int64_t QtUi::tickCount() { return clock_.elapsed(); }

std::chrono::system_clock::time_point QtUi::now() { return std::chrono::system_clock::now(); }

int QtUi::captionHeight(const Control& label) {
  // Measured by a label like the one that shows it.
  QLabel measure;
  measure.setFont(controlFont(measure.font(), label));
  measure.setWordWrap(true);
  measure.setText(QString::fromStdString(label.caption()));
  // The width is held at least 1 pixel, so a zero-width label still measures; the result goes back
  // into the label's twips.
  return toTwips(measure.heightForWidth(std::max(1, toPixels(label.width))));
}

int QtUi::msgBox(const std::string& text, int style, const std::string& title) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // The icon sits in bits 0xF0 of the style and the buttons in bits 0x0F; an unlisted value leaves
  // no icon, or a lone OK button.
  switch (style & 0xF0) {
    case vbCritical: icon = QMessageBox::Critical; break;
    case vbQuestion: icon = QMessageBox::Question; break;
    case vbExclamation: icon = QMessageBox::Warning; break;
    case vbInformation: icon = QMessageBox::Information; break;
  }
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  switch (style & 0x0F) {
    case vbOKCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case vbYesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case vbYesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
  }
  // Without a title the box bears the program's own, as the standard box does.
  const QString caption = title.empty() ? QApplication::applicationName() : QString::fromStdString(title);
  QMessageBox box(icon, caption, QString::fromStdString(text), buttons);
  box.setObjectName(QStringLiteral("msgBox"));
  switch (box.exec()) {
    case QMessageBox::Ok: return vbOK;
    case QMessageBox::Yes: return vbYes;
    case QMessageBox::No: return vbNo;
    case QMessageBox::Cancel: return vbCancel;
    // Reached when exec answers none of the four buttons: a Yes/No box answers No, an OK-only box
    // OK, any other Cancel.
    default: return (style & 0x0F) == vbYesNo ? vbNo : (style & 0x0F) == vbOKOnly ? vbOK : vbCancel;
  }
}

void QtUi::endProcess(int exitCode) {
  // The End statement: nothing more runs. Player processes end when their input closes with us.
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

}  // namespace platform::qt
