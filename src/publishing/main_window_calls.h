// The main window as a publish reaches it: the main window's floor defines these, so publishing/
// knows it only by what this declares.
#pragma once

#include <string>

#include "common/app.h"
#include "platform/form.h"

namespace emblemora {

// Asks the editor to publish the logo in the format its word names; the bitmap movie's picture is
// taken only in that format.
void requestPublishPicture(App& app, const std::string& formatWord);
// The follow-up that waits for a publish's end, run and dropped: the template message or the waiting
// e-mail, shown over `owner`. False when none waits.
bool runWaitingFollowUp(App& app, platform::Form* owner);
// A publish that ends without its picture leaves nothing waiting for the next one.
void dropWaitingFollowUps(App& app);
// Stops the image generator of a request that no longer waits: its picture is no one's.
void stopImageGenerator(App& app);

}  // namespace emblemora
