/*
 * Answers mouse-button and pixel queries from state the tests set: the left button's down state
 * plus a pressed-since-last-query flag, and a map of painted pixels over a uniform background.
 */
#include "platform/headless/headless_screen.h"

namespace platform::headless {

void HeadlessScreen::pressLeftButton() {
  leftDown_ = true;
  leftPressedSinceQuery_ = true;
}

void HeadlessScreen::clickLeftButton() {
  leftDown_ = false;
  leftPressedSinceQuery_ = true;
}

std::int16_t HeadlessScreen::asyncKeyState(int virtualKey) {
  ++keyQueries;
  // Keys other than the left button always read as up, but they still count in keyQueries and do
  // not clear the pressed flag.
  if (virtualKey != kVkLButton) return 0;
  // Bit 15 means down now and bit 0 means pressed since the last query. After clickLeftButton the
  // next query gets 1, then 0; after pressLeftButton it gets 0x8001, then 0x8000 until the button
  // is released.
  std::uint16_t state = (leftDown_ ? 0x8000 : 0) | (leftPressedSinceQuery_ ? 1 : 0);
  leftPressedSinceQuery_ = false;
  return static_cast<std::int16_t>(state);
}

std::int32_t HeadlessScreen::pixel(std::int32_t x, std::int32_t y) {
  pixelReads.push_back({x, y});
  // Reads outside the desktop give -1 and are still logged.
  if (x < 0 || y < 0 || x >= width || y >= height) return -1;
  auto painted = pixels_.find({x, y});
  return painted == pixels_.end() ? background : painted->second;
}

}  // namespace platform::headless
