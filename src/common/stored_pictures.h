// Pictures stored with the windows (backgrounds, buttons, the custom mouse pointer), shipped in the
// program's Images folder.
#pragma once

#include <string>

#include "common/app.h"
#include "platform/form.h"

namespace emblemora {

// The path of a stored picture; "" (no picture) when the program tree lacks it.
std::string storedPicture(App& app, const std::string& fileName);
// The custom mouse pointer of the windows that have one: a pointing hand.
platform::MouseIcon handPointer(App& app);

}  // namespace emblemora
