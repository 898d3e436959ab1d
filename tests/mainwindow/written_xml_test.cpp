// Every XML file the program writes for its editor and its tools is one another XML reader takes:
// letters of any script are stored as the file declares (UTF-8 without a declaration), and a text XML
// cannot hold (a control character, a reference to one) is refused, never written as such.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>

#include "main_window_fixture.h"
#include "support/xml_reader.h"

namespace {

// Where a request puts its text: a path (App.Config), a value the program escapes, or markup of the
// editor's own XML text.
enum class Carried { Path, Value, Markup };

struct Road {
  std::string name;
  Carried carried;
  std::function<void(const std::string& text)> run;  // a request carrying the text
  std::vector<std::string> files;                    // below the tree's root
  bool confirms = false;                             // a stored text is confirmed in a box
};

class WrittenXmlTest : public MainWindowTest, public testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    start();
    for (const char* folder : {"XML/en-US", "flash/timages", "datasrc/ClipArts/Nature", "fonts", "Emblemora/bin"}) {
      platform::createFolders(root() + "/" + folder);
    }
    platform::copyFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", root() + "/fonts/DejaVuSans.ttf");
    platform().system().environmentVariables["EMBLEMORA_FONTS"] = root() + "/fonts";
    platform::writeFileAtomically(root() + "/datasrc/KV_Logos.xml",
                                  "<Logos><Category name=\"Nature\"><List>nature.xml</List></Category></Logos>");
    platform::writeFileAtomically(root() + "/datasrc/ClipArts/Nature/nature.xml",
                                  "<ClipArts><ClipArt><Name>sun</Name><Keywords>hot</Keywords></ClipArt></ClipArts>");
  }

  Road road(const std::string& name) {
    const std::vector<Road> roads = {
        {"App.Config",
         Carried::Path,
         [this](const std::string& text) { fire("show save", project(text + ".kvp") + sep() + "<logo/>"); },
         {"Emblemora/App.Config"}},
        {"project",
         Carried::Markup,
         [this](const std::string& text) {
           fire("show save", project("logo.kvp") + sep() + "<logo>" + text + "</logo>");
         },
         {"logo.kvp"}},
        {"template list",
         Carried::Markup,
         [this](const std::string& text) {
           fire("savetemplate", "data" + sep() + "<templates><t name=\"" + text + "\"/></templates>" + sep() + "T");
         },
         {"XML/en-US/LTemplate_XML.xml"}},
        {"user fonts",
         Carried::Markup,
         [this](const std::string& text) {
           fire("importfonts", "DejaVu Sans" + sep() + "<fonts><font name='" + text + "'/></fonts>");
         },
         {"datasrc/Font_user.xml"}},
        {"swfmill inputs",
         Carried::Value,
         [this](const std::string& text) { fire("importfonts", text + sep() + "<fonts/>"); },
         {"flash/test.xml", "flash/test_lib.xml"}},
        {"image generator input",
         Carried::Markup,
         [this](const std::string& text) {
           platform().fileDialogs().answer(root() + "/logo.png");
           fire("fnsendxmlurl", platform::joinFields({"<logo>" + text + "</logo>", "300", "png", ""}));
         },
         {"Emblemora/bin/test.xml"}},
        {"clip-art keywords",
         Carried::Value,
         [this](const std::string& text) { fire("add keyword", "Nature" + sep() + "sun" + sep() + text); },
         {"datasrc/ClipArts/Nature/nature.xml"},
         true},
    };
    for (const Road& r : roads) {
      if (r.name == name) return r;
    }
    ADD_FAILURE() << "no road " << name;
    return {};
  }

  std::string bytes(const std::string& relative) {
    const std::string path = root() + "/" + relative;
    return platform::fileExists(path) ? platform::readAnsiFile(path) : "";
  }
};

TEST_P(WrittenXmlTest, AnotherReaderTakesEveryFileAndLettersAreStoredAsUtf8) {
  const Road r = road(GetParam());
  struct Text {
    std::string name, text;
    bool stored;
  };
  const Text texts[] = {
      {"letters",
       "M\xC3\xBCller Caf\xC3\xA9 \xC5\x81\xC3\xB3"
       "d\xC5\xBA \xE4\xB8\xAD",
       true},
      {"a control character", "a\x01z", r.carried == Carried::Path},   // a path keeps it as a stand-in
      {"a reference to one", "a&#1;z", r.carried != Carried::Markup},  // elsewhere it is plain text
  };
  for (const Text& t : texts) {
    SCOPED_TRACE(t.name);
    // What each file held before: a file the request would make holds an old one.
    std::map<std::string, std::string> before;
    for (const std::string& file : r.files) {
      if (!platform::fileExists(root() + "/" + file)) platform::writeFileAtomically(root() + "/" + file, "<old/>");
      before[file] = bytes(file);
    }
    if (r.confirms && t.stored) answerAlert();
    r.run(t.text);
    for (const std::string& file : r.files) {
      SCOPED_TRACE(file);
      const bool exists = platform::fileExists(root() + "/" + file);
      std::string said;
      if (exists) {
        EXPECT_TRUE(test::anotherReaderTakes(root() + "/" + file, &said)) << said;
      }
      const bool stored = exists && bytes(file) != before[file];
      EXPECT_EQ(stored, t.stored) << bytes(file);
    }
    if (t.name == "letters") {
      // Written as UTF-8: read as single-byte text, each letter shows as its two or three bytes.
      EXPECT_NE(bytes(r.files.front()).find("M\xC3\x83\xC2\xBCller"), std::string::npos) << bytes(r.files.front());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, WrittenXmlTest,
                         testing::Values("App.Config", "project", "template list", "user fonts", "swfmill inputs",
                                         "image generator input", "clip-art keywords"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
