// A stand-in for a movie player's drawing window: opens a plain X window filled with one colour by the
// X server itself, announces it as the player protocol says ("Window<TAB>id") and stays until it is
// ended or its display goes away.
// Usage: colour_window RRGGBB
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: colour_window RRGGBB\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "colour_window: no X display\n");
    return 1;
  }
  const unsigned long rgb = std::strtoul(argv[1], nullptr, 16);
  // A 24-bit true-colour screen takes the RGB value as its pixel.
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 150, 0, 0, rgb);
  // Named by its colour, so a test can find it.
  const std::string name = std::string("colour ") + argv[1];
  XStoreName(display, window, name.c_str());
  XSync(display, False);
  std::printf("Window\t%lu\n", static_cast<unsigned long>(window));
  std::fflush(stdout);
  XEvent event;
  for (;;) XNextEvent(display, &event);  // ends with the display's connection
}
