// The main window as the shared services reach it: it lives a floor above them, so they know it only
// by what this declares, and the main window's floor defines it.
#pragma once

#include "common/app.h"
#include "platform/form.h"

namespace emblemora {

// The main window, created on first use: what start-up shows, and the owner of a box shown on it.
platform::Form& mainWindow(App& app);
// Whether a template save is running (the busy window then says so).
bool templateSaveRunning(App& app);

}  // namespace emblemora
