// Emblemora on the desktop: the Qt backend, the splash window first, then the event loop.
#include "common/app.h"
#include "common/frm_splash.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char** argv) {
  platform::qt::QtPlatform platform(argc, argv, "Emblemora");
  emblemora::App app(platform);
  app.get<emblemora::frmSplash>().show();
  return platform.run();
}
