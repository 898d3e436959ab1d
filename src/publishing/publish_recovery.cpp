#include "publishing/publish_recovery.h"

#include "common/error_log.h"
#include "platform/files.h"
#include "platform/program_runs.h"
#include "platform/set_aside.h"
#include "publishing/publish_checks.h"

namespace emblemora {
namespace {

constexpr const char* kTag = "mdlForAll\\RecoverEndedPublishes";

// The old file comes back to its name where nothing stands there now. Something that does may be
// the user's own newer file: it stays, and the old file keeps its second name, which the log gives.
void putBack(App& app, const platform::SetAsideRecord& record) {
  logAndLeave(app, kTag, [&] {
    if (platform::fileExists(record.aside) && !platform::moveToFreeName(record.aside, record.target)) {
      WriteErrorLog(app,
                    platform::VbError(platform::vbFileAlreadyExists,
                                      "The file set aside as " + record.aside + " was not put back: " +
                                          record.target + " exists"),
                    kTag);
    }
    platform::dropRecord(record);
  });
}

}  // namespace

void RecoverEndedPublishes(App& app) {
  logAndLeave(app, kTag, [&] { app.platform().printers().recoverEndedRunsSettings(); });
  logAndLeave(app, kTag, [&] {
    for (const platform::SetAsideRecord& record : platform::setAsideRecords(setAsideRecordFolder(false))) {
      if (platform::runIsGone(record.run)) putBack(app, record);
    }
  });
}

}  // namespace emblemora
