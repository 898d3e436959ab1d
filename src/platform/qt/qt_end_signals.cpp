#include "platform/qt/qt_end_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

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
  // The action each signal had before, put back at the end; a signal ignored then is left ignored
  // (nohup, a background job): the user chose that it should not end the program.
  struct sigaction before[std::size(kEndSignals)] = {};
  bool caught[std::size(kEndSignals)] = {};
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
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
    if (::sigaction(kEndSignals[i], nullptr, &parts_->before[i]) != 0 || parts_->before[i].sa_handler == SIG_IGN) continue;
    parts_->caught[i] = ::sigaction(kEndSignals[i], &action, nullptr) == 0;
  }
}

QtEndSignals::~QtEndSignals() {
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
    if (parts_->caught[i]) ::sigaction(kEndSignals[i], &parts_->before[i], nullptr);
  }
  signalPipeWrite = -1;
  parts_->notifier.reset();
  for (int fd : parts_->pipe) {
    if (fd >= 0) ::close(fd);
  }
}

}  // namespace platform::qt
