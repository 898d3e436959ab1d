// Qt's own connection to the X server, for the few requests Qt has no call for (another program's
// window held in ours, the keyboard focus). Only the X11 parts of the Qt backend include this.
#pragma once

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform::x11 {

// None where Qt does not run on X11.
inline xcb_connection_t* x11Connection() {
  if (!qGuiApp) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// A reply of the X server, freed with it.
template <typename T>
struct X11Reply : std::unique_ptr<T, decltype(&std::free)> {
  explicit X11Reply(T* reply) : std::unique_ptr<T, decltype(&std::free)>(reply, &std::free) {}
};

inline xcb_window_t x11Root() { return xcb_setup_roots_iterator(xcb_get_setup(x11Connection())).data->root; }

// The window that has the keyboard focus (or XCB_NONE, or XCB_INPUT_FOCUS_POINTER_ROOT).
inline xcb_window_t x11InputFocus() {
  xcb_connection_t* c = x11Connection();
  const X11Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  return focus ? focus->focus : XCB_NONE;
}

// The atom of a name, made when the server does not know it yet (XCB_ATOM_NONE on failure).
inline xcb_atom_t x11Atom(const char* name) {
  xcb_connection_t* c = x11Connection();
  const X11Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// A request on a window that may have gone meanwhile: its error is dropped instead of reaching Qt's
// error log. Takes the cookie of the request's _checked form.
inline void x11Quietly(xcb_void_cookie_t cookie) { xcb_discard_reply(x11Connection(), cookie.sequence); }

}  // namespace platform::x11
