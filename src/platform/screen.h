// The screen as the colour picker reads it: the cursor, the left mouse button and single pixels.
#pragma once

#include <cstdint>

namespace platform {

struct ScreenPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The virtual key of the left mouse button.
inline constexpr int kVkLButton = 1;

class Screen {
 public:
  virtual ~Screen() = default;
  // The cursor position in screen pixels (origin at the top left of the whole desktop).
  virtual ScreenPoint cursorPosition() = 0;
  // The key's state as GetAsyncKeyState gives it: bit 0x8000 while it is down, bit 1 when it was
  // pressed since the previous query (which this query clears); 0 when neither.
  virtual std::int16_t asyncKeyState(int virtualKey) = 0;
  // The colour of one screen pixel as 0x00BBGGRR; -1 when it cannot be read (off the screen).
  virtual std::int32_t pixel(std::int32_t x, std::int32_t y) = 0;
};

}  // namespace platform
