// A stand-in for a movie player's drawing window: opens a plain X window filled with one colour by the
// X server itself, announces it as the player protocol says ("Window<TAB>id") and stays until it is
// ended or its display goes away. It speaks XEmbed as a client: it reads the host's messages and the
// keys the host hands it, and asks for the keyboard when it is clicked.
// Usage: colour_window [--mapped | --map-after] [--log FILE] RRGGBB
//   --mapped    shows the window as a top-level of its own (and lets a window manager frame it) before
//               announcing it, as a player that shows its window first does
//   --map-after shows it as a top-level right after announcing it, while the host takes it
//   --log FILE  appends a line for each key ("press a shift", "release Control_L") and XEmbed message
//               ("xembed focus-in") that reaches the window
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kXEmbedNames[] = {"embedded-notify", "window-activate", "window-deactivate", "request-focus",
                                    "focus-in",        "focus-out"};

FILE* logFile = nullptr;

void logLine(const std::string& line) {
  if (!logFile) return;
  std::fprintf(logFile, "%s\n", line.c_str());
  std::fflush(logFile);
}

void logKey(XKeyEvent& key) {
  const KeySym sym = XLookupKeysym(&key, 0);
  const char* name = sym == NoSymbol ? nullptr : XKeysymToString(sym);
  std::string line = key.type == KeyPress ? "press " : "release ";
  line += name ? name : "?";
  if (key.state & ShiftMask) line += " shift";
  if (key.state & ControlMask) line += " ctrl";
  if (key.state & Mod1Mask) line += " alt";
  logLine(line);
}

// Waits until the window is shown on the screen (by a window manager, when one runs).
void waitUntilViewable(Display* display, Window window) {
  for (;;) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) return;
    XEvent event;
    XWindowEvent(display, window, StructureNotifyMask, &event);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool mapped = false, mapAfter = false;
  const char* colour = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mapped") == 0) {
      mapped = true;
    } else if (std::strcmp(argv[i], "--map-after") == 0) {
      mapAfter = true;
    } else if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
      logFile = std::fopen(argv[++i], "a");
    } else {
      colour = argv[i];
    }
  }
  if (!colour) {
    std::fprintf(stderr, "usage: colour_window [--mapped | --map-after] [--log FILE] RRGGBB\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "colour_window: no X display\n");
    return 1;
  }
  const unsigned long rgb = std::strtoul(colour, nullptr, 16);
  // A 24-bit true-colour screen takes the RGB value as its pixel.
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 150, 0, 0, rgb);
  // Named by its colour, so a test can find it.
  const std::string name = std::string("colour ") + colour;
  XStoreName(display, window, name.c_str());
  XSelectInput(display, window, KeyPressMask | KeyReleaseMask | ButtonPressMask | StructureNotifyMask);
  // XEmbed's client information: protocol version 0, to be shown.
  const Atom xembed = XInternAtom(display, "_XEMBED", False);
  const Atom xembedInfo = XInternAtom(display, "_XEMBED_INFO", False);
  const long info[2] = {0, 1};
  XChangeProperty(display, window, xembedInfo, xembedInfo, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
  if (mapped) {
    XMapWindow(display, window);
    waitUntilViewable(display, window);
  }
  XSync(display, False);
  std::printf("Window\t%lu\n", static_cast<unsigned long>(window));
  std::fflush(stdout);
  if (mapAfter) {
    XMapWindow(display, window);
    XFlush(display);
  }

  Window embedder = None;
  for (;;) {  // ends with the display's connection
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == KeyPress || event.type == KeyRelease) {
      logKey(event.xkey);
    } else if (event.type == ClientMessage && event.xclient.message_type == xembed) {
      const long message = event.xclient.data.l[1];
      if (message == 0) embedder = static_cast<Window>(event.xclient.data.l[3]);
      logLine(std::string("xembed ") + (message >= 0 && message <= 5 ? kXEmbedNames[message] : "other"));
    } else if (event.type == ButtonPress && embedder != None) {
      // A click asks the embedder for the keyboard, as an XEmbed client does.
      XEvent request{};
      request.xclient.type = ClientMessage;
      request.xclient.window = embedder;
      request.xclient.message_type = xembed;
      request.xclient.format = 32;
      request.xclient.data.l[0] = static_cast<long>(event.xbutton.time);
      request.xclient.data.l[1] = 3;  // XEMBED_REQUEST_FOCUS
      XSendEvent(display, embedder, False, NoEventMask, &request);
      XFlush(display);
    }
  }
}
