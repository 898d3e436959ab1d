// The desktop's mail client through the freedesktop tools: a message is saved as an unsent .eml
// draft and handed to the opener (xdg-open), which shows it in the mail client for editing.
#pragma once

#include <string>
#include <vector>

#include "platform/mail.h"

namespace platform {

class DesktopMail : public Mail {
 public:
  // `draftFolder` receives the drafts; `processName` "" asks the desktop for its mailto handler.
  DesktopMail(std::string draftFolder, std::string opener = "xdg-open", std::string processName = "");

  // The program the mailto handler's desktop entry starts, as the process list names it ("kmail" for
  // org.kde.kmail2.desktop, whose Exec is "kmail -caption %c"); "" when none is known.
  std::string programProcessName() override;
  std::unique_ptr<MailItem> createItem() override;

 private:
  std::string draftFolder_, opener_, processName_;
};

// The folders that hold desktop entries, the user's own first ($XDG_DATA_HOME, $XDG_DATA_DIRS).
std::vector<std::string> desktopEntryFolders();
// The process name of the program a desktop entry starts: the first word of its Exec key (after an
// "env" with its settings), without its folder, cut to the 15 characters the kernel keeps of a
// process name. The entry is looked for by its id in `folders` in order ("kde4-kmail.desktop" may
// also be kde4/kmail.desktop); "" when no entry or no Exec key is found.
std::string programOfDesktopEntry(const std::string& entryId, const std::vector<std::string>& folders);
// The program word of an Exec value, with the entry format's quoting and escapes undone.
std::string programOfExecLine(const std::string& exec);

}  // namespace platform
