// The print step on a print system without a print-to-file dialog: the virtual printer keeps each
// job, and the publish moves this user's job to the path that dialog would have been given.
#include "common/error_log.h"
#include "publishing/frm_save_logo.h"

namespace emblemora {
namespace {

// A print normally leaves the queue within a second; a loaded machine may take far longer.
constexpr std::int64_t kPrintedJobWaitMs = 60000;
constexpr int kPrintedJobPollMs = 20;

}  // namespace

void frmSaveLogo::takePrintedJob() {
  if (app_.platform().printers().takePrintedJob(m_strVirtualPrinter, PrintPath())) m_bolPrintTaken = true;
}

// The print system prints asynchronously: the editor's report may come before its job has left the
// queue. Waits, events running (the timer takes the job), until the print has been taken to its path.
// A file that appears there by other means, another user's in a shared folder, is not the print.
bool frmSaveLogo::awaitPrintedJob() {
  if (!loaded() || !timer("Timer1").enabled()) return true;  // no printer publish is printing
  const std::int64_t deadline = app_.ui().tickCount() + kPrintedJobWaitMs;
  while (!m_bolPrintTaken) {
    if (app_.ui().tickCount() >= deadline) return false;
    app_.ui().doEvents();
    if (m_bolPrintTaken) break;
    app_.ui().sleep(kPrintedJobPollMs);
  }
  return true;
}

void frmSaveLogo::endVectorPublish() {
  if (!m_bolPrinting || m_bolEnding) return;
  ScopedFlag ending(m_bolEnding);
  if (!awaitPrintedJob()) return failAndClose();
  RestorePrinter();
}

}  // namespace emblemora
