// The desktop's mail client through the freedesktop tools: a message is saved as an unsent .eml
// draft and handed to the opener (xdg-open), which shows it in the mail client for editing.
#pragma once

#include <string>

#include "platform/mail.h"

namespace platform {

class DesktopMail : public Mail {
 public:
  // `draftFolder` receives the drafts; `processName` "" asks the desktop for its mailto handler.
  DesktopMail(std::string draftFolder, std::string opener = "xdg-open", std::string processName = "");

  // The mailto handler's program ("thunderbird" for thunderbird.desktop); "" when none is known.
  std::string programProcessName() override;
  std::unique_ptr<MailItem> createItem() override;

 private:
  std::string draftFolder_, opener_, processName_;
};

// The process name a desktop entry's name stands for: its last dotted part before ".desktop",
// in lower case ("org.gnome.Evolution.desktop" gives "evolution").
std::string programOfDesktopEntry(const std::string& entry);

}  // namespace platform
