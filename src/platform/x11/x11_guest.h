// A window of another program (a movie player's) held inside one of ours, as XEmbed's embedder holds
// its client: taken from a window manager that manages it, reparented, sized and shown, and told of
// focus and handed keys by XEmbed's messages. Its own requests to move, resize or show itself come to
// the holder, which answers them as a window manager would: it fills the holder's area. Works on Qt's
// own X connection; nothing happens on another windowing system.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform::x11 {

class X11FrameSync;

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
  // Whether `host` may take `window` in: not a window of this program's own making, a root window, or
  // one that holds the host (an ancestor), which taken in would vanish from the screen with all it holds.
  static bool mayHold(WindowId host, WindowId window);

  WindowId window() const { return guest_; }
  // Takes the window again, as if newly announced: the player may have moved it meanwhile.
  void claimAgain();
  // Places the guest to fill the host's new area.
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

  // Called by the event filter for the X events of this guest, and for the requests of the windows
  // inside its host (XCB_CONFIGURE_REQUEST, XCB_MAP_REQUEST).
  void windowEvent(int type, const void* event);
  void hostRequest(int type, const void* request);
  void focusRequest();

 private:
  enum class State { Claiming, AwaitingManager, Withdrawing, Embedded, Gone };
  void claim();
  void claimSoon();
  void takeIn();
  void awaitManager();
  void withdraw();
  void placeInHost();
  void redraw();
  void fillHost();
  void redirectHost(bool redirect);
  void answerConfigureRequest();
  void tellGeometry();
  void sendXEmbed(long message, long detail = 0, long data1 = 0, long data2 = 0);
  void tellModality();
  void tellFocus();
  bool speaksXEmbed() const;
  static bool sameClient(std::uint32_t one, std::uint32_t other);

  WindowId host_, guest_;
  int width_, height_;
  State state_ = State::Claiming;
  int claims_ = 0;  // a window manager and a player that keep taking the window back are not fought forever
  QTimer claimSoon_;  // one look after a burst of events
  bool active_ = false, focused_ = false, modal_ = false;
  bool toldModal_ = false;  // whether the guest was last told MODALITY_ON
  QTimer patience_;  // how long a window manager gets to show the window, or to let go of it
  std::optional<std::uint32_t> hostEvents_;  // the events Qt chose on the host, to which ours are added
  int answers_ = 0;  // the guest's requests answered since the area last changed
  std::unique_ptr<X11FrameSync> frameSync_;
  std::function<void()> focusRequested_;
};

}  // namespace platform::x11
