// The procedures through which the system asks and tells the user with its own message boxes.
#pragma once

#include <cstdint>
#include <string>

#include "common/app.h"
#include "platform/form.h"

namespace emblemora {

// The answer of a Yes/No/Cancel question.
enum YesNoCancelAnswer : std::uint8_t { AnswerNo = 0, AnswerYes = 1, AnswerCancel = 2 };

namespace mdlForAll {

// Shows `text` in the OK box, modal, owned by `owner` (by the main window while bolAlertOnMain is
// set, which the box's close then clears). Returns when the box has closed.
void Alert(App& app, const std::string& text, platform::Form* owner);
// As Alert; answers 1 once the box has closed, 0 when it could not be shown.
std::uint8_t AlertOk(App& app, const std::string& text, platform::Form* owner);
// Asks a Yes/No question, modal, owned by `owner`: true for Yes. False when it could not ask. A box
// closed without an answer answers `yesOnClose`: the answer that keeps the user's work.
bool MessageBoxYN(App& app, const std::string& text, platform::Form* owner, bool yesOnClose = false);
// Asks a Yes/No/Cancel question, modal, owned by `owner`. AnswerNo when it could not ask; AnswerCancel
// when the box was closed without an answer.
YesNoCancelAnswer MessageBoxYNCancel(App& app, const std::string& text, platform::Form* owner);

}  // namespace mdlForAll
}  // namespace emblemora
