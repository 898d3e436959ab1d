// The recent-files list: rotation of the App.Config slots and the items under "mnuRecent".
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "main_window_fixture.h"
#include "platform/ansi_text.h"
#include "support/latin1_locale.h"
#include "support/plain_user.h"
#include "support/xml_reader.h"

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

// A path is listed as it was saved, whatever bytes its name holds: a carriage return is not read
// back as a line feed, so the entry names its own file, and a path that differs by that byte alone
// is another entry.
TEST_F(RecentFilesTest, PathsWithLineEndsAndTabsReadBackByteForByte) {
  const std::string withReturn = root() + "/a\rb.kvp", withFeed = root() + "/a\nb.kvp";
  const std::string others = root() + "/\t \r\n\r.kvp";
  main().UpdateHistory(withReturn);
  EXPECT_EQ(configSlots(), (Slots{withReturn, "Nothing", "Nothing", "Nothing", "Nothing"}));
  main().UpdateHistory(withFeed);
  main().UpdateHistory(others);
  main().UpdateHistory(withReturn);  // already listed: moves to the front, not listed twice
  EXPECT_EQ(configSlots(), (Slots{withReturn, others, withFeed, "Nothing", "Nothing"}));
  EXPECT_EQ(recentItems(), (Sent{{"mnuFile1", withReturn}, {"mnuFile2", others}, {"mnuFile3", withFeed}}));
  EXPECT_EQ(platform::readAnsiFile(inProgram("App.Config")).find('\r'), std::string::npos);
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

// As a plain user meets it, also when the tests run as root: a program folder without write
// permission, and an App.Config that is read-only itself.
TEST_F(RecentFilesTest, UnwritableFileIsLoggedAndLeftAsItWas) {
  struct Case {
    const char* name;
    const char* folder;  // the program folder's mode
    const char* config;  // App.Config's mode
  };
  for (const Case& c : {Case{"folder without write permission", "0555", "0666"}, Case{"read-only file", "0777", "0444"}}) {
    SCOPED_TRACE(c.name);
    writeConfig({"A", "B"});
    platform::appendAnsiFile(inProgram("Error.log"), "");
    const std::string before = platform::readAnsiFile(inProgram("App.Config"));
    const int entriesBefore = logEntries("frmMain\\UpdateHistory");
    test::openToEveryone(root());
    ::chmod(inProgram("App.Config").c_str(), std::stoi(c.config, nullptr, 8));
    ::chmod(programFolder().c_str(), std::stoi(c.folder, nullptr, 8));

    const int listed = test::asPlainUser([&] {
      main().UpdateHistory("C");
      return static_cast<int>(recentItems().size());
    });
    ::chmod(programFolder().c_str(), 0755);
    ::chmod(inProgram("App.Config").c_str(), 0644);
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(platform::readAnsiFile(inProgram("App.Config")), before);
    EXPECT_EQ(logEntries("frmMain\\UpdateHistory"), entriesBefore + 1);
  }
}

TEST_F(RecentFilesTest, TheRestOfTheFileIsKeptAsItWasWritten) {
  writeConfigText("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- installed by setup -->\n<configuration>\n"
                  "  <appSettings><?setting x?></appSettings>\n  <LogoHistory><FilePath>A</FilePath></LogoHistory>\n"
                  "</configuration>");
  main().UpdateHistory("/home/zo\xC3\xAB/caf\xC3\xA9.kvp");
  EXPECT_EQ(platform::readAnsiFile(inProgram("App.Config")),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- installed by setup --><configuration>\n"
            "  <appSettings><?setting x?></appSettings>\n  <LogoHistory><FilePath>/home/zo\xC3\xAB/caf\xC3\xA9.kvp"
            "</FilePath></LogoHistory>\n</configuration>");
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

// The list is text another XML reader takes, whatever bytes a path holds; a listed entry opens the
// very file it was made for. Under a Latin-1 desktop "Müller Café" is written as UTF-8 text; a byte a
// UTF-8 desktop does not take, or a control character, stands in as a private-use character.
TEST_F(RecentFilesTest, EveryPathIsListedAsXmlTextAndOpensItsOwnFileAgain) {
  struct Case {
    std::string name;
    bool latin1;
    std::string file;     // the name's bytes, in the desktop's character set
    std::string listed;   // as App.Config and the menu hold it
  };
  const Case cases[] = {
      {"Latin-1 letters on a Latin-1 desktop", true, "M\xFCller Caf\xE9.kvp", "M\xC3\xBCller Caf\xC3\xA9.kvp"},
      {"a Latin-1 byte on a UTF-8 desktop", false, "M\xFCller.kvp", "M\xEE\xBF\xBCller.kvp"},
      {"a control character", false, "a\x01z.kvp", "a\xEE\xBC\x81z.kvp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<test::Latin1Locale> latin1;
    if (c.latin1) {
      latin1.emplace();
      ASSERT_TRUE(latin1->active()) << "en_US.ISO-8859-1 is not there and localedef could not build it";
    }
    writeConfig({"Nothing", "Nothing", "Nothing", "Nothing", "Nothing"});
    const std::string path = project(c.file);
    fire("show save", path + sep() + "<logo/>");
    ASSERT_TRUE(platform::fileExists(path));

    std::string said;
    EXPECT_TRUE(test::anotherReaderTakes(inProgram("App.Config"), &said)) << said;
    EXPECT_EQ(configSlots(), (Slots{project(c.listed), "Nothing", "Nothing", "Nothing", "Nothing"}));
    EXPECT_EQ(recentItems(), (Sent{{"mnuFile1", project(c.listed)}}));
    editor().calls.clear();
    main().mnuFile(1);
    EXPECT_EQ(sent(), (Sent{{"result open", path + sep() + "null"}}));
    EXPECT_EQ(logEntries("frmMain\\UpdateHistory") + logEntries("frmMain\\mnuFile"), 0);
    platform::deleteFile(path);
  }
}

// A list an earlier version wrote on a Latin-1 desktop holds the paths' own bytes in a file declared
// UTF-8: it is listed, opened and written again as text.
TEST_F(RecentFilesTest, AListOfLatin1BytesIsReadAsThePathsItNamesAndWrittenAsText) {
  test::Latin1Locale latin1;
  ASSERT_TRUE(latin1.active()) << "en_US.ISO-8859-1 is not there and localedef could not build it";
  const std::string old = project("Caf\xE9.kvp"), other = project("other.kvp");
  platform::writeAnsiFile(old, "<logo/>");
  platform::writeAnsiFile(other, "<logo/>");
  writeConfigText("<?xml version=\"1.0\" encoding=\"utf-8\"?><configuration><LogoHistory><FilePath>" + old +
                  "</FilePath><FilePath>Nothing</FilePath></LogoHistory></configuration>");
  main().SmartMenu.clear();
  main().LoadMenus();
  main().ReteriveFileHistory();
  EXPECT_EQ(recentItems(), (Sent{{"mnuFile1", project("Caf\xC3\xA9.kvp")}}));

  main().UpdateHistory(other);
  std::string said;
  EXPECT_TRUE(test::anotherReaderTakes(inProgram("App.Config"), &said)) << said;
  EXPECT_EQ(configSlots(), (Slots{other, project("Caf\xC3\xA9.kvp")}));
  editor().calls.clear();
  main().mnuFile(2);
  EXPECT_EQ(sent(), (Sent{{"result open", old + sep() + "null"}}));
  EXPECT_EQ(logEntries("frmMain\\UpdateHistory"), 0);
}

}  // namespace
