#include "platform/desktop_mail.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/mail_draft.h"
#include "platform/process.h"
#include "platform/text.h"

namespace platform {
namespace {

class DesktopMailItem : public MailItem {
 public:
  DesktopMailItem(std::string draftFolder, std::string opener)
      : draftFolder_(std::move(draftFolder)), opener_(std::move(opener)) {}

  void setBodyFormat(int) override {}  // drafts are always plain text

  void addAttachment(const std::string& path, int) override {
    std::ifstream file(path, std::ios::binary);
    if (!fileExists(path) || !file) throw VbError(vbFileNotFound);
    message_.attachments.push_back({fileName(path), std::string(std::istreambuf_iterator<char>(file), {})});
  }

  void save() override {
    if (draftPath_.empty()) draftPath_ = freeDraftPath();
    writeFileAtomically(draftPath_, composeDraft(message_));
  }

  void display() override {
    if (draftPath_.empty()) save();
    ProcessOptions visible;
    visible.hidden = false;
    if (!startProcess(quotePath(opener_) + " " + quotePath(draftPath_), visible)) throw VbError(vbFileNotFound);
  }

 private:
  std::string freeDraftPath() const {
    for (int number = 1;; ++number) {
      std::string path = joinPath(draftFolder_, "Emblemora draft " + std::to_string(number) + ".eml");
      if (!fileExists(path)) return path;
    }
  }

  std::string draftFolder_, opener_, draftPath_;
  DraftMessage message_;
};

std::string defaultMailtoEntry() {
  std::string entry;
  if (FILE* pipe = ::popen("xdg-mime query default x-scheme-handler/mailto 2>/dev/null", "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) entry += buffer;
    ::pclose(pipe);
  }
  return trim(replaceAll(entry, "\n", ""));
}

}  // namespace

std::string programOfDesktopEntry(const std::string& entry) {
  std::string name = endsWith(entry, ".desktop") ? entry.substr(0, entry.size() - 8) : entry;
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(dot + 1);
  return lcase(name);
}

DesktopMail::DesktopMail(std::string draftFolder, std::string opener, std::string processName)
    : draftFolder_(std::move(draftFolder)), opener_(std::move(opener)), processName_(std::move(processName)) {}

std::string DesktopMail::programProcessName() {
  if (processName_.empty()) processName_ = programOfDesktopEntry(defaultMailtoEntry());
  return processName_;
}

std::unique_ptr<MailItem> DesktopMail::createItem() {
  if (!folderExists(draftFolder_)) throw VbError(vbCantCreateObject);
  return std::make_unique<DesktopMailItem>(draftFolder_, opener_);
}

}  // namespace platform
