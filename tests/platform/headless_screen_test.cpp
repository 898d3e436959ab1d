// The scripted screen: the left button's two state bits and the pixels it hands out.
#include <gtest/gtest.h>

#include "platform/headless/headless_screen.h"

using platform::headless::HeadlessScreen;

TEST(HeadlessScreen, ButtonStateHasADownBitAndAPressedSinceLastQueryBit) {
  HeadlessScreen screen;
  EXPECT_EQ(screen.asyncKeyState(platform::kVkLButton), 0);
  screen.clickLeftButton();
  EXPECT_EQ(screen.asyncKeyState(platform::kVkLButton), 1) << "a click between two queries";
  EXPECT_EQ(screen.asyncKeyState(platform::kVkLButton), 0) << "the query cleared it";
  screen.pressLeftButton();
  EXPECT_EQ(static_cast<std::uint16_t>(screen.asyncKeyState(platform::kVkLButton)), 0x8001);
  EXPECT_EQ(static_cast<std::uint16_t>(screen.asyncKeyState(platform::kVkLButton)), 0x8000);
  EXPECT_EQ(screen.asyncKeyState(2), 0) << "other keys are never down";
  screen.releaseLeftButton();
  EXPECT_EQ(screen.asyncKeyState(platform::kVkLButton), 0);
  EXPECT_EQ(screen.keyQueries, 7);
}

TEST(HeadlessScreen, PixelsArePaintedOrBackgroundAndUnreadableOffTheScreen) {
  HeadlessScreen screen;
  screen.background = 0x123456;
  screen.paint(10, 20, 0xFF);
  EXPECT_EQ(screen.pixel(10, 20), 0xFF);
  EXPECT_EQ(screen.pixel(11, 20), 0x123456);
  EXPECT_EQ(screen.pixel(-1, 0), -1);
  EXPECT_EQ(screen.pixel(1920, 5), -1);
  ASSERT_EQ(screen.pixelReads.size(), 4u);
  EXPECT_EQ(screen.pixelReads[0].y, 20);
}
