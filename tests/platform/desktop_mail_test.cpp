#include <gtest/gtest.h>

#include <chrono>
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

  DesktopMail mail(drafts, folder.path("opener"), "thunderbird");
  EXPECT_EQ(mail.programProcessName(), "thunderbird");
  auto item = mail.createItem();
  item->setBodyFormat(kMailPlainText);
  item->addAttachment(folder.path("logo.jpg"), kAttachByValue);
  writeFileAtomically(folder.path("logo.jpg"), "changed later");  // the copy was taken already
  item->save();
  item->display();

  const std::string draft = joinPath(drafts, "Emblemora draft 1.eml");
  ASSERT_TRUE(fileExists(draft));
  for (int i = 0; i < 200 && !fileExists(opened); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::ifstream in(opened);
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
  EXPECT_THROW(DesktopMail(folder.path("no drafts")).createItem(), VbError);
}

TEST(DesktopMail, ProcessNameOfTheMailtoHandler) {
  EXPECT_EQ(programOfDesktopEntry("thunderbird.desktop"), "thunderbird");
  EXPECT_EQ(programOfDesktopEntry("org.gnome.Evolution.desktop"), "evolution");
  EXPECT_EQ(programOfDesktopEntry(""), "");
}
