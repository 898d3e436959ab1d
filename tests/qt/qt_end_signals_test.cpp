// The signals that end a session (SIGTERM, SIGHUP, SIGINT) reach the program as calls on its event
// loop; a signal the user had the program ignore when it started (nohup, a background job) stays
// ignored, and every signal gets its earlier action back when the program is done with them.
#include "platform/qt/qt_end_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <iterator>

#include "qt_test_support.h"

namespace {

volatile sig_atomic_t earlierHandlerRan = 0;
void earlierHandler(int) { earlierHandlerRan = 1; }

using Handler = void (*)(int);

Handler actionOf(int signal) {
  struct sigaction now {};
  ::sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

void setAction(int signal, Handler handler) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

TEST(QtEndSignalsTest, ASignalIgnoredAtStartStaysIgnoredAndEveryEarlierActionComesBack) {
  struct Case {
    int signal;
    Handler before;
    bool ends;  // the signal ends the program while it runs
  };
  const Case cases[] = {
      {SIGHUP, SIG_IGN, false},  // started under nohup
      {SIGINT, earlierHandler, true},
      {SIGTERM, SIG_DFL, true},
  };
  Handler saved[std::size(cases)];
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    saved[i] = actionOf(cases[i].signal);
    setAction(cases[i].signal, cases[i].before);
  }
  int ends = 0;
  {
    platform::qt::QtEndSignals endSignals([&] { ++ends; });
    for (const Case& c : cases) {
      SCOPED_TRACE(::strsignal(c.signal));
      EXPECT_EQ(actionOf(c.signal) == c.before, !c.ends) << "caught only when not ignored";
      const int before = ends;
      ASSERT_EQ(::raise(c.signal), 0);  // an ignored SIGHUP leaves the test running
      if (c.ends) {
        EXPECT_TRUE(qttest::runUntil([&] { return ends == before + 1; })) << "the signal reached the event loop";
      } else {
        qttest::runUntil([] { return false; }, 200);  // a call that would come has come by then
        EXPECT_EQ(ends, before) << "an ignored signal ends nothing";
      }
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(::strsignal(c.signal));
    EXPECT_EQ(actionOf(c.signal), c.before) << "the earlier action is back";
  }
  EXPECT_EQ(earlierHandlerRan, 0) << "the program's own handler took the signal while it ran";
  for (std::size_t i = 0; i < std::size(cases); ++i) setAction(cases[i].signal, saved[i]);
}
