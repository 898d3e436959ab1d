// The keys the program did not use, handed on from the place that holds a player's window to that
// window, as XEmbed's embedder forwards them. The program sees every key first (its shortcuts, its
// menus' letters), so a chord it takes must reach the player neither in part nor as a lone modifier
// tap: a modifier's press is held back until the next key shows whose the chord is. Handed on with
// that key when the program leaves it, dropped with its release when the program took the key, and
// handed on as a tap when no key came between. Nothing is handed on while a modal window of the
// program is up, decided when each key arrives.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class QKeyEvent;
class QWidget;

namespace platform::qt {

class QtGuestKeys {
 public:
  // One key event for the player's window: press or release, X key code, modifier state, server time.
  using Send = std::function<void(bool press, std::uint32_t keycode, std::uint32_t state, std::uint32_t time)>;

  // For the keys that reach `place`, the widget holding the player's window.
  QtGuestKeys(const QWidget* place, Send send);

  // A key offered to the place before the program's shortcuts and menu letters look at it (Qt's
  // ShortcutOverride): the program may still take it.
  void offered(const QKeyEvent& key);
  // A key the program did not use.
  void pressed(const QKeyEvent& key);
  void released(const QKeyEvent& key);
  // A menu or box of the program took the keyboard.
  void keyboardLost();

 private:
  struct Key {
    std::uint32_t keycode, state, time;
  };
  void handOnWaiting();

  const QWidget* place_;
  Send send_;
  std::set<std::uint32_t> held_;  // handed on and not yet released: a release whose press was the program's stays here
  std::vector<Key> waiting_;      // modifier presses not handed on yet
  bool taken_ = false;            // the program took a key since the first of them
};

}  // namespace platform::qt
