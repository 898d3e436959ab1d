#include "platform/qt/qt_flash.h"

#include <QFileInfo>
#include <QVBoxLayout>
#include <cstdlib>
#include <iostream>

#include "platform/form.h"
#include "platform/qt/player_protocol.h"
#include "platform/qt/qt_form_window.h"

namespace platform::qt {

QtMovieHost::QtMovieHost(QWidget* parent) : QFrame(parent), indicator_(new QProgressBar(this)) {
  // An empty stage: the player draws the movie in a window of its own.
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  indicator_->setRange(0, 0);  // an endless busy bar
  indicator_->setTextVisible(false);
  indicator_->hide();
}

void QtMovieHost::showIndicator(bool shown) { indicator_->setVisible(shown); }

void QtMovieHost::resizeEvent(QResizeEvent*) {
  const int w = std::max(40, width() * 2 / 3);
  indicator_->setGeometry((width() - w) / 2, (height() - 16) / 2, w, 16);
}

QtFlash::QtFlash(QtFormWindow* window, std::string name)
    : name_(std::move(name)), window_(window), host_(new QtMovieHost(window)) {
  host_->setObjectName(QString::fromStdString(name_));
  host_->lower();  // a later movie lies behind the earlier ones and behind the controls
  host_->show();
  window_->addMovie(this);
}

QtFlash::~QtFlash() {
  *alive_ = false;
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

  player_ = new QProcess();
  player_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QObject::connect(player_, &QProcess::readyReadStandardOutput, player_, [this] { readPlayerOutput(); });
  QObject::connect(player_, &QProcess::finished, player_, [this] { updateIndicator(); });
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
  partialLine_.clear();
  pendingLines_.clear();
  old->disconnect();
  // The player ends when its input closes; one that does not is stopped.
  old->closeWriteChannel();
  if (old->state() != QProcess::NotRunning && !old->waitForFinished(500)) old->kill();
  old->deleteLater();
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
  partialLine_ += player_->readAllStandardOutput();
  qsizetype end;
  while ((end = partialLine_.indexOf('\n')) >= 0) {
    std::string line = partialLine_.left(end).toStdString();
    partialLine_.remove(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pendingLines_.push_back(std::move(line));
  }
  deliverPending();
}

void QtFlash::deliverPending() {
  // A handler may open a modal window whose loop reads further lines; those are delivered there, in
  // order, because each line leaves the queue before its event runs.
  std::shared_ptr<bool> alive = alive_;
  while (*alive && !pendingLines_.empty()) {
    std::vector<std::string> fields = decodePlayerLine(pendingLines_.front());
    pendingLines_.pop_front();
    if (fields.size() < 2 || fields[0] != "FSCommand") continue;
    raiseFSCommand(fields[1], fields.size() > 2 ? fields[2] : "");
  }
}

}  // namespace platform::qt
