// One printer publish, from its first check to its end: what state it is in, which run it is, the
// file it set aside, the default printer it found, its work folder and its lock. Every end of a
// publish (success, failure, Cancel, a publish of another road taking over, the session's end) goes
// through `end`, which decides from the state alone what the ending publish still holds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/printers.h"
#include "platform/program_runs.h"
#include "publishing/publish_checks.h"
#include "publishing/staged_picture.h"

namespace emblemora {

class PrinterPublishRun {
 public:
  enum class State {
    kIdle,        // no printer publish runs: none started, or the last one ended
    kChecking,    // the printer is looked for and installed; the default printer is not changed yet
    kAsking,      // the virtual printer is the default; the target is asked for
    kPrinting,    // the editor was asked to print; the publish waits for its report
    kConverting,  // an editor report is ending the publish: it waits for the print and makes the picture
  };

  // How a publish ends.
  enum class End {
    kPictureMade,  // the picture is at the target: the file set aside goes
    kNoPicture,    // a failure: the file set aside comes back
    kTakenOver,    // a publish of another road starts while this one waits for its print
    kStopped,      // the questions before the print stopped it
    kSessionEnd,   // the session ends: a publish that checks, asks or prints ends as Cancel would
  };

  State state() const { return state_; }
  bool asking() const { return state_ == State::kChecking || state_ == State::kAsking; }
  bool printing() const { return state_ == State::kPrinting || state_ == State::kConverting; }
  bool converting() const { return state_ == State::kConverting; }
  // Whether the publish numbered `run` still waits for its print (or is making its picture).
  bool stillPrinting(std::uint64_t run) const { return printing() && number_ == run; }
  std::uint64_t number() const { return number_; }

  // The questions begin; once the virtual printer is made the default they are the asking proper.
  void beginChecking() { state_ = State::kChecking; }
  void beginAsking() { state_ = State::kAsking; }
  // The questions are over without an end: the publish prints next, or never started.
  void leaveQuestions();
  // The editor is asked to print: a new run number, no print taken yet.
  void beginPrinting();
  // An editor report ends the running publish; the returned guard gives the state back when the
  // report leaves without ending it. Nothing when no publish prints or a report already ends it.
  class Converting;
  std::optional<Converting> beginConverting();

  bool printTaken() const { return printTaken_; }
  void markPrintTaken() { printTaken_ = true; }

  // The file the user agreed to replace is set aside (VbError when it cannot be).
  void setAside(const std::string& target) { previousTarget_.emplace(target); }
  std::string asidePath() const { return previousTarget_ ? previousTarget_->asidePath() : ""; }

  // The publish's work folder, beside its print, until it ends.
  std::shared_ptr<StagedPicture> stage(const std::string& folder, const std::string& target);

  // One printer publish at a time for the user. Throws VbError when the lock cannot be kept.
  bool takeLock(const std::string& path);
  void releaseLock() { lock_.reset(); }

  // The default printer found at the start of the last printer publish; it is given back at its end.
  void rememberDefaultPrinter(const std::optional<std::string>& found);
  void recordDefaultPrinter(const std::string& name) { m_strDefaultPrinter = name; }
  // The default printer as the last printer publish found it, made the default again; the lock goes.
  void giveBackPrinter(platform::Printers& printers);

  // Ends the publish as `how` says. True: the end was this publish's; what it held is given back
  // (the file set aside settled, the work folder gone, the default printer restored, the lock
  // released) and the caller forgets its names. False: nothing changed. A publish still asking its
  // questions holds them, and the default printer, against the end of a publish of another road.
  bool end(End how, platform::Printers& printers);

 private:
  void release(bool pictureMade);

  State state_ = State::kIdle;
  std::uint64_t number_ = 0;  // numbers each printing publish, so a report knows its own
  bool printTaken_ = false;   // this publish's print was taken from the virtual printer
  std::optional<SetAsideTarget> previousTarget_;  // the file the user agreed to replace
  std::shared_ptr<StagedPicture> stage_;          // where the publish makes its picture, until it ends
  std::optional<platform::UserLock> lock_;        // held from the start of a printer publish to its end
  std::string m_strDefaultPrinter;     // the default printer before the publish
  bool m_bolNoDefaultPrinter = false;  // the last printer publish found no default printer
};

class PrinterPublishRun::Converting {
 public:
  explicit Converting(PrinterPublishRun& run) : run_(&run), number_(run.number_) { run.state_ = State::kConverting; }
  ~Converting();
  Converting(Converting&& other) noexcept : run_(other.run_), number_(other.number_) { other.run_ = nullptr; }
  Converting(const Converting&) = delete;
  Converting& operator=(const Converting&) = delete;
  Converting& operator=(Converting&&) = delete;
  std::uint64_t run() const { return number_; }

 private:
  PrinterPublishRun* run_;
  std::uint64_t number_;
};

}  // namespace emblemora
