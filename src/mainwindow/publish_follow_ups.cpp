// The main window as publishing/main_window_calls.h declares it for a publish: the picture asked of
// the editor, and the follow-ups the main window keeps waiting for a publish's end.
#include "publishing/main_window_calls.h"

#include "common/message_boxes.h"
#include "mainwindow/frm_main.h"

namespace emblemora {

void requestPublishPicture(App& app, const std::string& formatWord) {
  app.get<frmMain>().requestPicture(formatWord);
}

bool runWaitingFollowUp(App& app, platform::Form* owner) {
  frmMain& main = app.get<frmMain>();
  if (main.CallFromSaveAsTemplate) {
    main.CallFromSaveAsTemplate = false;
    mdlForAll::Alert(app, "Template Saved Successfully.", owner);
    main.toFlash("templatecreated", "true");
  } else if (main.CallfromEmailButton) {
    main.CallfromEmailButton = false;
    main.SendMail_Click();
  } else {
    return false;
  }
  return true;
}

void dropWaitingFollowUps(App& app) {
  frmMain& main = app.get<frmMain>();
  main.CallFromSaveAsTemplate = false;
  main.CallfromEmailButton = false;
}

void stopImageGenerator(App& app) { app.get<frmMain>().StopImageGen(); }

}  // namespace emblemora
