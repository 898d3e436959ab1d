// The X display the program's windows are on, for a program it starts that must show its window there.
#pragma once

#include <string>

namespace platform::x11 {

// The name of Qt's own X connection's display, as DISPLAY names one; "" where Qt does not run on X11.
std::string x11DisplayName();

}  // namespace platform::x11
