// A generous bound on work that must not freeze: the work runs on its own thread while the test
// waits, so a runaway is reported as a failure instead of hanging the suite.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace test {

// True when `work` ended within `bound`. A runaway is left running: the test fails and its process
// ends with it.
inline bool finishesWithin(std::chrono::seconds bound, std::function<void()> work) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ended = done->get_future();
  std::thread([done, work = std::move(work)] {
    work();
    done->set_value();
  }).detach();
  return ended.wait_for(bound) == std::future_status::ready;
}

}  // namespace test
