#include "platform/x11/x11_focus.h"

#include "platform/x11/x11_connection.h"

namespace platform::qt {

bool leftToNobody(xcb_window_t focus) {
  return focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == x11Root();
}

void focusNow(xcb_window_t window) {
  // Dated now: Qt would date it with the last event it saw, and the server ignores a request older
  // than a window manager's last change of focus.
  x11Quietly(xcb_set_input_focus_checked(x11Connection(), XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME));
  xcb_flush(x11Connection());
}

}  // namespace platform::qt
