#include "platform/cups/linux_printers.h"

#include <cups/cups.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "platform/errors.h"
#include "platform/text.h"
#include "platform/cups/linux_printed_jobs.h"
#include "platform/cups/linux_printer_settings.h"
#include "platform/cups/lpoptions_text.h"
#include "platform/cups/spool_layout.h"

namespace platform::qt {
namespace {

constexpr std::int32_t kInvalidPropertyValue = 380;
constexpr std::int32_t kPrinterInformation = 484;  // no printer to read from
constexpr std::int32_t kAccessDenied = -2147024891;
constexpr std::int16_t kPaperA4 = 9;
// How long a printer found to keep no jobs is believed so before the print system is asked again.
constexpr auto kSpoolRecheck = std::chrono::seconds(2);

}  // namespace

// The destinations as the print system lists them now (server queues, the user's lpoptions).
class Destinations {
 public:
  Destinations() : count_(cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_)) {}
  ~Destinations() { cupsFreeDests(count_, dests_); }
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;

  cups_dest_t* begin() { return dests_; }
  cups_dest_t* end() { return dests_ + count_; }

  // By the device name the program knows: "queue" or "queue/instance", in any case, as the print
  // system itself compares them.
  cups_dest_t* find(const std::string& deviceName) {
    for (cups_dest_t& dest : *this) {
      if (sameIgnoringCase(nameOf(dest), deviceName)) return &dest;
    }
    return nullptr;
  }
  cups_dest_t* defaultDest() {
    for (cups_dest_t& dest : *this) {
      if (dest.is_default) return &dest;
    }
    return nullptr;
  }
  static std::string nameOf(const cups_dest_t& dest) {
    return dest.instance ? std::string(dest.name) + "/" + dest.instance : std::string(dest.name);
  }

 private:
  cups_dest_t* dests_ = nullptr;
  int count_;
};

namespace {

std::string option(const cups_dest_t& dest, const char* name) {
  const char* value = cupsGetOption(name, dest.num_options, dest.options);
  return value ? value : "";
}

// What the destination's options say about the page; fields tell which of the two they name.
DeviceMode storedSettings(const cups_dest_t& dest) {
  DeviceMode mode;
  mode.deviceName = Destinations::nameOf(dest);
  mode.fields = 0;
  if (auto orientation = orientationOfRequested(option(dest, "orientation-requested"))) {
    mode.orientation = *orientation;
    mode.fields |= kDmOrientation;
  }
  if (const std::string media = option(dest, "media"); !media.empty()) {
    mode.paperSize = paperSizeOfMedia(media);
    mode.fields |= kDmPaperSize;
  }
  return mode;
}

// The highest job number the print system knows of, any user's on any printer, ended or not; 0 when
// it cannot be asked.
unsigned long long newestKnownJob() {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  unsigned long long newest = 0;
  for (int i = 0; i < count; ++i) newest = std::max(newest, static_cast<unsigned long long>(jobs[i].id));
  cupsFreeJobs(count, jobs);
  return newest;
}

DeviceMode effectiveSettings(const cups_dest_t& dest) {
  DeviceMode mode = storedSettings(dest);
  if (!(mode.fields & kDmOrientation)) mode.orientation = kPortrait;
  if (!(mode.fields & kDmPaperSize)) mode.paperSize = kPaperA4;
  mode.fields = kDmOrientation | kDmPaperSize;
  return mode;
}

}  // namespace

std::vector<std::string> LinuxPrinters::deviceNames() {
  Destinations dests;
  std::vector<std::string> names;
  for (const cups_dest_t& dest : dests) names.push_back(Destinations::nameOf(dest));
  return names;
}

std::optional<std::string> LinuxPrinters::defaultDeviceEntry() {
  Destinations dests;
  const cups_dest_t* dest = dests.defaultDest();
  if (!dest) return std::nullopt;
  std::string port = option(*dest, "device-uri");
  if (port.empty()) port = option(*dest, "printer-uri-supported");
  return Destinations::nameOf(*dest) + "," + option(*dest, "printer-make-and-model") + "," + port;
}

void LinuxPrinters::setDefaultPrinter(const std::string& deviceName) {
  Destinations dests;
  cups_dest_t* chosen = dests.find(deviceName);
  if (!chosen) throw VbError(vbInvalidProcedureCall, "The printer name is invalid.");
  if (userOptions_.giveBack(Destinations::nameOf(*chosen))) return;
  if (chosen->is_default && !userOptions_.held()) {
    // Nothing to write; made the default by another copy's publish, it is not this run's to keep.
    userOptions_.joinRunningChange(Destinations::nameOf(*chosen));
    return;
  }
  const std::string name = Destinations::nameOf(*chosen);
  change(dests, [&](const std::string& text) { return lpoptions::withDefault(text, name); });
}

void LinuxPrinters::clearDefaultPrinter() {
  if (userOptions_.giveBack("")) return;
  Destinations dests;
  if (!dests.defaultDest() && !userOptions_.held()) return;
  change(dests, lpoptions::withoutDefault);
}

namespace {

// The variable that names the user's default printer for every program started from this one, as
// the print system reads it (LPDEST first; PRINTER unless it is "lp"); nothing when none does.
std::optional<std::pair<std::string, std::string>> printerVariable() {
  for (const char* name : {"LPDEST", "PRINTER"}) {
    const char* value = std::getenv(name);
    if (value && !(std::string(name) == "PRINTER" && std::string(value) == "lp")) return std::pair{name, value};
  }
  return std::nullopt;
}

}  // namespace

std::string LinuxPrinters::whyPrintsGoElsewhere(const std::string& deviceName) {
  if (auto variable = printerVariable(); variable && !sameIgnoringCase(variable->second, deviceName)) {
    return "the environment variable " + variable->first + " names the printer \"" + variable->second +
           "\", and every program Emblemora starts prints there. Start Emblemora without it (unset " +
           variable->first + "), or with " + variable->first + "=" + deviceName + ".";
  }
  Destinations dests;
  const cups_dest_t* found = dests.defaultDest();
  if (found && sameIgnoringCase(Destinations::nameOf(*found), deviceName)) return "";  // nothing to change
  const std::string why = UserPrinterOptions::whyNotChangeable();
  if (why.empty()) return "";
  return "Emblemora makes its printer " + deviceName + " your default printer while it publishes, but " + why +
         ". Change that, or make " + deviceName + " your default printer yourself (lpoptions -d " + deviceName +
         ") before you publish.";
}

// The user's options as they were before the program first changed them are held, to be given back.
void LinuxPrinters::change(Destinations& dests, const std::function<std::string(const std::string&)>& edit) {
  const cups_dest_t* found = dests.defaultDest();
  try {
    userOptions_.write(edit, found ? Destinations::nameOf(*found) : "");
  } catch (...) {
    throw VbError(kAccessDenied, "Access is denied. " + currentVbError().description());
  }
}

PrinterHandle LinuxPrinters::openPrinter(const std::string& deviceName, std::int32_t) {
  Destinations dests;
  const cups_dest_t* dest = dests.find(deviceName);
  if (!dest) return 0;
  const PrinterHandle handle = nextHandle_++;
  open_[handle] = Destinations::nameOf(*dest);
  return handle;
}

const std::string& LinuxPrinters::opened(PrinterHandle printer) const {
  auto it = open_.find(printer);
  if (it == open_.end()) throw VbError(vbInvalidProcedureCall, "The handle is invalid.");
  return it->second;
}

std::optional<DeviceMode> LinuxPrinters::storedDeviceMode(PrinterHandle printer) {
  Destinations dests;
  const cups_dest_t* dest = dests.find(opened(printer));
  if (!dest) return std::nullopt;  // removed since it was opened
  DeviceMode mode = storedSettings(*dest);
  if (mode.fields == 0) return std::nullopt;
  return mode;
}

DeviceMode LinuxPrinters::driverDeviceMode(PrinterHandle printer) {
  Destinations dests;
  const cups_dest_t* dest = dests.find(opened(printer));
  if (!dest) throw VbError(kPrinterInformation, "Printer error");
  return effectiveSettings(*dest);
}

DeviceMode LinuxPrinters::mergeDeviceMode(PrinterHandle printer, const DeviceMode& changes) {
  DeviceMode result = driverDeviceMode(printer);
  if (changes.fields & kDmOrientation) result.orientation = changes.orientation;
  if (changes.fields & kDmPaperSize) result.paperSize = changes.paperSize;
  result.fields = changes.fields;
  return result;
}

bool LinuxPrinters::storeDeviceMode(PrinterHandle printer, const DeviceMode& settings) {
  Destinations dests;
  cups_dest_t* dest = dests.find(opened(printer));
  if (!dest) return false;
  lpoptions::Options options;
  if (settings.fields & kDmOrientation) {
    auto requested = requestedOfOrientation(settings.orientation);
    if (!requested) return false;
    options.emplace_back("orientation-requested", *requested);
  }
  // A size of its own has no name to store: the destination keeps the media it has.
  if ((settings.fields & kDmPaperSize) && settings.paperSize != kPaperUser) {
    auto media = mediaOfPaperSize(settings.paperSize);
    if (!media) return false;
    options.emplace_back("media", *media);
  }
  if (options.empty()) return true;
  const std::string name = Destinations::nameOf(*dest);
  try {
    change(dests, [&](const std::string& text) { return lpoptions::withOptions(text, name, options); });
  } catch (const VbError&) {
    return false;
  }
  return true;
}

void LinuxPrinters::closePrinter(PrinterHandle printer) { open_.erase(printer); }

DeviceMode LinuxPrinters::currentSettings() {
  Destinations dests;
  const cups_dest_t* dest = dests.defaultDest();
  if (!dest) throw VbError(kPrinterInformation, "Printer error");
  auto own = programSettings_.find(Destinations::nameOf(*dest));
  return own != programSettings_.end() ? own->second : effectiveSettings(*dest);
}

std::string LinuxPrinters::currentDeviceName() { return currentSettings().deviceName; }
std::int16_t LinuxPrinters::currentOrientation() { return currentSettings().orientation; }
std::int16_t LinuxPrinters::currentPaperSize() { return currentSettings().paperSize; }

void LinuxPrinters::setCurrentOrientation(std::int16_t orientation) {
  DeviceMode settings = currentSettings();
  if (!requestedOfOrientation(orientation)) throw VbError(kInvalidPropertyValue, "Invalid property value");
  settings.orientation = orientation;
  programSettings_[settings.deviceName] = settings;
}

void LinuxPrinters::setCurrentPaperSize(std::int16_t paperSize) {
  DeviceMode settings = currentSettings();
  if (!mediaOfPaperSize(paperSize)) throw VbError(kInvalidPropertyValue, "Invalid property value");
  settings.paperSize = paperSize;
  programSettings_[settings.deviceName] = settings;
}

}  // namespace platform::qt

namespace platform::qt {

// Asked on every tick of a printing publish: the print system is asked once which folder the printer
// keeps its jobs in, not on every tick.
std::optional<std::string> LinuxPrinters::spoolFolder(const std::string& deviceName) {
  const std::string key = lcase(deviceName);
  auto known = spoolFolders_.find(key);
  const auto now = std::chrono::steady_clock::now();
  if (known != spoolFolders_.end() && (known->second.folder || now - known->second.asked < kSpoolRecheck)) {
    return known->second.folder;
  }
  Destinations dests;
  std::optional<std::string> folder;
  if (const cups_dest_t* dest = dests.find(deviceName)) folder = emblemora_spool::spoolFolderOf(option(*dest, "device-uri"));
  spoolFolders_[key] = {folder, now};
  return folder;
}

bool LinuxPrinters::takePrintedJob(const std::string& deviceName, const std::string& path) {
  const std::optional<std::string> folder = spoolFolder(deviceName);
  if (!folder) return false;
  std::unique_ptr<PrintedJobsWatch>& watch = jobWatches_[*folder];
  if (!watch) watch = std::make_unique<PrintedJobsWatch>(*folder);
  return takeOldestPrintedJob(*folder, lastEarlierJobs_[*folder], path, *watch);
}

// The print system is asked before the spool is looked at: a job submitted earlier that it no longer
// lists has ended, so its file is in the spool by then, and is dropped with the others.
void LinuxPrinters::discardPrintedJobs(const std::string& deviceName) {
  const std::optional<std::string> folder = spoolFolder(deviceName);
  if (!folder) return;
  const unsigned long long newestKnown = newestKnownJob();
  lastEarlierJobs_[*folder] = std::max(newestKnown, platform::qt::discardPrintedJobs(*folder));
}

}  // namespace platform::qt
