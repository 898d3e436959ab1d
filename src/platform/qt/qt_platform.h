// The desktop platform: Qt windows on the X display, the movie player protocol and Linux facilities.
// The header names no Qt type, so the program can choose this backend without knowing Qt.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace platform::qt {

class QtPlatform : public Platform {
 public:
  // Starts the toolkit on the program's command line; `applicationName` titles untitled message boxes.
  QtPlatform(int& argc, char** argv, const std::string& applicationName);
  ~QtPlatform() override;

  Ui& ui() override;
  FileDialogs& fileDialogs() override;
  Desktop& desktop() override;
  SystemInfo& system() override;
  Shell& shell() override;
  // The X display's screen; without a display the component cannot be created (429).
  Screen& screen() override;
  // The CUPS destinations; with no CUPS server, no printers.
  Printers& printers() override;
  // The desktop's mail client, handed unsent drafts in the user's data folder ("Emblemora/drafts").
  Mail& mail() override;

  // Runs the event loop until the program ends; answers the exit code.
  int run();
  // From now on SIGTERM, SIGHUP and SIGINT run `onEnd` on the event loop's thread instead of killing
  // the program on the spot.
  void onEndSignal(std::function<void()> onEnd);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace platform::qt
