// A scripted screen: tests place the cursor, paint pixels and press the left mouse button; the
// screen records every pixel it was asked for.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "platform/screen.h"

namespace platform::headless {

class HeadlessScreen : public Screen {
 public:
  // The desktop's size in pixels; pixels outside it cannot be read.
  std::int32_t width = 1920, height = 1080;
  // The colour of every pixel not painted (0x00BBGGRR).
  std::int32_t background = 0xFFFFFF;
  ScreenPoint cursor;

  void paint(std::int32_t x, std::int32_t y, std::int32_t bgr) { pixels_[{x, y}] = bgr; }
  // The left button goes down and stays down until released.
  void pressLeftButton();
  void releaseLeftButton() { leftDown_ = false; }
  // A short click: down and up again before the next query sees it down.
  void clickLeftButton();

  std::vector<ScreenPoint> pixelReads;  // every pixel asked for, in order
  int keyQueries = 0;

  ScreenPoint cursorPosition() override { return cursor; }
  std::int16_t asyncKeyState(int virtualKey) override;
  std::int32_t pixel(std::int32_t x, std::int32_t y) override;

 private:
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> pixels_;
  bool leftDown_ = false;
  bool leftPressedSinceQuery_ = false;
};

}  // namespace platform::headless
