// The X keyboard focus, moved by a window of ours that holds another program's window. Works on
// Qt's own X connection.
#pragma once

#include <xcb/xcb.h>

namespace platform::qt {

// Whether the focus lies with no window: none, the pointer's root, or the root window itself.
bool leftToNobody(xcb_window_t focus);
// Whether the focus lies on `window` or on a window inside it.
bool focusWithin(xcb_window_t focus, xcb_window_t window);
// Gives `window` the keyboard focus at once.
void focusNow(xcb_window_t window);
// Whether a window manager manages `window` (a top-level): then the manager decides which top-level
// has the focus, and one that moves it there on its own may be set back.
bool managedByWindowManager(xcb_window_t window);

}  // namespace platform::qt
