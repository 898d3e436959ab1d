#include "publishing/publish_recovery.h"

#include <sys/stat.h>

#include "common/error_log.h"
#include "platform/files.h"
#include "platform/own_files.h"
#include "platform/program_runs.h"
#include "platform/set_aside.h"
#include "publishing/publish_checks.h"

namespace emblemora {
namespace {

constexpr const char* kTag = "mdlForAll\\RecoverEndedPublishes";

void logLeftAlone(App& app, const std::string& what) {
  WriteErrorLog(app, platform::VbError(platform::vbPermissionDenied, what + "; it was left as it is"), kTag);
}

// The file a record names, when it is one the user's run can have left there: a regular file of the
// user's with no other name that others may reach it by. Why not, otherwise ("" when there is none).
bool trustedFile(const std::string& path, std::string& why) {
  platform::OwnFileRule rule;
  rule.othersMayNotWrite = S_IWOTH;  // a team file may be the group's to write
  return platform::openOwnFile(path, why, rule).fd >= 0;
}

// A probe that a run left: removed when it is still the empty file the probe makes.
void removeProbe(App& app, const platform::SetAsideRecord& record) {
  std::string why;
  if (!isProbeName(platform::fileName(record.target))) {
    logLeftAlone(app, "The record " + record.record + " names " + record.target + ", which is no write probe");
  } else if (trustedFile(record.target, why) && platform::fileLength(record.target) == 0) {
    platform::deleteFile(record.target);
  } else if (why.empty() && platform::fileExists(record.target)) {
    logLeftAlone(app, "The write probe " + record.target + " was not removed: it is not empty");
  } else if (!why.empty()) {
    logLeftAlone(app, "The write probe " + record.target + " was not removed: " + why);
  }
}

// The old file comes back to its name where nothing stands there now. Something that does may be
// the user's own newer file: it stays, and the old file keeps its second name, which the log gives.
// A publish that had made its new file leaves the old one to go.
void putBack(App& app, const platform::SetAsideRecord& record) {
  std::string why;
  if (!trustedFile(record.aside, why)) {
    if (!why.empty()) logLeftAlone(app, "The file set aside as " + record.aside + " is not yours to move: " + why);
  } else if (record.made) {
    platform::deleteFile(record.aside);
  } else if (!platform::moveToFreeName(record.aside, record.target)) {
    WriteErrorLog(app,
                  platform::VbError(platform::vbFileAlreadyExists,
                                    "The file set aside as " + record.aside + " was not put back: " + record.target +
                                        " exists"),
                  kTag);
  }
}

void settle(App& app, const platform::SetAsideRecord& record) {
  logAndLeave(app, kTag, [&] {
    if (record.aside.empty()) {
      removeProbe(app, record);
    } else {
      putBack(app, record);
    }
    platform::dropRecord(record);
  });
}

}  // namespace

void RecoverEndedPublishes(App& app) {
  logAndLeave(app, kTag, [&] { app.platform().printers().recoverEndedRunsSettings(); });
  RecoverEndedRunsFiles(app);
}

void RecoverEndedRunsFiles(App& app) {
  logAndLeave(app, kTag, [&] {
    const platform::SetAsideRecords records = platform::setAsideRecords(setAsideRecordFolder(false));
    for (const std::string& refused : records.refused) logLeftAlone(app, "The record " + refused);
    for (const platform::SetAsideRecord& record : records.trusted) {
      if (platform::runIsGone(record.run)) settle(app, record);
    }
  });
}

}  // namespace emblemora
