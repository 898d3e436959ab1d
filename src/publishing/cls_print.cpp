/*
 * Reads and rewrites the current printer's stored orientation and paper size through the Printers
 * interface. SetPrinterOrientation first saves the current device name, orientation and paper size
 * in the strPrev and intPrev fields, then opens the printer, merges a record carrying only these
 * two fields and stores it. ResetDeFaults later writes the saved pair back, and forgetSaved clears
 * it, so each save is restored at most once. A saved value of -1 means nothing is saved.
 */
#include "publishing/cls_print.h"

namespace emblemora {
namespace {

constexpr std::uint32_t kOrientationAndPaper = platform::kDmOrientation | platform::kDmPaperSize;

}  // namespace

platform::DeviceMode clsPrint::readDeviceMode(platform::PrinterHandle printer) {
  std::optional<platform::DeviceMode> stored = printers_.storedDeviceMode(printer);
  // A stored record wins over the driver's defaults, so a second change starts from what the first
  // one wrote.
  return stored ? *stored : printers_.driverDeviceMode(printer);
}

void clsPrint::forgetSaved() {
  strPrevPrinter.clear();
  intPrevOrientation = -1;
  intPrevPaperSize = -1;
}

void clsPrint::SetPrinterOrientation(std::int32_t orientation, std::int32_t paperSize, bool& ok) {
  strPrevPrinter = printers_.currentDeviceName();
  intPrevOrientation = printers_.currentOrientation();
  intPrevPaperSize = printers_.currentPaperSize();

  platform::PrinterHandle printer = printers_.openPrinter(printers_.currentDeviceName(), lngAccessLevel);
  if (printer == 0) {
    ok = false;
    // A failed open also drops the values just saved, so a later ResetDeFaults does nothing
    // instead of restoring a printer that was never changed.
    forgetSaved();
    return;
  }
  platform::DeviceMode settings = readDeviceMode(printer);
  settings.orientation = static_cast<std::int16_t>(orientation);
  settings.paperSize = static_cast<std::int16_t>(paperSize);
  settings.fields = kOrientationAndPaper;  // exactly these two, whatever the record carried before
  settings = printers_.mergeDeviceMode(printer, settings);
  printers_.storeDeviceMode(printer, settings);  // a printer that refuses keeps its settings; not an error here
  printers_.closePrinter(printer);
  ok = true;

  // The current-printer values are set to match the record just stored.
  printers_.setCurrentPaperSize(static_cast<std::int16_t>(paperSize));
  printers_.setCurrentOrientation(static_cast<std::int16_t>(orientation));
}

std::int32_t clsPrint::PaperSize() {
  platform::PrinterHandle printer = printers_.openPrinter(printers_.currentDeviceName(), lngAccessLevel);
  if (printer == 0) {
    // Clearing the saved name makes any later ResetDeFaults return early.
    strPrevPrinter.clear();
    return -1;
  }
  platform::DeviceMode settings = readDeviceMode(printer);
  printers_.closePrinter(printer);
  return settings.paperSize;
}

std::int32_t clsPrint::PrinterOrientation() {
  platform::PrinterHandle printer = printers_.openPrinter(printers_.currentDeviceName(), lngAccessLevel);
  if (printer == 0) return -1;
  platform::DeviceMode settings = readDeviceMode(printer);
  printers_.closePrinter(printer);
  return settings.orientation;
}

void clsPrint::ResetDeFaults() {
  // Any one of the three saved values missing is enough to skip the restore.
  if (strPrevPrinter.empty() || intPrevOrientation == -1 || intPrevPaperSize == -1) return;
  // The restore runs only while the saved printer is still among the installed device names; the
  // saved values are forgotten either way.
  for (const std::string& name : printers_.deviceNames()) {
    if (name == strPrevPrinter) {
      bool ok = false;
      // Works on the current printer, as the settings were taken from it.
      SetPrinterOrientation(intPrevOrientation, intPrevPaperSize, ok);
      break;
    }
  }
  forgetSaved();
}

}  // namespace emblemora
