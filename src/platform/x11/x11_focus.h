// The X keyboard focus, moved by a window of ours that holds another program's window. Works on
// Qt's own X connection.
#pragma once

#include <xcb/xcb.h>

namespace platform::x11 {

// Whether the focus lies with no window: none, the pointer's root, or the root window itself.
bool leftToNobody(xcb_window_t focus);
// Whether the focus lies on `window` or on a window inside it.
bool focusWithin(xcb_window_t focus, xcb_window_t window);
// Gives `window` the keyboard focus at once.
void focusNow(xcb_window_t window);
// Whether a window manager manages `window` (a top-level): then the manager decides which top-level
// has the focus, and one that moves it there on its own may be set back.
bool managedByWindowManager(xcb_window_t window);

// An input-only window inside `topLevel`, out of sight, shown: it takes the keyboard for the window
// that holds another program's, and reports its keys and changes of focus.
xcb_window_t createFocusWindow(xcb_window_t topLevel);
void destroyFocusWindow(xcb_window_t window);
// Whether the focus left a focus window inside `window` only for `window` itself, which hands it back.
bool focusPassesThrough(const xcb_focus_in_event_t& focus, xcb_window_t window);
// Whether a focus window lost the focus to a grab of the keyboard, the focus itself not moving.
bool focusLostToGrab(const xcb_focus_in_event_t& focus);

}  // namespace platform::x11
