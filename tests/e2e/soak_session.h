// One session of the soak: the program started on a fresh copy of its tree, driven by random editor
// requests, menu choices and window clicks, with every box and dialog answered at random, and the
// checks of what must always hold run after every request.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/app.h"
#include "e2e/soak_requests.h"
#include "platform/headless/headless_flash.h"
#include "platform/headless/headless_platform.h"
#include "support/temp_folder.h"

namespace emblemora {
class frmMain;
}

namespace soak {

// A check that failed: what broke, in words.
struct Failure {
  std::string what;
};

// Checks that can be switched off one by one while a fault they find is being fixed elsewhere.
struct Checks {
  bool waitingActionsOnlyWithASave = true;
  bool busyWindowsCanClose = true;
  bool outsideUntouched = true;
  bool failedSaveKeepsTheFile = true;
  bool refusedFilesUntouched = true;
};

struct Figures {
  std::uint64_t requests = 0, sessions = 0, exits = 0, nested = 0, replies = 0;
  std::uint64_t boxes = 0, dialogs = 0, savesWritten = 0, savesFailed = 0, busyClosedAtEnd = 0;
  std::uint64_t logEntries = 0, deepestNesting = 0;
  double slowestMs = 0;
  std::string slowest;
};

struct Run {
  std::uint64_t seed = 1;
  std::uint64_t requests = 3000;
  bool trace = false;
  Checks checks;
  std::uint64_t nextIndex = 0;
  Figures figures;
};

class Session {
 public:
  explicit Session(Run& run);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs up to `length` requests of the run; a Failure says which request broke what.
  void play(std::uint64_t length);
  // The request that ran when a check failed: the chain of open requests, then the last ones run.
  std::uint64_t index() const { return index_; }
  const std::vector<std::string>& open() const { return context_; }
  const std::deque<std::string>& recent() const { return recent_; }

 private:
  // --- the world ---
  void buildTree();
  void start();
  emblemora::frmMain& main();
  platform::headless::HeadlessFlash& editor();
  platform::headless::HeadlessFlash& bitmapMovie();

  // --- requests ---
  void step();
  void perform(const Request& request, const std::string& how);
  void dispatch(const Request& request);
  void chooseMenuItem(std::uint64_t number);
  void clickSomeWindow(std::uint64_t number);
  void finish();

  // --- the user at the boxes and dialogs ---
  Draw userDraw();
  void shown(platform::Form& form, bool modal);
  void userActs(platform::Form* form, int attempt);
  int answerBox(const platform::headless::MessageBoxCall& box);
  std::string answerDialog(const platform::FileDialogRequest& request, bool save);
  void maybeNest(int most);
  int modalDepth() const;
  void note(const std::string& line);

  // --- the editor answering what the host asked ---
  void readHostCommands();
  void replyTo(const std::string& command, const std::string& argument);
  void later(const Request& reply, std::int64_t delayMs);

  // --- what must hold ---
  void checkAfterStep();
  void checkBusyWindows();
  void checkOutside();
  bool isOverwriteQuestion(platform::Form& form);
  // Whether an editor report is ending the printer publish (waiting for its print or converting it).
  bool aReportEndsThePublish();
  void protectRefused(const std::string& chosen);
  void forgetRefused(const std::string& chosen);
  std::map<std::string, std::string> outsideSnapshot() const;
  std::size_t errorLogSize() const;
  std::string errorLogSince(std::size_t offset) const;

  Run& run_;
  test::TempFolder base_;
  Places places_;
  std::string previousFolder_;
  std::unique_ptr<platform::headless::HeadlessPlatform> platform_;
  std::unique_ptr<emblemora::App> app_;

  std::uint64_t index_ = 0;    // the request running now
  std::uint64_t userDraws_ = 0;  // draws of the user and the editor within it
  std::vector<std::string> context_;  // the requests running, outermost first
  std::deque<std::string> recent_;    // the last requests performed
  std::size_t hostCallsRead_ = 0;
  std::string pendingCommand_, pendingArgument_;
  std::string lastPublishChoice_, lastDialogAnswer_;
  std::uint64_t busyShows_ = 0;
  std::int64_t reportWaitSince_ = -1;  // when an editor report was first seen waiting for its print
  std::map<std::string, std::string> refused_;  // files the user would not overwrite, as they were
  std::map<std::string, std::string> outside_;
  std::set<std::string> mayChangeOutside_;
};

}  // namespace soak
