// Emblemora on the desktop: the Qt backend, the splash window first, then the event loop.
#include "common/app.h"
#include "common/frm_splash.h"
#include "platform/qt/qt_platform.h"
#include "publishing/publish_recovery.h"
#include "publishing/session_end.h"

int main(int argc, char** argv) {
  platform::qt::QtPlatform platform(argc, argv, "Emblemora");
  emblemora::App app(platform);
  emblemora::RecoverEndedPublishes(app);
  platform.onEndSignal([&app] { emblemora::EndOnSessionEnd(app); });
  app.get<emblemora::frmSplash>().show();
  return platform.run();
}
