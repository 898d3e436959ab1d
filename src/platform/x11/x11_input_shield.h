// An input-only X window laid over all of a window's contents, so that the pointer's presses and
// moves over it reach none of the windows below it, a foreign one held inside included. It draws
// nothing: what lies below stays in sight.
#pragma once

#include <cstdint>

namespace platform::x11 {

class X11InputShield {
 public:
  // Covers `window` (an X window of ours) at once; nothing happens where Qt does not run on X11.
  explicit X11InputShield(std::uint32_t window);
  ~X11InputShield();
  X11InputShield(const X11InputShield&) = delete;
  X11InputShield& operator=(const X11InputShield&) = delete;

  // Back on top of the window's other children: a window taken in since then came up above it.
  void raise();

 private:
  std::uint32_t shield_ = 0;
};

}  // namespace platform::x11
