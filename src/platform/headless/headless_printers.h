// Printers for the tests: an in-memory registry with a default printer and stored page settings,
// configurable per printer and recording what the system asked of it.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/printers.h"

namespace platform::headless {

struct SimulatedPrinter {
  std::string deviceName, driver = "PostScript", port = "FILE:";
  std::optional<DeviceMode> stored;  // settings kept with the printer (none: the driver's)
  DeviceMode settings;                // the driver's current settings
  bool opens = true;                 // false: opening fails (no access)
  bool refusesSettings = false;      // storing settings fails
  bool rejectsPaperSize = false;     // the printer object refuses a paper size (error 380)
  bool keepsJobs = false;            // the virtual printer: what is printed waits to be taken
  std::deque<std::string> printedJobs;  // this user's finished jobs, oldest first
};

class HeadlessPrinters : public Printers {
 public:
  SimulatedPrinter& addPrinter(const std::string& deviceName);
  void removePrinter(const std::string& deviceName);
  SimulatedPrinter& printer(const std::string& deviceName);  // unknown: error 5
  void setDefault(const std::string& deviceName) { default_ = deviceName; }  // "" clears it
  // A program prints a page to the default printer (a printer that keeps jobs holds it).
  void print(const std::string& content);
  const std::string& defaultName() const { return default_; }
  bool mayChangeDefault = true;  // false: the user has no right to change the default printer
  std::string printsGoElsewhereBecause;  // what keeps other programs' prints from the default ("": nothing)

  // What was asked.
  std::vector<std::string> defaultChanges;              // names passed to setDefaultPrinter
  std::vector<std::pair<std::string, int>> openings;    // device name, desired access
  std::vector<DeviceMode> merged, storedSettings;       // inputs of merge and store
  std::vector<std::string> jobQueries;                  // printers asked for a finished job

  std::vector<std::string> deviceNames() override;
  std::optional<std::string> defaultDeviceEntry() override;
  void setDefaultPrinter(const std::string& deviceName) override;
  void clearDefaultPrinter() override;  // recorded as "" in defaultChanges
  std::string whyPrintsGoElsewhere(const std::string&) override { return printsGoElsewhereBecause; }
  PrinterHandle openPrinter(const std::string& deviceName, std::int32_t desiredAccess) override;
  std::optional<DeviceMode> storedDeviceMode(PrinterHandle printer) override;
  DeviceMode driverDeviceMode(PrinterHandle printer) override;
  DeviceMode mergeDeviceMode(PrinterHandle printer, const DeviceMode& changes) override;
  bool storeDeviceMode(PrinterHandle printer, const DeviceMode& settings) override;
  void closePrinter(PrinterHandle printer) override;
  std::string currentDeviceName() override;
  std::int16_t currentOrientation() override;
  std::int16_t currentPaperSize() override;
  void setCurrentOrientation(std::int16_t orientation) override;
  void setCurrentPaperSize(std::int16_t paperSize) override;
  bool takePrintedJob(const std::string& deviceName, const std::string& path) override;
  void discardPrintedJobs(const std::string& deviceName) override;

  int openHandles() const { return static_cast<int>(open_.size()); }

 private:
  SimulatedPrinter* find(const std::string& deviceName);
  SimulatedPrinter& opened(PrinterHandle handle);
  SimulatedPrinter& current();

  std::vector<SimulatedPrinter> printers_;
  std::string default_;
  std::map<PrinterHandle, std::string> open_;
  PrinterHandle nextHandle_ = 1;
};

}  // namespace platform::headless
