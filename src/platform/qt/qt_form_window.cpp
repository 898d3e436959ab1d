#include "platform/qt/qt_form_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/qt/qt_control_widgets.h"
#include "platform/qt/qt_flash.h"
#include "platform/qt/qt_guest_keyboard.h"
#include "platform/qt/qt_guest_modality.h"
#include "platform/qt/qt_menu_bar.h"

namespace platform::qt {
namespace {

// Form colours are held as the system writes them: red in the low byte.
QColor vbColor(std::uint32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// The menu bar's band at the top of the client area, as the main window lays it out.
constexpr int kMenuBandTwips = 375;

}  // namespace

QtFormWindow::QtFormWindow(Form& form) : QWidget(nullptr), form_(form) {
  setObjectName(QString::fromStdString(form.name()));
  setAttribute(Qt::WA_DeleteOnClose, false);
  if (form.menuBar) menuBar_ = new QtMenuBar(*form.menuBar, this);
  sync();
}

QtFormWindow::~QtFormWindow() {
  closed();
  for (QtFlash* movie : movies_) movie->detachWindow();
}

int QtFormWindow::menuHeight() const { return menuBar_ ? toPixels(kMenuBandTwips) : 0; }

void QtFormWindow::sync() {
  const QString caption = QString::fromStdString(form_.caption());
  if (windowTitle() != caption) setWindowTitle(caption);
  if (isEnabled() != form_.enabled()) setEnabled(form_.enabled());
  if (form_.picture() != picturePath_) {
    picturePath_ = form_.picture();
    picture_ = picturePath_.empty() ? QPixmap() : QPixmap(QString::fromStdString(picturePath_));
    update();
  }
  QPalette pal = palette();
  if (pal.color(QPalette::Window) != vbColor(form_.backColor)) {
    pal.setColor(QPalette::Window, vbColor(form_.backColor));
    setPalette(pal);
    setAutoFillBackground(true);
  }
  syncWindowFlags();
  syncGeometry();
  syncControls();
  layoutMovies();
}

void QtFormWindow::syncWindowFlags() {
  // Without its control box the window keeps its caption bar and text, and loses the system menu with
  // the minimize, maximize and close buttons. A window of fixed size offers no maximize (nor
  // minimize) button. The hints are spelled out as a plain window gets them.
  Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint;
  if (!form_.controlBox()) {
    flags |= Qt::CustomizeWindowHint;
  } else if (form_.sizable) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
             Qt::WindowFullscreenButtonHint;
  } else {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  }
  if (flags == windowFlags()) return;
  QWindow* native = windowHandle();
  if (!native) {
    setWindowFlags(flags);
    return;
  }
  // setWindowFlags would hide the window, and showing it again closes every open menu: the window
  // system's hints change on the shown window instead.
  overrideWindowFlags(flags);
  native->setFlags(flags);
}

QSize QtFormWindow::frameExtra() const {
  if (!isVisible()) return {0, 0};
  return frameGeometry().size() - size();
}

void QtFormWindow::syncGeometry() {
  if (isMinimized() || isMaximized()) return;
  // The form's width and height are the outer size; the widget's size is the client area.
  const QSize extra = frameExtra();
  const QSize client(std::max(1, toPixels(form_.width()) - extra.width()),
                     std::max(1, toPixels(form_.height()) - extra.height()));
  if (!form_.sizable) {
    // Fixed: the window manager lets the user neither resize nor maximize it.
    if (minimumSize() != client || maximumSize() != client) setFixedSize(client);
  } else if (size() != client) {
    resize(client);
  }
  if (form_.left() != appliedLeft_ || form_.top() != appliedTop_) {
    appliedLeft_ = form_.left();
    appliedTop_ = form_.top();
    if (placed_) move(toPixels(appliedLeft_), toPixels(appliedTop_));
  }
}

void QtFormWindow::syncControls() {
  // Widgets of controls that a load has removed go; new controls get widgets.
  for (auto it = controls_.begin(); it != controls_.end();) {
    auto control = form_.controls().find(it->first);
    if (control == form_.controls().end() || !widgetFits(it->second, *control->second)) {
      // It may be delivering its own click, so it goes later; until then nobody sees or finds it.
      if (it->second) {
        it->second->hide();
        it->second->setObjectName(QString());
        it->second->deleteLater();
      }
      it = controls_.erase(it);
    } else {
      ++it;
    }
  }
  bool created = false;
  for (const auto& [name, control] : form_.controls()) {
    QPointer<QWidget>& widget = controls_[name];
    if (!widget) {
      widget = createControlWidget(form_, *control, this);
      created = true;
    }
    syncControlWidget(widget, *control);
  }
  if (created) stackControls();
  if (menuBar_) menuBar_->raise();
  if (form_.focusedControl() != focused_) {
    focused_ = form_.focusedControl();
    auto it = controls_.find(focused_);
    if (it != controls_.end() && it->second) it->second->setFocus(Qt::TabFocusReason);
  }
}

bool QtFormWindow::focusNextPrevChild(bool next) {
  if (next) {
    form_.keyPress(9);
  } else {
    form_.tabBack();
  }
  // A form with nothing Tab reaches leaves the key to the toolkit.
  return !form_.focusedControl().empty() || QWidget::focusNextPrevChild(next);
}

void QtFormWindow::stackControls() {
  // The design's order, not the names' order: a later control lies in front of the earlier ones.
  std::vector<const Control*> ordered;
  for (const auto& [name, control] : form_.controls()) ordered.push_back(control.get());
  std::sort(ordered.begin(), ordered.end(),
            [](const Control* a, const Control* b) { return a->designOrder() < b->designOrder(); });
  for (const Control* control : ordered) {
    if (QWidget* widget = controls_[control->name()]) widget->raise();
  }
}

void QtFormWindow::layoutMovies() {
  const int top = menuHeight();
  if (menuBar_) menuBar_->setGeometry(0, 0, width(), top);
  for (QtFlash* movie : movies_) {
    QtMovieHost* host = movie->host();
    if (!host) continue;
    if (host->sizeSet) {
      host->move(0, top);
    } else {
      host->setGeometry(0, top, width(), std::max(1, height() - top));
    }
  }
}

void QtFormWindow::present(bool modal, Form* owner) {
  sync();
  setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
  if (!placed_) {
    placed_ = true;
    // A window the form has not placed appears in the middle of the screen.
    if (form_.left() == 0 && form_.top() == 0 && !menuBar_) {
      if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(toPixels(form_.width()) / 2, toPixels(form_.height()) / 2));
      }
    } else {
      move(toPixels(form_.left()), toPixels(form_.top()));
    }
  }
  if (owner && owner->backendData) {
    winId();  // the native window must exist to take an owner
    auto* ownerWindow = static_cast<QtFormWindow*>(owner->backendData);
    if (windowHandle() && ownerWindow->windowHandle()) windowHandle()->setTransientParent(ownerWindow->windowHandle());
  }
  // Showing reveals the frame: the client area is then fitted so that the outer size is the form's.
  presenting_ = true;
  show();
  presenting_ = false;
  syncGeometry();
  raise();
  activateWindow();
}

void QtFormWindow::waitUntilClosed() {
  ModalWait wait;
  modalWaits_.push_back(&wait);
  while (!wait.done) wait.loop.exec();
  modalWaits_.erase(std::remove(modalWaits_.begin(), modalWaits_.end(), &wait), modalWaits_.end());
}

void QtFormWindow::closed() {
  hide();
  for (ModalWait* wait : modalWaits_) {
    wait->done = true;
    wait->loop.exit();
  }
  if (!form_.loaded()) {
    for (QtFlash* movie : movies_) movie->formUnloaded();
  }
}

void QtFormWindow::addMovie(QtFlash* movie) {
  movies_.push_back(movie);
  layoutMovies();
}

void QtFormWindow::stackMovies() {
  for (QtFlash* movie : movies_) {
    if (movie->host()) movie->host()->lower();
  }
}

void QtFormWindow::removeMovie(QtFlash* movie) {
  movies_.erase(std::remove(movies_.begin(), movies_.end(), movie), movies_.end());
}

QtMovieHost* QtFormWindow::keyboardPlace() const {
  for (QtFlash* movie : movies_) {
    if (movie->host() && movie->host()->guest()) return movie->host();
  }
  return nullptr;
}

void QtFormWindow::guestsChanged() {
  if (!keyboardPlace()) return;
  if (!keyboard_) {
    keyboard_ = new QtGuestKeyboard(
        this, [this]() -> QWidget* { return keyboardPlace(); },
        [this]() -> x11::X11Guest* { return keyboardPlace() ? keyboardPlace()->guest() : nullptr; });
  }
  keyboard_->guestChanged();
  if (!modality_) {
    modality_ = new QtGuestModality(this, [this] {
      std::vector<x11::X11Guest*> guests;
      for (QtFlash* movie : movies_) {
        if (movie->host() && movie->host()->guest()) guests.push_back(movie->host()->guest());
      }
      return guests;
    });
  }
  modality_->guestsChanged();
}

void QtFormWindow::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}

void QtFormWindow::closeEvent(QCloseEvent* event) {
  // The form decides: its unload may cancel, and a completed unload hides this window.
  event->ignore();
  form_.requestClose();
}

void QtFormWindow::keyPressEvent(QKeyEvent* event) {
  int code = 0;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: code = 13; break;
    case Qt::Key_Escape: code = 27; break;
    case Qt::Key_Backspace: code = 8; break;
    case Qt::Key_Tab: code = 9; break;
    default: {
      const QString text = event->text();
      if (!text.isEmpty() && text.at(0).unicode() < 256) code = text.at(0).unicode();
    }
  }
  if (code == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  form_.keyPress(code);
}

int QtFormWindow::windowStateOfWidget() const {
  if (isMinimized()) return kWindowMinimized;
  if (isMaximized()) return kWindowMaximized;
  return kWindowNormal;
}

void QtFormWindow::reportUserResize() {
  if (!form_.loaded() || presenting_) return;
  const QSize outer = size() + frameExtra();
  const int state = windowStateOfWidget();
  // Sizes the form itself set come back here too; only a size or state it does not hold is news.
  if (state == form_.windowState() && toPixels(form_.width()) == outer.width() &&
      toPixels(form_.height()) == outer.height()) {
    return;
  }
  const int width = state == kWindowMinimized ? form_.width() : toTwips(outer.width());
  const int height = state == kWindowMinimized ? form_.height() : toTwips(outer.height());
  form_.userResize(width, height, state);
}

void QtFormWindow::resizeEvent(QResizeEvent*) {
  layoutMovies();
  if (isVisible()) reportUserResize();
}

void QtFormWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isVisible()) reportUserResize();
}

}  // namespace platform::qt
