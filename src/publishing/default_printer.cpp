// The publish dialog's printer procedures: which printer is the default, and making one the default;
// the virtual printer with portrait A3 settings for the print that follows.
#include "common/error_log.h"
#include "platform/text.h"
#include "publishing/cls_print.h"
#include "publishing/frm_save_logo.h"

namespace emblemora {
namespace {

constexpr const char* kVirtualPrinter = "Emblemora";

}  // namespace

// Printer names compare without regard to case, as the print system compares them.
bool frmSaveLogo::isVirtualPrinter(const std::string& deviceName) {
  return platform::lcase(deviceName) == platform::lcase(kVirtualPrinter);
}

// The default printer as listed in the printers collection (case counts), remembered for the restore.
std::optional<std::string> frmSaveLogo::GetDefaultPrinter() {
  platform::Printers& printers = app_.platform().printers();
  std::string entry = printers.defaultDeviceEntry().value_or(",,,");
  entry = entry.substr(0, entry.find('\0'));
  std::string name = entry.substr(0, entry.find(','));
  for (const std::string& deviceName : printers.deviceNames()) {
    if (deviceName == name) {
      m_strDefaultPrinter = deviceName;
      return deviceName;
    }
  }
  return std::nullopt;
}

std::string frmSaveLogo::GetDefaultPrinter12() {
  GetDefaultPrinter();
  return "";
}

// Any failure ends the call silently with False: a refused default skips the page settings too.
// Portrait A3 is the virtual printer's page only: the user's own printer, made the default again at
// the end of a publish, keeps the settings it had for every other program.
bool frmSaveLogo::SetDefaultPrinter(std::string name) {
  bool result = false;
  leaveSilently([&] {
    platform::Printers& printers = app_.platform().printers();
    printers.setDefaultPrinter(name);
    if (isVirtualPrinter(name)) {
      clsPrint print(printers);
      bool ok = false;
      print.SetPrinterOrientation(platform::kPortrait, platform::kPaperA3, ok);
    }
    result = true;
  });
  return result;
}

// The default printer as the last printer publish found it: the user's printer, or none at all. It is
// made the default as it was found: the publish's own page settings are the virtual printer's for
// its print only, and writing them again (where the virtual printer was the default found) would
// change the user's settings once more after they were given back. The printer given back, another
// copy of the program may publish.
void frmSaveLogo::restoreDefaultPrinter() {
  if (!platform::trim(m_strDefaultPrinter).empty()) {
    leaveSilently([&] { app_.platform().printers().setDefaultPrinter(m_strDefaultPrinter); });
  } else if (m_bolNoDefaultPrinter) {
    leaveSilently([&] { app_.platform().printers().clearDefaultPrinter(); });
  }
  m_publishLock.reset();
}

}  // namespace emblemora
