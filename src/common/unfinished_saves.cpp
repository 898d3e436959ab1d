/*
 * Runs the platform's recovery of cut-short saves, for every file or for one path, and reports
 * what it found: restored files and refused copies go to Error.log only, while a file kept aside
 * is also shown in an OK box, because its old bytes now lie elsewhere.
 */
#include "common/unfinished_saves.h"

#include "common/error_log.h"
#include "platform/errors.h"
#include "platform/ui.h"
#include "platform/unfinished_saves.h"

namespace emblemora::mdlForAll {
namespace {

constexpr const char* kTag = "mdlForAll\\RecoverUnfinishedSaves";

void log(App& app, const std::string& text) {
  // Every report is logged as a path or file access error under the start-up recovery's tag,
  // whichever of the two procedures called.
  WriteErrorLog(app, platform::VbError(platform::vbPathFileAccessError, text), kTag);
}

void tell(App& app, const platform::UnfinishedSaves& found) {
  for (const std::string& file : found.restored) {
    log(app, "The save of " + file + " was cut short; its previous content was put back");
  }
  for (const auto& [file, keptAt] : found.keptAside) {
    const std::string text = "The save of " + file +
                             " was cut short, and the file has changed since (or is gone): it is left as it is. "
                             "What it held before that save is kept in " + keptAt;
    log(app, text);
    app.ui().msgBox(text, platform::vbOKOnly | platform::vbExclamation, "Emblemora");
  }
  for (const std::string& copy : found.refused) log(app, "Left alone, not a copy of the user's own save: " + copy);
}

}  // namespace

void RecoverUnfinishedSaves(App& app) {
  // A failure in the recovery or in its reports is left without a word.
  leaveSilently([&] { tell(app, platform::recoverUnfinishedSaves()); });
}

void RecoverUnfinishedSave(App& app, const std::string& path) {
  leaveSilently([&] { tell(app, platform::recoverUnfinishedSave(path)); });
}

}  // namespace emblemora::mdlForAll
