// The keyboard of a window that holds a player's window. X gives a key to the window under the
// pointer when the focus lies on one of its ancestors, so the host's shortcuts would never see keys
// typed over the player: the focus lies on this small window beside the player's instead. Qt sees
// every key first (shortcuts, mnemonics); what it does not use is handed to the player, as XEmbed
// forwards keys, and the player is told when it has the keyboard.
#pragma once

#include <QWindow>
#include <cstdint>
#include <functional>
#include <set>

namespace platform::qt {

class X11Guest;

class QtGuestKeyboard : public QWindow {
 public:
  // `guest` names the player window that takes the keys now, or none.
  QtGuestKeyboard(QWindow* topLevel, std::function<X11Guest*()> guest);

  // Whether it holds the keyboard.
  bool focused() const { return focused_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void forward(QKeyEvent* event, bool press);

  std::function<X11Guest*()> guest_;
  // The keys handed over and not yet released: a release whose press was the host's stays here.
  std::set<std::uint32_t> held_;
  bool focused_ = false;
};

}  // namespace platform::qt
