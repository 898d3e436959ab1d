#include "common/unfinished_saves.h"

#include <vector>

#include "common/error_log.h"
#include "platform/errors.h"
#include "platform/unfinished_saves.h"

namespace emblemora::mdlForAll {
namespace {

constexpr const char* kTag = "mdlForAll\\RecoverUnfinishedSaves";

void logRestored(App& app, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    WriteErrorLog(app,
                  platform::VbError(platform::vbPathFileAccessError,
                                    "The save of " + file + " was cut short; its previous content was put back"),
                  kTag);
  }
}

}  // namespace

void RecoverUnfinishedSaves(App& app) {
  leaveSilently([&] { logRestored(app, platform::recoverUnfinishedSaves()); });
}

void RecoverUnfinishedSave(App& app, const std::string& path) {
  leaveSilently([&] { logRestored(app, platform::recoverUnfinishedSave(path)); });
}

}  // namespace emblemora::mdlForAll
