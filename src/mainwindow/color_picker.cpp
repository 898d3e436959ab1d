// The screen colour picker: after "getcolor" the 35 ms timer watches the left mouse button; the
// second tick that sees it sends the colour under the cursor as "fromcolorpicker".
#include <cstdio>
#include <cstdlib>

#include "common/error_log.h"
#include "mainwindow/frm_main.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace emblemora {

void frmMain::Timer1_Timer() {
  // A backend that cannot read the screen would fail on every tick: log it once and stop polling.
  bool ticked = logAndLeave(app_, "frmMain\\Timer1_Timer", [&] {
    platform::Screen& screen = app_.platform().screen();
    ptCursor = screen.cursorPosition();
    const std::string colour = GetScreenPixelColor(ptCursor.x, ptCursor.y, true);
    if (screen.asyncKeyState(platform::kVkLButton) != 0) {
      if (bolPickerArmed) {
        timer("Timer1").setEnabled(false);
        toFlash("fromcolorpicker", "0x" + colour);
      }
      bolPickerArmed = true;
    }
  });
  if (!ticked) timer("Timer1").setEnabled(false);
}

std::string frmMain::GetScreenPixelColor(std::int32_t x, std::int32_t y, bool swap) {
  const std::int32_t value = app_.platform().screen().pixel(x, y);
  // The value as decimal text of at least eight digits, then read back as the number it was.
  char text[16];
  std::snprintf(text, sizeof text, "%08d", static_cast<int>(value));
  if (!swap) return text;
  return ConvertBGRToRGB(static_cast<std::int32_t>(std::strtol(text, nullptr, 10)));
}

std::string frmMain::ConvertBGRToRGB(std::int32_t value) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(value));
  const std::string bgr = platform::right("000000" + std::string(hex), 6);
  return bgr.substr(4, 2) + bgr.substr(2, 2) + bgr.substr(0, 2);
}

}  // namespace emblemora
