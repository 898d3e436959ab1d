// Language files written into a test's program tree, and the shipped files of the source tree.
#pragma once

#include "support/source_dir.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "support/fixture.h"

namespace test {

// (NAME, VALUE) pairs; a VALUE of nullptr writes an item without the attribute.
using LanguageItems = std::vector<std::pair<std::string, const char*>>;

inline std::string languageXml(const LanguageItems& items) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><LANGUAGEOPTIONS>\n";
  for (const auto& [name, value] : items) {
    xml += "<CONVERTERITEM NAME=\"" + name + "\"";
    if (value) xml += std::string(" VALUE=\"") + value + "\"";
    xml += "/>\n";
  }
  return xml + "</LANGUAGEOPTIONS></Root>\n";
}

// The language folder of the source tree, which the build installs beside the program.
inline std::string shippedLanguageFolder() {
  return std::string(EMBLEMORA_SOURCE_DIR) + "/data/Emblemora/Xml";
}

}  // namespace test

// A test application whose program folder holds the language files a test writes.
class LanguageTest : public AppTest {
 protected:
  void writeLanguage(const std::string& file, const test::LanguageItems& items) {
    writeLanguageText(file, test::languageXml(items));
  }
  void writeLanguageText(const std::string& file, const std::string& text) {
    platform::createFolders(inProgram("Xml"));
    platform::writeFileAtomically(inProgram("Xml/" + file), text);
  }
  // The shipped english, french and spanish files, copied into this test's program folder.
  void installShippedLanguages() {
    platform::createFolders(inProgram("Xml"));
    for (const char* file : {"english.xml", "french.xml", "spanish.xml"}) {
      platform::copyFile(test::shippedLanguageFolder() + "/" + file, inProgram(std::string("Xml/") + file));
    }
  }
};
