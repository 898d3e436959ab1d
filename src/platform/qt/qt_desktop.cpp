#include "platform/qt/qt_desktop.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "platform/qt/x11_windows.h"

namespace platform::qt {
namespace {

constexpr unsigned kWmClose = 0x10;

bool matches(const std::string& windowClass, const std::string& text, const std::optional<std::string>& className,
             const std::optional<std::string>& caption) {
  return (!className || windowClass == *className) && (!caption || text == *caption);
}

// Own windows' class is the form's name.
std::string classOf(const QWidget* widget) { return widget->objectName().toStdString(); }

// This program's shown top-level widgets. Through the native windows: the widget list holds every
// menu and child widget, and the print step looks 22 times every 10 ms.
std::vector<QWidget*> shownOwnWindows() {
  std::vector<QWidget*> shown;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (!window->isVisible()) continue;
    QWidget* widget = QWidget::find(window->winId());
    if (widget && widget->isWindow() && widget->isVisible()) shown.push_back(widget);
  }
  return shown;
}

}  // namespace

QWidget* QtDesktop::ownWindow(WindowHandle window) {
  if (window == 0) return nullptr;
  for (QWidget* widget : shownOwnWindows()) {
    if (static_cast<WindowHandle>(widget->winId()) == window) return widget;
  }
  return nullptr;
}

WindowHandle QtDesktop::findWindow(const std::optional<std::string>& className,
                                   const std::optional<std::string>& caption) {
  for (QWidget* widget : shownOwnWindows()) {
    // The class first: it rules out most windows without the caption's conversion.
    if (className && classOf(widget) != *className) continue;
    if (caption && widget->windowTitle().toStdString() != *caption) continue;
    return static_cast<WindowHandle>(widget->winId());
  }
  // From the top of the stacking order, as the topmost match is the one a user sees.
  auto windows = x11::topLevelWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (matches(className ? x11::windowClass(*it) : "", caption ? x11::windowName(*it) : "", className, caption)) {
      return *it;
    }
  }
  return 0;
}

WindowHandle QtDesktop::findChildWindow(WindowHandle parent, WindowHandle after,
                                        const std::optional<std::string>& className,
                                        const std::optional<std::string>& caption) {
  bool passed = after == 0;
  for (x11::XWindowId child : x11::childWindows(parent)) {
    if (!passed) {
      passed = child == after;
      continue;
    }
    if (matches(className ? x11::windowClass(child) : "", caption ? x11::windowName(child) : "", className,
                caption)) {
      return child;
    }
  }
  return 0;
}

std::string QtDesktop::windowText(WindowHandle window) {
  if (QWidget* own = ownWindow(window)) return own->windowTitle().toStdString();
  return x11::windowName(window);
}

bool QtDesktop::isIconic(WindowHandle window) {
  if (QWidget* own = ownWindow(window)) return own->isMinimized();
  return x11::isIconic(window);
}

void QtDesktop::showWindow(WindowHandle window, int command) {
  QWidget* own = ownWindow(window);
  switch (command) {
    case kSwHide: own ? own->hide() : x11::hide(window); break;
    case kSwMinimize: own ? own->showMinimized() : x11::minimize(window); break;
    default: own ? own->showNormal() : x11::restore(window); break;
  }
}

bool QtDesktop::setForegroundWindow(WindowHandle window) {
  if (QWidget* own = ownWindow(window)) {
    own->raise();
    own->activateWindow();
    return true;
  }
  return x11::activate(window);
}

long QtDesktop::sendMessage(WindowHandle window, unsigned message, long, long, const std::string&) {
  if (message != kWmClose) return 0;
  if (QWidget* own = ownWindow(window)) {
    own->close();
    return 0;
  }
  x11::requestClose(window);
  return 0;
}

}  // namespace platform::qt
