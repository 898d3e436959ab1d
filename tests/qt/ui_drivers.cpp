// The two drivers of the shared user-interface suite: the headless twin's virtual clock and scripted
// user, and the Qt backend's real event loop and widgets.
#include "qt/ui_driver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "platform/headless/headless_ui.h"
#include "platform/qt/qt_form_window.h"
#include "platform/qt/qt_menu_bar.h"
#include "platform/qt/qt_ui.h"

namespace uidriver {
namespace {

using platform::Form;

// The headless user acts on the model itself: that is what the twin shows.
class HeadlessDriver : public UiDriver {
 public:
  platform::Ui& ui() override { return ui_; }

  void wait(int ms) override { ui_.advance(ms); }
  bool runUntil(const std::function<bool()>& done, int limitMs) override {
    for (int waited = 0; !done() && waited < limitMs; ++waited) ui_.advance(1);
    return done();
  }
  void later(std::function<void()> action, int delayMs) override { ui_.post(std::move(action), delayMs); }

  void clickControl(Form& form, const std::string& control) override { form.control(control).click(); }
  void pressCloseButton(Form& form) override { form.requestClose(); }
  void pressKey(Form& form, Key key) override {
    switch (key) {
      case Key::Tab: form.keyPress(9); break;
      case Key::Space: form.keyPress(32); break;
      case Key::Enter: form.keyPress(13); break;
      case Key::Escape: form.keyPress(27); break;
    }
  }
  void chooseMenuItem(Form& form, const std::string& key) override {
    ASSERT_NE(form.menuBar, nullptr);
    form.menuBar->click(key);
  }

  bool windowShown(Form& form) override {
    for (Form* shown : ui_.visibleForms()) {
      if (shown == &form) return true;
    }
    return false;
  }
  std::string shownCaption(Form& form, const std::string& control) override {
    return form.control(control).caption();
  }
  int shownValue(Form& form, const std::string& control) override { return form.control(control).value(); }

 private:
  platform::headless::HeadlessUi ui_;
};

// The Qt user acts on the real widgets; time is the wall clock.
class QtDriver : public UiDriver {
 public:
  QtDriver() : pending_(std::make_unique<QObject>()) {}

  platform::Ui& ui() override { return ui_; }

  void wait(int ms) override {
    runUntil([] { return false; }, ms);
  }
  bool runUntil(const std::function<bool()>& done, int limitMs) override {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
  }
  void later(std::function<void()> action, int delayMs) override {
    // Owned by pending_, so an action a test left behind dies with the driver instead of running later.
    QTimer::singleShot(delayMs, pending_.get(), std::move(action));
  }

  void clickControl(Form& form, const std::string& control) override {
    QWidget* widget = widgetOf(form, control);
    ASSERT_NE(widget, nullptr) << control;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      button->click();  // the button's own hit area, whatever its style draws
    } else {
      QTest::mouseClick(widget, Qt::LeftButton);
    }
  }
  void pressCloseButton(Form& form) override { ui_.windowOf(form).close(); }
  // The key goes where the keyboard is: the window's focused widget, or the window itself.
  void pressKey(Form& form, Key key) override {
    QApplication::processEvents();
    QWidget& window = ui_.windowOf(form);
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    switch (key) {
      case Key::Tab: QTest::keyClick(target, Qt::Key_Tab); break;
      case Key::Space: QTest::keyClick(target, Qt::Key_Space, Qt::NoModifier); break;
      case Key::Enter: QTest::keyClick(target, Qt::Key_Return); break;
      case Key::Escape: QTest::keyClick(target, Qt::Key_Escape); break;
    }
    QApplication::processEvents();
  }
  void chooseMenuItem(Form& form, const std::string& key) override {
    ASSERT_NE(form.menuBar, nullptr);
    QApplication::processEvents();  // the bar follows the model from the event loop
    platform::qt::QtMenuBar* bar = ui_.windowOf(form).menuBar();
    ASSERT_NE(bar, nullptr);
    QAction* action = bar->actionFor(form.menuBar->idOfKey(key));
    ASSERT_NE(action, nullptr) << key << " is not drawn";
    action->trigger();
  }

  bool windowShown(Form& form) override { return ui_.windowOf(form).isVisible(); }
  std::string shownCaption(Form& form, const std::string& control) override {
    QWidget* widget = widgetOf(form, control);
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
    ADD_FAILURE() << control << " shows no caption";
    return {};
  }
  int shownValue(Form& form, const std::string& control) override {
    auto* button = qobject_cast<QAbstractButton*>(widgetOf(form, control));
    if (!button) {
      ADD_FAILURE() << control << " shows no check mark";
      return -1;
    }
    return button->isChecked() ? 1 : 0;
  }

 private:
  QWidget* widgetOf(Form& form, const std::string& control) {
    return ui_.windowOf(form).findChild<QWidget*>(QString::fromStdString(control));
  }

  platform::qt::QtUi ui_;
  std::unique_ptr<QObject> pending_;
};

}  // namespace

std::unique_ptr<UiDriver> makeHeadlessDriver() { return std::make_unique<HeadlessDriver>(); }
std::unique_ptr<UiDriver> makeQtDriver() { return std::make_unique<QtDriver>(); }

}  // namespace uidriver
