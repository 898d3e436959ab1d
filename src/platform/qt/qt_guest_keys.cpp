#include "platform/qt/qt_guest_keys.h"

#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

#include "platform/qt/qt_guest_modality.h"

namespace platform::qt {
namespace {

// Keys that only change what the next key means. The lock keys are not among them: pressed alone,
// they do something.
bool isModifier(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
      return true;
    default:
      return false;
  }
}

}  // namespace

QtGuestKeys::QtGuestKeys(const QWidget* place, Send send) : place_(place), send_(std::move(send)) {}

void QtGuestKeys::offered(const QKeyEvent& key) {
  // Should the program take it, it never arrives as a press, and the waiting modifiers were its chord.
  if (!waiting_.empty() && !isModifier(key)) taken_ = true;
}

void QtGuestKeys::pressed(const QKeyEvent& key) {
  // Asked now, not remembered: the last box may have closed a moment ago.
  if (QtGuestModality::blockedByModal(place_->window())) return;
  const std::uint32_t keycode = key.nativeScanCode();
  const Key press{keycode, key.nativeModifiers(), static_cast<std::uint32_t>(key.timestamp())};
  if (isModifier(key)) {
    const bool known = held_.count(keycode) != 0 ||
                       std::any_of(waiting_.begin(), waiting_.end(), [&](const Key& k) { return k.keycode == keycode; });
    if (!known) waiting_.push_back(press);  // a repeat of a key held is not a press of its own
    return;
  }
  handOnWaiting();
  held_.insert(keycode);
  send_(true, press.keycode, press.state, press.time);
}

void QtGuestKeys::released(const QKeyEvent& key) {
  const std::uint32_t keycode = key.nativeScanCode();
  const auto waiting =
      std::find_if(waiting_.begin(), waiting_.end(), [&](const Key& k) { return k.keycode == keycode; });
  if (waiting != waiting_.end()) {
    const Key press = *waiting;
    waiting_.erase(waiting);
    // No key came between press and release: a tap of the modifier, which is the player's.
    if (!taken_) {
      send_(true, press.keycode, press.state, press.time);
      send_(false, keycode, key.nativeModifiers(), static_cast<std::uint32_t>(key.timestamp()));
    }
    if (waiting_.empty()) taken_ = false;
    return;
  }
  if (held_.erase(keycode) == 0) return;
  send_(false, keycode, key.nativeModifiers(), static_cast<std::uint32_t>(key.timestamp()));
}

void QtGuestKeys::keyboardLost() {
  // The modifiers held back were never the player's, and the keys still down are let go of (their
  // releases go to the menu or box).
  waiting_.clear();
  taken_ = false;
  for (const std::uint32_t keycode : held_) send_(false, keycode, 0, 0);
  held_.clear();
}

void QtGuestKeys::handOnWaiting() {
  for (const Key& press : waiting_) {
    held_.insert(press.keycode);
    send_(true, press.keycode, press.state, press.time);
  }
  waiting_.clear();
  taken_ = false;
}

}  // namespace platform::qt
