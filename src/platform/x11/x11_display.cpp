#include "platform/x11/x11_display.h"

#include <QGuiApplication>

// After Qt's headers: Xlib's macros (Bool, Status) would break them.
#include <X11/Xlib.h>

namespace platform::x11 {

std::string x11DisplayName() {
  if (!qGuiApp) return "";
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 ? x11->display() : nullptr;
  return display ? DisplayString(display) : "";
}

}  // namespace platform::x11
