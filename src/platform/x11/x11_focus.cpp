#include "platform/x11/x11_focus.h"

#include <cstdint>

#include "platform/x11/x11_connection.h"

namespace platform::x11 {

bool leftToNobody(xcb_window_t focus) {
  return focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == x11Root();
}

bool focusWithin(xcb_window_t focus, xcb_window_t window) {
  xcb_connection_t* c = x11Connection();
  // A player may give the focus to a window deep inside its own.
  for (int depth = 0; depth < 8 && !leftToNobody(focus); ++depth) {
    if (focus == window) return true;
    const X11Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, focus), nullptr));
    if (!tree) return false;
    focus = tree->parent;
  }
  return false;
}

bool managedByWindowManager(xcb_window_t window) {
  xcb_connection_t* c = x11Connection();
  static const xcb_atom_t wmState = x11Atom("WM_STATE");
  const X11Reply<xcb_get_property_reply_t> state(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, wmState, wmState, 0, 1), nullptr));
  return state && state->type != XCB_NONE;
}

void focusNow(xcb_window_t window) {
  // Dated now: Qt would date it with the last event it saw, and the server ignores a request older
  // than a window manager's last change of focus.
  x11Quietly(xcb_set_input_focus_checked(x11Connection(), XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME));
  xcb_flush(x11Connection());
}

xcb_window_t createFocusWindow(xcb_window_t topLevel) {
  xcb_connection_t* c = x11Connection();
  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_FOCUS_CHANGE;
  // Out of sight and out of the pointer's way; it must be shown to take the keyboard.
  xcb_create_window(c, 0, window, topLevel, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                    XCB_CW_EVENT_MASK, &events);
  xcb_map_window(c, window);
  xcb_flush(c);
  return window;
}

void destroyFocusWindow(xcb_window_t window) { x11Quietly(xcb_destroy_window_checked(x11Connection(), window)); }

bool focusPassesThrough(const xcb_focus_in_event_t& focus, xcb_window_t window) {
  return (focus.response_type & 0x7f) == XCB_FOCUS_OUT && focus.mode == XCB_NOTIFY_MODE_NORMAL &&
         focus.detail == XCB_NOTIFY_DETAIL_ANCESTOR && x11InputFocus() == window;
}

bool focusLostToGrab(const xcb_focus_in_event_t& focus) {
  return (focus.response_type & 0x7f) == XCB_FOCUS_OUT && focus.mode == XCB_NOTIFY_MODE_GRAB;
}

}  // namespace platform::x11
