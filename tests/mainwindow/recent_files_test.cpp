// The recent-files list: rotation of the App.Config slots and the items under "mnuRecent".
#include <sys/stat.h>
#include <unistd.h>

#include "main_window_fixture.h"
#include "platform/ansi_text.h"

namespace {

using Slots = std::vector<std::string>;

class RecentFilesTest : public MainWindowTest {
 protected:
  void SetUp() override { start(); }
};

TEST_F(RecentFilesTest, UpdateMovesThePathToTheFront) {
  struct Case {
    Slots before;
    std::string path;
    Slots after;
  };
  const std::string N = "Nothing";
  const std::vector<Case> cases = {
      {{"A", "B", "C", "D", "E"}, "C", {"C", "A", "B", "D", "E"}},
      {{"A", N, N, N, N}, "B", {"B", "A", N, N, N}},
      {{"A", "B", "C", "D", "E"}, "F", {"F", "A", "B", "C", "D"}},
      {{"A", "B", "C", "D", "E"}, "A", {"A", "B", "C", "D", "E"}},
      {{"A", "B", "A", "D", "E"}, "A", {"A", "B", "A", "D", "E"}},  // a second copy stays
      {{"A", "B", "C", "D", "E"}, "a", {"a", "A", "B", "C", "D"}},  // letter case makes a new entry
      {{"A", "B"}, "C", {"C", "A"}},                                // the installed slots, never more
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    writeConfig(c.before);
    main().UpdateHistory(c.path);
    EXPECT_EQ(configSlots(), c.after);
  }
  EXPECT_EQ(logEntries("frmMain\\UpdateHistory"), 0);
}

TEST_F(RecentFilesTest, ItemsListTheSlotsWithConsecutiveKeys) {
  writeConfigText(
      "<cfg><LogoHistory><FilePath>/p/a.kvp</FilePath><FilePath>Nothing</FilePath><Other>x</Other>"
      "<FilePath></FilePath><FilePath>/p/b.kvp</FilePath><FilePath>/p/c.kvp</FilePath><FilePath>/p/d.kvp</FilePath>"
      "<FilePath>/p/e.kvp</FilePath></LogoHistory></cfg>");
  main().SmartMenu.clear();
  main().LoadMenus();
  main().ReteriveFileHistory();
  EXPECT_EQ(recentItems(), (Sent{{"mnuFile1", "/p/a.kvp"},
                                 {"mnuFile2", ""},
                                 {"mnuFile3", "/p/b.kvp"},
                                 {"mnuFile4", "/p/c.kvp"},
                                 {"mnuFile5", "/p/d.kvp"},
                                 {"mnuFile6", "/p/e.kvp"}}));
}

TEST_F(RecentFilesTest, UpdateKeepsOtherElementsAndRebuildsTheBarWithTheItems) {
  writeConfigText("<cfg><appSettings key=\"k\"/><LogoHistory><Note>keep</Note><FilePath>A</FilePath>"
                  "<FilePath>B</FilePath></LogoHistory></cfg>");
  main().SmartMenu.setChecked(std::string("mnuSnapToGrid"), 1);
  main().UpdateHistory("C");
  platform::XmlDocument config;
  ASSERT_TRUE(config.load(inProgram("App.Config")));
  EXPECT_EQ(*config.selectSingleNode("/cfg/appSettings").attribute("key"), "k");
  EXPECT_EQ(config.selectSingleNode("/cfg/LogoHistory/Note").text(), "keep");
  EXPECT_EQ(configSlots(), (Slots{"C", "A"}));
  EXPECT_EQ(recentItems(), (Sent{{"mnuFile1", "C"}, {"mnuFile2", "A"}}));
  EXPECT_EQ(main().SmartMenu.checked(std::string("mnuSnapToGrid")), 0) << "the bar is back in its build state";
}

TEST_F(RecentFilesTest, FileWithoutAListIsSavedUnchangedAndListsNothing) {
  writeConfigText("<cfg><Other>x</Other></cfg>");
  main().UpdateHistory("/p/a.kvp");
  EXPECT_TRUE(recentItems().empty());
  platform::XmlDocument config;
  ASSERT_TRUE(config.load(inProgram("App.Config")));
  EXPECT_EQ(config.selectSingleNode("/cfg/Other").text(), "x");
  EXPECT_EQ(config.selectNodes("//FilePath").size(), 0u);
  EXPECT_EQ(logEntries("frmMain\\UpdateHistory"), 0);
}

TEST_F(RecentFilesTest, MissingFileIsLoggedAndTheRebuiltBarHasNoItems) {
  platform::deleteFile(inProgram("App.Config"));
  main().ReteriveFileHistory();
  EXPECT_EQ(logEntries("frmMain\\ReteriveFileHistory"), 1);
  main().UpdateHistory("/p/a.kvp");
  EXPECT_EQ(logEntries("frmMain\\UpdateHistory"), 1);
  EXPECT_TRUE(recentItems().empty());
  EXPECT_FALSE(main().SmartMenu.childrenOf("mnuProject").empty()) << "the bar itself was rebuilt";
}

TEST_F(RecentFilesTest, UnwritableFileIsLoggedAndLeftAsItWas) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  writeConfig({"A", "B"});
  const std::string before = platform::readAnsiFile(inProgram("App.Config"));
  ::chmod(programFolder().c_str(), 0555);
  main().UpdateHistory("C");
  ::chmod(programFolder().c_str(), 0755);
  EXPECT_EQ(platform::readAnsiFile(inProgram("App.Config")), before);
  EXPECT_EQ(logEntries("frmMain\\UpdateHistory"), 1);
  EXPECT_TRUE(recentItems().empty());
}

TEST_F(RecentFilesTest, OnlyTheFirstFiveReopenAProject) {
  Slots six;
  for (int i = 1; i <= 6; ++i) {
    six.push_back(project("p" + std::to_string(i) + ".kvp"));
    platform::writeAnsiFile(six.back(), "<logo/>");
  }
  writeConfig(six);
  main().SmartMenu.clear();
  main().LoadMenus();
  main().ReteriveFileHistory();
  ASSERT_EQ(recentItems().size(), 6u);
  main().SmartMenu.click(std::string("mnuFile6"));
  EXPECT_TRUE(sent().empty());
  main().SmartMenu.click(std::string("mnuFile5"));
  EXPECT_EQ(sent(), (Sent{{"result open", six[4] + sep() + "null"}}));
}

}  // namespace
