// The system's printers: the list, the default printer, and each printer's stored page settings.
// Shaped so that a print system with named destinations and per-destination options (CUPS: the
// default destination, lpoptions) can stand behind it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The page settings of a printer that the system reads and writes (a DEVMODE's public part).
struct DeviceMode {
  std::string deviceName;
  std::uint32_t fields = 0;  // which settings the record carries: DM_ORIENTATION 1, DM_PAPERSIZE 2, ...
  std::int16_t orientation = 1;  // 1 portrait, 2 landscape
  std::int16_t paperSize = 9;    // 1 letter, 8 A3, 9 A4, ...
};

inline constexpr std::uint32_t kDmOrientation = 1;
inline constexpr std::uint32_t kDmPaperSize = 2;
inline constexpr std::int16_t kPortrait = 1;
inline constexpr std::int16_t kPaperA3 = 8;

using PrinterHandle = std::uint64_t;  // 0: not open

class Printers {
 public:
  virtual ~Printers() = default;
  // Device names of the installed printers, in the system's order.
  virtual std::vector<std::string> deviceNames() = 0;
  // The default-printer entry "name,driver,port"; nothing when no printer is the default.
  virtual std::optional<std::string> defaultDeviceEntry() = 0;
  // Makes the named printer the default. Unknown printer or no right to change it: VbError.
  virtual void setDefaultPrinter(const std::string& deviceName) = 0;
  // Leaves the user with no default printer of their own choosing.
  virtual void clearDefaultPrinter() = 0;
  // What keeps the programs this one starts (which take its environment) from printing to the named
  // printer once setDefaultPrinter made it the default: in words for the user, with what to change;
  // "" when nothing does.
  virtual std::string whyPrintsGoElsewhere(const std::string& deviceName) = 0;
  // Gives back the user's printer settings that runs of the program which have ended (killed) changed
  // and never gave back, unless the user changed them since. Nothing where no such change is kept.
  virtual void recoverEndedRunsSettings() {}

  // Opens a printer with the desired access (0: what the user may do anyway); 0 when it cannot.
  virtual PrinterHandle openPrinter(const std::string& deviceName, std::int32_t desiredAccess) = 0;
  // The settings stored with the printer; nothing when it keeps none of its own.
  virtual std::optional<DeviceMode> storedDeviceMode(PrinterHandle printer) = 0;
  // The driver's current settings (DocumentProperties, output only).
  virtual DeviceMode driverDeviceMode(PrinterHandle printer) = 0;
  // The driver merges `changes` into its settings and answers the result (input and output).
  virtual DeviceMode mergeDeviceMode(PrinterHandle printer, const DeviceMode& changes) = 0;
  // Stores settings with the printer; false when the printer refuses them.
  virtual bool storeDeviceMode(PrinterHandle printer, const DeviceMode& settings) = 0;
  virtual void closePrinter(PrinterHandle printer) = 0;

  // The program's current printer object, which follows the system's default printer.
  // Reading it with no printer installed, or setting a value the printer rejects: error 380/484.
  virtual std::string currentDeviceName() = 0;
  virtual std::int16_t currentOrientation() = 0;
  virtual std::int16_t currentPaperSize() = 0;
  virtual void setCurrentOrientation(std::int16_t orientation) = 0;
  virtual void setCurrentPaperSize(std::int16_t paperSize) = 0;

  // Jobs of a printer that keeps what it prints (the virtual printer), this user's only.
  // Moves the oldest finished job submitted since the last discardPrintedJobs to `path`, whole or not
  // at all, as a new file of the user; false when none has arrived. Cheap enough to ask every 10 ms
  // while a publish prints.
  virtual bool takePrintedJob(const std::string& deviceName, const std::string& path) = 0;
  // Drops this user's jobs of the printer submitted until now, finished now or later: printed before
  // a publish, they belong to none.
  virtual void discardPrintedJobs(const std::string& deviceName) = 0;
};

}  // namespace platform
