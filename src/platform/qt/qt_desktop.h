// Top-level windows on the desktop: this program's own windows first, then every other program's
// windows on the X display.
#pragma once

#include "platform/desktop.h"

class QWidget;

namespace platform::qt {

class QtDesktop : public Desktop {
 public:
  WindowHandle findWindow(const std::optional<std::string>& className,
                          const std::optional<std::string>& caption) override;
  WindowHandle findChildWindow(WindowHandle parent, WindowHandle after, const std::optional<std::string>& className,
                               const std::optional<std::string>& caption) override;
  std::string windowText(WindowHandle window) override;
  bool isIconic(WindowHandle window) override;
  void showWindow(WindowHandle window, int command) override;
  bool setForegroundWindow(WindowHandle window) override;
  // Only the close message (WM_CLOSE) means something to windows here; others answer 0.
  long sendMessage(WindowHandle window, unsigned message, long wParam, long lParam,
                   const std::string& text) override;

 private:
  static QWidget* ownWindow(WindowHandle window);
};

}  // namespace platform::qt
