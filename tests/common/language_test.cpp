/*
 * Tests the language module modXml through the LanguageTest fixture, which writes language XML
 * into the test's program folder before each call. LoadLanguage turns a language number into a
 * file path and a language code, then parses that file into a document. GetControlCaptions reads
 * items from that document and logs its own failures to the error log. LoadMenuCaptions copies
 * captions into a separate key/caption cache, which GetMenuCaption then reads. The tests check the
 * boxes shown, the log entries written, and that the menu cache changes only when LoadMenuCaptions
 * runs.
 */
#include <gtest/gtest.h>

#include "common/language.h"
#include "common/language_fixture.h"
#include "platform/errors.h"

using namespace emblemora;

namespace {

// Counts log entries under `tag` (each entry names its tag once).
int entriesUnder(const std::string& log, const std::string& tag) {
  int count = 0;
  // The trailing CRLF ties each match to the whole tag, so a tag that only begins with `tag` is
  // not counted. Each search resumes one character past the previous hit.
  for (std::size_t at = log.find("Form : " + tag + "\r\n"); at != std::string::npos;
       at = log.find("Form : " + tag + "\r\n", at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace

// With no english.xml, number 0 still sets language code 1, and one information box names the
// absolute path that was tried.
TEST_F(LanguageTest, MissingEnglishFileIsReportedWithItsFullPathAndLeavesCaptionsEmpty) {
  modXml& language = app().get<modXml>();
  std::int16_t english = 0;
  language.LoadLanguage(english);

  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "Failed to load <" + inProgram("Xml/english.xml") +
                                           ">.\r\n\r\nPlease make sure that the file exist in application folder.");
  EXPECT_EQ(ui().messageBoxes[0].style, platform::vbInformation);
  EXPECT_EQ(ui().messageBoxes[0].title, "Emblemora");
  EXPECT_EQ(app().state.intLanguageCode, 1);

  // The empty document has no root: each lookup fails, is logged, and gives "".
  EXPECT_EQ(language.GetControlCaptions("cmdOk"), "");
  EXPECT_EQ(language.GetControlCaptions("cmdYes"), "");
  // Two failed lookups give two entries under the same tag, so each failure is logged on its own.
  EXPECT_EQ(entriesUnder(errorLog(), "modXml\\GetControlCaptions"), 2);
  EXPECT_NE(errorLog().find("Description :91 : "), std::string::npos);

  // The menu cache cannot be filled from it: the failure is the caller's, and the cache stays empty.
  EXPECT_THROW(language.LoadMenuCaptions(), platform::VbError);
  // This returns "" instead of throwing, as a lookup does before any fill, so the failed fill
  // still leaves a readable cache.
  EXPECT_EQ(language.GetMenuCaption("mnuProject"), "");
}

// Numbers 0, 1 and 2 choose english, french and spanish with codes 1, 2 and 3. The cases run 1, 2,
// 0, so each load replaces a different file.
TEST_F(LanguageTest, EachLanguageNumberChoosesItsFileAndCode) {
  writeLanguage("english.xml", {{"cmdYes", "Yes"}});
  writeLanguage("french.xml", {{"cmdYes", "Oui"}});
  writeLanguage("spanish.xml", {{"cmdYes", "Sí"}});
  struct Case {
    std::int16_t language;
    const char* file;
    std::int16_t code;
    const char* yes;
  };
  modXml& language = app().get<modXml>();
  for (const Case& c : {Case{1, "french.xml", 2, "Oui"}, Case{2, "spanish.xml", 3, "Sí"}, Case{0, "english.xml", 1, "Yes"}}) {
    std::int16_t number = c.language;
    language.LoadLanguage(number);
    EXPECT_EQ(language.strLanguageFile, inProgram(std::string("Xml/") + c.file));
    EXPECT_EQ(app().state.intLanguageCode, c.code);
    EXPECT_EQ(language.GetControlCaptions("cmdYes"), c.yes);
    // LoadLanguage takes the number by reference; this checks that it comes back unchanged.
    EXPECT_EQ(number, c.language);
  }
  EXPECT_TRUE(ui().messageBoxes.empty());
  EXPECT_EQ(errorLog(), "");
}

// Number 7 matches no file, so the path and code of the french load are kept, but that file is
// read again into a new document.
TEST_F(LanguageTest, UnknownLanguageNumberReloadsThePreviousFileIntoANewDocument) {
  writeLanguage("english.xml", {{"cmdYes", "Yes"}});
  writeLanguage("french.xml", {{"cmdYes", "Oui"}});
  modXml& language = app().get<modXml>();
  std::int16_t french = 1;
  language.LoadLanguage(french);
  // The pointer is kept only to compare identity after the reload.
  const platform::XmlDocument* first = language.xmlLanguage.get();

  // Changed on disk before the unknown number is loaded, so the new caption can only come from a
  // fresh read.
  writeLanguage("french.xml", {{"cmdYes", "Oui, bien sûr"}});
  std::int16_t seven = 7;
  language.LoadLanguage(seven);

  EXPECT_EQ(language.strLanguageFile, inProgram("Xml/french.xml"));
  EXPECT_EQ(app().state.intLanguageCode, 2);
  EXPECT_NE(language.xmlLanguage.get(), first);
  EXPECT_EQ(language.GetControlCaptions("cmdYes"), "Oui, bien sûr");
}

// With nothing loaded earlier, number 7 leaves code 0 and an empty path, and the box shows that
// empty path between the brackets.
TEST_F(LanguageTest, UnknownLanguageBeforeAnyFileLoadsNothingAndSaysSo) {
  modXml& language = app().get<modXml>();
  std::int16_t seven = 7;
  language.LoadLanguage(seven);
  EXPECT_EQ(app().state.intLanguageCode, 0);
  EXPECT_EQ(language.strLanguageFile, "");
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  // rfind at position 0 checks only the prefix of the box text.
  EXPECT_EQ(ui().messageBoxes[0].text.rfind("Failed to load <>.", 0), 0u);
}

// A truncated file gives one box at load and an empty document. CheckXMLExists then answers false
// and shows a box of its own.
TEST_F(LanguageTest, MalformedFileIsReportedOnceAndLeavesAnEmptyDocument) {
  writeLanguageText("english.xml", "<Root><LANGUAGEOPTIONS><CONVERTERITEM NAME=\"cmdOk\"");
  modXml& language = app().get<modXml>();
  std::int16_t english = 0;
  language.LoadLanguage(english);
  EXPECT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_TRUE(language.xmlLanguage->isEmpty());
  EXPECT_FALSE(language.CheckXMLExists());
  EXPECT_EQ(ui().messageBoxes.size(), 2u);
}

TEST_F(LanguageTest, ControlCaptionLookupCases) {
  writeLanguage("english.xml", {{"cmdOk", "First"},
                                {"cmdOk", "Second"},
                                {"NoValue", nullptr},
                                {"Empty", ""},
                                {"lblQuarter", "Quarter"}});
  modXml& language = app().get<modXml>();
  std::int16_t english = 0;
  language.LoadLanguage(english);

  struct Case {
    const char* key;
    const char* caption;
    const char* logged;  // the error the lookup logs, or nullptr
  };
  // A duplicate key gives its first value. Keys are case-sensitive. An absent key or an empty
  // VALUE gives "" without logging. An item without VALUE, or a key holding an apostrophe, fails
  // and is logged.
  for (const Case& c : {Case{"cmdOk", "First", nullptr}, Case{"lblQuarter", "Quarter", nullptr},
                        Case{"lblquarter", "", nullptr}, Case{"Absent", "", nullptr}, Case{"Empty", "", nullptr},
                        Case{"NoValue", "", "Description :94 : "}, Case{"it's", "", "Description :5 : "}}) {
    // Only the text added to the log during this one lookup is checked.
    std::string before = errorLog();
    EXPECT_EQ(language.GetControlCaptions(c.key), c.caption) << c.key;
    std::string added = errorLog().substr(before.size());
    if (c.logged) {
      EXPECT_NE(added.find("Form : modXml\\GetControlCaptions\r\n" + std::string(c.logged)), std::string::npos) << c.key;
    } else {
      EXPECT_EQ(added, "") << c.key;
    }
  }
}

TEST_F(LanguageTest, MenuCaptionCacheFindsTheFirstEntryOfAKey) {
  writeLanguage("english.xml", {{"mnuSave", "&Save"},
                                {"mnuProject", "&Project"},
                                {"mnuProject", "Project again"},
                                {"mnuEnglish", "English"},
                                {"mnuMetallic", "Metallic"}});
  modXml& language = app().get<modXml>();
  // GetMenuCaption throws until LoadMenuCaptions has filled the cache once.
  EXPECT_THROW(language.GetMenuCaption("mnuProject"), platform::VbError);  // before the first fill

  std::int16_t english = 0;
  language.LoadLanguage(english);
  language.LoadMenuCaptions();

  // The cache holds a fixed list of 69 keys, whatever the file contains. Its own list repeats
  // "mnuProject" at 0 and 5, and both slots get the file's first value.
  ASSERT_EQ(language.arrMenuKeys.size(), 69u);
  EXPECT_EQ(language.arrMenuKeys[0], "mnuProject");
  EXPECT_EQ(language.arrMenuKeys[5], "mnuProject");
  EXPECT_EQ(language.arrMenuKeys[68], "mnuMetallic");
  EXPECT_EQ(language.arrMenuCaptions[0], "&Project");
  EXPECT_EQ(language.GetMenuCaption("mnuProject"), "&Project");
  EXPECT_EQ(language.GetMenuCaption("mnuSave"), "&Save");
  EXPECT_EQ(language.GetMenuCaption("mnuMetallic"), "Metallic");
  EXPECT_EQ(language.GetMenuCaption("mnuRedo"), "");      // cached key, not in the file
  EXPECT_EQ(language.GetMenuCaption("mnuEnglish"), "");   // in the file, not cached
  EXPECT_EQ(language.GetMenuCaption("mnuproject"), "");   // keys are case-sensitive
  EXPECT_EQ(errorLog(), "");
}

// After the switch to french, the cache keeps the english caption until LoadMenuCaptions runs
// again.
TEST_F(LanguageTest, MenuCaptionCacheIsOnlyRefreshedByItsOwnLoad) {
  writeLanguage("english.xml", {{"mnuSave", "&Save"}});
  writeLanguage("french.xml", {{"mnuSave", "&Enregistrer"}});
  modXml& language = app().get<modXml>();
  std::int16_t number = 0;
  language.LoadLanguage(number);
  language.LoadMenuCaptions();
  number = 1;
  language.LoadLanguage(number);
  EXPECT_EQ(language.GetMenuCaption("mnuSave"), "&Save");
  language.LoadMenuCaptions();
  EXPECT_EQ(language.GetMenuCaption("mnuSave"), "&Enregistrer");
}

TEST_F(LanguageTest, MenuItemWithoutValueStopsTheFillAndLeavesLaterEntriesEmpty) {
  // "mnuSave" sits at index 6 of the cache.
  writeLanguage("english.xml", {{"mnuProject", "&Project"}, {"mnuSave", nullptr}, {"mnuExit", "E&xit"}});
  modXml& language = app().get<modXml>();
  std::int16_t english = 0;
  language.LoadLanguage(english);
  try {
    language.LoadMenuCaptions();
    FAIL() << "the fill should fail at mnuSave";
  } catch (const platform::VbError& error) {
    // The fill stops at the item without VALUE. Keys before it keep their captions, and keys after
    // it stay "".
    EXPECT_EQ(error.number(), platform::vbInvalidUseOfNull);
  }
  EXPECT_EQ(language.GetMenuCaption("mnuProject"), "&Project");
  EXPECT_EQ(language.GetMenuCaption("mnuExit"), "");
  EXPECT_EQ(errorLog(), "");  // no trap of its own: the caller logs
}
