// Other programs' top-level windows on a private X server, as the desktop facility lists them: a window
// that appears, is renamed, hidden or closed after an earlier look is seen as it is now, although the
// list is kept between looks.
#include "platform/x11/x11_windows.h"

#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace x11 = platform::x11;

namespace {

// Another program: its own connection and one window of a given caption and class.
class ForeignWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display (run under_xvfb)";
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
  }
  Window open(const std::string& caption, const std::string& windowClass) {
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 80, 60, 0, 0, 0);
    XClassHint hint{};
    std::string name = "foreign";
    hint.res_name = name.data();
    std::string className = windowClass;
    hint.res_class = className.data();
    XSetClassHint(display, window, &hint);
    XStoreName(display, window, caption.c_str());
    XMapWindow(display, window);
    XSync(display, False);
    return window;
  }
  // The window with this caption, as the facility lists it now; 0 when none.
  static x11::XWindowId listed(const std::string& caption) {
    for (x11::XWindowId window : x11::topLevelWindows()) {
      if (x11::windowName(window) == caption) return window;
    }
    return 0;
  }
  // Asks again until the condition holds: the server reports a change a moment after it is made.
  static bool eventually(const std::function<bool()>& condition) {
    for (int attempt = 0; attempt < 250; ++attempt) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  Display* display = nullptr;
};

}  // namespace

TEST_F(ForeignWindowTest, AWindowIsSeenAsItIsNow) {
  EXPECT_EQ(listed("Print to File"), 0u);  // an earlier look, before the window exists
  const Window window = open("Print to File", "Dialog1");
  ASSERT_TRUE(eventually([&] { return listed("Print to File") == window; }));
  EXPECT_EQ(x11::windowClass(window), "Dialog1");
  EXPECT_EQ(listed("Print to File"), window) << "a second look without a change";

  XStoreName(display, window, "Save Print Output As");
  XSync(display, False);
  EXPECT_TRUE(eventually([&] { return listed("Save Print Output As") == window && listed("Print to File") == 0; }));

  XUnmapWindow(display, window);
  XSync(display, False);
  EXPECT_TRUE(eventually([&] { return listed("Save Print Output As") == 0; })) << "a hidden window is not listed";
  XMapWindow(display, window);
  XSync(display, False);
  EXPECT_TRUE(eventually([&] { return listed("Save Print Output As") == window; }));

  XDestroyWindow(display, window);
  XSync(display, False);
  EXPECT_TRUE(eventually([&] { return listed("Save Print Output As") == 0; }));
}

TEST_F(ForeignWindowTest, TheTopmostOfTwoIsListedLast) {
  const Window lower = open("Stampa", "A");
  const Window upper = open("Stampa", "B");
  ASSERT_TRUE(eventually([&] {
    auto windows = x11::topLevelWindows();
    auto a = std::find(windows.begin(), windows.end(), lower), b = std::find(windows.begin(), windows.end(), upper);
    return a != windows.end() && b != windows.end() && a < b;
  }));
  XRaiseWindow(display, lower);
  XSync(display, False);
  EXPECT_TRUE(eventually([&] {
    auto windows = x11::topLevelWindows();
    auto a = std::find(windows.begin(), windows.end(), lower), b = std::find(windows.begin(), windows.end(), upper);
    return a != windows.end() && b != windows.end() && b < a;
  })) << "restacking is seen";
  EXPECT_TRUE(x11::childWindows(0).empty());
  XDestroyWindow(display, lower);
  XDestroyWindow(display, upper);
  XSync(display, False);
}
