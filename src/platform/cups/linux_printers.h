// The printers of the CUPS print system: its destinations, the default destination (the user's own
// through lpoptions), and each destination's paper size and orientation ("media",
// "orientation-requested"). Without a CUPS server there are no printers and no default.
// What the program changes in the user's lpoptions is undone byte for byte when the default it found
// is made the default again: the user's file is as it was, or absent if it was absent.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/printers.h"
#include "platform/cups/linux_printed_jobs.h"
#include "platform/cups/user_printer_options.h"

namespace platform::qt {

class Destinations;

class LinuxPrinters : public Printers {
 public:
  std::vector<std::string> deviceNames() override;
  // "name,make and model,device URI" of the default destination.
  std::optional<std::string> defaultDeviceEntry() override;
  // Makes it the user's default destination (lpoptions). Unknown: error 5; not saved: access denied.
  // The default before the program's first change: the user's file given back as it was.
  void setDefaultPrinter(const std::string& deviceName) override;
  // The user's lpoptions name no default; the server's default, if any, applies again.
  void clearDefaultPrinter() override;
  // LPDEST or PRINTER naming another printer; lpoptions the program may not change.
  std::string whyPrintsGoElsewhere(const std::string& deviceName) override;
  void recoverEndedRunsSettings() override { UserPrinterOptions::recoverEndedRuns(); }

  // Any desired access is granted: CUPS checks rights when a job is sent, not here.
  PrinterHandle openPrinter(const std::string& deviceName, std::int32_t desiredAccess) override;
  // The destination's own "media" and "orientation-requested" (its defaults, the user's options).
  std::optional<DeviceMode> storedDeviceMode(PrinterHandle printer) override;
  // The stored settings, completed with portrait A4 where the destination names none.
  DeviceMode driverDeviceMode(PrinterHandle printer) override;
  DeviceMode mergeDeviceMode(PrinterHandle printer, const DeviceMode& changes) override;
  // Saves them as the user's options of the destination; false for a paper the print system has no
  // name for, or when lpoptions cannot be written.
  bool storeDeviceMode(PrinterHandle printer, const DeviceMode& settings) override;
  void closePrinter(PrinterHandle printer) override;

  // The program's own printer object: the default destination with the settings it gives, until the
  // program sets its own (kept for the run, per destination).
  std::string currentDeviceName() override;
  std::int16_t currentOrientation() override;
  std::int16_t currentPaperSize() override;
  void setCurrentOrientation(std::int16_t orientation) override;
  void setCurrentPaperSize(std::int16_t paperSize) override;

  // The virtual printer's jobs, in the spool folder its device URI names ("emblemora:/folder");
  // a printer with another URI keeps none. The print system numbers jobs in the order it accepts
  // them: a job is the publish's print when its number is above every job it knew of when the
  // publish dropped the earlier ones.
  bool takePrintedJob(const std::string& deviceName, const std::string& path) override;
  void discardPrintedJobs(const std::string& deviceName) override;

 private:
  struct KnownSpool {
    std::optional<std::string> folder;
    std::chrono::steady_clock::time_point asked;
  };
  std::optional<std::string> spoolFolder(const std::string& deviceName);
  // Changes the user's lpoptions by `edit`, holding them first (see UserPrinterOptions).
  void change(Destinations& dests, const std::function<std::string(const std::string&)>& edit);

  const std::string& opened(PrinterHandle printer) const;
  DeviceMode currentSettings();

  std::map<PrinterHandle, std::string> open_;
  PrinterHandle nextHandle_ = 1;
  std::map<std::string, DeviceMode> programSettings_;  // by destination, set by the program
  std::map<std::string, KnownSpool> spoolFolders_;     // by lower-case device name
  std::map<std::string, std::unique_ptr<PrintedJobsWatch>> jobWatches_;  // by spool folder
  std::map<std::string, unsigned long long> lastEarlierJobs_;             // by spool folder
  UserPrinterOptions userOptions_;
};

}  // namespace platform::qt
