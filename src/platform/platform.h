// The outside world as the system sees it: one object that hands out each facility.
#pragma once

#include "platform/desktop.h"
#include "platform/errors.h"
#include "platform/file_dialog.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/system_info.h"
#include "platform/ui.h"

namespace platform {

class Platform {
 public:
  virtual ~Platform() = default;
  virtual Ui& ui() = 0;
  virtual FileDialogs& fileDialogs() = 0;
  virtual Desktop& desktop() = 0;
  virtual SystemInfo& system() = 0;
  virtual Shell& shell() = 0;
  // Backends without a screen reader answer error 429, as a missing component would.
  virtual Screen& screen() { throw VbError(vbCantCreateObject); }
};

}  // namespace platform
