// Top-level windows of other programs, found by class and caption and driven by messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

using WindowHandle = std::uint64_t;  // 0: no window

enum ShowWindowCommand : int { kSwHide = 0, kSwShowNormal = 1, kSwMinimize = 6, kSwRestore = 9 };

class Desktop {
 public:
  virtual ~Desktop() = default;
  // The first top-level window matching the class (when given) and the exact caption (when given).
  virtual WindowHandle findWindow(const std::optional<std::string>& className,
                                  const std::optional<std::string>& caption) = 0;
  // The next child of `parent` after `after` (0: the first) matching class and caption.
  virtual WindowHandle findChildWindow(WindowHandle parent, WindowHandle after,
                                       const std::optional<std::string>& className,
                                       const std::optional<std::string>& caption) = 0;
  virtual std::string windowText(WindowHandle window) = 0;
  virtual bool isIconic(WindowHandle window) = 0;
  virtual void showWindow(WindowHandle window, int command) = 0;
  virtual bool setForegroundWindow(WindowHandle window) = 0;
  // Sends a window message; `text` stands for a string parameter where the message takes one.
  virtual long sendMessage(WindowHandle window, unsigned message, long wParam, long lParam,
                           const std::string& text = "") = 0;
};

}  // namespace platform
