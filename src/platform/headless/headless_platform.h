// The deterministic platform the tests run on: every facility configurable and recorded.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_mail.h"
#include "platform/headless/headless_screen.h"
#include "platform/headless/headless_printers.h"
#include "platform/headless/headless_ui.h"
#include "platform/platform.h"

namespace platform::headless {

// Scripted file dialogs: each Open or Save request is logged, then answered from the queue filled
// by answer().
class HeadlessFileDialogs : public FileDialogs {
 public:
  // Answers for the next dialogs, in order ("" = the user cancels).
  void answer(const std::string& path) { answers_.push_back(path); }
  // Every request is logged before it is answered, so a dialog that fails the script still shows
  // here.
  std::vector<FileDialogRequest> opened, saved;
  // Asked for the answer when none is queued (`save`: a Save dialog).
  std::function<std::string(const FileDialogRequest&, bool save)> answerUnscripted;
  std::string showOpen(const FileDialogRequest& request) override;
  std::string showSave(const FileDialogRequest& request) override;

 private:
  // Shared by showOpen and showSave; takes the next queued answer or falls back as described.
  std::string next(const FileDialogRequest& request, bool save);
  // A deque, so the oldest answer is taken first.
  std::deque<std::string> answers_;
};

// A foreign top-level window or one of its children.
struct SimulatedWindow {
  WindowHandle handle = 0;
  // Zero marks a top-level window, the only kind findWindow returns.
  WindowHandle parent = 0;
  std::string className;
  std::string caption;
  bool iconic = false;
  // Appended by sendMessage only; nothing here clears it.
  std::vector<std::string> messages;  // "message wParam lParam text" per message received
};

// A desktop of foreign windows that the tests add, remove, minimize and inspect.
class HeadlessDesktop : public Desktop {
 public:
  WindowHandle addWindow(const std::string& className, const std::string& caption, WindowHandle parent = 0);
  void removeWindow(WindowHandle window);
  SimulatedWindow& window(WindowHandle handle);
  // Zero until setForegroundWindow succeeds; tests read it to see which window was brought
  // forward.
  WindowHandle foreground = 0;

  WindowHandle findWindow(const std::optional<std::string>& className,
                          const std::optional<std::string>& caption) override;
  WindowHandle findChildWindow(WindowHandle parent, WindowHandle after, const std::optional<std::string>& className,
                               const std::optional<std::string>& caption) override;
  std::string windowText(WindowHandle window) override;
  bool isIconic(WindowHandle window) override;
  void showWindow(WindowHandle window, int command) override;
  bool setForegroundWindow(WindowHandle window) override;
  long sendMessage(WindowHandle window, unsigned message, long wParam, long lParam, const std::string& text) override;

 private:
  // Creation order is also search order for findWindow and findChildWindow.
  std::vector<SimulatedWindow> windows_;
  // The first window gets this handle and each later one the next value, so handles stay above
  // zero and never equal the no-window value 0.
  WindowHandle nextHandle_ = 0x1000;
};

// Each override returns its public field or looks it up in its map, so a test sets the field
// before the code under test asks.
class HeadlessSystem : public SystemInfo {
 public:
  OsVersion version;
  std::uint32_t defaultLocale = 1033;
  // Keyed by locale and info type; a pair not listed reads as an empty string.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> localeTexts{{{1033, 2}, "English (United States)"}};
  // An empty optional lets a test simulate no answer at all, as distinct from a value.
  std::optional<std::int32_t> rightsAnswer = 0;
  bool menuLibrary = true;
  std::map<int, std::string> specialFolders;
  std::map<std::string, std::string> environmentVariables;
  std::string temp = "/tmp";
  std::string processCommandLine;
  std::string programFolder;
  std::string ipAddress = "192.0.2.10";

  OsVersion osVersion() override { return version; }
  std::uint32_t systemDefaultLocale() override { return defaultLocale; }
  std::string localeInfo(std::uint32_t locale, std::uint32_t type) override;
  std::optional<std::int32_t> adminRightsAnswer() override { return rightsAnswer; }
  bool menuLibraryAvailable() override { return menuLibrary; }
  std::string specialFolderPath(int folderId) override;
  std::string environment(const std::string& name) override;
  std::string tempFolder() override { return temp; }
  std::string commandLine() override { return processCommandLine; }
  std::string appPath() override { return programFolder; }
  std::string localIpAddress() override { return ipAddress; }
};

// One shell execute call as it was made, so tests can check its arguments.
struct ShellCall {
  std::string operation, file, parameters, folder;
  int showCommand = 0;
};

class HeadlessShell : public Shell {
 public:
  std::vector<ShellCall> calls;
  // Returned by every execute call; tests change it to simulate another outcome.
  long result = 42;
  long execute(const std::string& operation, const std::string& file, const std::string& parameters,
               const std::string& folder, int showCommand) override;
};

// Owns one of each simulated facility for as long as the platform lives. The accessors return the
// derived types, so tests can configure and inspect them without casts.
class HeadlessPlatform : public Platform {
 public:
  HeadlessUi& ui() override { return ui_; }
  HeadlessFileDialogs& fileDialogs() override { return dialogs_; }
  HeadlessDesktop& desktop() override { return desktop_; }
  HeadlessSystem& system() override { return system_; }
  HeadlessShell& shell() override { return shell_; }
  HeadlessMail& mail() override { return mail_; }
  HeadlessScreen& screen() override { return screen_; }
  HeadlessPrinters& printers() override { return printers_; }

 private:
  HeadlessUi ui_;
  HeadlessFileDialogs dialogs_;
  HeadlessDesktop desktop_;
  HeadlessSystem system_;
  HeadlessShell shell_;
  HeadlessMail mail_;
  HeadlessScreen screen_;
  HeadlessPrinters printers_;
};

}  // namespace platform::headless
