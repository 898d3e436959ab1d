// Sending the logo by e-mail: the check for the mail program, the export request, the reuse of the
// last picture and the unsent message handed to the mail program.
#include <gtest/gtest.h>

#include "common/busy_windows.h"
#include "mainwindow/main_window_fixture.h"
#include "platform/xml.h"
#include "publishing/running_program.h"

namespace {

// Each test uses a unique mail process name, so only a RunningProgram started by that test makes
// CheckOutlook see a mail program. The bin folder exists so bin/logo.jpg can be written.
class EmailTest : public MainWindowTest {
 protected:
  EmailTest() {
    mailProgram = test::uniqueProgramName("MAIL");
    platform().mail().processName = mailProgram;
    platform::createFolders(inProgram("bin"));
    start();
  }

  // The program keeps running for as long as the returned pointer lives.
  std::unique_ptr<test::RunningProgram> runMailProgram(const std::string& name) {
    auto program = std::make_unique<test::RunningProgram>(root(), name);
    EXPECT_TRUE(program->started());
    return program;
  }
  std::string logoJpg() { return inProgram("bin/logo.jpg"); }
  bool busyShown() { return app().has<emblemora::frmWait>() && app().get<emblemora::frmWait>().visible(); }
  std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : ui().messageBoxes) texts.push_back(box.text);
    return texts;
  }

  std::string mailProgram;
};

// The first command sets both flags, targets bin/logo.jpg and asks the editor for a JPG. It raises
// an unowned busy window and sends nothing yet.
TEST_F(EmailTest, FirstCommandAsksTheEditorForAFreshPicture) {
  auto running = runMailProgram(mailProgram);
  main().mnuSendAsEmail();

  EXPECT_TRUE(main().CallfromEmailButton);
  EXPECT_TRUE(main().bolOutlookRunning);
  EXPECT_EQ(app().state.strPublishTarget, logoJpg());
  EXPECT_EQ(sent(), (Sent{{"jpg", "True"}}));
  EXPECT_TRUE(busyShown());
  EXPECT_EQ(app().get<emblemora::frmWait>().owner(), nullptr);
  EXPECT_TRUE(platform().mail().outbox.empty());
  EXPECT_TRUE(ui().messageBoxes.empty());
}

// SendMail_Click sets a plain body, attaches the picture, saves and then displays, in that order.
// The saved draft carries "X-Unsent: 1" and the attachment's bytes in Base64.
TEST_F(EmailTest, PictureIsAttachedToAnUnsentPlainMessageSavedBeforeItIsShown) {
  auto running = runMailProgram(mailProgram);
  platform::writeFileAtomically(logoJpg(), "JPEG bytes");
  app().state.strPublishTarget = logoJpg();

  main().SendMail_Click();

  ASSERT_EQ(platform().mail().outbox.size(), 1u);
  const auto& mail = *platform().mail().outbox[0];
  EXPECT_EQ(mail.steps, (std::vector<std::string>{"BodyFormat 1", "Attachments.Add " + logoJpg() + " 1", "Save",
                                                  "Display"}));
  EXPECT_NE(mail.draft.find("X-Unsent: 1"), std::string::npos);
  EXPECT_NE(mail.draft.find(platform::base64Encode("JPEG bytes")), std::string::npos);
  EXPECT_TRUE(main().bolMovieAnswered);
  EXPECT_TRUE(ui().messageBoxes.empty());
}

// With no editor request since the last mail, a second command mails the same file again at once,
// without asking for a picture.
TEST_F(EmailTest, SecondCommandWithoutEditorRequestReusesThePicture) {
  auto running = runMailProgram(mailProgram);
  platform::writeFileAtomically(logoJpg(), "first picture");
  app().state.strPublishTarget = logoJpg();
  main().SendMail_Click();
  editor().calls.clear();

  main().mnuSendAsEmail();
  EXPECT_EQ(platform().mail().outbox.size(), 2u);
  EXPECT_EQ(platform().mail().outbox[1]->attachments, (std::vector<std::string>{logoJpg()}));
  EXPECT_TRUE(sent().empty());
  EXPECT_FALSE(busyShown());

  // Any editor request means the logo may have changed: the next mail exports again.
  fire("istextedit", "false");
  // After the "istextedit" request, the command asks for a fresh JPG instead of mailing, so the
  // outbox stays at two.
  main().mnuSendAsEmail();
  EXPECT_EQ(platform().mail().outbox.size(), 2u);
  EXPECT_EQ(sent(), (Sent{{"jpg", "True"}}));
}

TEST_F(EmailTest, WithoutTheMailProgramNothingIsExported) {
  // A busy window left over from earlier must be taken down when the check fails.
  app().get<emblemora::frmWait>().show(false, nullptr);
  main().mnuSendAsEmail();

  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Outlook is not running."}));
  EXPECT_EQ(ui().messageBoxes[0].style, platform::vbOKOnly);
  EXPECT_FALSE(main().CallfromEmailButton);
  EXPECT_FALSE(main().bolOutlookRunning);
  EXPECT_FALSE(busyShown());
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(platform().mail().outbox.empty());
}

// A running process counts when its name starts with the mail name, matching case. A longer name
// matches; a lower-cased name or one missing a last character does not.
TEST_F(EmailTest, ProcessNamesCountByTheirFirstCharactersCaseCounting) {
  struct Case {
    std::string process;
    bool counts;
  };
  const Case cases[] = {
      {mailProgram, true},
      {mailProgram + "x.bin", true},
      {platform::lcase(mailProgram), false},
      {mailProgram.substr(0, mailProgram.size() - 1), false},
  };
  for (const auto& c : cases) {
    auto running = runMailProgram(c.process);
    // The flag starts as the opposite of the expected result, which proves CheckOutlook sets it
    // either way.
    main().bolOutlookRunning = !c.counts;
    ui().messageBoxes.clear();
    main().CheckOutlook();
    EXPECT_EQ(main().bolOutlookRunning, c.counts) << c.process;
    EXPECT_EQ(ui().messageBoxes.empty(), c.counts) << c.process;
  }
}

// Closing the mail program after one mail stops the next command at the check, and a later picture
// is not mailed.
TEST_F(EmailTest, MailProgramClosedAfterAFirstMail) {
  auto running = runMailProgram(mailProgram);
  platform::writeFileAtomically(logoJpg(), "picture");
  app().state.strPublishTarget = logoJpg();
  main().SendMail_Click();
  running->stop();

  // The next command stops at the check.
  main().mnuSendAsEmail();
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Outlook is not running."}));
  EXPECT_EQ(platform().mail().outbox.size(), 1u);

  // A picture that arrives after the program closed: both messages, no mail.
  ui().messageBoxes.clear();
  // SendMail_Click checks for the program again and shows the not-running box, then the critical
  // "closed" box, and sends no second mail.
  main().SendMail_Click();
  ASSERT_EQ(ui().messageBoxes.size(), 2u);
  EXPECT_EQ(ui().messageBoxes[1].text,
            "Outlook is closed.\r\n Emblemora is unable to send the logo as an attachment.");
  EXPECT_EQ(ui().messageBoxes[1].style, platform::vbCritical);
  EXPECT_EQ(ui().messageBoxes[1].title, "Emblemora");
  EXPECT_EQ(platform().mail().outbox.size(), 1u);
}

// A missing attachment is skipped, and the mail is neither saved nor displayed, without any log
// entry. With the mail service unavailable, SendMail_Click throws VbError to its caller.
TEST_F(EmailTest, FailuresOfTheMailProgramAreIgnoredByTheCommandButReachTheCaller) {
  auto running = runMailProgram(mailProgram);
  main().bolMovieAnswered = true;
  app().state.strPublishTarget = logoJpg();  // never written

  main().mnuSendAsEmail();  // the missing attachment is passed over
  ASSERT_EQ(platform().mail().outbox.size(), 1u);
  EXPECT_FALSE(platform().mail().outbox[0]->saved);
  EXPECT_FALSE(platform().mail().outbox[0]->displayed);
  EXPECT_EQ(errorLog(), "");

  platform().mail().available = false;
  EXPECT_THROW(main().SendMail_Click(), platform::VbError);
}

}  // namespace
