/*
 * Checks the shipped English, French and Spanish language files against the keys the program asks
 * for. Each file must start with a UTF-8 declaration, hold every key once with a non-empty text
 * and no other key, differ from the other two, and give distinct access keys within each menu. The
 * last two tests load the files through modXml and read captions as the program does.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/language.h"
#include "common/language_fixture.h"
#include "common/message_boxes.h"
#include "platform/xml.h"

using namespace emblemora;

namespace {

// Every key the program looks up with GetControlCaptions.
const std::vector<std::string> kControlKeys = {
    "lblSavingMessage", "cmdOk",          "cmdYes",           "cmdNo",              "cmdCancel",
    "msgYNSaveLogoPrj", "msgYNCSaveChanges", "alertNotFount", "msgYNFileOverwrite", "lblSaveMsg",
    "msgYNNoPrinter",   "alertLogoPub",   "lblSaveFileFormat", "cmdPublish",        "lblSelectFormat",
    "lblSelectSize",    "lblFullSize",    "lblThumbnail",     "lblQuarter",         "lblTransparentPNG",
    "lblTransparentGIF", "lblTransparentlogo",
};

// Every key of the menu-caption cache, once each.
const std::vector<std::string> kMenuKeys = {
    "mnuProject", "mnuNewProject", "mnuArrange", "mnuNewTemplate", "mnuOpenProject", "mnuSave", "mnuSaveAs",
    "mnuSaveAsTemplate", "mnuSendAsEmail", "mnuPublishLogo", "mnuPrintLogo", "mnuPublishPrinting", "mnuRecent",
    "mnuExit", "mnuEdit", "mnuUndo", "mnuRedo", "mnuCut", "mnuCopy", "mnuPaste", "mnuDelete", "mnuSendToBack",
    "mnuBringToFront", "mnuGroupAll", "mnuCopyEffects", "mnuColorPicker", "mnuColorAdjustments", "mnuObject",
    "mnuAddText", "mnuAddSymbol", "mnuAddShape", "mnuAddImage", "mnuAddLine", "mnuBondingObjects", "mnuView",
    "mnuShowGrid", "mnuShowRuler", "mnuSnapToGrid", "mnuPanels", "mnuShowColor", "mnuShowTools", "mnuArrangeAll",
    "mnuFilters", "mnuGrayScale", "mnuInvert", "mnuSharpen", "mnuEdge", "mnuWater", "mnuMHelp", "mnuHelp",
    "mnuQuick", "mnuKestrovaneWeb", "mnuResourceTagline", "mnuAboutUS", "mnuCopyrightInfo", "mnuZoom", "mnuGroup",
    "mnuUngroup", "mnuLock", "mnuHide", "mnuAlignment", "mnuSendbackbyonelayer", "mnuMoveForwardbyonelayer",
    "mnuScaleOutput", "mnuEmboss", "mnuPixelate", "mnuMirror", "mnuMetallic",
};

// Listed in the order of language numbers 0, 1 and 2 used by the modXml tests below.
const char* const kShippedFiles[] = {"english.xml", "french.xml", "spanish.xml"};

std::string fileText(const std::string& path) {
  // Read in binary, so the declaration check sees the file's first bytes unchanged.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each item's NAME with all its VALUEs, read at the place the program reads them.
std::map<std::string, std::vector<std::string>> itemsOf(const std::string& path) {
  platform::XmlDocument document;
  // A failed load fails the test, but the function goes on, and an empty document gives an empty
  // map.
  EXPECT_TRUE(document.load(path)) << path;
  std::map<std::string, std::vector<std::string>> items;
  if (document.isEmpty()) return items;
  EXPECT_EQ(document.documentElement().name(), "Root") << path;
  for (const platform::XmlNode& item : document.selectNodes("/Root/LANGUAGEOPTIONS/CONVERTERITEM")) {
    // Values are pushed, not assigned, so a repeated NAME shows up as a vector of two; a missing
    // NAME is grouped under "(no NAME)", and a missing VALUE reads as empty.
    items[item.attribute("NAME").value_or("(no NAME)")].push_back(item.attribute("VALUE").value_or(""));
  }
  return items;
}

}  // namespace

TEST(ShippedLanguageFiles, HoldEveryKeyExactlyOnceWithAText) {
  // These counts pin the lists: adding a key to either list means changing its number here, and
  // the set size also catches a duplicate in kMenuKeys.
  ASSERT_EQ(kControlKeys.size(), 22u);
  ASSERT_EQ(std::set<std::string>(kMenuKeys.begin(), kMenuKeys.end()).size(), 68u);
  std::vector<std::string> required = kControlKeys;
  required.insert(required.end(), kMenuKeys.begin(), kMenuKeys.end());

  for (const char* file : kShippedFiles) {
    const std::string path = test::shippedLanguageFolder() + "/" + file;
    // rfind from position 0 can only match at the start, so this asserts the file begins with the
    // declaration.
    EXPECT_EQ(fileText(path).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << file;
    auto items = itemsOf(path);
    // With every required key found once below, equal sizes leave no room for extra keys.
    EXPECT_EQ(items.size(), required.size()) << file << ": keys the program never asks for";
    for (const std::string& key : required) {
      auto it = items.find(key);
      ASSERT_NE(it, items.end()) << file << " lacks " << key;
      ASSERT_EQ(it->second.size(), 1u) << file << " repeats " << key;
      EXPECT_FALSE(it->second[0].empty()) << file << " " << key;
    }
  }
}

TEST(ShippedLanguageFiles, AreTranslationsOfEachOther) {
  auto english = itemsOf(test::shippedLanguageFolder() + "/english.xml");
  auto french = itemsOf(test::shippedLanguageFolder() + "/french.xml");
  auto spanish = itemsOf(test::shippedLanguageFolder() + "/spanish.xml");
  // Texts that read the same in all three are few (OK, Zoom); a copied file would match everywhere.
  int same = 0;
  for (const auto& [key, values] : english) {
    // operator[] on a missing key gives an empty vector, which never equals the English values, so
    // a missing translation does not count as the same.
    if (french[key] == values && spanish[key] == values) ++same;
  }
  // At most two keys may read the same in all three files.
  EXPECT_LE(same, 2);
  EXPECT_EQ(english["cmdYes"][0], "Yes");
  EXPECT_EQ(french["cmdYes"][0], "Oui");
  EXPECT_EQ(spanish["cmdYes"][0], "Sí");
}

// The language-captioned items of each menu as the bar shows them together (the panel items
// belong to one menu of their own). Within one menu no two items may share an access key.
TEST(ShippedLanguageFiles, AccessKeysAreUniqueWithinEachMenu) {
  const std::vector<std::vector<std::string>> menus = {
      {"mnuProject", "mnuEdit", "mnuObject", "mnuView", "mnuArrange", "mnuFilters", "mnuMHelp"},
      {"mnuNewProject", "mnuNewTemplate", "mnuOpenProject", "mnuSave", "mnuSaveAs", "mnuSaveAsTemplate",
       "mnuSendAsEmail", "mnuPublishLogo", "mnuPrintLogo", "mnuPublishPrinting", "mnuScaleOutput", "mnuRecent",
       "mnuExit"},
      {"mnuUndo", "mnuRedo", "mnuCut", "mnuCopy", "mnuPaste", "mnuDelete", "mnuCopyEffects", "mnuColorPicker",
       "mnuColorAdjustments"},
      {"mnuAddText", "mnuAddSymbol", "mnuAddShape", "mnuAddImage", "mnuAddLine", "mnuBondingObjects"},
      {"mnuShowGrid", "mnuShowRuler", "mnuSnapToGrid", "mnuZoom"},
      {"mnuGroupAll", "mnuGroup", "mnuUngroup", "mnuLock", "mnuHide", "mnuAlignment", "mnuSendbackbyonelayer",
       "mnuMoveForwardbyonelayer", "mnuSendToBack", "mnuBringToFront"},
      {"mnuGrayScale", "mnuInvert", "mnuSharpen", "mnuEdge", "mnuWater", "mnuEmboss", "mnuPixelate", "mnuMetallic"},
      {"mnuHelp", "mnuQuick", "mnuKestrovaneWeb", "mnuResourceTagline", "mnuAboutUS"},
      {"mnuShowColor", "mnuShowTools", "mnuArrangeAll"},
  };
  for (const char* file : kShippedFiles) {
    auto items = itemsOf(test::shippedLanguageFolder() + "/" + file);
    for (const auto& menu : menus) {
      std::map<std::string, std::string> owner;  // access key (lower case, UTF-8) -> item
      for (const std::string& key : menu) {
        const std::string caption = items[key].empty() ? "" : items[key][0];
        // The first '&' marks the access key; a caption with none, or ending in '&', fails the
        // file.
        const std::size_t amp = caption.find('&');
        ASSERT_NE(amp, std::string::npos) << file << " " << key << ": no access key";
        ASSERT_LT(amp + 1, caption.size()) << file << " " << key;
        // The marked character, a whole UTF-8 sequence; ASCII letters compared without case.
        std::size_t length = 1;
        while (amp + 1 + length < caption.size() && (caption[amp + 1 + length] & 0xC0) == 0x80) ++length;
        // UTF-8 continuation bytes have 10 as their top bits, so the loop takes the lead byte and
        // every continuation byte after it, and a multi-byte letter is taken whole.
        std::string letter = caption.substr(amp + 1, length);
        // Only one-byte letters are lower-cased: "&Edición" gives "e", while a multi-byte letter
        // is compared as it is, so its upper and lower forms count as two keys.
        if (length == 1) letter[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(letter[0])));
        auto [it, added] = owner.emplace(letter, key);
        // emplace keeps the first owner, so the message names both items that share the key.
        EXPECT_TRUE(added) << file << ": " << key << " and " << it->second << " share the access key " << letter;
      }
    }
  }
}

TEST_F(LanguageTest, ShippedFilesLoadCleanlyAndFillTheWholeMenuCache) {
  installShippedLanguages();
  modXml& language = app().get<modXml>();
  for (std::int16_t number : {0, 1, 2}) {
    // Each language number in turn is loaded and its menu cache rebuilt, and every cached caption
    // and control key must come back non-empty.
    language.LoadLanguage(number);
    language.LoadMenuCaptions();
    for (std::size_t index = 0; index < language.arrMenuKeys.size(); ++index) {
      EXPECT_FALSE(language.arrMenuCaptions[index].value_or("").empty()) << number << " " << language.arrMenuKeys[index];
    }
    for (const std::string& key : kControlKeys) EXPECT_FALSE(language.GetControlCaptions(key).empty()) << key;
  }
  // The last language loaded, number 2, is Spanish.
  EXPECT_EQ(language.GetMenuCaption("mnuEdit"), "&Edición");
  EXPECT_TRUE(ui().messageBoxes.empty());
  EXPECT_EQ(errorLog(), "");
}

TEST_F(LanguageTest, SwitchingToFrenchGivesTheBoxesFrenchButtons) {
  installShippedLanguages();
  std::int16_t english = 0;
  app().get<modXml>().LoadLanguage(english);
  // English is loaded, then the state's language is set to 1 without reloading; the box's French
  // captions show it follows the state, and afterwards modXml points at french.xml.
  app().state.intLanguage = 1;
  std::vector<std::string> captions;
  ui().whenShown("frmMessageBoxYNC", [&](platform::Form& form) {
    for (const char* button : {"cmdYes", "cmdNo", "cmdCancel"}) captions.push_back(form.control(button).caption());
    form.control("cmdYes").click();
  });
  // The callback reads the three button captions and clicks Yes, so the call returns AnswerYes.
  EXPECT_EQ(mdlForAll::MessageBoxYNCancel(app(), app().get<modXml>().GetControlCaptions("msgYNSaveLogoPrj"), nullptr),
            AnswerYes);
  EXPECT_EQ(captions, (std::vector<std::string>{"Oui", "Non", "Annuler"}));
  EXPECT_EQ(app().get<modXml>().strLanguageFile, inProgram("Xml/french.xml"));
  EXPECT_EQ(app().state.intLanguageCode, 2);
}
