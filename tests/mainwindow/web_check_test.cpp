/*
 * Tests two frmMain helpers. chkOnNet is expected to be false for the loopback and empty addresses
 * and true otherwise; FileText is expected to return a file's bytes unchanged, or an empty string
 * after a modal alert for a missing file.
 */
#include <gtest/gtest.h>

#include "mainwindow/frm_main.h"
#include "platform/ansi_text.h"
#include "support/fixture.h"

using namespace emblemora;

TEST_F(AppTest, ChkOnNetNeedsAnAddressOtherThanLoopBack) {
  struct Case {
    const char* address;
    bool online;
  };
  for (Case c : {Case{"192.0.2.10", true}, Case{"10.0.0.5", true}, Case{"127.0.0.1", false}, Case{"", false}}) {
    platform().system().ipAddress = c.address;
    EXPECT_EQ(app().get<frmMain>().chkOnNet(), c.online) << "\"" << c.address << "\"";
  }
}

TEST_F(AppTest, FileTextReadsTheWholeFile) {
  std::string path = inProgram("site.txt");
  // CRLF line ends and UTF-8 bytes must come back unchanged, so FileText neither splits lines nor
  // converts the encoding.
  platform::writeAnsiFile(path, "line one\r\nline two caf\xC3\xA9\r\n");
  EXPECT_EQ(app().get<frmMain>().FileText(path), "line one\r\nline two caf\xC3\xA9\r\n");
}

TEST_F(AppTest, FileTextOfAMissingFileTellsTheUserAndAnswersNothing) {
  std::string message;
  // Clicking OK as soon as the alert shows keeps the modal box from blocking FileText.
  ui().whenShown("frmAlert", [&](platform::Form& box) {
    message = box.control("lblMessage").caption();
    box.control("cmdOk").click();
  });
  frmMain& main = app().get<frmMain>();

  EXPECT_EQ(main.FileText(inProgram("missing.txt")), "");

  EXPECT_EQ(message, "WebSite path Not Found.");
  ASSERT_FALSE(ui().shownForms.empty());
  EXPECT_EQ(ui().shownForms.back(), "frmAlert (modal) owned by frmMain");
}
