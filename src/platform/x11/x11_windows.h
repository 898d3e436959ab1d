// Top-level windows of the X display, as the desktop facility needs them. Every operation is a no-op
// answering nothing when there is no display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::x11 {

using XWindowId = std::uint64_t;

// Client windows of all programs that are shown or minimised, in stacking order from the bottom.
std::vector<XWindowId> topLevelWindows();
// The topmost of them with this class and caption (either left out matches any), or 0.
XWindowId findTopLevel(const std::optional<std::string>& className, const std::optional<std::string>& caption);
std::vector<XWindowId> childWindows(XWindowId parent);
std::string windowName(XWindowId window);   // the caption, UTF-8
std::string windowClass(XWindowId window);  // the class part of WM_CLASS
bool isIconic(XWindowId window);
void restore(XWindowId window);   // maps it and asks the window manager to show it normally
void minimize(XWindowId window);
void hide(XWindowId window);
bool activate(XWindowId window);  // raises it and gives it the input focus
bool requestClose(XWindowId window);  // the window manager's close request

}  // namespace platform::x11
