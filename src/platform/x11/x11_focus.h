// The X keyboard focus, moved by a window of ours that holds another program's window. Works on
// Qt's own X connection.
#pragma once

#include <xcb/xcb.h>

namespace platform::qt {

// Whether the focus lies with no window: none, the pointer's root, or the root window itself.
bool leftToNobody(xcb_window_t focus);
// Gives `window` the keyboard focus at once.
void focusNow(xcb_window_t window);

}  // namespace platform::qt
