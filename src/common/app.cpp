#include "common/app.h"

namespace emblemora {

App::App(platform::Platform& platform) : platform_(platform) { state.AppPath = platform.system().appPath(); }

App::~App() {
  // Later objects may refer to earlier ones (a window to the modules), so they go first.
  for (auto it = creationOrder_.rbegin(); it != creationOrder_.rend(); ++it) objects_.erase(*it);
}

}  // namespace emblemora
