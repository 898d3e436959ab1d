#include "publishing/session_end.h"

#include "common/error_log.h"
#include "common/working_folder.h"
#include "publishing/frm_save_logo.h"

namespace emblemora {

void EndOnSessionEnd(App& app) {
  constexpr const char* kTag = "mdlForAll\\EndOnSessionEnd";
  // A tool still working for the publish would write on after the program: it ends first.
  logAndLeave(app, kTag, [&] {
    for (platform::ChildProcess tool : app.state.runningTools) tool.terminate();
  });
  logAndLeave(app, kTag, [&] {
    if (app.has<frmSaveLogo>()) app.get<frmSaveLogo>().EndForSessionEnd();
  });
  logAndLeave(app, kTag, [&] { mdlForAll::DeleteTempFolder(app); });
  app.ui().endProcess(0);
}

}  // namespace emblemora
