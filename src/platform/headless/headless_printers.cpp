/*
 * Simulates the print system for the tests. Printers live in a vector and are found by a
 * case-insensitive name match; the default printer, open handles and the current-printer calls all
 * go back through that lookup by name. Open handles map to printer names, so the page-setting
 * calls resolve them to a printer the same way. Jobs printed to a default printer that keeps jobs
 * queue up until taken into a file. Most requests are logged in public vectors before they run.
 */
#include "platform/headless/headless_printers.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace platform::headless {
namespace {

constexpr std::int32_t kInvalidPropertyValue = 380;
constexpr std::int32_t kPrinterInformation = 484;  // no printer to read from
// What the scripting object reports when the default cannot be changed (access denied).
constexpr std::int32_t kAccessDenied = -2147024891;

}  // namespace

// The returned reference points into the vector, so a later addPrinter may move it. New settings
// declare orientation and paper size as their valid fields.
SimulatedPrinter& HeadlessPrinters::addPrinter(const std::string& deviceName) {
  SimulatedPrinter printer;
  printer.deviceName = deviceName;
  printer.settings.deviceName = deviceName;
  printer.settings.fields = kDmOrientation | kDmPaperSize;
  printers_.push_back(printer);
  return printers_.back();
}

void HeadlessPrinters::removePrinter(const std::string& deviceName) {
  // Every printer matching the name is erased; the default name and any open handles are left as
  // they are, and later lookups through them find nothing.
  std::erase_if(printers_, [&](const SimulatedPrinter& p) { return lcase(p.deviceName) == lcase(deviceName); });
}

// Printer names compare without regard to case, as the print system compares them.
SimulatedPrinter* HeadlessPrinters::find(const std::string& deviceName) {
  for (auto& p : printers_) {
    if (lcase(p.deviceName) == lcase(deviceName)) return &p;
  }
  return nullptr;
}

SimulatedPrinter& HeadlessPrinters::printer(const std::string& deviceName) {
  if (SimulatedPrinter* p = find(deviceName)) return *p;
  throw VbError(vbInvalidProcedureCall, "No such printer");
}

std::vector<std::string> HeadlessPrinters::deviceNames() {
  std::vector<std::string> names;
  for (const auto& p : printers_) names.push_back(p.deviceName);
  return names;
}

std::optional<std::string> HeadlessPrinters::defaultDeviceEntry() {
  SimulatedPrinter* p = find(default_);
  if (!p) return std::nullopt;
  // With the default field values a printer P1 gives "P1,PostScript,FILE:". No default, or a
  // default that has been removed, gives an empty optional.
  return p->deviceName + "," + p->driver + "," + p->port;
}

void HeadlessPrinters::setDefaultPrinter(const std::string& deviceName) {
  // Logged before the permission check, so refused attempts show too.
  defaultChanges.push_back(deviceName);
  if (!mayChangeDefault) throw VbError(kAccessDenied, "Access is denied.");
  SimulatedPrinter* printer = find(deviceName);
  if (!printer) throw VbError(vbInvalidProcedureCall, "The printer name is invalid.");
  // Stores the printer's own spelling of the name, not the argument's.
  default_ = printer->deviceName;
}

void HeadlessPrinters::clearDefaultPrinter() {
  defaultChanges.push_back("");
  if (!mayChangeDefault) throw VbError(kAccessDenied, "Access is denied.");
  default_.clear();
}

void HeadlessPrinters::print(const std::string& content) {
  // Nothing is kept when there is no default printer or the default does not keep jobs.
  if (SimulatedPrinter* printer = find(default_); printer && printer->keepsJobs) printer->printedJobs.push_back(content);
}

bool HeadlessPrinters::takePrintedJob(const std::string& deviceName, const std::string& path) {
  // Logged even when the printer is unknown or has no job.
  jobQueries.push_back(deviceName);
  SimulatedPrinter* printer = find(deviceName);
  if (!printer || printer->printedJobs.empty()) return false;
  try {
    // Only VbError is caught here; any other exception from the write passes on to the caller.
    writeNewFile(path, printer->printedJobs.front());
  } catch (const VbError&) {
    return false;  // the job waits for the next question
  }
  // The oldest job is removed only after its file was written, so a failed write keeps it for the
  // next call.
  printer->printedJobs.pop_front();
  return true;
}

void HeadlessPrinters::discardPrintedJobs(const std::string& deviceName) {
  if (SimulatedPrinter* printer = find(deviceName)) printer->printedJobs.clear();
}

PrinterHandle HeadlessPrinters::openPrinter(const std::string& deviceName, std::int32_t desiredAccess) {
  // Logged whether or not the opening succeeds; failure is reported as handle 0.
  openings.emplace_back(deviceName, desiredAccess);
  SimulatedPrinter* p = find(deviceName);
  if (!p || !p->opens) return 0;
  // Handles count up from 1 and are not reused after closePrinter.
  PrinterHandle handle = nextHandle_++;
  open_[handle] = deviceName;
  return handle;
}

SimulatedPrinter& HeadlessPrinters::opened(PrinterHandle handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) throw VbError(vbInvalidProcedureCall, "The handle is invalid.");
  // The handle resolves through the stored name, so a printer removed while open makes this throw
  // "No such printer".
  return printer(it->second);
}

std::optional<DeviceMode> HeadlessPrinters::storedDeviceMode(PrinterHandle handle) { return opened(handle).stored; }

DeviceMode HeadlessPrinters::driverDeviceMode(PrinterHandle handle) { return opened(handle).settings; }

DeviceMode HeadlessPrinters::mergeDeviceMode(PrinterHandle handle, const DeviceMode& changes) {
  merged.push_back(changes);
  SimulatedPrinter& p = opened(handle);
  DeviceMode result = p.settings;
  // Only fields flagged in changes override the driver settings. Example: settings orientation 1,
  // paper 9; changes flag orientation only with orientation 2; the result has orientation 2 and
  // paper 9, and its fields are those of changes.
  if (changes.fields & kDmOrientation) result.orientation = changes.orientation;
  if (changes.fields & kDmPaperSize) result.paperSize = changes.paperSize;
  result.fields = changes.fields;
  return result;
}

bool HeadlessPrinters::storeDeviceMode(PrinterHandle handle, const DeviceMode& settings) {
  storedSettings.push_back(settings);
  SimulatedPrinter& p = opened(handle);
  if (p.refusesSettings) return false;
  // The settings are stored whole, while only their flagged fields go into the driver settings, so
  // a later driverDeviceMode reflects them.
  p.stored = settings;
  if (settings.fields & kDmOrientation) p.settings.orientation = settings.orientation;
  if (settings.fields & kDmPaperSize) p.settings.paperSize = settings.paperSize;
  return true;
}

// Closing an unknown or already closed handle does nothing.
void HeadlessPrinters::closePrinter(PrinterHandle handle) { open_.erase(handle); }

SimulatedPrinter& HeadlessPrinters::current() {
  SimulatedPrinter* p = find(default_);
  // Every current-printer call goes through here, so with no default, or a default that has been
  // removed, they all fail with error 484.
  if (!p) throw VbError(kPrinterInformation, "Printer error");
  return *p;
}

std::string HeadlessPrinters::currentDeviceName() { return current().deviceName; }
std::int16_t HeadlessPrinters::currentOrientation() { return current().settings.orientation; }
std::int16_t HeadlessPrinters::currentPaperSize() { return current().settings.paperSize; }

// Any value is accepted; only the paper size can be refused.
void HeadlessPrinters::setCurrentOrientation(std::int16_t orientation) { current().settings.orientation = orientation; }

void HeadlessPrinters::setCurrentPaperSize(std::int16_t paperSize) {
  SimulatedPrinter& p = current();
  // The refusal leaves the paper size unchanged.
  if (p.rejectsPaperSize) throw VbError(kInvalidPropertyValue, "Invalid property value");
  p.settings.paperSize = paperSize;
}

}  // namespace platform::headless
