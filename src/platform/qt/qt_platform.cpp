#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QDir>
#include <clocale>
#include <vector>

#include "platform/desktop_mail.h"
#include "platform/process.h"
#include "platform/program_runs.h"
#include "platform/cups/linux_printers.h"
#include "platform/x11/linux_screen.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_end_signals.h"
#include "platform/qt/qt_file_dialogs.h"
#include "platform/qt/qt_system.h"
#include "platform/qt/qt_ui.h"

namespace platform::qt {
namespace {

// The whole command line is one project path, made absolute against the folder the program was
// started from before anything else runs.
std::vector<std::string> argumentsAfterProgram(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
  if (line.empty()) return {};
  return {absoluteCommandLine(line, currentDirectory())};
}

// The program's facilities are X ones (the player's window held in the main window, other programs'
// windows, the screen's pixels): it runs on the X display wherever there is one, XWayland's on a
// Wayland desktop too, unless the user chose a platform. Wayland stays the fallback when the X
// display cannot be reached. True when the choice was the program's.
bool preferX11Display() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY")) return false;
  qputenv("QT_QPA_PLATFORM", "xcb;wayland");
  return true;
}

// Drafts stay where the user's mail client can open them after the program has ended, in the
// user's own data folder; with none, or a folder that cannot be made, creating a message fails (429).
std::string draftFolder() {
  try {
    const std::string folder = platform::userDataFolder() + "/drafts";
    QDir().mkpath(QString::fromStdString(folder));
    return folder;
  } catch (...) {
    return "";
  }
}

}  // namespace

struct QtPlatform::Parts {
  Parts(int& argc, char** argv) : application(argc, argv), system(argumentsAfterProgram(argc, argv)) {}
  QApplication application;
  QtUi ui;
  QtFileDialogs dialogs;
  QtDesktop desktop;
  QtSystem system;
  QtShell shell;
  x11::LinuxScreen screen;
  cups::LinuxPrinters printers;
  std::unique_ptr<DesktopMail> mail;
  std::unique_ptr<QtEndSignals> endSignals;
};

QtPlatform::QtPlatform(int& argc, char** argv, const std::string& applicationName) {
  // The toolkit must not take the project path for one of its own options: the arguments are read
  // before it sees them.
  std::vector<std::string> arguments = argumentsAfterProgram(argc, argv);
  const bool platformChosenHere = preferX11Display();
  parts_ = std::make_unique<Parts>(argc, argv);
  // The toolkit has taken the choice; the programs the program starts (the mail client, a viewer,
  // the tools) get the user's own environment, not the program's platform.
  if (platformChosenHere) qunsetenv("QT_QPA_PLATFORM");
  // The toolkit takes the user's locale for the C library too; numbers the program reads, stores or
  // hands to its tools are written with a point whatever the locale ("12.5", never "12,5").
  std::setlocale(LC_NUMERIC, "C");
  parts_->system = QtSystem(std::move(arguments));
  QApplication::setApplicationName(QString::fromStdString(applicationName));
  // Windows closed by the user are the forms' business; the program ends when no form is loaded.
  QApplication::setQuitOnLastWindowClosed(false);
}

QtPlatform::~QtPlatform() = default;

Ui& QtPlatform::ui() { return parts_->ui; }
FileDialogs& QtPlatform::fileDialogs() { return parts_->dialogs; }
Desktop& QtPlatform::desktop() { return parts_->desktop; }
SystemInfo& QtPlatform::system() { return parts_->system; }
Shell& QtPlatform::shell() { return parts_->shell; }

Printers& QtPlatform::printers() { return parts_->printers; }

Mail& QtPlatform::mail() {
  if (!parts_->mail) parts_->mail = std::make_unique<DesktopMail>(draftFolder());
  return *parts_->mail;
}

Screen& QtPlatform::screen() {
  if (!parts_->screen.available()) throw VbError(vbCantCreateObject);
  return parts_->screen;
}

int QtPlatform::run() { return QApplication::exec(); }

void QtPlatform::onEndSignal(std::function<void()> onEnd) {
  parts_->endSignals.reset();
  parts_->endSignals = std::make_unique<QtEndSignals>(std::move(onEnd));
}

}  // namespace platform::qt
