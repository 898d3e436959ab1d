// The outside world as the system sees it: one object that hands out each facility.
#pragma once

#include "platform/desktop.h"
#include "platform/errors.h"
#include "platform/file_dialog.h"
#include "platform/mail.h"
#include "platform/screen.h"
#include "platform/printers.h"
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
  // Facilities a backend may lack: without one it cannot create the component (429).
  virtual Mail& mail() { throw VbError(vbCantCreateObject); }
  virtual Screen& screen() { throw VbError(vbCantCreateObject); }
  virtual Printers& printers() { throw VbError(vbCantCreateObject); }
};

}  // namespace platform
