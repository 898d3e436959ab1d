#include "platform/x11/linux_screen.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

#include <bit>
#include <cstdlib>
#include <memory>

namespace platform::x11 {
namespace {

constexpr std::int16_t kKeyDown = static_cast<std::int16_t>(0x8000);
constexpr std::int16_t kPressedSinceQuery = 1;
constexpr int kLeftButton = 1;

// A pixel outside the screen must not end the program through Xlib's default handler.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The 8-bit value of one colour channel of a TrueColor pixel, whatever the visual's masks.
std::uint32_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long value = (pixel & mask) >> shift;
  return bits >= 8 ? static_cast<std::uint32_t>(value >> (bits - 8))
                   : static_cast<std::uint32_t>(value * 255 / ((1UL << bits) - 1));
}

}  // namespace

// A connection of its own: the raw button events are read from its queue only.
struct LinuxScreen::Connection {
  Display* display = nullptr;
  Window root = 0;
  int inputOpcode = -1;  // the input extension's major opcode; -1 without it
  bool leftPressed = false;
  // Every click on the desktop is an event: the event loop takes them as they come, so that they do
  // not pile up while nobody asks.
  std::unique_ptr<QSocketNotifier> drain;

  ~Connection() {
    drain.reset();
    if (display) XCloseDisplay(display);
  }

  void listenToRawButtons() {
    int event = 0, error = 0, major = 2, minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &inputOpcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success) {
      inputOpcode = -1;
      return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(display, root, &mask, 1);
    XSync(display, False);
    if (QCoreApplication::instance()) {
      drain = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
      QObject::connect(drain.get(), &QSocketNotifier::activated, [this] { drainEvents(); });
    }
  }

  // Takes every queued event; remembers whether the left button went down meanwhile.
  void drainEvents() {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      XGenericEventCookie& cookie = event.xcookie;
      if (cookie.type != GenericEvent || cookie.extension != inputOpcode || !XGetEventData(display, &cookie)) continue;
      if (cookie.evtype == XI_RawButtonPress && static_cast<XIRawEvent*>(cookie.data)->detail == kLeftButton) {
        leftPressed = true;
      }
      XFreeEventData(display, &cookie);
    }
  }
};

LinuxScreen::LinuxScreen() = default;
LinuxScreen::~LinuxScreen() = default;

LinuxScreen::Connection* LinuxScreen::connection() {
  if (!tried_) {
    tried_ = true;
    const char* name = std::getenv("DISPLAY");
    if (name && *name) {
      if (Display* display = XOpenDisplay(nullptr)) {
        XSetErrorHandler(ignoreXError);
        connection_ = std::make_unique<Connection>();
        connection_->display = display;
        connection_->root = DefaultRootWindow(display);
        connection_->listenToRawButtons();
      }
    }
  }
  return connection_.get();
}

bool LinuxScreen::available() { return connection() != nullptr; }

ScreenPoint LinuxScreen::cursorPosition() {
  Connection* x = connection();
  if (!x) return {};
  Window rootReturn, child;
  int rootX = 0, rootY = 0, winX, winY;
  unsigned int mask;
  if (!XQueryPointer(x->display, x->root, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask)) return {};
  return {rootX, rootY};
}

std::int16_t LinuxScreen::asyncKeyState(int virtualKey) {
  Connection* x = connection();
  if (!x || virtualKey != kVkLButton) return 0;
  Window rootReturn, child;
  int rootX, rootY, winX, winY;
  unsigned int mask = 0;
  // The round trip first: every button event the server made before it is then in the queue.
  XQueryPointer(x->display, x->root, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask);
  x->drainEvents();
  std::int16_t state = (mask & Button1Mask) ? kKeyDown : 0;
  if (x->leftPressed) state |= kPressedSinceQuery;
  x->leftPressed = false;
  return state;
}

std::int32_t LinuxScreen::pixel(std::int32_t x, std::int32_t y) {
  Connection* c = connection();
  if (!c) return -1;
  XWindowAttributes root;
  if (!XGetWindowAttributes(c->display, c->root, &root)) return -1;
  if (x < 0 || y < 0 || x >= root.width || y >= root.height) return -1;
  XImage* image = XGetImage(c->display, c->root, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return -1;
  const unsigned long value = XGetPixel(image, 0, 0);
  const std::int32_t bgr = static_cast<std::int32_t>(channel(value, root.visual->red_mask) |
                                                     channel(value, root.visual->green_mask) << 8 |
                                                     channel(value, root.visual->blue_mask) << 16);
  XDestroyImage(image);
  return bgr;
}

}  // namespace platform::x11
