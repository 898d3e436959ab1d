// The random-request soak on the headless backend: sessions of the program, each on its own tree,
// driven by seeded random editor requests, menu choices and clicks, with boxes and dialogs answered
// at random, requests nested inside open boxes and the clock moving between requests. After every
// request the rules that must always hold are checked.
//
// EMBLEMORA_SOAK_REQUESTS (default 3000) and EMBLEMORA_SOAK_SEED choose the run;
// EMBLEMORA_SOAK_TRACE=1 prints every request as it runs. A failure prints the seed and index that
// replay it; a run goes on to its end only when every check holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "e2e/soak_session.h"

namespace {

constexpr std::uint64_t kDefaultSeed = 20261213;
constexpr std::uint64_t kDefaultRequests = 3000;

std::uint64_t setting(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoull(value, nullptr, 0) : fallback;
}

std::string report(const soak::Run& run, const soak::Session& session, const soak::Failure& failure) {
  std::ostringstream text;
  text << "soak: " << failure.what << "\n"
       << "  seed " << run.seed << ", request " << session.index() << "; replay with EMBLEMORA_SOAK_SEED=" << run.seed
       << " EMBLEMORA_SOAK_REQUESTS=" << run.nextIndex << " EMBLEMORA_SOAK_TRACE=1\n";
  if (!session.open().empty()) text << "  open requests, outermost first:\n";
  for (const auto& line : session.open()) text << "    " << line << "\n";
  text << "  last requests:\n";
  for (const auto& line : session.recent()) text << "    " << line << "\n";
  return text.str();
}

}  // namespace

TEST(Soak, RandomRequestsKeepWhatMustAlwaysHold) {
  // A runaway conversion fails at once instead of holding the run for minutes.
  ::setenv("MAGICK_AREA_LIMIT", "64MP", 0);
  ::setenv("MAGICK_WIDTH_LIMIT", "20000", 0);
  ::setenv("MAGICK_HEIGHT_LIMIT", "20000", 0);
  ::setenv("MAGICK_DISK_LIMIT", "256MiB", 0);

  soak::Run run;
  run.seed = setting("EMBLEMORA_SOAK_SEED", kDefaultSeed);
  run.requests = setting("EMBLEMORA_SOAK_REQUESTS", kDefaultRequests);
  run.trace = setting("EMBLEMORA_SOAK_TRACE", 0) != 0;

  for (std::uint64_t number = 0; run.nextIndex < run.requests; ++number) {
    soak::Session session(run);
    try {
      session.play(20 + static_cast<std::uint64_t>(soak::Draw(run.seed, number, 7).below(400)));
    } catch (const soak::Failure& failure) {
      FAIL() << report(run, session, failure);
    }
  }

  const soak::Figures& f = run.figures;
  std::cout << "soak: seed " << run.seed << ": " << f.requests << " requests (" << f.nested << " nested, "
            << f.replies << " editor answers) in " << f.sessions << " sessions, " << f.exits << " ended by exit; "
            << f.boxes << " boxes and " << f.dialogs << " dialogs answered; saves " << f.savesWritten << " written, "
            << f.savesFailed << " failed; " << f.busyClosedAtEnd << " busy windows closed at a session's end; "
            << f.logEntries << " error-log entries; deepest nesting " << f.deepestNesting << "; slowest request "
            << f.slowestMs << " ms (" << f.slowest << ")\n";
  EXPECT_GE(run.nextIndex, run.requests);
}
