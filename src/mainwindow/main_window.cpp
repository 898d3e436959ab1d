// The main window as common/main_window.h declares it for the shared services.
#include "common/main_window.h"

#include "mainwindow/frm_main.h"

namespace emblemora {

platform::Form& mainWindow(App& app) { return app.get<frmMain>(); }

bool templateSaveRunning(App& app) { return app.get<frmMain>().CallFromSaveAsTemplate; }

}  // namespace emblemora
