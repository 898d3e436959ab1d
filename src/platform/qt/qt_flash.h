// The movie control played by an outside player process (EMBLEMORA_PLAYER): calls go out as protocol
// lines on the player's input, its FSCommand lines come back as events on the user-interface thread.
// Without a player, a movie file or a living player process the control is empty and calls do nothing.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/flash_control.h"
#include "platform/player_protocol.h"
#include "platform/x11/x11_guest.h"

namespace platform::qt {

// The movie's place on its window: the player's own window embedded where it announced one, else a
// plain area, with a busy indicator while a movie that was told to play has no player to play it.
class QtMovieHost : public QFrame {
 public:
  explicit QtMovieHost(QWidget* parent);
  ~QtMovieHost() override;
  void showIndicator(bool shown);
  // Takes the player's native window in so that it fills this place, replacing any earlier one;
  // false where the windowing system cannot take a foreign window (the offscreen platform).
  bool embedPlayerWindow(WId id);
  void releasePlayerWindow();
  // The embedded player window, or none.
  X11Guest* guest() const { return guest_.get(); }
  bool sizeSet = false;  // false: the host fills its window below the menu bar

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The keys the program did not use go to the player's window.
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QSize physicalSize() const;
  void forwardKey(QKeyEvent* event, bool press);

  QProgressBar* indicator_;
  std::unique_ptr<X11Guest> guest_;
  // The keys handed over and not yet released: a release whose press was the program's stays here.
  std::set<std::uint32_t> held_;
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
  // The longest line a player started from now on may write (tests use a small bound).
  void setLongestPlayerLine(std::size_t bytes) { longestLine_ = bytes; }

 private:
  void startPlayer(const std::string& path);
  void stopPlayer();
  void send(const std::vector<std::string>& fields);
  void readPlayerOutput();
  void handlePlayerLine(const std::string& line);
  void postFSCommand(std::string command, std::string args);
  void postOversizeFSCommand(std::string command);
  void sendSize();
  void updateIndicator();

  std::string name_, movie_;
  double width_ = 0, height_ = 0;
  bool playWanted_ = false;
  QtFormWindow* window_;
  QPointer<QtMovieHost> host_;
  QProcess* player_ = nullptr;
  std::size_t longestLine_ = PlayerLineReader::kLongestLine;
  PlayerLineReader reader_;
  // Counts the players started, so that events still queued for an ended player are dropped.
  unsigned playerRun_ = 0;
  // The queued events' receiver: destroying it with the control drops what is still queued.
  std::unique_ptr<QObject> eventTarget_ = std::make_unique<QObject>();
};

}  // namespace platform::qt
