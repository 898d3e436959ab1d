/*
 * Resolves a stored picture's file name to AppPath/Images/<name>, or to "" when that file is
 * missing; the hand pointer is built from one.
 */
#include "common/stored_pictures.h"

#include "platform/files.h"

namespace emblemora {

std::string storedPicture(App& app, const std::string& fileName) {
  const std::string path = app.state.AppPath + "/Images/" + fileName;
  return platform::fileExists(path) ? path : "";
}

platform::MouseIcon handPointer(App& app) {
  // The fingertip points.
  return {storedPicture(app, "hand_pointer.png"), 6, 1};
}

}  // namespace emblemora
