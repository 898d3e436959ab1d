// A window that holds players' windows, blocked by a modal window of the program: Qt keeps the
// user's input away from its own windows only, so the players' windows are shielded here. They are
// told (XEmbed's modality messages), and since a player need not heed that, an input-only window lies
// over the blocked window until the last modal window closes; keys are not handed on meanwhile (the
// movie's place asks `blockedByModal`). The players' events and requests go on as before.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace platform::x11 {
class X11Guest;
class X11InputShield;
}  // namespace platform::x11

namespace platform::qt {


class QtGuestModality : public QObject {
 public:
  // `window` is the top-level window; `guests` names the player windows it holds now.
  QtGuestModality(QWidget* window, std::function<std::vector<x11::X11Guest*>()> guests);
  ~QtGuestModality() override;

  // Whether a modal window of the program blocks `window` (a top-level window) now.
  static bool blockedByModal(const QWidget* window);

  // A player window was announced or let go: a new one is shielded and told as well.
  void guestsChanged();

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updateSoon();
  void update();

  QWidget* window_;
  std::function<std::vector<x11::X11Guest*>()> guests_;
  std::unique_ptr<x11::X11InputShield> shield_;
  QTimer updateSoon_;
};

}  // namespace platform::qt
