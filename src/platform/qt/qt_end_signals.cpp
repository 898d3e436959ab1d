#include "platform/qt/qt_end_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform::qt {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The write end of the self-pipe: a signal handler may do little more than write a byte to it.
int signalPipeWrite = -1;

void onSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t written = ::write(signalPipeWrite, &byte, 1);
  errno = savedErrno;
}

}  // namespace

struct QtEndSignals::Parts {
  int pipe[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier;
  std::function<void()> onEnd;
};

QtEndSignals::QtEndSignals(std::function<void()> onEnd) : parts_(std::make_unique<Parts>()) {
  parts_->onEnd = std::move(onEnd);
  if (::pipe2(parts_->pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the signals then end the program as before
  signalPipeWrite = parts_->pipe[1];
  parts_->notifier = std::make_unique<QSocketNotifier>(parts_->pipe[0], QSocketNotifier::Read);
  QObject::connect(parts_->notifier.get(), &QSocketNotifier::activated, [parts = parts_.get()] {
    char bytes[16];
    ssize_t got = ::read(parts->pipe[0], bytes, sizeof bytes);
    for (ssize_t i = 0; i < got; ++i) parts->onEnd();
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kEndSignals) ::sigaction(signal, &action, nullptr);
}

QtEndSignals::~QtEndSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndSignals) ::sigaction(signal, &action, nullptr);
  signalPipeWrite = -1;
  parts_->notifier.reset();
  for (int fd : parts_->pipe) {
    if (fd >= 0) ::close(fd);
  }
}

}  // namespace platform::qt
