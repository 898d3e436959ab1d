// The print step on a print system without a print-to-file dialog: the virtual printer keeps each
// job, and the publish moves this user's job to the path that dialog would have been given.
#include "common/error_log.h"
#include "platform/printed_page.h"
#include "publishing/frm_save_logo.h"

namespace emblemora {
namespace {

// A print normally leaves the queue within a second; a loaded machine may take far longer.
constexpr std::int64_t kPrintedJobWaitMs = 60000;
constexpr int kPrintedJobPollMs = 20;

}  // namespace

// The job is taken beside the other prints, for a vector EPS too: the publish puts it at the target
// itself once it is whole, without writing through or over whatever stands there.
void frmSaveLogo::takePrintedJob() {
  if (!m_bolPrinting) return;  // an ended publish takes no job: the next one's print is not its own
  if (m_bolPrintTaken) return;  // one print each: a later job is another publish's, another copy's
  if (app_.platform().printers().takePrintedJob(m_strVirtualPrinter, printedEpsPath())) m_bolPrintTaken = true;
}

// The print system prints asynchronously: the editor's report may come before its job has left the
// queue. Waits, events running (the timer takes the job), until the print has been taken to its path;
// false when it never comes, or when a publish started meanwhile has ended the publish numbered `run`.
// A file that appears there by other means, another user's in a shared folder, is not the print.
bool frmSaveLogo::awaitPrintedJob(std::uint64_t run) {
  if (!loaded() || !timer("Timer1").enabled()) return true;  // no printer publish is printing
  const std::int64_t deadline = app_.ui().tickCount() + kPrintedJobWaitMs;
  while (!m_bolPrintTaken) {
    if (app_.ui().tickCount() >= deadline) return false;
    app_.ui().doEvents();
    if (!stillPrinting(run)) return false;
    if (m_bolPrintTaken) break;
    app_.ui().sleep(kPrintedJobPollMs);
  }
  return true;
}

bool frmSaveLogo::printAsPostScript(const std::string& copy) {
  const std::string print = printedEpsPath();
  if (!platform::isPdf(print)) {
    platform::copyFile(print, copy);
    return true;
  }
  return platform::pdfFirstPageAsPostScript(print, copy, toolAwait());
}

void frmSaveLogo::endVectorPublish() {
  if (!m_bolPrinting || m_lngEndingRun == m_lngPrintRun) return;
  const std::uint64_t run = m_lngPrintRun;
  ScopedValue<std::uint64_t> ending(m_lngEndingRun, run);
  if (!awaitPrintedJob(run)) {
    if (stillPrinting(run)) failAndClose();
    return;
  }
  // The print is the picture: a PDF's first page as PostScript (its CropBox as the page).
  try {
    const std::shared_ptr<StagedPicture> picture = stagePicture();
    const bool read = printAsPostScript(picture->path());
    if (!stillPrinting(run)) return;
    if (!read) return failAndClose();
    placePicture(*picture);
  } catch (...) {
    const platform::VbError error = platform::currentVbError();
    if (stillPrinting(run)) failAndClose("Failed to publish logo. " + error.description());
  }
}

}  // namespace emblemora
