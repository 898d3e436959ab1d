#include "common/working_folder.h"

#include <cstdint>
#include <optional>

#include "common/error_log.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "platform/text.h"

namespace emblemora::mdlForAll {
namespace {

constexpr std::int32_t kRightsAdministrator = 1;
constexpr std::int32_t kRightsUser = 0;

std::string workingFolder(const App& app) { return app.state.strTmpPath + "/tmpEPS"; }

bool blank(const std::string& text) { return platform::trim(text).empty(); }

// Where the intermediate files go when no user folder was found: beside the system's other
// temporary files, which every user may write.
std::string fallbackTmpPath(App& app) { return platform::joinPath(app.platform().system().tempFolder(), "tmpEPS"); }

// With no folder of the user's own, a folder made new for this run: a fixed name in a folder every
// user shares may be another user's already. The session's runtime folder first, which is the
// user's alone; the system's temporary folder when there is none.
std::string privateTmpPath(App& app) {
  platform::SystemInfo& system = app.platform().system();
  std::string made;
  for (const std::string& parent : {system.environment("XDG_RUNTIME_DIR"), system.tempFolder()}) {
    if (!made.empty() || blank(parent)) continue;
    leaveSilently([&] { made = platform::createPrivateFolder(parent, "emblemora-"); });
  }
  if (made.empty()) throw platform::VbError(platform::vbPathNotFound, "No folder for the working folder");
  app.state.bolMadeTmpPath = true;
  return made;
}

}  // namespace

void SetTempFolder(App& app) {
  ContinueTrap next(app, "");
  platform::SystemInfo& system = app.platform().system();
  AppState& state = app.state;
  state.strTmpPath = "";
  state.bolMadeTmpPath = false;
  state.bolAdminRights = false;

  std::int32_t answer = kRightsUser;  // a missing or failing rights object counts as a plain user
  next([&] {
    if (std::optional<std::int32_t> asked = system.adminRightsAnswer()) answer = *asked;
  });

  if (answer == kRightsAdministrator) {
    state.bolAdminRights = true;
  } else if (answer == kRightsUser) {
    next([&] {
      if (blank(state.strTmpPath)) state.strTmpPath = GetSpecialFolderPath(app, kMyDocumentsFolder);
    });
    next([&] {
      if (blank(state.strTmpPath)) state.strTmpPath = system.environment("HOME");
    });
    next([&] {
      if (blank(state.strTmpPath)) state.strTmpPath = privateTmpPath(app);
    });
    next([&] {
      if (!platform::folderExists(workingFolder(app))) {
        platform::createFolder(workingFolder(app));
        state.bolMadeTmpFolder = true;
      }
    });
  }

  next([&] {
    if (blank(state.strTmpPath)) state.strTmpPath = fallbackTmpPath(app);
  });
}

std::string GetSpecialFolderPath(App& app, int folderId) {
  std::string path;
  leaveSilently([&] {
    std::string answer = platform::trim(app.platform().system().specialFolderPath(folderId));
    path = platform::trim(answer.substr(0, answer.find('\0')));
  });
  return path;
}

void DeleteTempFolder(App& app) {
  if (app.state.bolAdminRights) return;
  const std::string folder = workingFolder(app);
  // Only what this run put there goes, and the folder only when this run made it and nothing else
  // lies in it: a "tmpEPS" the user already had, and whatever the user keeps in it, stay.
  for (const std::string& name : app.state.tmpEpsNames) {
    const std::string print = platform::joinPath(folder, name);
    if (platform::fileExists(print)) platform::deleteFile(print);
  }
  app.state.tmpEpsNames.clear();
  if (app.state.bolMadeTmpFolder && platform::removeFolderIfEmpty(folder)) app.state.bolMadeTmpFolder = false;
  if (app.state.bolMadeTmpPath && platform::removeFolderIfEmpty(app.state.strTmpPath)) app.state.bolMadeTmpPath = false;
}

}  // namespace emblemora::mdlForAll
