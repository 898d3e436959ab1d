// The X display's screen as the colour picker reads it: the pointer, the left button and root-window
// pixels. Short clicks between two queries are caught from the X input extension's raw button events.
#pragma once

#include <memory>

#include "platform/screen.h"

namespace platform::x11 {

class LinuxScreen : public Screen {
 public:
  LinuxScreen();
  ~LinuxScreen() override;

  // Whether an X display is there to read (DISPLAY names one that answers).
  bool available();

  ScreenPoint cursorPosition() override;
  std::int16_t asyncKeyState(int virtualKey) override;
  std::int32_t pixel(std::int32_t x, std::int32_t y) override;

 private:
  struct Connection;
  Connection* connection();
  std::unique_ptr<Connection> connection_;
  bool tried_ = false;
};

}  // namespace platform::x11
