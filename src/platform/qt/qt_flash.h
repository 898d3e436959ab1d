// The movie control played by an outside player process (EMBLEMORA_PLAYER): calls go out as protocol
// lines on the player's input, its FSCommand lines come back as events on the user-interface thread.
// Without a player, a movie file or a living player process the control is empty and calls do nothing.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/flash_control.h"

namespace platform::qt {

// The movie's place on its window: a plain area, with a busy indicator while a movie that was told
// to play has no player to play it.
class QtMovieHost : public QFrame {
 public:
  explicit QtMovieHost(QWidget* parent);
  void showIndicator(bool shown);
  bool sizeSet = false;  // false: the host fills its window below the menu bar

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QProgressBar* indicator_;
};

class QtFormWindow;

class QtFlash : public FlashControl {
 public:
  QtFlash(QtFormWindow* window, std::string name);
  ~QtFlash() override;

  void setMovie(const std::string& path) override;
  std::string movie() const override { return movie_; }
  void Play() override;
  void SetVariable(const std::string& name, const std::string& value) override;
  void TGotoFrame(const std::string& target, int frame) override;
  void TPlay(const std::string& target) override;
  std::string CallFunction(const std::string& request) override;
  void setWidth(double twips) override;
  void setHeight(double twips) override;
  double width() const override { return width_; }
  double height() const override { return height_; }

  // Whether a player process is running for the current movie.
  bool playing() const;
  QtMovieHost* host() const { return host_; }
  // The form was unloaded: its movie stops, as the control goes with the form.
  void formUnloaded();
  // The window is going away before the control.
  void detachWindow() { window_ = nullptr; }

 private:
  void startPlayer(const std::string& path);
  void stopPlayer();
  void send(const std::vector<std::string>& fields);
  void readPlayerOutput();
  void deliverPending();
  void sendSize();
  void updateIndicator();

  std::string name_, movie_;
  double width_ = 0, height_ = 0;
  bool playWanted_ = false;
  QtFormWindow* window_;
  QPointer<QtMovieHost> host_;
  QProcess* player_ = nullptr;
  QByteArray partialLine_;
  std::deque<std::string> pendingLines_;
  // Cleared when the control is destroyed, so a delivery loop on the stack stops in time.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::qt
