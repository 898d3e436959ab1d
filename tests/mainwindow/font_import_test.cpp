// Font import: the font table, the two swfmill inputs and runs, the user-font list.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "main_window_fixture.h"
#include "support/bounded_wait.h"
#include "platform/fonts.h"
#include "platform/process.h"
#include "platform/xml.h"

namespace {

// The system's DejaVu fonts, which the tests copy into their own font tree under several names.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

class FontImportTest : public MainWindowTest {
 protected:
  // The fonts are installed under varied folders, case and extensions. notes.ttf has a font
  // extension but is not a font, and EMBLEMORA_FONTS points the program at this tree.
  void SetUp() override {
    start();
    platform::createFolders(flash());
    platform::createFolders(root() + "/datasrc");
    platform::createFolders(fonts() + "/dejavu");
    platform().system().environmentVariables["EMBLEMORA_FONTS"] = fonts();
    installFont("DejaVuSans-Bold.ttf", "dejavu/DejaVuSans-Bold.ttf");
    installFont("DejaVuSans.ttf", "dejavu/DejaVuSans.ttf");
    // An uppercase .TTF still enters the font table, but the .otf copy never does.
    installFont("DejaVuSerif.ttf", "Serif.TTF");
    installFont("DejaVuSansMono.ttf", "Mono.otf");
    platform::writeFileAtomically(fonts() + "/notes.ttf", "not a font");
    // The swfmill stand-in: records its folder and arguments, and writes the movie it was asked for.
    const std::string script = inProgram("swfmill");
    // Each run appends five lines to the log: its working folder, the three arguments ("simple",
    // input, output) and a blank line. It then copies the input to the output, so the movie equals
    // its input.
    platform::writeFileAtomically(script, "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" '' >> '" + swfmillLog() +
                                              "'\ncp \"$2\" \"$3\"\n");
    // Adds owner read, write and execute permission so the script can be run as a program.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  }

  std::string flash() const { return root() + "/flash/"; }
  std::string fonts() const { return root() + "/fonts"; }
  std::string swfmillLog() const { return root() + "/swfmill.log"; }
  void installFont(const std::string& shipped, const std::string& as) {
    platform::createFolders(platform::parentFolder(fonts() + "/" + as));
    platform::copyFile(kDejaVu + shipped, fonts() + "/" + as);
  }
  // Reads the whole file in binary, so the text is compared byte for byte.
  static std::string bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> swfmillLines() {
    std::vector<std::string> lines;
    std::ifstream log(swfmillLog());
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }
  // The list follows the face after a separator, and the return value holds only this import's
  // replies.
  Sent importFont(const std::string& face, const std::string& list = "<fonts/>") {
    editor().calls.clear();
    fire("importfonts", face + sep() + list);
    return sent();
  }
  // The value of an attribute in the library input.
  std::string libraryAttribute(const std::string& name) {
    std::string xml = bytes(flash() + "test.xml");
    std::size_t at = xml.find(" " + name + "='");
    if (at == std::string::npos) return "<none>";
    at += name.size() + 3;
    return xml.substr(at, xml.find('\'', at) - at);
  }

  // Captured when the fixture is built, before any import can move the working folder.
  const std::string startFolder_ = platform::currentDirectory();
};

TEST_F(FontImportTest, ImportBuildsBothMoviesWithSwfmillAndStoresTheUserFontList) {
  const std::string list = "<fonts><font name='DejaVu Sans'/></fonts>";
  EXPECT_EQ(importFont("DejaVu Sans", list), Sent({{"loaduserfonts", "True"}}));

  const std::string head =
      "<?xml version='1.0' encoding='utf-8'?><movie width='200' height='70' framerate='30'>"
      "<background color='#ffffff'/><frame>";
  const std::string library = bytes(flash() + "test.xml");
  const std::string start = head + "<library><font name='DejaVu Sans' id='DejaVu Sans' glyphs='&#32;";
  EXPECT_EQ(library.substr(0, start.size()), start);
  // The import attribute names dejavu/DejaVuSans.ttf, the regular file, even though the Bold file
  // has the same face name.
  EXPECT_EQ(library.substr(library.find("' import=")),
            "' import='" + fonts() + "/dejavu/DejaVuSans.ttf'/></library></frame></movie>")
      << "the regular file of the face";
  EXPECT_EQ(bytes(flash() + "test.txt"), library);
  EXPECT_EQ(bytes(flash() + "test_lib.xml"),
            head + "<Import url='DejaVu Sans.swf' file='DejaVu Sans.swf'></Import></frame></movie>");

  // Both runs start in root/flash. The library input becomes "<face>.swf", and the _lib input
  // becomes "<face>_lib.swf".
  EXPECT_EQ(swfmillLines(), (std::vector<std::string>{
                                root() + "/flash", "simple", flash() + "test.xml", flash() + "DejaVu Sans.swf", "",
                                root() + "/flash", "simple", flash() + "test_lib.xml", flash() + "DejaVu Sans_lib.swf",
                                ""}));
  // The movie equals the library input only because the swfmill script copies its input.
  EXPECT_EQ(bytes(flash() + "DejaVu Sans.swf"), library);
  EXPECT_TRUE(platform::fileExists(flash() + "DejaVu Sans_lib.swf"));
  EXPECT_EQ(platform::readAnsiFile(root() + "/datasrc/Font_user.xml"), list);
  // swfmill ran in the flash folder; the program's own folder is still the one it started in, so a
  // project opened with a relative path is saved where it was opened.
  EXPECT_EQ(platform::currentDirectory(), startFolder_);
}

TEST_F(FontImportTest, GlyphListHoldsEachOf339CharactersOnce) {
  importFont("DejaVu Sans");
  const std::string glyphs = libraryAttribute("glyphs");
  EXPECT_EQ(glyphs.substr(0, 10), "&#32;&#33;");
  EXPECT_EQ(glyphs.substr(glyphs.size() - 12), "&#254;&#255;");
  std::vector<int> codes;
  // Each step skips "&#". std::stoi stops at the ';', so it reads just the number.
  for (std::size_t at = 0; (at = glyphs.find("&#", at)) != std::string::npos; at += 2) {
    codes.push_back(std::stoi(glyphs.substr(at + 2)));
  }
  EXPECT_EQ(codes.size(), 339u);
  // The set size equals the vector size, which proves no code appears twice. The index checks
  // below fix where the ranges sit in the order.
  EXPECT_EQ(std::set<int>(codes.begin(), codes.end()).size(), 339u);
  EXPECT_EQ(codes[95], 160) << "Latin-1 letters follow the ASCII ones";
  EXPECT_EQ(codes[179], 127);
  EXPECT_EQ(codes[212], 260);
}

TEST_F(FontImportTest, FontTableListsTrueTypeFilesOfTheFolderTreeWithTheirFaceNames) {
  importFont("DejaVu Sans");
  // Paths are relative to the fonts folder, in byte order, so "Serif.TTF" sorts before the
  // lowercase names. Mono.otf is absent.
  EXPECT_EQ(main().arrFontFiles, (std::vector<std::string>{"Serif.TTF", "dejavu/DejaVuSans-Bold.ttf",
                                                           "dejavu/DejaVuSans.ttf", "notes.ttf"}));
  // notes.ttf is listed with an empty face name. strFontList ends every name with a comma, which
  // gives ",," for the empty name.
  EXPECT_EQ(main().arrFontNames, (std::vector<std::string>{"DejaVu Serif", "DejaVu Sans", "DejaVu Sans", ""}));
  EXPECT_EQ(main().strFontList, "DejaVu Serif,DejaVu Sans,DejaVu Sans,,");
}

TEST_F(FontImportTest, UnknownFaceStillRunsSwfmillWithoutAFontFile) {
  // Face matching is case-sensitive: "dejavu sans" misses, and the Mono face exists only as .otf.
  // Each of these imports still makes both swfmill runs, which gives 3 × 10 log lines.
  for (const char* face : {"dejavu sans", "DejaVu Sans Mono", "Arial"}) {
    SCOPED_TRACE(face);
    EXPECT_EQ(importFont(face), Sent({{"loaduserfonts", "True"}}));
    EXPECT_EQ(libraryAttribute("import"), "");
  }
  EXPECT_EQ(swfmillLines().size(), 3u * 10u);
}

TEST_F(FontImportTest, SecondImportReusesTheFontTable) {
  // The table is built by the first import and kept, so a font installed later is not found.
  importFont("DejaVu Serif");
  EXPECT_EQ(libraryAttribute("import"), fonts() + "/Serif.TTF");
  installFont("DejaVuSansMono.ttf", "Mono.ttf");
  importFont("DejaVu Sans Mono");
  EXPECT_EQ(libraryAttribute("import"), "") << "a font installed since the first import is not seen";
}

TEST_F(FontImportTest, AmpersandInAFaceNameIsMatchedInItsAndForm) {
  // A copy of DejaVu Sans renamed "DejaVu&Sans" in its name table (same length, patched in place).
  std::string font = bytes(kDejaVu + "DejaVuSans.ttf");
  // Each string is replaced by one of the same length and the search moves on past it, so the file
  // size and every offset in the font stay the same.
  auto patch = [&font](const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = font.find(from, at)) != std::string::npos; at += to.size()) {
      font.replace(at, to.size(), to);
    }
  };
  patch("DejaVu Sans", "DejaVu&Sans");
  // The name table's two-byte-per-character form of the name is patched as well.
  patch(std::string("D\0e\0j\0a\0V\0u\0 \0S", 15), std::string("D\0e\0j\0a\0V\0u\0&\0S", 15));
  std::ofstream(fonts() + "/amp.ttf", std::ios::binary) << font;
  ASSERT_EQ(main().GetFontName(fonts() + "/amp.ttf", "amp.ttf"), "DejaVu&Sans");

  // A request for "DejaVu&Sans" does not match the patched file, but the name is still written
  // escaped. "DejaVuAndSans" does match it.
  importFont("DejaVu&Sans");
  EXPECT_EQ(libraryAttribute("import"), "");
  EXPECT_EQ(libraryAttribute("name"), "DejaVu&amp;Sans") << "the name stays well-formed XML";
  importFont("DejaVuAndSans");
  EXPECT_EQ(libraryAttribute("import"), fonts() + "/amp.ttf");
}

TEST_F(FontImportTest, FailuresAreLoggedByTheDispatcher) {
  // An existing list lets the test show that a failed import does not overwrite it.
  platform::writeAnsiFile(root() + "/datasrc/Font_user.xml", "<old/>");

  // A request without a separator and list fails and is logged.
  fire("importfonts", "DejaVu Sans");
  EXPECT_EQ(logEntries("frmMain\\skwFlash"), 1) << "a request without the font list";

  importFont("Bad\"Face");
  EXPECT_EQ(logEntries("frmMain\\skwFlash"), 2) << "a name holding a double quote is refused";

  // &#1; is not an allowed character in XML 1.0, so the list cannot be stored.
  EXPECT_TRUE(importFont("DejaVu Sans", "<fonts name='&#1;'/>").empty());
  EXPECT_EQ(logEntries("frmMain\\skwFlash"), 3) << "a list XML cannot hold";
  EXPECT_EQ(platform::readAnsiFile(root() + "/datasrc/Font_user.xml"), "<old/>") << "the old list is kept";
  // Ten lines are one import's two runs, so the failing list is detected after swfmill ran but
  // before Font_user.xml is written.
  EXPECT_EQ(swfmillLines().size(), 10u) << "only the last request reached swfmill";
}

// The face the user chose is the family's regular style, wherever its bold and oblique files sort.
TEST_F(FontImportTest, TheRegularStyleOfTheFamilyIsCompiledWhateverSortsLast) {
  // The regular FreeSans file sorts before its bold and oblique files, and the Serif family gains
  // two files under zz/ that sort after Serif.TTF.
  platform::createFolders(fonts() + "/free");
  installFont("DejaVuSans.ttf", "free/FreeSans.ttf");
  installFont("DejaVuSans-Bold.ttf", "free/FreeSansBold.ttf");
  installFont("DejaVuSans-Oblique.ttf", "free/FreeSansOblique.ttf");
  installFont("DejaVuSerif-Bold.ttf", "zz/SerifBold.ttf");
  installFont("DejaVuSerif-Italic.ttf", "zz/SerifItalic.ttf");
  struct Case {
    std::string face, file;
  };
  for (const Case& c : {Case{"DejaVu Sans", "free/FreeSans.ttf"}, Case{"DejaVu Serif", "Serif.TTF"}}) {
    importFont(c.face);
    EXPECT_EQ(libraryAttribute("import"), fonts() + "/" + c.file) << c.face;
  }
  // A family without a regular file keeps the last of its files.
  platform::deleteFile(fonts() + "/Serif.TTF");
  // SaveFontSwf is called after the deletion and before the next import, which then compiles
  // zz/SerifItalic.ttf, the last remaining Serif file.
  main().SaveFontSwf();
  importFont("DejaVu Serif");
  EXPECT_EQ(libraryAttribute("import"), fonts() + "/zz/SerifItalic.ttf");
}

TEST_F(FontImportTest, ANameThatWouldLeadOutOfTheFlashFolderIsRefusedAndLogged) {
  // The names cover a parent step, a slash, a bare ".." and ".." inside a name. Each is refused
  // with one log entry, and no file is written.
  for (const char* face : {"../../datasrc/Font_user", "sub/Face", "..", "Face..Name"}) {
    SCOPED_TRACE(face);
    const int logged = logEntries("frmMain\\skwFlash");
    EXPECT_TRUE(importFont(face).empty());
    EXPECT_EQ(logEntries("frmMain\\skwFlash"), logged + 1);
  }
  EXPECT_TRUE(swfmillLines().empty());
  EXPECT_FALSE(platform::fileExists(flash() + "test.xml"));
  EXPECT_FALSE(platform::fileExists(root() + "/datasrc/Font_user.xml"));
}

// A very long face name is escaped in one pass: the import ends in well under the bound even on a
// loaded machine (a pass that moved the rest of the text on every character would take hours).
TEST_F(FontImportTest, AVeryLongNameIsEscapedWithoutFreezingTheImport) {
  // The eight-character unit holds each of &, <, ' and ", and 1500000 / 8 = 187500 copies make a
  // 1.5-million-character name.
  const std::string unit = "A&B<C'D\"";
  std::string face, escaped;
  for (int i = 0; i < 1500000 / 8; ++i) {
    face += unit;
    escaped += "A&amp;B&lt;C&apos;D&quot;";
  }
  // The import must finish within 60 seconds.
  ASSERT_TRUE(test::finishesWithin(std::chrono::seconds(60), [&] { importFont(face); }));
  // Plain == keeps the two very long strings out of the failure message.
  EXPECT_TRUE(libraryAttribute("name") == escaped) << "the name is escaped once, whole";
}

// A font file's path reaches swfmill as it is, whatever bytes its name holds: tabs and line ends in
// an attribute would otherwise read back as blanks and name another file.
TEST_F(FontImportTest, APathWithTabsAndLineEndsReadsBackAsItIs) {
  // The name holds a tab, a CR, an LF and a second CR.
  const std::string odd = "Mo\tno\r\n\r.ttf";
  installFont("DejaVuSansMono.ttf", odd);
  EXPECT_EQ(importFont("DejaVu Sans Mono"), Sent({{"loaduserfonts", "True"}}));
  platform::XmlDocument library;
  // The path is read back through the XML parser, whose attribute handling is what would turn
  // these characters into blanks.
  ASSERT_TRUE(library.load(flash() + "test.xml"));
  EXPECT_EQ(library.selectSingleNode("//font").attribute("import"), fonts() + "/" + odd);
}

TEST_F(FontImportTest, MissingFontsFolderFailsUntilItExists) {
  // Pointed at a folder that does not exist, the import fails with one log entry. Once the folder
  // exists, the next import finds the font, so the failed attempt left no table behind.
  platform().system().environmentVariables["EMBLEMORA_FONTS"] = root() + "/nofonts";
  EXPECT_TRUE(importFont("DejaVu Sans").empty());
  EXPECT_EQ(logEntries("frmMain\\skwFlash"), 1);

  platform::createFolders(root() + "/nofonts");
  platform::copyFile(kDejaVu + "DejaVuSans.ttf", root() + "/nofonts/Sans.ttf");
  EXPECT_EQ(importFont("DejaVu Sans"), Sent({{"loaduserfonts", "True"}}));
  EXPECT_EQ(libraryAttribute("import"), root() + "/nofonts/Sans.ttf");
}

TEST_F(FontImportTest, MissingSwfmillIsNotDetected) {
  // Without swfmill the import still replies True; no movie is made, and the error log stays
  // empty.
  platform::deleteFile(inProgram("swfmill"));
  EXPECT_EQ(importFont("DejaVu Sans"), Sent({{"loaduserfonts", "True"}}));
  EXPECT_FALSE(platform::fileExists(flash() + "DejaVu Sans.swf"));
  EXPECT_EQ(errorLog(), "");
}

TEST(FontFaces, FreeTypeReadsTheFamilyNameAndNothingFromOtherFiles) {
  platform::FontFaceReader reader;
  EXPECT_EQ(reader.faceName(kDejaVu + "DejaVuSans.ttf"), "DejaVu Sans");
  EXPECT_EQ(reader.faceName(kDejaVu + "DejaVuSerif-Bold.ttf"), "DejaVu Serif");
  // A file that is not a font, or one that is not there, gives an empty name.
  EXPECT_EQ(reader.faceName("/etc/hostname"), "");
  EXPECT_EQ(reader.faceName("/no/such/font.ttf"), "");
}

TEST(FontFaces, FreeTypeReadsTheStyleOfTheFace) {
  platform::FontFaceReader reader;
  struct Case {
    std::string file, name;
    bool bold, italic;
  };
  // The style name comes from the face itself ("Book" for the regular file), together with
  // separate bold and italic flags.
  for (const Case& c : {Case{"DejaVuSans.ttf", "Book", false, false}, Case{"DejaVuSans-Bold.ttf", "Bold", true, false},
                        Case{"DejaVuSans-Oblique.ttf", "Oblique", false, true},
                        Case{"DejaVuSerif-BoldItalic.ttf", "Bold Italic", true, true}}) {
    const platform::FontStyle style = reader.style(kDejaVu + c.file);
    EXPECT_EQ(style.name, c.name) << c.file;
    EXPECT_EQ(style.bold, c.bold) << c.file;
    EXPECT_EQ(style.italic, c.italic) << c.file;
  }
  EXPECT_EQ(reader.style("/etc/hostname").name, "");
}

TEST(FontFaces, SystemFontsFolderIsConfigurableWithDebiansAsDefault) {
  platform::headless::HeadlessSystem system;
  // With EMBLEMORA_FONTS unset, the default is /usr/share/fonts/truetype.
  EXPECT_EQ(platform::systemFontsFolder(system), "/usr/share/fonts/truetype");
  system.environmentVariables["EMBLEMORA_FONTS"] = "/opt/fonts";
  EXPECT_EQ(platform::systemFontsFolder(system), "/opt/fonts");
}

}  // namespace
