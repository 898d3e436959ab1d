#include "platform/qt/qt_desktop.h"

#include <QAnyStringView>
#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "platform/x11/x11_windows.h"

namespace platform::qt {
namespace {

constexpr unsigned kWmClose = 0x10;

bool matches(const std::string& windowClass, const std::string& text, const std::optional<std::string>& className,
             const std::optional<std::string>& caption) {
  return (!className || windowClass == *className) && (!caption || text == *caption);
}

// The first of this program's shown top-level widgets that `match` accepts. Through the native
// windows: the widget list holds every menu and child widget, and the print step looks many times
// every 10 ms.
// The full window list is shared, not copied, and most of it (menus, hidden forms) is passed over at
// the first check; newest first, as QGuiApplication::topLevelWindows() lists them.
template <typename Match>
QWidget* shownOwnWindow(Match match) {
  const QWindowList windows = QGuiApplication::allWindows();
  for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
    QWindow* window = *it;
    if (!window->isVisible() || !window->isTopLevel() || window->type() == Qt::Desktop) continue;
    QWidget* widget = QWidget::find(window->winId());
    if (widget && widget->isWindow() && widget->isVisible() && match(widget)) return widget;
  }
  return nullptr;
}

}  // namespace

QWidget* QtDesktop::ownWindow(WindowHandle window) {
  if (window == 0) return nullptr;
  return shownOwnWindow([window](QWidget* widget) { return static_cast<WindowHandle>(widget->winId()) == window; });
}

WindowHandle QtDesktop::findWindow(const std::optional<std::string>& className,
                                   const std::optional<std::string>& caption) {
  // Own windows' class is the form's name. The class first: it rules out most windows. Compared
  // as Qt keeps the texts, without copies.
  QWidget* own = shownOwnWindow([&](QWidget* widget) {
    return (!className || QAnyStringView::equal(QUtf8StringView(*className), widget->objectName())) &&
           (!caption || QAnyStringView::equal(QUtf8StringView(*caption), widget->windowTitle()));
  });
  if (own) return static_cast<WindowHandle>(own->winId());
  // From the top of the stacking order, as the topmost match is the one a user sees.
  return x11::findTopLevel(className, caption);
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
