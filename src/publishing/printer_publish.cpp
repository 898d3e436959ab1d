// The printer publish: the virtual printer made the default, the target asked for, the format's word
// sent to the editor, which prints; the busy window waits until a publish path ends it.
#include <algorithm>
#include "common/busy_windows.h"
#include "common/error_log.h"
#include "common/language.h"
#include "common/message_boxes.h"
#include "mainwindow/frm_main.h"
#include "platform/ansi_text.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "publishing/frm_save_logo.h"

namespace emblemora {
namespace {

constexpr const char* kSaveFilter =
    "Images (*.jpeg;*.gif;*.jpg;*.png;*.eps;*.tiff;*.pdf;*.bmp)|*.jpeg;*.gif;*.jpg;*.png;*.eps;*.tiff*;*.pdf;*.bmp";

// The name without its extension (from its last full stop on).
std::string stem(const std::string& fileTitle) {
  std::size_t dot = fileTitle.rfind('.');
  return dot == std::string::npos ? fileTitle : fileTitle.substr(0, dot);
}

// The probe's path, or a numbered twin of it when a file of the user's already bears that name:
// the probe is deleted again, so it must never be a file it did not create.
std::string freeProbePath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string base = hasExtension ? path.substr(0, dot) : path;
  const std::string extension = hasExtension ? path.substr(dot) : "";
  std::string probe = path;
  for (int number = 1; platform::fileExists(probe) || platform::folderExists(probe); ++number) {
    probe = base + std::to_string(number) + extension;
  }
  return probe;
}

}  // namespace

void frmSaveLogo::imgSave_Click() {
  ContinueTrap trap(app_, "frmSaveLogo\\imgSave_Click");
  bool stop = false;
  trap([&] {
    if (platform::folderExists(app_.state.AppPath + "/bin")) return;
    mdlForAll::Alert(app_, "Unable to Publish. Some files are missing. Please install the software again", this);
    stop = true;
  });
  if (stop) return;
  // A printer publish still waiting for its print ends before this one takes its names and printer.
  if (m_bolPrinting) trap([&] { EndWaitingPublish(); });
  if (!takePublishLock()) return;
  if (!prepareToPrint()) {
    m_publishLock.reset();
    return;
  }
  // Jobs printed before this publish are not its print.
  trap([&] { app_.platform().printers().discardPrintedJobs(m_strVirtualPrinter); });
  trap([&] { timer("Timer1").setEnabled(true); });
  trap([&] { startPrinting(); });
  trap([&] { hide(); });
  trap([&] { app_.get<frmWait>().show(true, nullptr); });
  trap([&] { unload(); });
}

// The questions before the print: the default printer remembered, the virtual printer found or
// installed and made the default, the target asked for. False: the publish stops. While they are
// asked, a publish of another road may end; it leaves this one's names and printer alone.
bool frmSaveLogo::prepareToPrint() {
  ContinueTrap trap(app_, "frmSaveLogo\\imgSave_Click");
  ScopedValue<bool> asking(m_bolAsking, true);
  trap([&] {
    std::optional<std::string> current = GetDefaultPrinter();
    // A user without a default printer is left without one, not with the one an earlier publish found.
    m_bolNoDefaultPrinter = !current;
    if (!current) {
      m_strDefaultPrinter.clear();
      throw platform::VbError(platform::vbObjectVariableNotSet);
    }
    m_strDefaultPrinter = *current;
  });
  // A step that fails before the editor is asked to print ends the publish (logged).
  bool stop = true;
  trap([&] { stop = !checkPrinter() || !printsCanReachVirtualPrinter(); });
  if (stop) return false;
  trap([&] { SetDefaultPrinter(m_strVirtualPrinter); });
  stop = true;
  trap([&] { stop = !virtualPrinterIsTheDefault(); });
  if (stop) {
    restoreDefaultPrinter();
    return false;
  }

  stop = true;
  trap([&] { stop = !askTarget(); });
  if (stop) {
    forgetTarget();
    // A publish that stops here leaves the user's own printer the default, as it found it.
    restoreDefaultPrinter();
  }
  return !stop;
}

// One printer publish at a time for the user, across copies of the program: a copy that printed
// while another waits would have its print taken by the other, or dropped as one from before it.
// False (the user told why, nothing changed) when another publish runs or no lock can be kept.
bool frmSaveLogo::takePublishLock() {
  try {
    m_publishLock.emplace(platform::userDataFolder() + "/printer-publish.lock", std::try_to_lock);
  } catch (...) {
    m_publishLock.reset();
    const platform::VbError error = platform::currentVbError();
    WriteErrorLog(app_, error, "frmSaveLogo\\imgSave_Click");
    app_.ui().msgBox("The logo was not published: Emblemora keeps its records of a publish in a folder it could not use. " +
                         error.description(),
                     platform::vbOKOnly, "Emblemora");
    return false;
  }
  if (m_publishLock->held()) return true;
  m_publishLock.reset();
  app_.ui().msgBox("Another publish is in progress. Please wait until it has ended, then publish again.",
                   platform::vbOKOnly, "Emblemora");
  return false;
}

// The editor prints to the default printer it finds in the environment it took from this program:
// where that cannot be the virtual printer, the logo would come out of the user's own printer. False
// (the user told why and what to change, nothing changed) then.
bool frmSaveLogo::printsCanReachVirtualPrinter() {
  const std::string why = app_.platform().printers().whyPrintsGoElsewhere(m_strVirtualPrinter);
  if (why.empty()) return true;
  app_.ui().msgBox("The logo was not published, so that nothing is printed on paper: " + why, platform::vbOKOnly,
                   "Emblemora");
  return false;
}

// Whether making the virtual printer the default took: a refused change leaves the print to go to
// another printer. False (the user told) then.
bool frmSaveLogo::virtualPrinterIsTheDefault() {
  const std::string entry = app_.platform().printers().defaultDeviceEntry().value_or("");
  if (isVirtualPrinter(entry.substr(0, entry.find(',')))) return true;
  app_.ui().msgBox("The logo was not published, so that nothing is printed on paper: the printer " + m_strVirtualPrinter +
                       " could not be made your default printer, and the print would go to another printer.",
                   platform::vbOKOnly, "Emblemora");
  return false;
}

// Finds the virtual printer (any capitals; the name found is the one used), or installs it when the
// user may and wants to. False: the publish stops.
bool frmSaveLogo::checkPrinter() {
  m_strVirtualPrinter = "Emblemora";
  for (const std::string& name : app_.platform().printers().deviceNames()) {
    if (!isVirtualPrinter(name)) continue;
    m_strVirtualPrinter = name;
    return true;
  }
  if (!app_.state.bolAdminRights) {
    app_.ui().msgBox("Printer not found. You do not have permission to install printer.", platform::vbOKOnly, "");
    return false;
  }
  if (!mdlForAll::MessageBoxYN(app_, app_.get<modXml>().GetControlCaptions("msgYNNoPrinter"), this)) return false;
  const std::string installer = app_.state.AppPath + "/EmblemoraPrinter";
  if (!platform::fileExists(installer)) {
    app_.ui().msgBox("EmblemoraPrinter.exe missing", platform::vbOKOnly, "");
    unload();
    return false;
  }
  // Quoted, so that a program folder with blanks in its path still names the installer.
  std::string commandLine = platform::quotePath(installer);
  InstallPrinter(commandLine);  // its exit code is not looked at: the default printer decides
  app_.ui().doEvents();
  return true;
}

// Asks for the target, forms the names, clears stale prints and confirms an overwrite. False: stop.
bool frmSaveLogo::askTarget() {
  bSave = true;
  platform::FileDialogRequest request;
  request.title = "Save File As";
  request.filter = kSaveFilter;
  const std::string path = app_.platform().fileDialogs().showSave(request);
  if (path.empty()) return false;

  const std::string folder = path.substr(0, path.rfind('/') + 1);
  if (!app_.state.bolAdminRights) {
    std::string probe = folder + "temp.txt";
    if (!CanWriteFile(probe)) {
      app_.ui().msgBox("You do not have permission to save in this directory.", platform::vbOKOnly, "");
      return false;
    }
  }
  const std::string fileTitle = path.substr(folder.size());
  if (platform::trim(fileTitle).empty()) return false;

  const PublishFormatRow& format = publishFormatRow(FormatForName());
  m_strFolder = folder;
  m_strEpsName = stem(fileTitle) + ".eps";
  m_strFileTitle = stem(fileTitle) + std::string(format.extension);
  strPrvSelFromat = format.key;
  removeStaleEps();
  return confirmOverwrite();
}

// Each deletion is tried on its own: a print in the program folder that this user may not delete
// must not keep the working folder's stale print, which a failed print would otherwise publish.
void frmSaveLogo::removeStaleEps() {
  ContinueTrap trap(app_, "frmSaveLogo\\imgSave_Click");
  const std::string adminEps = app_.state.AppPath + "/bin/KvEPS/" + m_strEpsName;
  trap([&] {
    if (platform::fileExists(adminEps)) platform::deleteFile(adminEps);
  });
  if (app_.state.bolAdminRights) return;
  const std::string userEps = app_.state.strTmpPath + "/tmpEPS/" + m_strEpsName;
  trap([&] {
    if (platform::fileExists(userEps)) platform::deleteFile(userEps);
  });
}

// The file the user agrees to replace is set aside, not deleted: it comes back when no picture is made.
bool frmSaveLogo::confirmOverwrite() {
  const std::string target = targetPath();
  if (!platform::fileExists(target)) return true;
  if (!mdlForAll::MessageBoxYN(app_, app_.get<modXml>().GetControlCaptions("msgYNFileOverwrite"), this)) return false;
  try {
    m_previousTarget.emplace(target);
  } catch (...) {
    // The old file stays where it is, and the user learns why the publish stops after their Yes.
    const platform::VbError error = platform::currentVbError();
    WriteErrorLog(app_, error, "frmSaveLogo\\imgSave_Click");
    app_.ui().msgBox("The existing file could not be set aside, so it was not replaced. " + error.description(),
                     platform::vbOKOnly, "Emblemora");
    return false;
  }
  return true;
}

// Sends the format's word; the editor prints to the default printer. A publish of another road that
// began while the questions were asked ends first: the target and the busy window are this one's now.
void frmSaveLogo::startPrinting() {
  EndWaitingPublish();
  const PublishFormatRow& format = publishFormatRow(FormatForCommand());
  if (format.setsPublishTarget) app_.state.strPublishTarget = targetPath();
  ++m_lngPrintRun;
  m_bolPrintTaken = false;
  // The print lands in the working folder: the program's end removes it again.
  std::vector<std::string>& prints = app_.state.tmpEpsNames;
  if (!app_.state.bolAdminRights && std::find(prints.begin(), prints.end(), m_strEpsName) == prints.end()) {
    prints.push_back(m_strEpsName);
  }
  m_bolPrinting = true;
  app_.get<frmMain>().requestPicture(std::string(format.commandWord));
}

std::optional<std::int32_t> frmSaveLogo::InstallPrinter(std::string& commandLine) {
  std::optional<std::int32_t> exitCode;
  leaveSilently([&] {
    platform::ProcessOptions options;
    options.hidden = false;  // the installer shows its windows as it chooses
    std::optional<platform::ChildProcess> installer = platform::startProcess(commandLine, options);
    if (installer) exitCode = installer->wait();
  });
  return exitCode;
}

bool frmSaveLogo::CanWriteFile(std::string& path) {
  bool writable = false;
  leaveSilently([&] {
    const std::string probe = freeProbePath(path);
    PassingFileRecord recorded(probe);  // a run ended before the removal leaves it to the next start
    platform::writeAnsiFile(probe, "");
    if (!platform::fileExists(probe)) return;
    platform::deleteFile(probe);
    writable = true;
  });
  return writable;
}

}  // namespace emblemora
