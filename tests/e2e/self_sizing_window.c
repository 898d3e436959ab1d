/* A player's drawing window that keeps its movie's size, as a plain Xlib program: it announces the
 * window as the player protocol says ("Window<TAB>id") and sets it back to its own size whenever
 * anyone (the host) resizes it, appending one line to the log file for each time it did.
 * Its colour and name ("sized RRGGBB") let a test find it and see where it lies.
 * Usage: self_sizing_window LOG_FILE WIDTHxHEIGHT RRGGBB */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  unsigned width = 0, height = 0;
  if (argc != 4 || sscanf(argv[2], "%ux%u", &width, &height) != 2 || width == 0 || height == 0) {
    fprintf(stderr, "usage: self_sizing_window LOG_FILE WIDTHxHEIGHT RRGGBB\n");
    return 2;
  }
  FILE* log = fopen(argv[1], "a");
  Display* display = XOpenDisplay(NULL);
  if (!log || !display) {
    fprintf(stderr, "self_sizing_window: no log file or no X display\n");
    return 1;
  }
  /* A 24-bit true-colour screen takes the RGB value as its pixel. */
  const unsigned long rgb = strtoul(argv[3], NULL, 16);
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, rgb);
  char name[32];
  snprintf(name, sizeof name, "sized %.6s", argv[3]);
  XStoreName(display, window, name);
  XSelectInput(display, window, StructureNotifyMask);
  XSync(display, False);
  printf("Window\t%lu\n", (unsigned long)window);
  fflush(stdout);

  for (;;) { /* ends with the display's connection */
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != ConfigureNotify) continue;
    if ((unsigned)event.xconfigure.width == width && (unsigned)event.xconfigure.height == height) continue;
    XResizeWindow(display, window, width, height);
    XFlush(display);
    fprintf(log, "resized back from %dx%d\n", event.xconfigure.width, event.xconfigure.height);
    fflush(log);
  }
}
