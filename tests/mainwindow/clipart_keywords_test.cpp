// Clip-art keywords: the category index, the keyword lists it names, replies and confirmations.
#include "main_window_fixture.h"
#include "platform/ansi_text.h"

namespace {

// Each test starts the main window with a category index naming Nature (two keyword lists) and
// Shapes (one), plus an attribute-less Note. The expected replies show that each list is read from
// a folder named after its category under datasrc/ClipArts.
class ClipArtKeywordsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    start();
    // <Note/> names no category: an element without attributes is passed over.
    writeData("KV_Logos.xml",
              "<Logos><Note/>"
              "<Category name=\"Nature\"><List>nature1.xml</List><List>nature2.xml</List></Category>"
              "<Category name=\"Shapes\"><List>shapes.xml</List></Category></Logos>");
    // The item sun appears both here and in Shapes. That lets the tests show a request changes
    // only the named category. Empty keyword lists show that the first keyword is written without
    // a leading comma.
    writeList("Nature/nature1.xml", {{"sun", ""}, {"tree", "star"}, {"leaf", "green"}});
    writeList("Nature/nature2.xml", {{"moon", "night"}, {"leaf", ""}});
    writeList("Shapes/shapes.xml", {{"sun", "circle"}});
  }

  std::string listPath(const std::string& relative) { return root() + "/datasrc/ClipArts/" + relative; }
  // The parent folders are created first because the lists sit in category subfolders. The
  // declaration names no encoding, so these files are written as plain UTF-8.
  void writeData(const std::string& relative, const std::string& xml) {
    const std::string path = root() + "/datasrc/" + relative;
    platform::createFolders(platform::parentFolder(path));
    platform::writeFileAtomically(path, "<?xml version=\"1.0\"?>\n" + xml);
  }
  void writeList(const std::string& relative, const std::vector<std::pair<std::string, std::string>>& items) {
    std::string xml = "<ClipArts>";
    for (const auto& [name, keywords] : items) {
      // Names and keywords go into the markup unescaped, so callers pass only text with no XML
      // special characters.
      xml += "<ClipArt><Name>" + name + "</Name><Keywords>" + keywords + "</Keywords></ClipArt>";
    }
    writeData("ClipArts/" + relative, xml + "</ClipArts>");
  }
  // The keyword list of the first item of that name.
  std::string keywords(const std::string& relative, const std::string& item) {
    platform::XmlDocument list;
    list.load(listPath(relative));
    return list.selectSingleNode("//ClipArt[Name='" + item + "']/Keywords").text();
  }
  // The editor's call log is cleared first, so the result holds only the replies to this one
  // request.
  Sent addKeyword(const std::string& category, const std::string& item, const std::string& keyword) {
    editor().calls.clear();
    fire("add keyword", category + sep() + item + sep() + keyword);
    return sent();
  }
};

TEST_F(ClipArtKeywordsTest, KeywordIsAppendedWithACommaAndNeverTrimmedOrDeduplicated) {
  struct Case {
    const char* item;
    const char* keyword;
    const char* list;
  };
  // The rows build on one another because the list file is never reset between them. With tree's
  // "star", adding sun gives "star,sun", and adding it again gives "star,sun,sun". A comma-joined
  // keyword and surrounding spaces are appended as they come.
  const Case cases[] = {{"sun", "sun", "sun"},
                        {"tree", "sun", "star,sun"},
                        {"tree", "sun", "star,sun,sun"},
                        {"tree", "red,blue", "star,sun,sun,red,blue"},
                        {"sun", " hot ", "sun, hot "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " + " + c.keyword);
    // One box answer is queued per request, because each successful change shows a success box;
    // the check below expects five of them.
    answerAlert();
    EXPECT_EQ(addKeyword("Nature", c.item, c.keyword), Sent({{"result keyword", listPath("Nature/nature1.xml")}}));
    EXPECT_EQ(keywords("Nature/nature1.xml", c.item), c.list);
  }
  EXPECT_EQ(boxMessages, std::vector<std::string>(5, "Keyword has been added successfully."));
  EXPECT_EQ(keywords("Shapes/shapes.xml", "sun"), "circle") << "another category's item of that name stays";
}

TEST_F(ClipArtKeywordsTest, EveryListOfTheCategoryHoldingTheItemIsChangedAndAnswered) {
  // leaf is in both Nature lists, so two boxes are answered and two replies come back in index
  // order. Its empty list in the second file becomes just "autumn".
  answerAlert();
  answerAlert();
  EXPECT_EQ(addKeyword("Nature", "leaf", "autumn"), Sent({{"result keyword", listPath("Nature/nature1.xml")},
                                                          {"result keyword", listPath("Nature/nature2.xml")}}));
  EXPECT_EQ(boxMessages.size(), 2u);
  EXPECT_EQ(keywords("Nature/nature1.xml", "leaf"), "green,autumn");
  EXPECT_EQ(keywords("Nature/nature2.xml", "leaf"), "autumn");
  EXPECT_EQ(keywords("Nature/nature2.xml", "moon"), "night");
}

TEST_F(ClipArtKeywordsTest, OnlyTheFirstItemOfANameInAListIsChanged) {
  // Two items share a name here. Only the first one's keywords gain "c".
  writeList("Nature/nature1.xml", {{"sun", "a"}, {"sun", "b"}});
  answerAlert();
  addKeyword("Nature", "sun", "c");
  platform::XmlDocument list;
  list.load(listPath("Nature/nature1.xml"));
  std::vector<std::string> lists;
  for (const auto& node : list.selectNodes("//Keywords")) lists.push_back(node.text());
  EXPECT_EQ(lists, (std::vector<std::string>{"a,c", "b"}));
}

TEST_F(ClipArtKeywordsTest, UnknownCategoryOrItemChangesNothingAndSaysNothing) {
  const std::string before = platform::readAnsiFile(listPath("Nature/nature1.xml"));
  // Category and item match case-sensitively, and an empty item matches nothing. None of these
  // requests sends a reply, shows a box or writes a log entry.
  for (auto [category, item] : {std::pair{"Nature", "Sun"}, {"nature", "sun"}, {"Animals", "sun"}, {"Nature", ""}}) {
    SCOPED_TRACE(std::string(category) + "/" + item);
    EXPECT_TRUE(addKeyword(category, item, "x").empty());
  }
  EXPECT_EQ(platform::readAnsiFile(listPath("Nature/nature1.xml")), before);
  EXPECT_TRUE(boxMessages.empty());
  EXPECT_EQ(errorLog(), "");
}

TEST_F(ClipArtKeywordsTest, KeywordKeepsFurtherSeparatorsAndTheBoxIsOwnedByTheMainWindow) {
  platform::Form* owner = nullptr;
  ui().whenShown("frmAlert", [&](platform::Form& box) {
    owner = box.owner();
    box.control("cmdOk").click();
  });
  // Fields past the third stay part of the keyword, so the separator inside it is written into the
  // list as it came.
  addKeyword("Shapes", "sun", "a" + sep() + "b");
  EXPECT_EQ(keywords("Shapes/shapes.xml", "sun"), "circle,a" + sep() + "b");
  EXPECT_EQ(owner, &main());
}

// A list kept in a single-byte encoding stays in it: its accented names are found and kept, and a
// keyword that encoding cannot hold is written as a character reference.
TEST_F(ClipArtKeywordsTest, AListIsWrittenBackInTheEncodingItDeclares) {
  const std::string path = listPath("Shapes/shapes.xml");
  // The request names the item in UTF-8, yet it still matches the name stored in the Latin-1 file.
  platform::writeFileAtomically(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- shapes -->\n<ClipArts>"
                                      "<ClipArt><Name>caf\xE9</Name><Keywords>cr\xE8me</Keywords></ClipArt></ClipArts>");
  answerAlert();
  EXPECT_EQ(addKeyword("Shapes", "caf\xC3\xA9", "\xC5\x81\xC3\xB3" "d\xC5\xBA"), (Sent{{"result keyword", path}}));
  // On rewrite the declared encoding and the comment are kept, and the newline after the
  // declaration is dropped. Characters the encoding cannot hold become numeric references, while
  // one it can hold stays as text.
  EXPECT_EQ(platform::readAnsiFile(path),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- shapes --><ClipArts><ClipArt><Name>caf\xC3\xA9</Name>"
            "<Keywords>cr\xC3\xA8me,&#321;\xC3\xB3" "d&#378;</Keywords></ClipArt></ClipArts>");
  EXPECT_EQ(keywords("Shapes/shapes.xml", "caf\xC3\xA9"), "cr\xC3\xA8me,\xC5\x81\xC3\xB3" "d\xC5\xBA");
}

TEST_F(ClipArtKeywordsTest, FolderRootIsUsedAfterAPictureImport) {
  // The base path is moved as after a picture import, but the expected reply shows the lists are
  // still found under the program root.
  main().strBasePath = root() + "/LogoImages/";
  answerAlert();
  EXPECT_EQ(addKeyword("Shapes", "sun", "round"), Sent({{"result keyword", listPath("Shapes/shapes.xml")}}));
  EXPECT_EQ(keywords("Shapes/shapes.xml", "sun"), "circle,round");
}

TEST_F(ClipArtKeywordsTest, FailuresAreLoggedByTheDispatcherAndEarlierListsStayChanged) {
  // Too few fields.
  fire("add keyword", "Nature" + sep() + "sun");
  // The log counts build up across this test, one entry per failed request, under the main
  // window's movie control.
  EXPECT_EQ(logEntries("frmMain\\skwFlash"), 1);

  // The second list of the category is missing: the first one is already saved and answered.
  platform::deleteFile(listPath("Nature/nature2.xml"));
  answerAlert();
  // Only one box answer is queued because the box shows only for the list that was saved before
  // the missing one failed.
  EXPECT_EQ(addKeyword("Nature", "leaf", "autumn"), Sent({{"result keyword", listPath("Nature/nature1.xml")}}));
  EXPECT_EQ(keywords("Nature/nature1.xml", "leaf"), "green,autumn");
  EXPECT_EQ(logEntries("frmMain\\skwFlash"), 2);

  // A matching item without its keyword list.
  writeData("ClipArts/Shapes/shapes.xml", "<ClipArts><ClipArt><Name>sun</Name></ClipArt></ClipArts>");
  EXPECT_TRUE(addKeyword("Shapes", "sun", "x").empty());
  EXPECT_EQ(logEntries("frmMain\\skwFlash"), 3);

  // No index at all.
  platform::deleteFile(root() + "/datasrc/KV_Logos.xml");
  EXPECT_TRUE(addKeyword("Shapes", "sun", "x").empty());
  EXPECT_EQ(logEntries("frmMain\\skwFlash"), 4);
  // Across all four failures, the only box shown is the one for the list saved before the missing
  // one.
  EXPECT_EQ(boxMessages.size(), 1u);
}

}  // namespace
