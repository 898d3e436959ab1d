#include "platform/x11/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {
namespace {

constexpr long kIconicState = 3;  // WM_STATE value of a minimised window

// Foreign windows come and go under our feet: a request on a vanished window fails quietly.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// One connection for the run; nothing when DISPLAY names no display.
Display* display() {
  static Display* connection = [] {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return static_cast<Display*>(nullptr);
    XSetErrorHandler(ignoreXError);
    return XOpenDisplay(nullptr);
  }();
  return connection;
}

Atom atom(const char* name) { return XInternAtom(display(), name, False); }

// The raw data of a window property, or empty.
std::vector<unsigned char> property(Window window, Atom name, Atom type, int* format = nullptr) {
  Atom actualType;
  int actualFormat = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned char> out;
  if (XGetWindowProperty(display(), window, name, 0, 1 << 16, False, type, &actualType, &actualFormat, &count,
                         &remaining, &data) == Success &&
      data) {
    const std::size_t unit = actualFormat == 32 ? sizeof(long) : static_cast<std::size_t>(actualFormat / 8);
    out.assign(data, data + count * unit);
    if (format) *format = actualFormat;
  }
  if (data) XFree(data);
  return out;
}

long wmState(Window window) {
  int format = 0;
  auto data = property(window, atom("WM_STATE"), atom("WM_STATE"), &format);
  if (format != 32 || data.size() < sizeof(long)) return -1;
  long state;
  std::memcpy(&state, data.data(), sizeof(long));
  return state;
}

bool hasName(Window window) {
  return !property(window, atom("_NET_WM_NAME"), AnyPropertyType).empty() ||
         !property(window, XA_WM_NAME, AnyPropertyType).empty();
}

bool shownOrIconic(Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display(), window, &attributes)) return false;
  return attributes.map_state == IsViewable || wmState(window) == kIconicState;
}

std::vector<Window> children(Window parent) {
  Window root, parentOut, *list = nullptr;
  unsigned int count = 0;
  std::vector<Window> out;
  if (XQueryTree(display(), parent, &root, &parentOut, &list, &count) && list) out.assign(list, list + count);
  if (list) XFree(list);
  return out;
}

// The program's window inside a window manager's frame (or the window itself without a manager).
Window clientOf(Window window, int depth) {
  if (wmState(window) >= 0 || hasName(window)) return window;
  if (depth == 0) return 0;
  for (Window child : children(window)) {
    // Watched before it is read: a client reparented or renamed later is then reported.
    XSelectInput(display(), child, SubstructureNotifyMask | StructureNotifyMask | PropertyChangeMask);
    if (Window client = clientOf(child, depth - 1)) return client;
  }
  return 0;
}

void sendWmMessage(Window window, const char* type, long l0, long l1 = 0, long l2 = 0) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = atom(type);
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  XSendEvent(display(), DefaultRootWindow(display()), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
}

std::string liveWindowName(Window window);
std::string liveWindowClass(Window window);

// The top-level windows with their captions and classes, kept until the X server reports a change:
// asking the server afresh costs several round trips per window, and the print step asks 22 times
// every 10 ms. Every window the snapshot depends on is watched for the events that would change it.
struct Snapshot {
  struct Entry {
    XWindowId window;
    std::string name, windowClass;
  };
  bool valid = false;
  std::vector<Entry> windows;  // from the bottom of the stacking order

  const Entry* find(XWindowId window) const {
    for (const Entry& entry : windows) {
      if (entry.window == window) return &entry;
    }
    return nullptr;
  }
};

constexpr long kRootEvents = SubstructureNotifyMask;
constexpr long kWatchedEvents = SubstructureNotifyMask | StructureNotifyMask | PropertyChangeMask;

void watch(Window window, long events) { XSelectInput(display(), window, events); }

// Something from the server not yet looked at: queued by Xlib already, or waiting on the connection.
// One poll of the socket: XPending would flush and read on every look.
bool serverSentSomething() {
  if (XEventsQueued(display(), QueuedAlready) > 0) return true;
  pollfd connection{ConnectionNumber(display()), POLLIN, 0};
  return poll(&connection, 1, 0) > 0;
}

// Anything reported since the last look means the snapshot may be stale. Looks a few microseconds
// apart (the print step's searches of one tick) share one look at the connection.
bool changesReported() {
  static std::chrono::steady_clock::time_point lastLook;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastLook < std::chrono::milliseconds(2)) return false;
  lastLook = now;
  if (!serverSentSomething()) return false;
  bool changed = false;
  while (XEventsQueued(display(), QueuedAfterReading) > 0) {
    XEvent event;
    XNextEvent(display(), &event);
    changed = true;
  }
  return changed;
}

Snapshot& snapshot() {
  static Snapshot known;
  static const bool watchingRoot = (watch(DefaultRootWindow(display()), kRootEvents), XSync(display(), False), true);
  (void)watchingRoot;
  if (changesReported()) known.valid = false;
  if (known.valid) return known;
  known = Snapshot{};
  // Watched before they are read, so that a change during the reading is reported afterwards.
  for (Window frame : children(DefaultRootWindow(display()))) {
    watch(frame, kWatchedEvents);
    Window client = clientOf(frame, 2);
    if (!client) continue;
    if (client != frame) watch(client, kWatchedEvents);
    if (!shownOrIconic(client)) continue;
    known.windows.push_back({client, liveWindowName(client), liveWindowClass(client)});
  }
  // Events that came in with the replies wait in Xlib's queue, where the next look finds them.
  XEventsQueued(display(), QueuedAfterReading);
  known.valid = true;
  return known;
}

}  // namespace

std::vector<XWindowId> topLevelWindows() {
  std::vector<XWindowId> out;
  if (!display()) return out;
  for (const Snapshot::Entry& entry : snapshot().windows) out.push_back(entry.window);
  return out;
}

// In place, without copies: the print step looks many times per tick.
XWindowId findTopLevel(const std::optional<std::string>& className, const std::optional<std::string>& caption) {
  if (!display()) return 0;
  const std::vector<Snapshot::Entry>& windows = snapshot().windows;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if ((!className || it->windowClass == *className) && (!caption || it->name == *caption)) return it->window;
  }
  return 0;
}

std::vector<XWindowId> childWindows(XWindowId parent) {
  std::vector<XWindowId> out;
  if (!display() || parent == 0) return out;  // no window has no children: no need to ask the server
  for (Window child : children(parent)) out.push_back(child);
  return out;
}

std::string windowName(XWindowId window) {
  if (!display()) return "";
  if (const Snapshot::Entry* known = snapshot().find(window)) return known->name;
  return liveWindowName(window);
}

std::string windowClass(XWindowId window) {
  if (!display()) return "";
  if (const Snapshot::Entry* known = snapshot().find(window)) return known->windowClass;
  return liveWindowClass(window);
}

namespace {

std::string liveWindowName(Window window) {
  auto utf8 = property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
  if (!utf8.empty()) return std::string(utf8.begin(), utf8.end());
  auto legacy = property(window, XA_WM_NAME, XA_STRING);
  return std::string(legacy.begin(), legacy.end());
}

std::string liveWindowClass(Window window) {
  XClassHint hint{};
  if (!XGetClassHint(display(), window, &hint)) return "";
  std::string out = hint.res_class ? hint.res_class : "";
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return out;
}

}  // namespace

bool isIconic(XWindowId window) {
  if (!display()) return false;
  if (wmState(window) == kIconicState) return true;
  int format = 0;
  auto states = property(window, atom("_NET_WM_STATE"), XA_ATOM, &format);
  const Atom hidden = atom("_NET_WM_STATE_HIDDEN");
  for (std::size_t i = 0; format == 32 && i + sizeof(long) <= states.size(); i += sizeof(long)) {
    long value;
    std::memcpy(&value, states.data() + i, sizeof(long));
    if (static_cast<Atom>(value) == hidden) return true;
  }
  return false;
}

void restore(XWindowId window) {
  if (!display()) return;
  XMapRaised(display(), window);
  sendWmMessage(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);  // a manager de-iconifies on activation
  XSync(display(), False);
}

void minimize(XWindowId window) {
  if (!display()) return;
  XIconifyWindow(display(), window, DefaultScreen(display()));
  XSync(display(), False);
}

void hide(XWindowId window) {
  if (!display()) return;
  XWithdrawWindow(display(), window, DefaultScreen(display()));
  XSync(display(), False);
}

bool activate(XWindowId window) {
  if (!display()) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display(), window, &attributes)) return false;
  sendWmMessage(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
  XRaiseWindow(display(), window);
  if (attributes.map_state == IsViewable) XSetInputFocus(display(), window, RevertToParent, CurrentTime);
  XSync(display(), False);
  return true;
}

bool requestClose(XWindowId window) {
  if (!display()) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = atom("WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display(), window, False, NoEventMask, &event) != 0;
  XSync(display(), False);
  return sent;
}

}  // namespace platform::x11
