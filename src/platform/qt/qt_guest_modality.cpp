#include "platform/qt/qt_guest_modality.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/x11/x11_guest.h"
#include "platform/x11/x11_input_shield.h"

namespace platform::qt {

QtGuestModality::QtGuestModality(QWidget* window, std::function<std::vector<x11::X11Guest*>()> guests)
    : QObject(window), window_(window), guests_(std::move(guests)) {
  updateSoon_.setSingleShot(true);
  updateSoon_.callOnTimeout(this, &QtGuestModality::update);
  window_->installEventFilter(this);
  update();
}

QtGuestModality::~QtGuestModality() = default;

bool QtGuestModality::blockedByModal(const QWidget* window) {
  const QWindow* modal = QGuiApplication::modalWindow();
  return modal && window && modal != window->windowHandle();
}

void QtGuestModality::guestsChanged() {
  update();
  // A movie's place that made a window of its own to take the player's in made it above the shield.
  if (shield_) shield_->raise();
}

bool QtGuestModality::eventFilter(QObject* watched, QEvent* event) {
  // Qt tells a window when a modal window starts or stops blocking it.
  if (watched == window_ && (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)) {
    updateSoon();
  }
  return false;
}

void QtGuestModality::updateSoon() {
  // Once the change under way is over: a box that closes only to open the next one (a question,
  // then the file box its answer asks for) leaves the window blocked throughout.
  updateSoon_.start();
}

void QtGuestModality::update() {
  const bool blocked = blockedByModal(window_);
  if (blocked && !shield_) {
    shield_ = std::make_unique<x11::X11InputShield>(static_cast<std::uint32_t>(window_->winId()));
  } else if (!blocked) {
    shield_.reset();
  }
  for (x11::X11Guest* guest : guests_()) guest->setModal(blocked);
}

}  // namespace platform::qt
