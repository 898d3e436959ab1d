// The keyboard of a window that holds a player's window. X gives a key to the window under the
// pointer when the focus lies on one of its ancestors, so the host would never see keys typed over
// the player: the focus lies on a small window of ours beside the player's instead, whose keys Qt
// takes for its window's own. So Qt sees every key first (shortcuts, menu letters), and the movie's
// place, holding Qt's focus, hands what is left to the player. Qt never learns of that window:
// for Qt, its window simply keeps the focus. Whenever the window is activated, or a menu or box of
// the program closes over it, or the player takes the X focus for itself, the keyboard comes back to
// the player through that window; while a modal window of the program is up, it stays with that one.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>

class QWidget;

namespace platform::x11 {
class X11Guest;
}  // namespace platform::x11

namespace platform::qt {


class QtGuestKeyboard : public QObject, public QAbstractNativeEventFilter {
 public:
  // `window` is the top-level window; `place` names the widget holding the player's window that
  // takes the keys now, and `guest` that player window (or none).
  QtGuestKeyboard(QWidget* window, std::function<QWidget*()> place, std::function<x11::X11Guest*()> guest);
  ~QtGuestKeyboard() override;

  // The player window that takes the keys was announced or let go.
  void guestChanged();
  // Takes the keyboard back for the player if the window has it, or no window has it, now.
  void returnToGuest();

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void takeSoon();
  void take();
  void focusWindowChanged();
  // Whether the X window is one of Qt's inside the window (such as the movie's place), not the window.
  bool heldWindowOf(std::uint32_t xWindow) const;

  QWidget* window_;
  std::function<QWidget*()> place_;
  std::function<x11::X11Guest*()> guest_;
  std::uint32_t topLevel_ = 0, focusWindow_ = 0;
  QTimer takeSoon_;
};

}  // namespace platform::qt
