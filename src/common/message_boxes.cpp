/*
 * Wraps the run's one window of each message box in the procedures callers use: each takes its box
 * from the app, sets the message, shows it modal and reads the answer once it has closed, inside a
 * log-and-leave trap tagged with its procedure's name, so a failure keeps the result's preset
 * value.
 */
#include "common/message_boxes.h"

#include "common/error_log.h"
#include "common/main_window.h"
#include "common/message_box_forms.h"

namespace emblemora::mdlForAll {
namespace {

// Shows the OK box for Alert and AlertOk; the one-shot main-window ownership ends with the box.
void ShowAlertBox(App& app, const std::string& text, platform::Form* owner) {
  frmAlert& box = app.get<frmAlert>();
  box.Message(text);
  box.show(true, app.state.bolAlertOnMain ? &mainWindow(app) : owner);
  app.state.bolAlertOnMain = false;
}

}  // namespace

void Alert(App& app, const std::string& text, platform::Form* owner) {
  logAndLeave(app, "mdlForAll\\Alert", [&] { ShowAlertBox(app, text, owner); });
}

std::uint8_t AlertOk(App& app, const std::string& text, platform::Form* owner) {
  std::uint8_t result = 0;
  logAndLeave(app, "mdlForAll\\AlertOk", [&] {
    ShowAlertBox(app, text, owner);
    // Set only after the box has returned, so a show that fails leaves 0.
    result = 1;
  });
  return result;
}

bool MessageBoxYN(App& app, const std::string& text, platform::Form* owner, bool yesOnClose) {
  bool yes = false;
  logAndLeave(app, "mdlForAll\\MessageBoxYN", [&] {
    frmMessageBoxYN& box = app.get<frmMessageBoxYN>();
    // Set before the show, because a close without a button copies this byte into the answer.
    box.AnswerOnClose(yesOnClose ? 255 : 0);
    box.Message(text);
    box.show(true, owner);
    yes = box.GetReturn() != 0;
  });
  return yes;
}

YesNoCancelAnswer MessageBoxYNCancel(App& app, const std::string& text, platform::Form* owner) {
  YesNoCancelAnswer answer = AnswerNo;
  logAndLeave(app, "mdlForAll\\MessageBoxYNCancel", [&] {
    frmMessageBoxYNC& box = app.get<frmMessageBoxYNC>();
    box.Message(text);
    box.show(true, owner);
    // A close without a button has set 2, which is AnswerCancel.
    answer = static_cast<YesNoCancelAnswer>(box.GetReturn());
  });
  return answer;
}

}  // namespace emblemora::mdlForAll
