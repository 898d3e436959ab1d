// The screen facility on a private X server: windows of a known colour are read back as the picker
// sees them, and the pointer is moved and pressed as a user would (xdotool).
#include "platform/x11/linux_screen.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

namespace {

// A window of its own that fills part of the screen with one colour.
class LinuxScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display (run under_xvfb)";
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;  // placed exactly where asked
    window = XCreateWindow(display, DefaultRootWindow(display), 100, 100, 60, 40, 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(display, window);
    XSync(display, False);
  }
  void TearDown() override {
    if (!display) return;
    XDestroyWindow(display, window);
    XCloseDisplay(display);
  }
  // Paints the window 0xRRGGBB (the server's 24-bit TrueColor pixel).
  void paint(unsigned long rgb) {
    XSetWindowBackground(display, window, rgb);
    XClearWindow(display, window);
    XSync(display, False);
  }
  static void pointer(const std::string& xdotoolArguments) {
    ASSERT_EQ(std::system(("xdotool " + xdotoolArguments).c_str()), 0) << xdotoolArguments;
  }

  Display* display = nullptr;
  Window window = 0;
  platform::x11::LinuxScreen screen;
};

TEST_F(LinuxScreenTest, PixelsAreReadAsBlueGreenRed) {
  ASSERT_TRUE(screen.available());
  struct Case {
    unsigned long rgb;
    std::int32_t bgr;
  };
  for (const Case& c : {Case{0xFF0000, 0x0000FF}, Case{0x0000FF, 0xFF0000}, Case{0x00FF00, 0x00FF00},
                        Case{0x123456, 0x563412}, Case{0x000000, 0}, Case{0xFFFFFF, 0xFFFFFF}}) {
    paint(c.rgb);
    EXPECT_EQ(screen.pixel(110, 110), c.bgr) << std::hex << c.rgb;
    EXPECT_EQ(screen.pixel(159, 139), c.bgr) << std::hex << c.rgb;  // the window's last pixel
  }
  paint(0xFF0000);
  EXPECT_NE(screen.pixel(160, 110), 0x0000FF);  // just outside it
}

TEST_F(LinuxScreenTest, PixelsOffTheScreenCannotBeRead) {
  for (auto [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{1280, 0}, std::pair{0, 1024}}) {
    EXPECT_EQ(screen.pixel(x, y), -1) << x << "," << y;
  }
  EXPECT_NE(screen.pixel(1279, 1023), -1) << "the last pixel of the screen";
}

TEST_F(LinuxScreenTest, TheCursorIsWhereThePointerIs) {
  pointer("mousemove 321 123");
  EXPECT_EQ(screen.cursorPosition().x, 321);
  EXPECT_EQ(screen.cursorPosition().y, 123);
  pointer("mousemove 0 1023");
  EXPECT_EQ(screen.cursorPosition().x, 0);
  EXPECT_EQ(screen.cursorPosition().y, 1023);
}

// Bit 0x8000 while the left button is down, bit 1 once for a press since the previous query, so a
// short click between two queries is still seen once.
TEST_F(LinuxScreenTest, TheLeftButtonIsSeenDownAndPressedSinceTheLastQuery) {
  const std::int16_t down = static_cast<std::int16_t>(0x8000);
  pointer("mousemove 110 110");
  EXPECT_EQ(screen.asyncKeyState(platform::kVkLButton), 0);

  pointer("mousedown 1");
  EXPECT_EQ(screen.asyncKeyState(platform::kVkLButton), down | 1);
  EXPECT_EQ(screen.asyncKeyState(platform::kVkLButton), down);
  pointer("mouseup 1");
  EXPECT_EQ(screen.asyncKeyState(platform::kVkLButton), 0);

  pointer("click 1");
  EXPECT_EQ(screen.asyncKeyState(platform::kVkLButton), 1);
  EXPECT_EQ(screen.asyncKeyState(platform::kVkLButton), 0);

  pointer("click 3");  // the right button is not the left one
  EXPECT_EQ(screen.asyncKeyState(platform::kVkLButton), 0);
  pointer("click 1");
  EXPECT_EQ(screen.asyncKeyState(2), 0);  // only the left button is watched
}

// With an event loop the clicks are taken off the connection as they come; a press is still reported
// once, at the next query.
TEST_F(LinuxScreenTest, ClicksTakenByTheEventLoopAreStillReportedOnce) {
  int argc = 1;
  char name[] = "qt_x11_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  platform::x11::LinuxScreen looped;
  ASSERT_TRUE(looped.available());
  EXPECT_EQ(looped.asyncKeyState(platform::kVkLButton), 0);

  pointer("click --repeat 3 --delay 20 1");
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(looped.asyncKeyState(platform::kVkLButton), 1);
  EXPECT_EQ(looped.asyncKeyState(platform::kVkLButton), 0);
}

}  // namespace
