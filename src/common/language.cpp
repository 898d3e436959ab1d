/*
 * Loads a language's XML file into a document held by modXml and looks up captions by key, either
 * straight from the document or through a menu-caption cache filled in one pass. GetMenuCaption
 * needs LoadMenuCaptions to have run first. Each method handles failure its own way: the load is
 * silent, the file check logs each step and continues, control captions are logged and come back
 * empty, and the menu fill lets failures escape.
 */
#include "common/language.h"

#include <array>

#include "common/error_log.h"
#include "platform/errors.h"
#include "platform/ui.h"

namespace emblemora {
namespace {

// The menu keys of the caption cache, in cache order ("mnuProject" is there twice).
constexpr std::array<const char*, 69> kMenuKeys = {
    "mnuProject",         "mnuNewProject",     "mnuArrange",           "mnuNewTemplate",
    "mnuOpenProject",     "mnuProject",        "mnuSave",              "mnuSaveAs",
    "mnuSaveAsTemplate",  "mnuSendAsEmail",    "mnuPublishLogo",       "mnuPrintLogo",
    "mnuPublishPrinting", "mnuRecent",         "mnuExit",              "mnuEdit",
    "mnuUndo",            "mnuRedo",           "mnuCut",               "mnuCopy",
    "mnuPaste",           "mnuDelete",         "mnuSendToBack",        "mnuBringToFront",
    "mnuGroupAll",        "mnuCopyEffects",    "mnuColorPicker",       "mnuColorAdjustments",
    "mnuObject",          "mnuAddText",        "mnuAddSymbol",         "mnuAddShape",
    "mnuAddImage",        "mnuAddLine",        "mnuBondingObjects",    "mnuView",
    "mnuShowGrid",        "mnuShowRuler",      "mnuSnapToGrid",        "mnuPanels",
    "mnuShowColor",       "mnuShowTools",      "mnuArrangeAll",        "mnuFilters",
    "mnuGrayScale",       "mnuInvert",         "mnuSharpen",           "mnuEdge",
    "mnuWater",           "mnuMHelp",          "mnuHelp",              "mnuQuick",
    "mnuKestrovaneWeb",   "mnuResourceTagline", "mnuAboutUS",          "mnuCopyrightInfo",
    "mnuZoom",            "mnuGroup",          "mnuUngroup",           "mnuLock",
    "mnuHide",            "mnuAlignment",      "mnuSendbackbyonelayer", "mnuMoveForwardbyonelayer",
    "mnuScaleOutput",     "mnuEmboss",         "mnuPixelate",          "mnuMirror",
    "mnuMetallic",
};

struct LanguageFile {
  const char* name;
  std::int16_t code;
};
// The array is indexed by intLanguage, and code is what LoadLanguage stores in intLanguageCode.
// For example, language 1 picks french.xml and code 2.
constexpr std::array<LanguageFile, 3> kLanguageFiles = {{{"english.xml", 1}, {"french.xml", 2}, {"spanish.xml", 3}}};

// The items named `key` under the document's root element. The key goes into the path as it is:
// an apostrophe makes the path invalid (error 5); an empty document has no root (error 91).
std::vector<platform::XmlNode> itemsNamed(const platform::XmlDocument* document, const std::string& key) {
  // Only LoadMenuCaptions can pass null here, when no document was ever made; GetControlCaptions
  // makes one first.
  if (!document) throw platform::VbError(platform::vbObjectVariableNotSet);
  return document->documentElement().selectNodes("//Root/LANGUAGEOPTIONS/CONVERTERITEM[@NAME='" + key + "']");
}

// An item without VALUE reads as Null, which is no text.
std::string valueOf(const platform::XmlNode& item) {
  std::optional<std::string> value = item.attribute("VALUE");
  if (!value) throw platform::VbError(platform::vbInvalidUseOfNull);
  return *value;
}

}  // namespace

modXml::modXml(App& app) : app_(app) {}

void modXml::LoadLanguage(std::int16_t& language) {
  leaveSilently([&] {
    // A fresh document replaces the old one before the file is chosen, so an out-of-range language
    // reloads strLanguageFile into a new document instead of keeping the old contents.
    xmlLanguage = std::make_unique<platform::XmlDocument>();
    if (language >= 0 && language < static_cast<std::int16_t>(kLanguageFiles.size())) {
      const LanguageFile& file = kLanguageFiles[static_cast<std::size_t>(language)];
      strLanguageFile = app_.state.AppPath + "/Xml/" + file.name;
      app_.state.intLanguageCode = file.code;
    }
    // CheckXMLExists answers false instead of throwing, and its answer is dropped. A file that
    // fails to load therefore leaves an empty document, and later caption lookups fail and give
    // empty text.
    CheckXMLExists();
  });
}

bool modXml::CheckXMLExists() {
  ContinueTrap trap(app_, "modXml\\CheckXMLExists");
  trap([&] {
    if (!xmlLanguage) xmlLanguage = std::make_unique<platform::XmlDocument>();
  });
  bool loaded = false;
  // Each step is trapped on its own. A load that throws is logged and leaves loaded false, so it
  // reaches the same message as a file that does not parse.
  trap([&] { loaded = xmlLanguage->load(strLanguageFile); });
  if (loaded) return true;
  // The message box runs inside the trap too, so a box that fails is logged and the answer is
  // still false.
  trap([&] {
    app_.ui().msgBox("Failed to load <" + strLanguageFile + ">.\r\n\r\nPlease make sure that the file exist in application folder.",
                     platform::vbInformation, "Emblemora");
  });
  return false;
}

std::string modXml::GetControlCaptions(const std::string& key) {
  std::string caption;
  logAndLeave(app_, "modXml\\GetControlCaptions", [&] {
    if (!xmlLanguage) xmlLanguage = std::make_unique<platform::XmlDocument>();
    std::vector<platform::XmlNode> items = itemsNamed(xmlLanguage.get(), key);
    // When the file repeats a key, only the first match counts. An item without VALUE throws, is
    // logged, and leaves the caption empty.
    if (!items.empty()) caption = valueOf(items.front());
  });
  return caption;
}

void modXml::LoadMenuCaptions() {
  // The keys are reassigned on each fill, so the cache always has 69 entries in kMenuKeys order,
  // and every caption is cleared before the lookups start.
  arrMenuKeys.assign(kMenuKeys.begin(), kMenuKeys.end());
  arrMenuCaptions.assign(arrMenuKeys.size(), std::nullopt);
  for (std::size_t index = 0; index < arrMenuKeys.size(); ++index) {
    std::vector<platform::XmlNode> items = itemsNamed(xmlLanguage.get(), arrMenuKeys[index]);
    // A failure here, such as an item without VALUE, escapes to the caller and leaves this entry
    // and all later ones empty.
    if (!items.empty()) arrMenuCaptions[index] = valueOf(items.front());
  }
}

std::string modXml::GetMenuCaption(const std::string& key) {
  if (arrMenuKeys.empty()) throw platform::VbError(platform::vbSubscriptOutOfRange);
  for (std::size_t index = 0; index < arrMenuKeys.size(); ++index) {
    // The first matching index wins, so the duplicate "mnuProject" is answered from index 0. A
    // cached key that was not in the file gives "".
    if (arrMenuKeys[index] == key) return arrMenuCaptions.at(index).value_or("");
  }
  return "";
}

}  // namespace emblemora
