/* Plays the part of a window manager that took a player's own request to show its window as a
 * top-level while the host was taking that window in: it marks the window as its own (WM_STATE
 * normal) and moves it to where the manager's frame would put it.
 * Usage: mark_as_managed WINDOW X Y */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: mark_as_managed WINDOW X Y (on an X display)\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "mark_as_managed: no X display\n");
    return 1;
  }
  const Window window = strtoul(argv[1], NULL, 0);
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  const long state[2] = {NormalState, None};
  XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace, (const unsigned char*)state, 2);
  XMoveWindow(display, window, atoi(argv[2]), atoi(argv[3]));
  /* Closed, not left to the exit: a build with the leak checker counts an open display as a leak. */
  XCloseDisplay(display);
  return 0;
}
