/*
 * Simulates file dialogs, foreign windows, system facts and shell launches for the tests. Dialogs
 * take their answers from a queue, then from an optional callback, and fail the script when
 * neither gives one. The desktop keeps a flat list of windows linked to their parents by handle,
 * and every lookup scans it in creation order. System queries look their answers up in maps the
 * test fills, and shell calls are recorded and return a fixed result.
 */
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <iostream>

#include "platform/errors.h"

namespace platform::headless {

std::string HeadlessFileDialogs::next(const FileDialogRequest& request, bool save) {
  // Queued answers always come first; the callback is asked only once the queue is empty.
  if (answers_.empty() && answerUnscripted) return answerUnscripted(request, save);
  if (answers_.empty()) {
    std::cerr << "headless script: file dialog \"" << request.title << "\" was not answered\n";
    throw ScriptError{"file dialog \"" + request.title + "\" was not answered"};
  }
  // An empty answer is returned like any other, and the caller takes it as a cancel.
  std::string path = answers_.front();
  answers_.pop_front();
  return path;
}

std::string HeadlessFileDialogs::showOpen(const FileDialogRequest& request) {
  opened.push_back(request);
  return next(request, false);
}

std::string HeadlessFileDialogs::showSave(const FileDialogRequest& request) {
  saved.push_back(request);
  return next(request, true);
}

WindowHandle HeadlessDesktop::addWindow(const std::string& className, const std::string& caption,
                                        WindowHandle parent) {
  SimulatedWindow window;
  // Handles count up from the starting value and are never reused, so a removed window's handle
  // matches nothing later.
  window.handle = nextHandle_++;
  window.parent = parent;
  window.className = className;
  window.caption = caption;
  windows_.push_back(window);
  return window.handle;
}

void HeadlessDesktop::removeWindow(WindowHandle handle) {
  // Removes the window and every window whose parent it is; windows one level further down remain
  // in the list.
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                [&](const SimulatedWindow& w) { return w.handle == handle || w.parent == handle; }),
                 windows_.end());
}

SimulatedWindow& HeadlessDesktop::window(WindowHandle handle) {
  for (auto& w : windows_) {
    if (w.handle == handle) return w;
  }
  // Unlike the queries below, which answer 0, "" or false for an unknown handle, this throws,
  // because the caller needs a window to change.
  throw VbError(vbInvalidProcedureCall, "No such window");
}

namespace {

bool matches(const SimulatedWindow& w, const std::optional<std::string>& className,
             const std::optional<std::string>& caption) {
  return (!className || w.className == *className) && (!caption || w.caption == *caption);
}

}  // namespace

WindowHandle HeadlessDesktop::findWindow(const std::optional<std::string>& className,
                                         const std::optional<std::string>& caption) {
  for (const auto& w : windows_) {
    // Only top-level windows (parent 0) are searched, and the first match in creation order wins;
    // an empty criterion matches any value.
    if (w.parent == 0 && matches(w, className, caption)) return w.handle;
  }
  return 0;
}

WindowHandle HeadlessDesktop::findChildWindow(WindowHandle parent, WindowHandle after,
                                              const std::optional<std::string>& className,
                                              const std::optional<std::string>& caption) {
  // With after 0 the search starts at the first child. Otherwise children are skipped up to and
  // including after: with children A, B and C and after B, only C is tested. If after is not a
  // child of parent, the result is 0.
  bool passed = after == 0;
  for (const auto& w : windows_) {
    if (w.parent != parent) continue;
    if (!passed) {
      passed = w.handle == after;
      continue;
    }
    if (matches(w, className, caption)) return w.handle;
  }
  return 0;
}

std::string HeadlessDesktop::windowText(WindowHandle handle) {
  for (const auto& w : windows_) {
    if (w.handle == handle) return w.caption;
  }
  return "";
}

bool HeadlessDesktop::isIconic(WindowHandle handle) {
  for (const auto& w : windows_) {
    if (w.handle == handle) return w.iconic;
  }
  return false;
}

void HeadlessDesktop::showWindow(WindowHandle handle, int command) {
  for (auto& w : windows_) {
    if (w.handle != handle) continue;
    // Restore and show-normal clear the minimized state and minimize sets it; any other command
    // leaves it unchanged.
    if (command == kSwRestore || command == kSwShowNormal) w.iconic = false;
    if (command == kSwMinimize) w.iconic = true;
  }
}

bool HeadlessDesktop::setForegroundWindow(WindowHandle handle) {
  for (const auto& w : windows_) {
    if (w.handle == handle) {
      // The foreground changes only for a window that exists, and the result tells the caller
      // whether it did.
      foreground = handle;
      return true;
    }
  }
  return false;
}

long HeadlessDesktop::sendMessage(WindowHandle handle, unsigned message, long wParam, long lParam,
                                  const std::string& text) {
  for (auto& w : windows_) {
    if (w.handle != handle) continue;
    // For example message 12 with wParam 0, lParam 3 and text "abc" is logged as "12 0 3 abc";
    // with empty text there is no trailing space.
    w.messages.push_back(std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam) +
                         (text.empty() ? "" : " " + text));
    // The result is 1 when the window exists and 0 when it does not, whatever the message is.
    return 1;
  }
  return 0;
}

std::string HeadlessSystem::localeInfo(std::uint32_t locale, std::uint32_t type) {
  auto it = localeTexts.find({locale, type});
  // A pair the test did not set yields an empty string, not an error.
  return it == localeTexts.end() ? "" : it->second;
}

std::string HeadlessSystem::specialFolderPath(int folderId) {
  auto it = specialFolders.find(folderId);
  return it == specialFolders.end() ? "" : it->second;
}

std::string HeadlessSystem::environment(const std::string& name) {
  auto it = environmentVariables.find(name);
  return it == environmentVariables.end() ? "" : it->second;
}

long HeadlessShell::execute(const std::string& operation, const std::string& file, const std::string& parameters,
                            const std::string& folder, int showCommand) {
  calls.push_back({operation, file, parameters, folder, showCommand});
  // Every call is recorded and gets the same configured result, whatever its arguments.
  return result;
}

}  // namespace platform::headless
