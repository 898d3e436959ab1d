// A printer's orientation and paper size: saves the current printer's settings and writes new ones
// into the settings stored with the printer, so that the next print job uses them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/printers.h"

namespace emblemora {

class clsPrint {
 public:
  explicit clsPrint(platform::Printers& printers) : printers_(printers) {}

  void AccessLevel(std::int32_t level) { lngAccessLevel = level; }
  void OperatingSystem(std::int32_t os) { lngOperatingSystem = os; }
  // Puts the saved orientation and paper size back on the current printer; nothing when none is saved.
  void ResetDeFaults();
  // Saves the current printer's settings, then writes these; ok is false when the printer cannot be opened.
  void SetPrinterOrientation(std::int32_t orientation, std::int32_t paperSize, bool& ok);
  // The current printer's stored paper size / orientation; -1 when it cannot be opened.
  std::int32_t PaperSize();
  std::int32_t PrinterOrientation();

 private:
  // The current printer's settings as the driver would print with them: the stored ones, else the driver's.
  platform::DeviceMode readDeviceMode(platform::PrinterHandle printer);
  void forgetSaved();

  std::int32_t lngAccessLevel = 0;
  std::int32_t lngOperatingSystem = 0;
  std::string strPrevPrinter;
  std::int16_t intPrevOrientation = -1;
  std::int16_t intPrevPaperSize = -1;
  platform::Printers& printers_;
};

}  // namespace emblemora
