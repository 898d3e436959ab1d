#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/desktop_mail.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/xml.h"
#include "support/temp_folder.h"

using namespace platform;

TEST(DesktopMail, DraftIsSavedAndHandedToTheOpener) {
  test::TempFolder folder;
  const std::string drafts = folder.path("drafts"), opened = folder.path("opened.txt");
  createFolder(drafts);
  // The record appears whole (written aside, then renamed): the test polls for it while the opener runs.
  writeFileAtomically(folder.path("opener"),
                      "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened + ".part' && mv '" + opened + ".part' '" + opened + "'\n");
  ASSERT_EQ(std::system(("chmod +x '" + folder.path("opener") + "'").c_str()), 0);
  writeFileAtomically(folder.path("logo.jpg"), "jpeg bytes");

  // The third argument comes back unchanged from programProcessName; the second is the program
  // that display runs with the draft path.
  DesktopMail mail(drafts, folder.path("opener"), "thunderbird");
  EXPECT_EQ(mail.programProcessName(), "thunderbird");
  auto item = mail.createItem();
  item->setBodyFormat(kMailPlainText);
  item->addAttachment(folder.path("logo.jpg"), kAttachByValue);
  // The draft must still hold the base64 of "jpeg bytes", so a by-value attachment is read when it
  // is added, not when it is saved.
  writeFileAtomically(folder.path("logo.jpg"), "changed later");  // the copy was taken already
  item->save();
  item->display();

  // Drafts are numbered from 1 per DesktopMail, so the second item below becomes draft 2.
  const std::string draft = joinPath(drafts, "Emblemora draft 1.eml");
  ASSERT_TRUE(fileExists(draft));
  // Waits at most 200 × 20 ms = 4 s for the opener's record.
  for (int i = 0; i < 200 && !fileExists(opened); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::ifstream in(opened);
  // The opener's only argument is the draft's full path.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), draft);
  std::ifstream eml(draft);
  const std::string text(std::istreambuf_iterator<char>(eml), {});
  EXPECT_NE(text.find("X-Unsent: 1"), std::string::npos);
  EXPECT_NE(text.find(base64Encode("jpeg bytes")), std::string::npos);

  // A second message gets its own draft; a missing attachment or draft folder is refused.
  auto second = mail.createItem();
  second->save();
  EXPECT_TRUE(fileExists(joinPath(drafts, "Emblemora draft 2.eml")));
  EXPECT_THROW(second->addAttachment(folder.path("none.jpg"), kAttachByValue), VbError);
  // Built with the drafts folder alone, on a folder that does not exist, createItem throws.
  EXPECT_THROW(DesktopMail(folder.path("no drafts")).createItem(), VbError);
}

TEST(DesktopMail, TheMailClientIsTheProgramItsDesktopEntryStarts) {
  test::TempFolder folder;
  const std::string user = folder.path("user"), system = folder.path("system");
  createFolder(user);
  createFolder(system);
  createFolder(joinPath(system, "kde4"));
  auto entry = [](const std::string& path, const std::string& body) {
    std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=Mail\n" << body;
  };
  entry(joinPath(system, "org.kde.kmail2.desktop"), "Exec=kmail -caption \"%c\" %u\n");
  entry(joinPath(system, "thunderbird.desktop"), "Exec=/usr/bin/thunderbird %u\r\n");
  entry(joinPath(system, "org.gnome.Evolution.desktop"), "Icon=evolution\nExec = evolution %U\n");
  entry(joinPath(system, "quoted.desktop"), "Exec=\"/opt/My Mail/mail\\\"er\" --compose %u\n");
  entry(joinPath(system, "claws.desktop"), "Exec=env GDK_BACKEND=x11 LANG=C claws-mail %u\n");
  entry(joinPath(system, "kde4/kmail.desktop"), "Exec=kmail4 %u\n");
  entry(joinPath(system, "long.desktop"), "Exec=evolution-mail-composer-wrapper\n");
  entry(joinPath(system, "actions.desktop"), "NoDisplay=true\n[Desktop Action compose]\nExec=composer\n");
  entry(joinPath(system, "mine.desktop"), "Exec=system-mailer\n");
  entry(joinPath(user, "mine.desktop"), "Exec=my-mailer %u\n");
  // The user folder comes first, so its mine.desktop shadows the system one.
  const std::vector<std::string> folders{user, system};
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"org.kde.kmail2.desktop", "kmail"},
      {"thunderbird.desktop", "thunderbird"},
      {"org.gnome.Evolution.desktop", "evolution"},
      {"quoted.desktop", "mail\"er"},
      {"claws.desktop", "claws-mail"},
      {"kde4-kmail.desktop", "kmail4"},
      {"long.desktop", "evolution-mail-"},  // the kernel keeps 15 characters of a process name
      {"actions.desktop", ""},
      {"mine.desktop", "my-mailer"},  // the user's own entry comes first
      {"missing.desktop", ""},
      {"", ""},
      {"../system/thunderbird.desktop", ""},
  };
  // The cases show how Exec is read. "kde4-kmail.desktop" is found as kde4/kmail.desktop. Leading
  // VAR=value words are skipped and only the program's base name is kept. Quotes and backslash
  // escapes are undone, and a CRLF ending is trimmed. Exec lines outside [Desktop Entry] are
  // ignored. An empty id, or one with "..", yields "".
  for (const auto& [id, program] : cases) EXPECT_EQ(programOfDesktopEntry(id, folders), program) << id;
}

TEST(DesktopMail, DesktopEntriesAreLookedForInTheUsersFolderThenTheSystemsOnes) {
  const char* savedHome = std::getenv("XDG_DATA_HOME");
  const char* savedDirs = std::getenv("XDG_DATA_DIRS");
  // Values are copied before setenv, which may invalidate getenv's pointers.
  const std::string home = savedHome ? savedHome : "", dirs = savedDirs ? savedDirs : "";
  setenv("XDG_DATA_HOME", "/home/u/.data", 1);
  setenv("XDG_DATA_DIRS", "/usr/share:/opt/share", 1);
  // Each folder is a data directory with "applications" appended: the home one first, then each
  // colon-separated entry in order.
  EXPECT_EQ(desktopEntryFolders(), (std::vector<std::string>{"/home/u/.data/applications",
                                                             "/usr/share/applications", "/opt/share/applications"}));
  // A variable that was unset before is unset again rather than set to empty.
  savedHome ? setenv("XDG_DATA_HOME", home.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  savedDirs ? setenv("XDG_DATA_DIRS", dirs.c_str(), 1) : unsetenv("XDG_DATA_DIRS");
}
