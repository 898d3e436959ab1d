#include "publishing/printer_publish_run.h"

#include "common/error_log.h"
#include "platform/text.h"

namespace emblemora {

void PrinterPublishRun::leaveQuestions() {
  if (asking()) state_ = State::kIdle;
}

void PrinterPublishRun::beginPrinting() {
  ++number_;
  printTaken_ = false;
  state_ = State::kPrinting;
}

std::optional<PrinterPublishRun::Converting> PrinterPublishRun::beginConverting() {
  if (!printing() || converting()) return std::nullopt;
  return std::optional<Converting>(std::in_place, *this);
}

// A report that leaves while its publish still runs (a later run is not its own) gives the
// publish back to the next report.
PrinterPublishRun::Converting::~Converting() {
  if (run_ && run_->number_ == number_ && run_->state_ == State::kConverting) run_->state_ = State::kPrinting;
}

std::shared_ptr<StagedPicture> PrinterPublishRun::stage(const std::string& folder, const std::string& target) {
  stage_ = std::make_shared<StagedPicture>(folder, target);
  return stage_;
}

bool PrinterPublishRun::takeLock(const std::string& path) {
  try {
    lock_.emplace(path, std::try_to_lock);
  } catch (...) {
    lock_.reset();
    throw;
  }
  if (lock_->held()) return true;
  lock_.reset();
  return false;
}

// A user without a default printer is left without one, not with the one an earlier publish found.
void PrinterPublishRun::rememberDefaultPrinter(const std::optional<std::string>& found) {
  m_bolNoDefaultPrinter = !found;
  m_strDefaultPrinter = found.value_or("");
}

// The default printer is made the default as it was found: the publish's own page settings are the
// virtual printer's for its print only, and writing them again (where the virtual printer was the
// default found) would change the user's settings once more after they were given back. The printer
// given back, another copy of the program may publish.
void PrinterPublishRun::giveBackPrinter(platform::Printers& printers) {
  if (!platform::trim(m_strDefaultPrinter).empty()) {
    leaveSilently([&] { printers.setDefaultPrinter(m_strDefaultPrinter); });
  } else if (m_bolNoDefaultPrinter) {
    leaveSilently([&] { printers.clearDefaultPrinter(); });
  }
  lock_.reset();
}

bool PrinterPublishRun::end(End how, platform::Printers& printers) {
  switch (how) {
    case End::kPictureMade:
    case End::kNoPicture:
      // The end of a publish of any road: the default printer the last printer publish found comes back.
      if (asking()) return false;
      break;
    case End::kTakenOver:
      if (!printing()) return false;
      break;
    case End::kStopped:
      if (state_ == State::kChecking) {
        // Nothing was changed yet but the lock.
        state_ = State::kIdle;
        releaseLock();
        return true;
      }
      if (state_ != State::kAsking) return false;
      break;
    case End::kSessionEnd:
      if (stage_) stage_->remove();  // its tools have ended: nothing of the picture is left
      if (!printing() && !asking()) return false;
      break;
  }
  release(how == End::kPictureMade);
  giveBackPrinter(printers);
  return true;
}

// The file set aside comes back unless a new picture was made; the work folder goes.
void PrinterPublishRun::release(bool pictureMade) {
  if (previousTarget_) {
    previousTarget_->settle(pictureMade);
    previousTarget_.reset();
  }
  state_ = State::kIdle;
  stage_.reset();
}

}  // namespace emblemora
