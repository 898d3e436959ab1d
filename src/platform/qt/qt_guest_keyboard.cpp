#include "platform/qt/qt_guest_keyboard.h"

#include <QApplication>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "platform/qt/qt_guest_modality.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_focus.h"
#include "platform/x11/x11_guest.h"

namespace platform::qt {
namespace {

// Every keyboard of the program, told when any window of the program closes: a closed menu or box
// hands the keyboard back. (A window closed without a window manager leaves the focus with no
// window at all, and Qt reports no change of focus for a window it has already destroyed.)
class ClosedWindows : public QObject {
 public:
  static ClosedWindows& instance() {
    static ClosedWindows* watch = [] {
      auto* made = new ClosedWindows();
      qApp->installEventFilter(made);
      return made;
    }();
    return *watch;
  }
  void add(QtGuestKeyboard* keyboard) { keyboards_.emplace_back(keyboard); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
      QTimer::singleShot(0, this, [this] {
        for (const QPointer<QtGuestKeyboard>& keyboard : keyboards_) {
          if (keyboard) keyboard->returnToGuest();
        }
      });
    }
    return false;
  }

 private:
  std::vector<QPointer<QtGuestKeyboard>> keyboards_;
};

// Whether another program (the player, with a menu of its own) grabbed the keyboard: the keys are
// its popup's for a while, and the focus has not moved.
bool othersGrab(const xcb_focus_in_event_t& focus) {
  return x11::focusLostToGrab(focus) && !QApplication::activePopupWidget();
}

}  // namespace

QtGuestKeyboard::QtGuestKeyboard(QWidget* window, std::function<QWidget*()> place, std::function<x11::X11Guest*()> guest)
    : QObject(window), window_(window), place_(std::move(place)), guest_(std::move(guest)) {
  takeSoon_.setSingleShot(true);
  takeSoon_.callOnTimeout(this, &QtGuestKeyboard::take);
  topLevel_ = static_cast<std::uint32_t>(window_->winId());
  focusWindow_ = x11::createFocusWindow(topLevel_);
  QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { focusWindowChanged(); });
  ClosedWindows::instance().add(this);
  qApp->installNativeEventFilter(this);
}

QtGuestKeyboard::~QtGuestKeyboard() {
  qApp->removeNativeEventFilter(this);
  x11::destroyFocusWindow(focusWindow_);
}

void QtGuestKeyboard::guestChanged() {
  x11::X11Guest* guest = guest_();
  if (!guest) return;
  guest->onFocusRequest([this] {
    // While a modal window of the program is up, the player gets nothing.
    if (QtGuestModality::blockedByModal(window_)) return;
    // The player was clicked: its window's keyboard, and the window itself if it was not active.
    if (QGuiApplication::focusWindow() != window_->windowHandle()) x11::focusNow(topLevel_);
    takeSoon();
  });
  guest->setFocused(x11::x11InputFocus() == focusWindow_);
  focusWindowChanged();
  takeSoon();
}

void QtGuestKeyboard::focusWindowChanged() {
  x11::X11Guest* guest = guest_();
  if (!guest) return;
  const QWindow* focus = QGuiApplication::focusWindow();
  guest->setActive(focus && focus == window_->windowHandle());
  // The window lost the focus: a player that took it for itself would leave the host's shortcuts dead.
  if (!focus) QTimer::singleShot(0, this, [this] { returnToGuest(); });
}

void QtGuestKeyboard::returnToGuest() {
  x11::X11Guest* guest = guest_();
  if (!guest || !window_->isVisible()) return;
  if (QGuiApplication::focusWindow() == window_->windowHandle()) {
    take();
    return;
  }
  // A menu or box of ours closed and left the focus with no window, or the player took it: the
  // window takes it back, or the modal window that blocks it. A window manager passes on a focus
  // left with no window itself, once: taken meanwhile, the manager would put it back (weston does),
  // and the two would go on for seconds while the user's first keys are lost.
  const xcb_window_t focus = x11::x11InputFocus();
  if (x11::leftToNobody(focus) ? x11::managedByWindowManager(topLevel_) : !guest->holdsKeyboard()) return;
  const QWindow* modal = QGuiApplication::modalWindow();
  x11::focusNow(QtGuestModality::blockedByModal(window_) ? static_cast<xcb_window_t>(modal->winId()) : topLevel_);
}

void QtGuestKeyboard::takeSoon() {
  // Once the change under way is over: a closing menu hands the focus back before it has gone.
  takeSoon_.start();
}

void QtGuestKeyboard::take() {
  QWidget* place = place_();
  // An open menu keeps the keys; they come back when it closes.
  if (!place || !guest_() || QApplication::activePopupWidget()) return;
  if (QGuiApplication::focusWindow() != window_->windowHandle()) return;
  // A menu closed with Escape leaves the bar holding the keys, waiting for the next menu's letter.
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus->window() != window_ || qobject_cast<QMenuBar*>(focus)) place->setFocus(Qt::OtherFocusReason);
  // Moved into our focus window from the window itself only, where a window manager put it.
  const xcb_window_t now = x11::x11InputFocus();
  if (now != focusWindow_ && (x11::focusWithin(now, topLevel_) || !x11::managedByWindowManager(topLevel_))) {
    x11::focusNow(focusWindow_);
  }
}

bool QtGuestKeyboard::heldWindowOf(std::uint32_t xWindow) const {
  // Qt gives the keyboard to top-level windows only: one of its windows inside ours hears of the
  // focus only when it moves into or out of a player's window held below it.
  const QWidget* widget = QWidget::find(static_cast<WId>(xWindow));
  return widget && widget != window_ && widget->window() == window_;
}

bool QtGuestKeyboard::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      // Keys typed into our focus window are the window's own for Qt.
      auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
      if (key->event == focusWindow_) {
        key->event = topLevel_;
        key->child = XCB_NONE;
      }
      return false;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
      const bool in = (event->response_type & 0x7f) == XCB_FOCUS_IN;
      const auto* focus = reinterpret_cast<xcb_focus_in_event_t*>(event);
      if (focus->event == focusWindow_) {
        // A window manager gives the window itself the keyboard on every click into it, and the
        // window hands it straight back here. The player is not told of that: a toolkit told that
        // it lost the keyboard closes the popup the same click has just opened.
        if (x11::X11Guest* guest = guest_(); guest && !x11::focusPassesThrough(*focus, topLevel_) && !othersGrab(*focus)) {
          guest->setFocused(in);
        }
        return true;
      }
      if (heldWindowOf(focus->event)) {
        // The player's window inside it took the keyboard for itself (as a toolkit does when its
        // popup closes) or lost it. Qt would take this for a change of its active window, and end
        // up with none: its window's shortcuts and menu letters would die. The keyboard goes back.
        if (in) takeSoon();
        return true;
      }
      if (focus->event != topLevel_ || focus->detail == XCB_NOTIFY_DETAIL_POINTER) return false;
      // The focus moved between the window and our focus window in it: for Qt, the window kept it.
      // Back on the window itself (a window manager answering an activation late, Qt asking for it),
      // it goes on to our focus window again.
      if (in) takeSoon();
      return focus->detail == XCB_NOTIFY_DETAIL_INFERIOR;
    }
  }
  return false;
}

}  // namespace platform::qt
