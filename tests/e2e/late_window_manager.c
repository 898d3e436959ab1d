/* Plays a window manager that gets to a request to show a window late: it holds each request until
 * another client has moved the window elsewhere (a host taking it in), or for HOLD_MS at most, and
 * then frames the window wherever it lies by then, as real managers do with a request they pick up
 * late. A framed window that its client or another one withdraws (hidden, or a synthetic unmap
 * notice, as ICCCM asks) is let go: back on the root window, unmarked, its frame destroyed.
 * It prints "framed WINDOW from PARENT" (the window's parent when it was framed: "root" for the
 * root window) and "released WINDOW", one line each, as it happens.
 * Usage: late_window_manager HOLD_MS (on an X display) */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <time.h>

#define MOST_WINDOWS 64

struct Held {
  Window window;
  long long due_ms;
};
struct Framed {
  Window window, frame;
};

static struct Held held[MOST_WINDOWS];
static int held_count;
static struct Framed framed[MOST_WINDOWS];
static int framed_count;
static Atom wm_state;

/* Windows vanish while they are handled: their errors are no fault of the manager. */
static int ignore_errors(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

static long long now_ms(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

static Window parent_of(Display* display, Window window) {
  Window root, parent, *children = NULL;
  unsigned int count;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return None;
  if (children) XFree(children);
  return parent;
}

static void frame_window(Display* display, Window window) {
  const Window parent = parent_of(display, window);
  if (parent == None || framed_count == MOST_WINDOWS) return;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return;
  const Window frame = XCreateSimpleWindow(display, root, 40, 40, attributes.width, attributes.height + 20, 0, 0,
                                           0x808080);
  XSelectInput(display, frame, SubstructureNotifyMask | SubstructureRedirectMask);
  XReparentWindow(display, window, frame, 0, 20);
  const long state[2] = {NormalState, None};
  XChangeProperty(display, window, wm_state, wm_state, 32, PropModeReplace, (const unsigned char*)state, 2);
  XMapWindow(display, window);
  XMapWindow(display, frame);
  XSync(display, False);
  framed[framed_count++] = (struct Framed){window, frame};
  if (parent == root) {
    printf("framed 0x%lx from root\n", window);
  } else {
    printf("framed 0x%lx from 0x%lx\n", window, parent);
  }
  fflush(stdout);
}

static void release_window(Display* display, Window window) {
  for (int i = 0; i < framed_count; ++i) {
    if (framed[i].window != window) continue;
    XReparentWindow(display, window, DefaultRootWindow(display), 0, 0);
    XDeleteProperty(display, window, wm_state);
    XDestroyWindow(display, framed[i].frame);
    XSync(display, False);
    framed[i] = framed[--framed_count];
    printf("released 0x%lx\n", window);
    fflush(stdout);
    return;
  }
}

static void hold(Window window, int hold_ms) {
  if (held_count < MOST_WINDOWS) held[held_count++] = (struct Held){window, now_ms() + hold_ms};
}

/* Frames the held windows that are due, or all those another client moved meanwhile (`moved`). */
static void frame_due(Display* display, Window moved) {
  for (int i = 0; i < held_count;) {
    if (held[i].window == moved || held[i].due_ms <= now_ms()) {
      const Window window = held[i].window;
      held[i] = held[--held_count];
      frame_window(display, window);
    } else {
      ++i;
    }
  }
}

static void handle(Display* display, const XEvent* event, int hold_ms) {
  const Window root = DefaultRootWindow(display);
  switch (event->type) {
    case MapRequest:
      hold(event->xmaprequest.window, hold_ms);
      break;
    case ConfigureRequest: {
      XWindowChanges changes = {event->xconfigurerequest.x,          event->xconfigurerequest.y,
                                event->xconfigurerequest.width,      event->xconfigurerequest.height,
                                event->xconfigurerequest.border_width, event->xconfigurerequest.above,
                                event->xconfigurerequest.detail};
      XConfigureWindow(display, event->xconfigurerequest.window, event->xconfigurerequest.value_mask, &changes);
      break;
    }
    case ReparentNotify:
      /* A window waiting for its turn was moved by another client: the held request comes now. */
      if (event->xreparent.event == root && event->xreparent.parent != root) frame_due(display, event->xreparent.window);
      break;
    case UnmapNotify:
      /* Hidden inside its frame, or the synthetic notice of a withdrawal. */
      if (event->xunmap.event != root || event->xany.send_event) release_window(display, event->xunmap.window);
      break;
  }
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: late_window_manager HOLD_MS (on an X display)\n");
    return 2;
  }
  const int hold_ms = atoi(argv[1]);
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "late_window_manager: no X display\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors);
  wm_state = XInternAtom(display, "WM_STATE", False);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(display, False);
  printf("managing\n");
  fflush(stdout);
  const int connection = ConnectionNumber(display);
  for (;;) {  /* ends with the display's connection, or a signal */
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      handle(display, &event, hold_ms);
    }
    frame_due(display, None);
    XFlush(display);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(connection, &readable);
    struct timeval tick = {0, 20000};
    /* A closed connection is readable: the next XPending ends the program through Xlib. */
    if (select(connection + 1, &readable, NULL, NULL, held_count ? &tick : NULL) < 0) return 1;
  }
}
