#include "platform/qt/qt_flash.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <cstdlib>
#include <iostream>

#include "platform/form.h"
#include "platform/player_protocol.h"
#include "platform/qt/qt_form_window.h"
#include "platform/x11/x11_display.h"

namespace platform::qt {
namespace {

// The player shows its window on the X display the program embeds it in, whatever toolkit draws it
// (Qt, GTK) and whatever the desktop would choose for it (a Wayland one takes it off X). Off X the
// player gets the user's environment as it is: there is nothing to embed it in.
QProcessEnvironment playerEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const std::string display = x11::x11DisplayName();
  if (display.empty()) return environment;
  environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
  return environment;
}

}  // namespace

QtMovieHost::QtMovieHost(QWidget* parent) : QFrame(parent), indicator_(new QProgressBar(this)) {
  // An empty stage until the player announces the window it draws in.
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  indicator_->setRange(0, 0);  // an endless busy bar
  indicator_->setTextVisible(false);
  indicator_->hide();
}

void QtMovieHost::showIndicator(bool shown) { indicator_->setVisible(shown); }

QtMovieHost::~QtMovieHost() { releasePlayerWindow(); }

QSize QtMovieHost::physicalSize() const {
  const qreal scale = devicePixelRatioF();
  return {qRound(width() * scale), qRound(height() * scale)};
}

bool QtMovieHost::embedPlayerWindow(WId id) {
  if (!x11::X11Guest::available()) return false;
  const auto host = static_cast<x11::X11Guest::WindowId>(winId());  // the player's window needs a native parent
  if (guest_ && guest_->window() == id) {
    guest_->claimAgain();  // announced again: the player may have moved it meanwhile
  } else {
    releasePlayerWindow();
    const QSize size = physicalSize();
    guest_ = std::make_unique<x11::X11Guest>(host, static_cast<x11::X11Guest::WindowId>(id), size.width(), size.height());
    keys_ = std::make_unique<QtGuestKeys>(
        this, [this](bool press, std::uint32_t keycode, std::uint32_t state, std::uint32_t time) {
          if (guest_) guest_->sendKey(press, keycode, state, time);
        });
    setFocusPolicy(Qt::StrongFocus);
  }
  indicator_->raise();
  return true;
}

bool QtMovieHost::mayEmbed(WId id) {
  return !x11::X11Guest::available() ||
         x11::X11Guest::mayHold(static_cast<x11::X11Guest::WindowId>(winId()), static_cast<x11::X11Guest::WindowId>(id));
}

void QtMovieHost::releasePlayerWindow() {
  if (!guest_) return;
  keys_.reset();
  guest_.reset();
  setFocusPolicy(Qt::NoFocus);
}

bool QtMovieHost::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && keys_) keys_->offered(*static_cast<QKeyEvent*>(event));
  return QFrame::event(event);
}

void QtMovieHost::keyPressEvent(QKeyEvent* event) {
  if (keys_) {
    keys_->pressed(*event);
  } else {
    QFrame::keyPressEvent(event);
  }
}

void QtMovieHost::keyReleaseEvent(QKeyEvent* event) {
  if (keys_) {
    keys_->released(*event);
  } else {
    QFrame::keyReleaseEvent(event);
  }
}

void QtMovieHost::focusOutEvent(QFocusEvent* event) {
  if (keys_) keys_->keyboardLost();
  QFrame::focusOutEvent(event);
}

void QtMovieHost::resizeEvent(QResizeEvent*) {
  const int w = std::max(40, width() * 2 / 3);
  indicator_->setGeometry((width() - w) / 2, (height() - 16) / 2, w, 16);
  if (guest_) guest_->resize(physicalSize().width(), physicalSize().height());
}

QtFlash::QtFlash(QtFormWindow* window, std::string name)
    : name_(std::move(name)), window_(window), host_(new QtMovieHost(window)) {
  host_->setObjectName(QString::fromStdString(name_));
  host_->lower();  // a later movie lies behind the earlier ones and behind the controls
  host_->show();
  window_->addMovie(this);
}

QtFlash::~QtFlash() {
  eventTarget_.reset();
  stopPlayer();
  if (window_) window_->removeMovie(this);
  if (host_) host_->deleteLater();
}

void QtFlash::formUnloaded() {
  stopPlayer();
  playWanted_ = false;
  updateIndicator();
}

bool QtFlash::playing() const { return player_ && player_->state() != QProcess::NotRunning; }

void QtFlash::setMovie(const std::string& path) {
  movie_ = path;
  stopPlayer();
  if (QFileInfo(QString::fromStdString(path)).isFile()) startPlayer(path);
  updateIndicator();
}

void QtFlash::startPlayer(const std::string& path) {
  const char* command = std::getenv("EMBLEMORA_PLAYER");
  if (!command || !*command) return;
  QStringList args = QProcess::splitCommand(QString::fromLocal8Bit(command));
  if (args.isEmpty()) return;
  const QString program = args.takeFirst();
  args << QString::fromStdString(path);

  reader_ = PlayerLineReader(longestLine_);
  ++playerRun_;
  player_ = new QProcess();
  player_->setProcessEnvironment(playerEnvironment());
  player_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QObject::connect(player_, &QProcess::readyReadStandardOutput, player_, [this] { readPlayerOutput(); });
  QObject::connect(player_, &QProcess::finished, player_, [this] {
    // Its window went with it: the place shows the empty stage again.
    if (host_) host_->releasePlayerWindow();
    if (window_) window_->guestsChanged();
    updateIndicator();
  });
  QObject::connect(player_, &QProcess::errorOccurred, player_, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) std::cerr << "emblemora: the movie player could not be started\n";
    updateIndicator();
  });
  player_->start(program, args);
  sendSize();
}

void QtFlash::stopPlayer() {
  if (!player_) return;
  QProcess* old = player_;
  player_ = nullptr;
  ++playerRun_;
  old->disconnect();
  // The player ends when its input closes; one that does not is stopped.
  old->closeWriteChannel();
  if (old->state() != QProcess::NotRunning && !old->waitForFinished(500)) old->kill();
  old->deleteLater();
  if (host_) host_->releasePlayerWindow();
  if (window_) window_->guestsChanged();
}

void QtFlash::send(const std::vector<std::string>& fields) {
  if (!playing()) return;
  player_->write(QByteArray::fromStdString(encodePlayerLine(fields) + "\n"));
}

void QtFlash::Play() {
  playWanted_ = true;
  send({"Play"});
  updateIndicator();
}

void QtFlash::SetVariable(const std::string& name, const std::string& value) { send({"SetVariable", name, value}); }

void QtFlash::TGotoFrame(const std::string& target, int frame) {
  send({"TGotoFrame", target, std::to_string(frame)});
}

void QtFlash::TPlay(const std::string& target) { send({"TPlay", target}); }

std::string QtFlash::CallFunction(const std::string& request) {
  send({"CallFunction", request});
  return "";
}

void QtFlash::setWidth(double twips) {
  if (twips == width_ && host_ && host_->sizeSet) return;
  width_ = twips;
  if (host_) {
    host_->sizeSet = true;
    host_->resize(static_cast<int>(twips / kTwipsPerPixel), host_->height());
  }
  sendSize();
}

void QtFlash::setHeight(double twips) {
  if (twips == height_ && host_ && host_->sizeSet) return;
  height_ = twips;
  if (host_) {
    host_->sizeSet = true;
    host_->resize(host_->width(), static_cast<int>(twips / kTwipsPerPixel));
  }
  sendSize();
}

void QtFlash::sendSize() {
  send({"Size", std::to_string(static_cast<long long>(width_)), std::to_string(static_cast<long long>(height_))});
}

void QtFlash::updateIndicator() {
  if (host_) host_->showIndicator(playWanted_ && !playing());
}

void QtFlash::readPlayerOutput() {
  if (!player_) return;
  const QByteArray bytes = player_->readAllStandardOutput();
  for (const std::string& line : reader_.feed(std::string_view(bytes.constData(), bytes.size()))) {
    handlePlayerLine(line);
  }
  for (const std::string& start : reader_.takeDroppedStarts()) {
    std::cerr << "emblemora: the movie player wrote a line longer than " << longestLine_ << " bytes; it was dropped\n";
    // The request it held is lost, but whoever waits for its answer is told.
    const std::vector<std::string> fields = decodePlayerLine(start);
    if (fields.size() > 2 && fields[0] == "FSCommand") postOversizeFSCommand(fields[1]);
  }
}

void QtFlash::handlePlayerLine(const std::string& line) {
  std::vector<std::string> fields = decodePlayerLine(line);
  if (fields.size() < 2) return;
  if (fields[0] == "FSCommand") {
    // Moved on, not copied: a project's text may be hundreds of megabytes.
    postFSCommand(std::move(fields[1]), fields.size() > 2 ? std::move(fields[2]) : std::string());
  } else if (fields[0] == "Window") {
    bool valid = false;
    const WId id = QString::fromStdString(fields[1]).toULongLong(&valid, 0);
    if (valid && !x11::X11Guest::isWindowId(id)) {
      // Cut to the X id's width it could name another program's window.
      std::cerr << "emblemora: the movie player announced a window id that names no X window: " << fields[1] << "\n";
    } else if (valid && host_ && !host_->mayEmbed(id)) {
      // Taken in, the program's own window, the screen's root or a window holding the movie would vanish.
      std::cerr << "emblemora: the movie player announced a window that cannot be its own: " << fields[1] << "\n";
    } else if (valid && host_ && host_->embedPlayerWindow(id) && window_) {
      window_->stackMovies();
      window_->guestsChanged();
      sendSize();
    }
  }
}

void QtFlash::postOversizeFSCommand(std::string command) {
  const unsigned run = playerRun_;
  QMetaObject::invokeMethod(
      eventTarget_.get(),
      [this, run, command = std::move(command)] {
        if (run == playerRun_) raiseOversizeFSCommand(command);
      },
      Qt::QueuedConnection);
}

void QtFlash::postFSCommand(std::string command, std::string args) {
  // Each request is an event of its own, so that one arriving while a handler's modal window is open
  // runs inside that window's loop, as it would had it arrived on its own.
  const unsigned run = playerRun_;
  QMetaObject::invokeMethod(
      eventTarget_.get(),
      [this, run, command = std::move(command), args = std::move(args)] {
        if (run == playerRun_) raiseFSCommand(command, args);
      },
      Qt::QueuedConnection);
}

}  // namespace platform::qt
