/*
 * Checks how a campaign code is taken from the lowercased installer name on the last "source:"
 * line of install.log, the text between the last "_" and ".exe", with "default" when there is no
 * log, no marker or no "_". The code is then put, percent-encoded, into a tracking link.
 */
#include <gtest/gtest.h>

#include "common/web_links.h"
#include "platform/ansi_text.h"
#include "platform/errors.h"
#include "support/fixture.h"

using namespace emblemora;

namespace {

const std::string kSite = "https://www.emblemora.com/appdirect.asp";

class WebLinkTest : public AppTest {
 protected:
  // "install.log" lies beside the program folder, in the root of the tree.
  void writeInstallLog(const std::string& text) { platform::writeAnsiFile(root() + "/install.log", text); }
  std::string link(const std::string& code, const std::string& page) {
    // The code fills both utm_source and utm_campaign; callers pass the page already lowercased.
    return kSite + "?utm_source=" + code + "&utm_medium=PPD&utm_campaign=" + code + "&gotopg=" + page;
  }
};

}  // namespace

TEST_F(WebLinkTest, WithoutInstallLogTheCodeIsDefault) {
  EXPECT_EQ(mdlForAll::GetInstallInfo(app(), "filename"), "");
  EXPECT_EQ(mdlForAll::GetWebLink(app(), "homepage"), link("default", "homepage"));
  // The page name reaches the link lowercased.
  EXPECT_EQ(mdlForAll::GetWebLink(app(), "LogoTaglinesSamples"), link("default", "logotaglinessamples"));
  // A page name the lookup does not know falls back to "homepage".
  EXPECT_EQ(mdlForAll::GetWebLink(app(), "anything else"), link("default", "homepage"));
}

TEST_F(WebLinkTest, TheLaterSourceLineDecidesTheCode) {
  writeInstallLog(
      "Installer started\r\n"
      "Source: C:\\Downloads\\Setup_ABC.exe\r\n"
      "copying files\r\n"
      "source: d:\\new\\emblemora_XYZ9.exe\r\n"
      "done\r\n");
  // The second "source:" line wins, and its name comes back lowercased.
  EXPECT_EQ(mdlForAll::GetInstallInfo(app(), "filename"), "emblemora_xyz9.exe");
  // Any key other than "filename" answers "".
  EXPECT_EQ(mdlForAll::GetInstallInfo(app(), "other"), "");
  EXPECT_EQ(mdlForAll::GetCampaignCode(app()), "xyz9");
  EXPECT_EQ(mdlForAll::GetWebLink(app(), "homepage"), link("xyz9", "homepage"));
}

TEST_F(WebLinkTest, CampaignCodeFromTheInstallerName) {
  struct Case {
    const char* log;
    const char* code;
  };
  // An "_" right before ".exe" yields an empty code, not "default".
  const Case cases[] = {
      {"source: c:\\downloads\\setup_abc.exe", "abc"},
      {"source: c:\\downloads\\setup_abc.exe /s", "abc"},  // switches after the name
      {"source: c:\\downloads\\setup.exe", "default"},     // no "_"
      {"source: c:\\downloads\\setup_.exe", ""},           // "_" right before ".exe"
      {"source: c:\\my_files\\setup.exe", "default"},      // "_" only in the folder
      {"source: /home/ann/Downloads/setup_lnx.exe", "lnx"},
      {"installed from c:\\downloads\\setup_abc.exe", "default"},  // no "source:" marker
      {"", "default"},
  };
  // Each case rewrites the log, so only its own line is read.
  for (const Case& c : cases) {
    writeInstallLog(c.log);
    EXPECT_EQ(mdlForAll::GetCampaignCode(app()), c.code) << c.log;
  }
}

TEST_F(WebLinkTest, AnInstallerNameWithUnderscoreAfterExeFails) {
  // With the "_" after ".exe", the extraction throws VbError instead of falling back to "default".
  writeInstallLog("source: c:\\dl\\setup.exe_");
  try {
    mdlForAll::GetWebLink(app(), "homepage");
    FAIL() << "an invalid extraction must fail";
  } catch (const platform::VbError& e) {
    EXPECT_EQ(e.number(), platform::vbInvalidProcedureCall);
  }
}

TEST_F(WebLinkTest, TheCodeCannotAddParametersToTheLink) {
  writeInstallLog("source: c:\\dl\\setup_a&gotopg=evil#x.exe");
  EXPECT_EQ(mdlForAll::GetCampaignCode(app()), "a&gotopg=evil#x");
  // "&", "=" and "#" become %26, %3D and %23, so the code stays a single parameter value.
  EXPECT_EQ(mdlForAll::GetWebLink(app(), "homepage"), link("a%26gotopg%3Devil%23x", "homepage"));
}

TEST(ParseInstallLogLine, ReturnsTheNameWithTheCharacterAfterExe) {
  // The name keeps the one character that follows ".exe", here the closing quote, and is
  // lowercased.
  EXPECT_EQ(mdlForAll::ParseInstallLogLine("2", "Source: C:\\A\\Setup_X.EXE\""), "setup_x.exe\"");
  EXPECT_EQ(mdlForAll::ParseInstallLogLine("2", "source: c:\\a\\setup_x.exe"), "setup_x.exe");
  // A name with no folder before it yields "".
  EXPECT_EQ(mdlForAll::ParseInstallLogLine("2", "source: setup_x.exe"), "");
  EXPECT_EQ(mdlForAll::ParseInstallLogLine("1", "source: c:\\a\\setup_x.exe"), "");
  // A further path after the name makes the call throw.
  EXPECT_THROW(mdlForAll::ParseInstallLogLine("2", "source: c:\\a\\setup.exe -log c:\\b\\x"), platform::VbError);
}
