// Sending the logo by e-mail: an unsent message with the published JPEG attached, opened in the
// mail program for the user to address and send.
#include <vector>

#include "common/busy_windows.h"
#include "common/error_log.h"
#include "mainwindow/frm_main.h"
#include "platform/files.h"
#include "platform/mail.h"
#include "platform/process.h"
#include "platform/text.h"
#include "publishing/frm_save_logo.h"

namespace emblemora {

void frmMain::mnuSendAsEmail() {
  // Every step is tried; a failing one is passed over silently.
  ContinueTrap step(app_, "");
  step([&] { CallfromEmailButton = true; });
  step([&] { CheckOutlook(); });
  if (!bolOutlookRunning) {
    step([&] { app_.get<frmWait>().hide(); });
    return;
  }
  if (bolMovieAnswered) {
    // No editor request since the last mail: its picture is still the logo as it is.
    step([&] { SendMail_Click(); });
    return;
  }
  // The previous mail's picture goes first: an export that fails must not leave it to be attached.
  const std::string picture = app_.state.AppPath + "/bin/logo.jpg";
  if (!step([&] {
        if (platform::fileExists(picture)) platform::deleteFile(picture);
      })) {
    CallfromEmailButton = false;
    return;
  }
  // The export owns the target and the busy window: a publish still waiting ends first.
  step([&] {
    app_.get<frmSaveLogo>().EndWaitingPublish();
    CallfromEmailButton = true;
  });
  step([&] { app_.get<frmWait>().show(false, nullptr); });
  step([&] { app_.state.strPublishTarget = picture; });
  // The export ends in the publish's common end, which sees CallfromEmailButton and mails the picture.
  step([&] { requestPicture("jpg"); });
}

void frmMain::CheckOutlook() {
  ContinueTrap step(app_, "");
  std::vector<std::string> names;
  if (!step([&] { names = platform::runningProcessNames(); })) return;
  // An empty process list is no walk at all: nothing changes.
  if (names.empty()) return;

  std::string mailProgram;
  step([&] { mailProgram = app_.platform().mail().programProcessName(); });
  bool found = false;
  for (const std::string& name : names) {
    // The name's first characters, case counting: a longer name that begins with it counts.
    if (!mailProgram.empty() && platform::left(name, mailProgram.size()) == mailProgram) {
      bolOutlookRunning = true;
      found = true;
    }
  }
  if (!found) {
    bolOutlookRunning = false;
    step([&] { app_.ui().msgBox("Outlook is not running.", platform::vbOKOnly, ""); });
    CallfromEmailButton = false;
  }
}

void frmMain::SendMail_Click() {
  CheckOutlook();
  bolMovieAnswered = true;
  if (!bolOutlookRunning) {
    app_.ui().msgBox("Outlook is closed.\r\n Emblemora is unable to send the logo as an attachment.",
                     platform::vbCritical, "Emblemora");
    return;
  }
  std::unique_ptr<platform::MailItem> mail = app_.platform().mail().createItem();
  mail->setBodyFormat(platform::kMailPlainText);
  mail->addAttachment(app_.state.strPublishTarget, platform::kAttachByValue);
  mail->save();
  mail->display();
}

}  // namespace emblemora
