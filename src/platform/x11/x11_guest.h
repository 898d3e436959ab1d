// A window of another program (a movie player's) held inside one of ours, as XEmbed's embedder holds
// its client: taken from a window manager that manages it, reparented, sized and shown, and told of
// focus and handed keys by XEmbed's messages. Works on Qt's own X connection; nothing happens on
// another windowing system.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace platform::qt {

class X11Guest : public QObject {
 public:
  using WindowId = std::uint32_t;

  // Starts taking `guest` into `host` (both X windows); sizes are in the host's physical pixels.
  X11Guest(WindowId host, WindowId guest, int width, int height);
  // Lets the guest go: unmapped and back on the root window, where the host's end cannot destroy it.
  ~X11Guest() override;
  X11Guest(const X11Guest&) = delete;
  X11Guest& operator=(const X11Guest&) = delete;

  // Whether Qt runs on X11, the only place where a guest can be held.
  static bool available();
  // Whether a number can name an X window: X ids are 32-bit with the top three bits clear.
  static bool isWindowId(unsigned long long id) { return id != 0 && id <= 0x1FFFFFFFULL; }

  WindowId window() const { return guest_; }
  // Takes the window again, as if newly announced: the player may have moved it meanwhile.
  void claimAgain();
  // Places the guest to fill the host's new area. It is placed once for each change: a player that
  // then sets a size of its own keeps it, clipped by the host, instead of being fought without end.
  void resize(int width, int height);

  // XEmbed: whether the host's window is the active one, and whether the guest has the keyboard.
  void setActive(bool active);
  void setFocused(bool focused);
  // XEmbed: whether a modal window of the host is up, during which the guest takes no input.
  void setModal(bool modal);
  // Hands the guest one key event that the host did not use: X key code, modifier state, server time.
  void sendKey(bool press, std::uint32_t keycode, std::uint32_t state, std::uint32_t time);
  // Whether the X keyboard focus lies in the guest's window: a player took it for itself.
  bool holdsKeyboard() const;
  // The guest asked for the keyboard (XEmbed's focus request).
  void onFocusRequest(std::function<void()> handler) { focusRequested_ = std::move(handler); }

  // Called by the event filter for the X events of this guest.
  void windowEvent(int type, const void* event);
  void focusRequest();

 private:
  enum class State { Claiming, Withdrawing, Embedded, Gone };
  void claim();
  void claimSoon();
  void takeIn();
  void withdraw();
  void placeInHost();
  void redraw();
  void sendXEmbed(long message, long detail = 0, long data1 = 0, long data2 = 0);
  void tellModality();

  WindowId host_, guest_;
  int width_, height_;
  State state_ = State::Claiming;
  int claims_ = 0;  // a window manager and a player that keep taking the window back are not fought forever
  QTimer claimSoon_;  // one look after a burst of events
  bool active_ = false, focused_ = false, modal_ = false;
  bool toldModal_ = false;  // whether the guest was last told MODALITY_ON
  QTimer patience_;  // how long a window manager gets to let go of the window
  std::function<void()> focusRequested_;
};

}  // namespace platform::qt
