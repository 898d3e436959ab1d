// A whole road through the program on the headless backend: start from the splash on the shipped
// program tree, let a scripted editor load, save a new logo, and open it again from the recent files.
#include <gtest/gtest.h>

#include "common/frm_splash.h"
#include "mainwindow/frm_main.h"
#include "platform/headless/headless_flash.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "support/fixture.h"
#include "support/shipped_tree.h"

using namespace emblemora;
using Sent = std::vector<std::pair<std::string, std::string>>;

namespace {

class StartSaveReopen : public AppTest {
 protected:
  StartSaveReopen() {
    test::installShippedTree(root());
    platform().system().specialFolders[5] = root();  // the user's documents folder
  }

  frmMain& main() { return app().get<frmMain>(); }
  platform::headless::HeadlessFlash& editor() {
    return dynamic_cast<platform::headless::HeadlessFlash&>(main().movie("skwFlash"));
  }
  // The editor raises a request a moment later, as a real movie would.
  void editorSays(const std::string& command, const std::string& args = "") {
    ui().post([this, command, args] { editor().fire(command, args); }, 10);
    ui().advance(20);
  }
  std::vector<std::string> recentSlots() {
    platform::XmlDocument config;
    EXPECT_TRUE(config.load(inProgram("App.Config")));
    std::vector<std::string> slots;
    for (const auto& node : config.selectNodes("//LogoHistory/FilePath")) slots.push_back(node.text());
    return slots;
  }
};

}  // namespace

TEST_F(StartSaveReopen, ANewLogoIsSavedAndOpenedAgainFromTheRecentFiles) {
  // Start: the splash hands over to the main window after its eleventh tick.
  app().get<frmSplash>().show(false);
  ui().advance(600);
  ASSERT_TRUE(main().visible());
  EXPECT_FALSE(app().get<frmSplash>().loaded());
  EXPECT_TRUE(platform::folderExists(root() + "/tmpEPS"));
  EXPECT_EQ(editor().movie(), root() + "/flash/LogoMain.swf");
  EXPECT_TRUE(main().SmartMenu.items().empty());

  // The editor loads: menu bar, untitled project, caption buttons back.
  editorSays("fmloaded");
  editorSays("isloaded");
  editorSays("fmactivemenu");
  EXPECT_EQ(main().SmartMenu.caption(std::string("mnuProject")), "&Project");
  EXPECT_EQ(app().state.strCurrentProject, "New");
  EXPECT_TRUE(main().controlBox());

  // The user draws, then chooses Save: the untitled project asks for a file name first.
  editorSays("datatosave", "true" + std::string(platform::kFieldSeparator) + "0,0,0,0,0,0,0,0,0");
  EXPECT_TRUE(main().DataToSave);
  const std::string projectPath = root() + "/My logo.kvp";
  platform().fileDialogs().answer(projectPath);
  editor().calls.clear();
  main().SmartMenu.click(std::string("mnuSave"));
  ASSERT_EQ(editor().commands(), (Sent{{"show save", projectPath}}));

  // The editor answers with the project text; the host writes it and records the file.
  const std::string projectXml = "<Logo><Text value=\"Caf\xC3\xA9\"/></Logo>";
  editorSays("show save", projectPath + std::string(platform::kFieldSeparator) + projectXml);
  platform::XmlDocument written;
  ASSERT_TRUE(written.load(projectPath));
  EXPECT_EQ(written.selectSingleNode("/Logo/Text").attribute("value"), "Caf\xC3\xA9");
  EXPECT_FALSE(main().DataToSave);
  EXPECT_EQ(app().state.strCurrentProject, projectPath);
  EXPECT_EQ(recentSlots(), (std::vector<std::string>{projectPath, "Nothing", "Nothing", "Nothing", "Nothing"}));

  // The recent-files submenu now lists it; choosing it opens the project in the editor.
  auto recent = main().SmartMenu.childrenOf("mnuRecent");
  ASSERT_FALSE(recent.empty());
  editor().calls.clear();
  main().SmartMenu.click(recent.front()->id);
  EXPECT_EQ(editor().commands(),
            (Sent{{"result open", projectPath + std::string(platform::kFieldSeparator) + "null"}}));
  EXPECT_EQ(app().state.strCurrentProject, projectPath);
  EXPECT_EQ(errorLog(), "");
}
