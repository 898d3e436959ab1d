#include "platform/qt/qt_guest_keyboard.h"

#include <QKeyEvent>

#include "platform/qt/x11_guest.h"

namespace platform::qt {

QtGuestKeyboard::QtGuestKeyboard(QWindow* topLevel, std::function<X11Guest*()> guest)
    : QWindow(topLevel), guest_(std::move(guest)) {
  setObjectName(QStringLiteral("guestKeyboard"));
  // Out of sight and out of the pointer's way; it must be shown to take the keyboard.
  setGeometry(-1, -1, 1, 1);
  show();
}

void QtGuestKeyboard::forward(QKeyEvent* event, bool press) {
  const std::uint32_t keycode = event->nativeScanCode();
  if (press) {
    held_.insert(keycode);
  } else if (held_.erase(keycode) == 0) {
    return;
  }
  if (X11Guest* guest = guest_()) {
    guest->sendKey(press, keycode, event->nativeModifiers(), static_cast<std::uint32_t>(event->timestamp()));
  }
}

void QtGuestKeyboard::keyPressEvent(QKeyEvent* event) { forward(event, true); }

void QtGuestKeyboard::keyReleaseEvent(QKeyEvent* event) { forward(event, false); }

void QtGuestKeyboard::focusInEvent(QFocusEvent*) {
  focused_ = true;
  if (X11Guest* guest = guest_()) guest->setFocused(true);
}

void QtGuestKeyboard::focusOutEvent(QFocusEvent*) {
  focused_ = false;
  // Keys still down when a menu or box takes the keyboard are let go of: their releases go there.
  X11Guest* guest = guest_();
  for (std::uint32_t keycode : held_) {
    if (guest) guest->sendKey(false, keycode, 0, 0);
  }
  held_.clear();
  if (guest) guest->setFocused(false);
}

}  // namespace platform::qt
