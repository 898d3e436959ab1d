#include "platform/x11/x11_input_shield.h"

#include "platform/x11/x11_connection.h"

namespace platform::x11 {

X11InputShield::X11InputShield(std::uint32_t window) {
  xcb_connection_t* c = x11Connection();
  if (!c) return;
  shield_ = xcb_generate_id(c);
  // As large as X allows: the window clips it to its own size, whatever that becomes. A new child
  // comes up above its siblings.
  constexpr std::uint16_t kLargest = 0x7fff;
  x11Quietly(xcb_create_window_checked(c, 0, shield_, window, 0, 0, kLargest, kLargest, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                                       XCB_COPY_FROM_PARENT, 0, nullptr));
  x11Quietly(xcb_map_window_checked(c, shield_));
  xcb_flush(c);
}

X11InputShield::~X11InputShield() {
  xcb_connection_t* c = x11Connection();
  if (!c || !shield_) return;
  x11Quietly(xcb_destroy_window_checked(c, shield_));
  xcb_flush(c);
}

void X11InputShield::raise() {
  xcb_connection_t* c = x11Connection();
  if (!c || !shield_) return;
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  x11Quietly(xcb_configure_window_checked(c, shield_, XCB_CONFIG_WINDOW_STACK_MODE, &above));
  xcb_flush(c);
}

}  // namespace platform::x11
