// The screen colour picker: the 35 ms poll, arming and picking with the left button, the colour text.
#include "main_window_fixture.h"

namespace {

class ColorPickerTest : public MainWindowTest {
 protected:
  // Every test starts with the cursor at (300, 200), so a colour painted there is what the picker
  // reads unless the test moves the cursor.
  void SetUp() override {
    start();
    screen().cursor = {300, 200};
  }
  platform::headless::HeadlessScreen& screen() { return platform().screen(); }
  // The picker counts as active exactly while Timer1 runs; the tests read nothing else to tell
  // whether it is polling.
  bool polling() { return main().timer("Timer1").enabled(); }
  // One tick is one Timer1 interval of 35 ms, so each call gives one timer firing; 350 ms
  // therefore gives the ten reads checked below.
  void tick() { ui().advance(35); }
};

TEST_F(ColorPickerTest, TimerIsIdleUntilTheEditorAsks) {
  EXPECT_EQ(main().timer("Timer1").interval(), 35);
  EXPECT_FALSE(polling());
  ui().advance(1000);
  EXPECT_TRUE(screen().pixelReads.empty());

  fire("GetColor");
  EXPECT_TRUE(polling());
  EXPECT_FALSE(main().bolPickerArmed);
  ui().advance(350);
  EXPECT_EQ(screen().pixelReads.size(), 10u) << "the pixel is read on every tick";
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(polling()) << "without a click it polls on";
}

// The first tick that sees the button only arms the picker, and the next tick that sees it sends.
// The pixel 0x00336699 holds red in its low byte, so red 0x99, green 0x66 and blue 0x33 give the
// reply "0x996633".
TEST_F(ColorPickerTest, SecondTickThatSeesTheButtonSendsTheColourUnderTheCursorThen) {
  screen().paint(300, 200, 0x0000FF);
  screen().paint(640, 480, 0x00336699);
  fire("getcolor");
  tick();
  screen().clickLeftButton();
  tick();
  EXPECT_TRUE(main().bolPickerArmed);
  EXPECT_TRUE(sent().empty()) << "the first click only arms";

  // The second click is made at another point, so the reply, the last pixel read and ptCursor all
  // show that the colour comes from where the cursor is on the sending tick.
  screen().cursor = {640, 480};
  screen().clickLeftButton();
  tick();
  EXPECT_EQ(sent(), Sent({{"fromcolorpicker", "0x996633"}}));
  EXPECT_EQ(screen().pixelReads.back().x, 640);
  EXPECT_EQ(main().ptCursor.y, 480);
  EXPECT_FALSE(polling());
  EXPECT_TRUE(main().bolPickerArmed) << "stays armed until the next request";
}

TEST_F(ColorPickerTest, PixelValuesBecomeRedGreenBlueHexText) {
  struct Case {
    std::int32_t bgr;
    const char* reply;
  };
  // Each pixel value keeps red in its lowest byte and blue in its third byte. For example,
  // 0x00010203 gives red 03, green 02 and blue 01, which makes "0x030201".
  const Case cases[] = {{255, "0xFF0000"},       {16711680, "0x0000FF"}, {0, "0x000000"},
                        {0xFFFFFF, "0xFFFFFF"}, {0x00010203, "0x030201"}, {0x0000FF00, "0x00FF00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // Only this case's reply may appear in sent(), so the calls left over from the previous case
    // are dropped first.
    editor().calls.clear();
    screen().paint(300, 200, c.bgr);
    fire("getcolor");
    // The button is held across two ticks (one arms, one picks) and released before the next case,
    // so each case starts with the button up.
    screen().pressLeftButton();
    tick();
    tick();
    screen().releaseLeftButton();
    EXPECT_EQ(sent(), Sent({{"fromcolorpicker", c.reply}}));
  }
}

TEST_F(ColorPickerTest, UnreadablePixelReadsAsWhite) {
  // Nothing is painted at (5000, 5000), and the reply there is white.
  screen().cursor = {5000, 5000};
  fire("getcolor");
  screen().pressLeftButton();
  tick();
  tick();
  EXPECT_EQ(sent(), Sent({{"fromcolorpicker", "0xFFFFFF"}}));
}

TEST_F(ColorPickerTest, HeldButtonPicksOnTheTickAfterArming) {
  screen().paint(300, 200, 255);
  fire("getcolor");
  screen().pressLeftButton();
  tick();
  EXPECT_TRUE(sent().empty());
  tick();
  EXPECT_EQ(sent(), Sent({{"fromcolorpicker", "0xFF0000"}}));
}

// A second request while the picker is polling drops the arming. The click after it only arms
// again, so a third click is needed before anything is sent.
TEST_F(ColorPickerTest, NewRequestWhilePollingDisarms) {
  fire("getcolor");
  screen().clickLeftButton();
  tick();
  ASSERT_TRUE(main().bolPickerArmed);
  fire("getcolor");
  EXPECT_FALSE(main().bolPickerArmed);
  screen().clickLeftButton();
  tick();
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(polling());
  screen().clickLeftButton();
  tick();
  EXPECT_EQ(sent().size(), 1u);
}

// A platform whose backend cannot read the screen.
class NoScreenPlatform : public platform::headless::HeadlessPlatform {
 public:
  // Every screen access fails with a VbError carrying vbCantCreateObject.
  platform::headless::HeadlessScreen& screen() override { throw platform::VbError(platform::vbCantCreateObject); }
};

// A second App runs on the screenless platform. The first timer firing fails, is logged once under
// frmMain\Timer1_Timer and turns the timer off, so 350 ms leave one entry rather than ten.
TEST_F(ColorPickerTest, BackendWithoutAScreenStopsThePollAfterOneLogEntry) {
  NoScreenPlatform bare;
  bare.system().programFolder = programFolder();
  emblemora::App other(bare);
  emblemora::frmMain& window = other.get<emblemora::frmMain>();
  window.show(false);
  // The request is fired on this window's own skwFlash movie, not on the fixture's window.
  dynamic_cast<platform::headless::HeadlessFlash&>(window.movie("skwFlash")).fire("getcolor", "");
  bare.ui().advance(350);
  EXPECT_FALSE(window.timer("Timer1").enabled());
  EXPECT_EQ(logEntries("frmMain\\Timer1_Timer"), 1);
}

TEST(PlatformScreen, PlatformWithoutAScreenAnswersError429) {
  struct Minimal : platform::headless::HeadlessPlatform {
    // Calling Platform::screen by its qualified name skips the headless override, so the test
    // reaches the base implementation.
    platform::Screen& baseScreen() { return Platform::screen(); }
  } minimal;
  try {
    minimal.baseScreen();
    FAIL() << "no error";
  } catch (const platform::VbError& error) {
    EXPECT_EQ(error.number(), 429);
  }
}

}  // namespace
