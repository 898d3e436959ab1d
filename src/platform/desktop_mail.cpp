/*
 * Saves mail items as numbered .eml drafts in a draft folder, shows them by starting the opener on
 * the draft, and finds the process name of the desktop's mailto handler. DesktopMail::createItem
 * gives each item the draft folder and opener. An item's save picks a free draft name on its first
 * call and rewrites that same file after, and display saves first only when no draft exists yet.
 * programProcessName asks xdg-mime for the handler's entry id, looks the entry up through
 * desktopEntryFolders in order, and keeps a non-empty answer.
 */
#include "platform/desktop_mail.h"

#include <cstdio>
#include <cstdlib>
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
    // Both checks are needed: fileExists refuses folders and anything not a regular file, and the
    // stream must also have opened; either failing is reported as error 53.
    if (!fileExists(path) || !file) throw VbError(vbFileNotFound);
    // The attachment keeps only the name part of the path and the file's whole content as read
    // now, so later changes to the file do not reach the draft.
    message_.attachments.push_back({fileName(path), std::string(std::istreambuf_iterator<char>(file), {})});
  }

  void save() override {
    // The path is chosen once per item, so repeated saves overwrite the same draft instead of
    // making a new one each time.
    if (draftPath_.empty()) draftPath_ = freeDraftPath();
    writeFileAtomically(draftPath_, composeDraft(message_));
  }

  void display() override {
    // Display writes only when the item has no draft file yet; an item saved before is shown as it
    // was last saved.
    if (draftPath_.empty()) save();
    ProcessOptions visible;
    visible.hidden = false;
    // Both paths are quoted so that spaces in them survive the command line; a start that fails is
    // reported as error 53.
    if (!startProcess(quotePath(opener_) + " " + quotePath(draftPath_), visible)) throw VbError(vbFileNotFound);
  }

 private:
  std::string freeDraftPath() const {
    // Counts up from 1 and takes the first number no regular file has: with drafts 1 and 2
    // present, number 3 is taken. The name is only checked here and is first written by save.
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
  // Output lines are joined and newlines dropped; a failed popen or no handler leaves "", which
  // programOfDesktopEntry answers with "".
  if (FILE* pipe = ::popen("xdg-mime query default x-scheme-handler/mailto 2>/dev/null", "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) entry += buffer;
    ::pclose(pipe);
  }
  return trim(replaceAll(entry, "\n", ""));
}

}  // namespace

std::vector<std::string> desktopEntryFolders() {
  std::vector<std::string> folders;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // The user's folder comes first: $XDG_DATA_HOME/applications, or ~/.local/share/applications
  // when that variable is unset or empty.
  if (dataHome && *dataHome) {
    folders.push_back(std::string(dataHome) + "/applications");
  } else if (home && *home) {
    folders.push_back(std::string(home) + "/.local/share/applications");
  }
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  // An unset or empty XDG_DATA_DIRS falls back to the two standard system folders; empty fields
  // between colons are skipped below.
  const std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
  for (const std::string& dir : splitFields(dirs, ":")) {
    if (!dir.empty()) folders.push_back(dir + "/applications");
  }
  return folders;
}

std::string programOfExecLine(const std::string& exec) {
  // Starts with one empty word; a blank after a word opens the next, so a line ending in blanks
  // leaves an empty last word, dropped after the loop.
  std::vector<std::string> words(1);
  bool quoted = false, inWord = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    // Inside quotes a backslash takes the next character as it is, so a backslash before a quote
    // yields a quote character in the word.
    if (quoted && c == '\\' && i + 1 < exec.size()) {
      words.back() += exec[++i];
    } else if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.emplace_back();
      inWord = false;
    } else {
      words.back() += c;
      inWord = true;
    }
  }
  // For an empty or blank-only exec, words ends up empty and the result is "".
  if (!inWord) words.pop_back();
  std::size_t first = 0;
  // "env NAME=value ... program" starts the program with settings of its own.
  if (first < words.size() && fileName(words[first]) == "env") {
    // Skips "env" and the NAME=value words after it: "env LANG=C kmail %u" gives "kmail";
    // "/usr/bin/kmail" also gives "kmail" through fileName.
    ++first;
    while (first < words.size() && words[first].find('=') != std::string::npos) ++first;
  }
  return first < words.size() ? fileName(words[first]) : "";
}

namespace {

// The Exec value of the entry's main group; "" when it has none.
std::string execOfEntryFile(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  bool inMainGroup = false;
  while (std::getline(file, line)) {
    // Lines of a file written with CRLF endings lose their CR so that header and key comparisons
    // still match.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (startsWith(line, "[")) {
      // Each group header sets or clears the flag, so Exec keys of any other group are skipped.
      inMainGroup = line == "[Desktop Entry]";
    } else if (inMainGroup) {
      const std::size_t equals = line.find('=');
      // The key is compared after trimming, so "Exec = x" matches, while a key such as "Exec[de]"
      // does not.
      if (equals != std::string::npos && trim(line.substr(0, equals)) == "Exec") {
        return trim(line.substr(equals + 1));
      }
    }
  }
  return "";
}

// Where an entry id may lie under one folder: as named, or with each dash read as a subfolder.
std::vector<std::string> entryPathsUnder(const std::string& folder, const std::string& entryId) {
  std::vector<std::string> paths{folder + "/" + entryId};
  std::string relative = entryId;
  // Each step turns one more dash, left to right, into a slash: "a-b-c.desktop" gives
  // a-b-c.desktop, a/b-c.desktop and a/b/c.desktop.
  for (std::size_t dash = relative.find('-'); dash != std::string::npos; dash = relative.find('-', dash + 1)) {
    relative[dash] = '/';
    paths.push_back(folder + "/" + relative);
  }
  return paths;
}

// The kernel keeps 15 characters of a process name, so the program name is cut to what the process
// list shows.
constexpr std::size_t kProcessNameLength = 15;

}  // namespace

std::string programOfDesktopEntry(const std::string& entryId, const std::vector<std::string>& folders) {
  // An empty id, or one holding "..", gets "" without touching any folder.
  if (entryId.empty() || entryId.find("..") != std::string::npos) return "";
  for (const std::string& folder : folders) {
    for (const std::string& path : entryPathsUnder(folder, entryId)) {
      // The first path that exists as a regular file decides: an entry there without Exec gives ""
      // and later folders are not tried.
      if (!fileExists(path)) continue;
      return programOfExecLine(execOfEntryFile(path)).substr(0, kProcessNameLength);
    }
  }
  return "";
}

DesktopMail::DesktopMail(std::string draftFolder, std::string opener, std::string processName)
    : draftFolder_(std::move(draftFolder)), opener_(std::move(opener)), processName_(std::move(processName)) {}

std::string DesktopMail::programProcessName() {
  // Only an empty name is looked up, so one given to the constructor is used as is; a lookup that
  // found nothing runs again on the next call.
  if (processName_.empty()) processName_ = programOfDesktopEntry(defaultMailtoEntry(), desktopEntryFolders());
  return processName_;
}

std::unique_ptr<MailItem> DesktopMail::createItem() {
  // A missing draft folder is reported as error 429 when the item is created, before any save.
  if (!folderExists(draftFolder_)) throw VbError(vbCantCreateObject);
  return std::make_unique<DesktopMailItem>(draftFolder_, opener_);
}

}  // namespace platform
