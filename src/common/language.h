// The language files: the loaded language document, caption lookup by key, and the cache of the
// menu captions that the menu bar reads in bulk.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/app.h"
#include "platform/xml.h"

namespace emblemora {

class modXml {
 public:
  explicit modXml(App& app);

  std::unique_ptr<platform::XmlDocument> xmlLanguage;  // null until the first LoadLanguage
  std::string strLanguageFile;                         // the file chosen last
  std::vector<std::string> arrMenuKeys;                // empty until LoadMenuCaptions
  std::vector<std::optional<std::string>> arrMenuCaptions;  // empty entry: key not in the file

  // Loads the file of `language` (0 English, 1 French, 2 Spanish) into a new document and records
  // its code in intLanguageCode; another number reloads the file chosen last. Never fails.
  void LoadLanguage(std::int16_t& language);
  // Loads strLanguageFile; tells the user and answers false when it cannot be loaded.
  bool CheckXMLExists();
  // The VALUE of the first item named `key`; "" when there is none or the lookup fails (logged).
  std::string GetControlCaptions(const std::string& key);
  // Refills the menu-caption cache from the loaded document. Failures propagate.
  void LoadMenuCaptions();
  // The cached caption of `key`; "" for a key the cache does not hold. Throws before the first fill.
  std::string GetMenuCaption(const std::string& key);

 private:
  App& app_;
};

}  // namespace emblemora
