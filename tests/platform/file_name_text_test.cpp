// File names as the text of an XML file and back, under a UTF-8 desktop and a Latin-1 one: the text
// is what another XML reader takes, and it names the same file again.
#include "platform/file_name_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/xml.h"
#include "support/latin1_locale.h"
#include "support/temp_folder.h"
#include "support/xml_reader.h"

using namespace platform;

namespace {

struct Named {
  std::string name;  // the file name's bytes
  std::string text;  // its text
};

// Every byte but NUL, alone and around letters, and runs of bytes drawn at random from a fixed seed.
std::vector<std::string> namesOfEveryByte() {
  std::vector<std::string> names;
  for (int byte = 1; byte < 256; ++byte) {
    const std::string b(1, static_cast<char>(byte));
    names.push_back(b);
    names.push_back("a" + b + "z");
  }
  std::mt19937 draw(31);
  for (int i = 0; i < 2000; ++i) {
    std::string name(1 + draw() % 12, ' ');
    for (char& c : name) c = static_cast<char>(1 + draw() % 255);
    names.push_back(name);
  }
  return names;
}

// Writes each text as an element of one document, has another reader take it, reads it back.
std::vector<std::string> throughAFile(const std::vector<std::string>& texts) {
  test::TempFolder dir;
  XmlDocument doc;
  XmlNode root = doc.createRoot("names");
  for (const std::string& text : texts) root.appendElement("name").setText(text);
  doc.save(dir.path("names.xml"));
  std::string said;
  EXPECT_TRUE(test::anotherReaderTakes(dir.path("names.xml"), &said)) << said;
  XmlDocument again(XmlKeep::Everything);  // a name of blanks alone is text too
  EXPECT_TRUE(again.load(dir.path("names.xml")));
  std::vector<std::string> read;
  for (const XmlNode& name : again.selectNodes("/names/name")) read.push_back(name.text());
  return read;
}

void expectEveryNameComesBack() {
  const std::vector<std::string> names = namesOfEveryByte();
  std::vector<std::string> texts;
  for (const std::string& name : names) texts.push_back(fileNameAsText(name));
  const std::vector<std::string> read = throughAFile(texts);
  ASSERT_EQ(read.size(), names.size());
  int wrong = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (fileNameOfText(read[i]) != names[i] && ++wrong <= 5) ADD_FAILURE() << "name " << i << " came back otherwise";
  }
  EXPECT_EQ(wrong, 0);
}

void expectTexts(const std::vector<Named>& cases) {
  for (const Named& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fileNameAsText(c.name), c.text);
    EXPECT_EQ(fileNameOfText(c.text), c.name);
  }
}

}  // namespace

TEST(FileNameText, UnderAUtf8DesktopNamesStayAsTheyAreAndWhatXmlCannotHoldStandsInForItsBytes) {
  expectTexts({
      {"/home/zo\xC3\xAB/caf\xC3\xA9 \xE4\xB8\xAD.kvp", "/home/zo\xC3\xAB/caf\xC3\xA9 \xE4\xB8\xAD.kvp"},
      {"tab\there\nline\rend", "tab\there\nline\rend"},
      {"M\xFCller.kvp", "M\xEE\xBF\xBCller.kvp"},                // a Latin-1 byte: U+EFFC
      {"a\x01z", "a\xEE\xBC\x81z"},                              // a control character: U+EF01
      {"\xC3", "\xEE\xBF\x83"},                                  // cut short
      {"\xEF\xBF\xBE", "\xEE\xBF\xAF\xEE\xBE\xBF\xEE\xBE\xBE"},  // U+FFFE, no character of XML
      {"\xED\xA0\x80", "\xEE\xBF\xAD\xEE\xBE\xA0\xEE\xBE\x80"},  // a surrogate
      {"\xEE\xBC\x81", "\xEE\xBF\xAE\xEE\xBE\xBC\xEE\xBE\x81"},  // U+EF01 itself
  });
  expectEveryNameComesBack();
}

TEST(FileNameText, UnderALatin1DesktopNamesAreConvertedAndComeBackInLatin1) {
  test::Latin1Locale latin1;
  ASSERT_TRUE(latin1.active()) << "en_US.ISO-8859-1 is not there and localedef could not build it (package locales)";
  expectTexts({
      {"/home/M\xFCller Caf\xE9.kvp", "/home/M\xC3\xBCller Caf\xC3\xA9.kvp"},
      {"a\x1Fz", "a\xEE\xBC\x9Fz"},
      {"\xC3\xA9", "\xC3\x83\xC2\xA9"},  // two Latin-1 letters, whatever they would mean in UTF-8
  });
  // A name made under a UTF-8 desktop that Latin-1 cannot name stays as it was made.
  EXPECT_EQ(fileNameOfText("/tmp/\xE4\xB8\xAD.kvp"), "/tmp/\xE4\xB8\xAD.kvp");
  expectEveryNameComesBack();
}

TEST(FileNameText, Utf8IsTakenOnlyWhereItIsWellFormed) {
  for (const char* text : {"", "plain", "caf\xC3\xA9", "\xF0\x9F\x98\x80"}) EXPECT_TRUE(isUtf8(text)) << text;
  for (const char* text : {"M\xFCller", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    EXPECT_FALSE(isUtf8(text)) << text;
  }
}
