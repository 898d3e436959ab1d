/*
 * These tests cover the platform XML layer: path selection, attribute reads, node copying, save
 * and reload, encodings on disk, refusal of content XML cannot hold, nesting limits, and
 * writeXmlText's checks. Most tests build a document with loadXML or createRoot, change nodes,
 * save into a TempFolder and compare the written bytes or a reloaded document. Failing writes must
 * throw VbError numbered vbInvalidProcedureCall and leave a file that was first filled with "OLD"
 * unchanged. The hostile-input test runs each write in a forked child, so a crash or stall is
 * caught by the parent without ending the test run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/ansi_text.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/xml.h"
#include "support/bounded_wait.h"
#include "support/hostile_xml.h"
#include "support/temp_folder.h"
#include "support/xml_reader.h"

using namespace platform;

TEST(Xml, SelectsByPathAndReadsAttributes) {
  XmlDocument doc;
  ASSERT_TRUE(doc.loadXML(
      "<Root><LANGUAGEOPTIONS><CONVERTERITEM NAME='cmdOk' VALUE='OK'/><CONVERTERITEM NAME='cmdOk' VALUE='second'/>"
      "<CONVERTERITEM NAME='bare'/></LANGUAGEOPTIONS></Root>"));
  // The predicate matches both CONVERTERITEM elements that share NAME='cmdOk', and hits come back
  // in document order, so hits[0] is the one whose VALUE is 'OK'.
  auto hits = doc.documentElement().selectNodes("//Root/LANGUAGEOPTIONS/CONVERTERITEM[@NAME='cmdOk']");
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].attribute("VALUE"), "OK");
  // An attribute the element lacks comes back as an empty optional, not as an empty string.
  EXPECT_FALSE(doc.selectSingleNode("//CONVERTERITEM[@NAME='bare']").attribute("VALUE").has_value());
  // The apostrophe in it's closes the quoted literal early, so the expression cannot be parsed and
  // selectNodes throws instead of returning no hits.
  EXPECT_THROW(doc.selectNodes("//CONVERTERITEM[@NAME='it's']"), VbError);
}

// A failed loadXML leaves nothing behind: the null documentElement refuses queries, and save
// refuses an empty document rather than writing an empty file.
TEST(Xml, MalformedTextLeavesAnEmptyDocumentAndSaveFailsOnIt) {
  XmlDocument doc;
  EXPECT_FALSE(doc.loadXML("<a><b></a>"));
  EXPECT_TRUE(doc.isEmpty());
  EXPECT_TRUE(doc.documentElement().isNull());
  EXPECT_THROW(doc.documentElement().selectNodes("//x"), VbError);
  test::TempFolder dir;
  EXPECT_THROW(doc.save(dir.path("out.xml")), VbError);
}

TEST(Xml, SavesAndReloadsWithBase64Values) {
  test::TempFolder dir;
  XmlDocument doc;
  XmlNode root = doc.createRoot("data");
  // The length 10 is passed because the bytes hold a NUL, which would end a C string; that NUL and
  // the 0xff byte show base64 carries any binary value through save and reload.
  std::string bytes("\x89PNG\r\n\x1a\n\0\xff", 10);
  root.appendElement("b64").setBase64Value(bytes);
  doc.save(dir.path("out.xml"));
  XmlDocument again;
  ASSERT_TRUE(again.load(dir.path("out.xml")));
  EXPECT_EQ(again.selectSingleNode("/data/b64").base64Value(), bytes);
  // Two input bytes give three base64 characters plus one '=' of padding.
  EXPECT_EQ(base64Encode("Ma"), "TWE=");
  // '*' is outside the base64 alphabet, so decoding fails with VbError instead of skipping the
  // character.
  EXPECT_THROW(base64Decode("T*E="), VbError);
}

TEST(Xml, CopiesNodesBetweenDocumentsAndNamesThemWithoutPrefix) {
  XmlDocument shape, target;
  ASSERT_TRUE(shape.loadXML("<svg><g id='a'>text<path d='M0'/></g></svg>"));
  ASSERT_TRUE(target.loadXML("<x:root xmlns:x='urn:x'><x:first/></x:root>"));
  XmlNode root = target.documentElement();
  EXPECT_EQ(root.localName(), "root");
  // name keeps the prefix as written, while localName drops everything up to the colon.
  EXPECT_EQ(root.name(), "x:root");

  XmlNode group = shape.selectSingleNode("/svg/g");
  std::vector<XmlNode> nodes = group.childNodes();
  ASSERT_EQ(nodes.size(), 2u);  // the text and the path
  EXPECT_FALSE(nodes[0].isElement());
  EXPECT_TRUE(nodes[1].isElement());

  XmlNode copy = root.appendCopy(group);
  group.setAttribute("id", "changed");  // the copy is independent of its source
  EXPECT_EQ(copy.attribute("id"), "a");

  // replaceWithCopy puts a copy of the source in place of x:first and returns that copy; the
  // source document keeps its own path, as the last check confirms.
  XmlNode replaced = root.firstChild().replaceWithCopy(shape.selectSingleNode("/svg/g/path"));
  EXPECT_EQ(replaced.name(), "path");
  std::vector<XmlNode> children = root.children();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0].name(), "path");
  EXPECT_EQ(children[1].attribute("id"), "a");
  EXPECT_EQ(shape.selectNodes("/svg/g/path").size(), 1u);  // the source keeps its node
}

TEST(Xml, AttributesCanBeReadByPosition) {
  XmlDocument doc;
  ASSERT_TRUE(doc.loadXML("<r><c name='Nature' id='7'/><d/></r>"));
  std::vector<XmlNode> children = doc.documentElement().children();
  EXPECT_EQ(children[0].attributeAt(0), "Nature");
  EXPECT_EQ(children[0].attributeAt(1), "7");
  // An index past the last attribute, or any index on an element without attributes, gives an
  // empty optional; only a null node throws.
  EXPECT_FALSE(children[0].attributeAt(2).has_value());
  EXPECT_FALSE(children[1].attributeAt(0).has_value());
  EXPECT_THROW(XmlNode().attributeAt(0), VbError);
}

namespace {

// The file is opened in binary mode so the bytes are compared exactly, with no line-end
// translation.
std::string fileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The declaration uses double quotes and is joined to the body with no line break, so expected
// file contents can be built the same way.
std::string declared(const std::string& encoding, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>" + body;
}

}  // namespace

TEST(XmlFidelity, CommentsInstructionsDoctypeAndWhiteSpaceOfAWrittenBackDocumentSurvive) {
  test::TempFolder dir;
  const std::string text =
      "<?xml version=\"1.0\"?><!DOCTYPE logo SYSTEM \"logo.dtd\"><!-- made by the editor -->"
      "<?editor build=\"7\"?><logo>\n  <!-- first shape -->\n  <shape id=\"1\"/>\n  <?mark here?>"
      "<text><![CDATA[a < b]]></text>\n</logo><!-- end -->";
  // XmlKeep::Everything keeps the DOCTYPE, comments, processing instructions, CDATA and
  // whitespace-only text, so the saved file equals the input byte for byte.
  XmlDocument doc(XmlKeep::Everything);
  ASSERT_TRUE(doc.loadXML(text));
  doc.save(dir.path("logo.kvp"));
  EXPECT_EQ(fileBytes(dir.path("logo.kvp")), text);

  // A document the system only reads keeps its data; no declaration is added to one without.
  XmlDocument data;
  ASSERT_TRUE(data.loadXML("<logo><!-- c --><shape/></logo>"));
  // The default document drops the comment, and xml() adds no declaration because the input had
  // none.
  EXPECT_EQ(data.xml(), "<logo><shape/></logo>");
}

// The bytes follow the declaration; what the encoding lacks becomes a character reference.
TEST(XmlFidelity, BytesOnDiskAreThoseOfTheDeclaredEncoding) {
  struct Case {
    std::string encoding;
    std::string expectedBody;
  };
  const std::string body = "<logo name=\"Caf\xC3\xA9 \xE2\x82\xAC\">Caf\xC3\xA9 \xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x82\xAC</logo>";
  // Each encoding name is paired with the bytes the same UTF-8 body must become. The ISO-8859-1
  // and iso-8859-1 rows match, so the name's case does not matter. windows-1252 writes \x80 where
  // ISO-8859-1 needs &#8364;, and US-ASCII turns every non-ASCII character into a reference.
  const Case cases[] = {
      {"ISO-8859-1", "<logo name=\"Caf\xE9 &#8364;\">Caf\xE9 &#321;\xF3" "d&#378; &#8364;</logo>"},
      {"iso-8859-1", "<logo name=\"Caf\xE9 &#8364;\">Caf\xE9 &#321;\xF3" "d&#378; &#8364;</logo>"},
      {"windows-1252", "<logo name=\"Caf\xE9 \x80\">Caf\xE9 &#321;\xF3" "d&#378; \x80</logo>"},
      {"ISO-8859-2", "<logo name=\"Caf\xE9 &#8364;\">Caf\xE9 \xA3\xF3" "d\xBC &#8364;</logo>"},
      {"US-ASCII", "<logo name=\"Caf&#233; &#8364;\">Caf&#233; &#321;&#243;d&#378; &#8364;</logo>"},
      {"UTF-8", body},
  };
  test::TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    XmlDocument doc(XmlKeep::Everything);
    ASSERT_TRUE(doc.loadXML(declared(c.encoding, body)));
    doc.save(dir.path("logo.kvp"));
    EXPECT_EQ(fileBytes(dir.path("logo.kvp")), declared(c.encoding, c.expectedBody));

    // A fresh default document reads back the same UTF-8 text for every encoding, so single bytes
    // and references both decode to the original characters.
    XmlDocument again;
    ASSERT_TRUE(again.load(dir.path("logo.kvp")));
    EXPECT_EQ(again.documentElement().text(), "Caf\xC3\xA9 \xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x82\xAC");
    EXPECT_EQ(again.documentElement().attribute("name"), "Caf\xC3\xA9 \xE2\x82\xAC");
  }
}

// Text the program writes reads back as it was, by this program and by any conforming reader: a
// carriage return in text, and a tab or line end in an attribute, which a reader would turn into a
// line feed or a blank, travel as character references.
TEST(XmlFidelity, TextAndAttributesTheProgramWritesReadBackByteForByte) {
  test::TempFolder dir;
  // Each text mixes carriage returns, CRLF pairs, tabs, line feeds or markup characters, and is
  // set both as element text and as an attribute value.
  const std::string texts[] = {"a\rb", "a\r\nb", "\r", "tab\there\nline\r\n\rend", "plain & <marked> \"up\" 'too'"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    XmlDocument doc(XmlKeep::Everything);
    ASSERT_TRUE(doc.loadXML("<?xml version=\"1.0\"?>\n<list><!-- a\nb --><item/></list>\n"));
    XmlNode item = doc.selectSingleNode("//item");
    item.setText(text);
    item.setAttribute("name", text);
    doc.save(dir.path("list.xml"));
    const std::string written = fileBytes(dir.path("list.xml"));
    // A raw carriage return in the file would be turned into a line feed by a reader, so none may
    // appear; it must travel as a reference.
    EXPECT_EQ(written.find('\r'), std::string::npos) << written;
    EXPECT_TRUE(isWellFormedXml(written)) << written;

    XmlDocument again;
    ASSERT_TRUE(again.load(dir.path("list.xml")));
    EXPECT_EQ(again.selectSingleNode("//item").text(), text);
    EXPECT_EQ(again.selectSingleNode("//item").attribute("name"), text);
  }
  // A file's own references survive its rewriting; everything else is written as before.
  XmlDocument doc(XmlKeep::Everything);
  // References already in the file survive: &#13; stays as written and &#9; comes back as &#09;,
  // while the raw tab and line feed in the text are written unchanged.
  ASSERT_TRUE(doc.loadXML("<a t=\"x&#9;y\">1&#13;2\t3\n&amp;&lt;&gt;\"'</a>"));
  EXPECT_EQ(doc.xml(), "<a t=\"x&#09;y\">1&#13;2\t3\n&amp;&lt;&gt;\"'</a>");
}

// The internal subset holds '>' inside a comment and inside a quoted default, so the subset's end
// cannot be found by looking for the first '>'. It is copied as written, and only the element
// after it is re-encoded.
TEST(XmlFidelity, ADoctypeWithAnInternalSubsetIsKeptAndWhatFollowsItEncoded) {
  test::TempFolder dir;
  const std::string doctype = "<!DOCTYPE logo [<!ELEMENT logo ANY><!-- it's \">\" here --><!ATTLIST logo a CDATA \">\">]>";
  XmlDocument doc(XmlKeep::Everything);
  // In the output, a character ISO-8859-1 lacks becomes &#321;, and one it has becomes the single
  // byte \xE9.
  ASSERT_TRUE(doc.loadXML(declared("ISO-8859-1", doctype + "<logo a=\"\xC5\x81 > \xC3\xA9\">'\xC5\x81'</logo>")));
  doc.save(dir.path("logo.kvp"));
  EXPECT_EQ(fileBytes(dir.path("logo.kvp")),
            declared("ISO-8859-1", doctype + "<logo a=\"&#321; > \xE9\">'&#321;'</logo>"));
}

TEST(XmlFidelity, UnwritableDocumentsFailAndLeaveTheOldFile) {
  test::TempFolder dir;
  const std::string path = dir.path("logo.kvp");
  // A comment or a name cannot hold a character reference, and an unknown encoding cannot be
  // written at all, so each of these saves must fail.
  const std::string texts[] = {
      declared("ISO-8859-1", "<logo><!-- \xC5\x81\xC3\xB3" "d\xC5\xBA --></logo>"),  // no reference inside a comment
      declared("ISO-8859-1", "<\xC5\x81ogo/>"),                                        // nor in a name
      declared("x-no-such-encoding", "<logo/>"),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    writeAnsiFile(path, "OLD");
    XmlDocument doc(XmlKeep::Everything);
    ASSERT_TRUE(doc.loadXML(text));
    try {
      doc.save(path);
      ADD_FAILURE() << "saved";
    } catch (const VbError& error) {
      EXPECT_EQ(error.number(), vbInvalidProcedureCall);
    }
    // The old contents must still be there, so save refuses before it replaces the file.
    EXPECT_EQ(fileBytes(path), "OLD");
  }
}

// XML 1.0 holds no control character but tab and line ends, and only UTF-8 in a document that
// declares it: a document holding another is refused, never written as a reference no reader takes.
TEST(XmlFidelity, TextXmlCannotHoldIsRefusedAndWhatItCanHoldIsReadByAnotherReader) {
  test::TempFolder dir;
  const std::string path = dir.path("list.xml");
  struct Case {
    std::string name;
    std::function<void(XmlNode&)> change;
    bool written;
  };
  // The cases marked false hold characters XML 1.0 forbids or bytes that are not UTF-8, and their
  // saves must throw. Those marked true must be written and be accepted by another reader.
  const Case cases[] = {
      {"a control character in text", [](XmlNode& item) { item.setText("a\x01b"); }, false},
      {"one in an attribute", [](XmlNode& item) { item.setAttribute("name", "\x1F"); }, false},
      {"an escape character", [](XmlNode& item) { item.setText("\x1B[1m"); }, false},
      {"bytes that are not UTF-8", [](XmlNode& item) { item.setText("M\xFCller"); }, false},
      {"U+FFFE", [](XmlNode& item) { item.setText("\xEF\xBF\xBE"); }, false},
      {"tab and line ends", [](XmlNode& item) { item.setAttribute("name", "a\tb\nc\rd"); item.setText("a\tb\nc\rd"); },
       true},
      {"letters of any script",
       [](XmlNode& item) { item.setText("M\xC3\xBCller \xC5\x81\xC3\xB3" "d\xC5\xBA \xE4\xB8\xAD"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeAnsiFile(path, "OLD");
    XmlDocument doc(XmlKeep::Everything);
    ASSERT_TRUE(doc.loadXML("<?xml version=\"1.0\" encoding=\"UTF-8\"?><list><item/></list>"));
    XmlNode item = doc.selectSingleNode("//item");
    c.change(item);
    try {
      doc.save(path);
      EXPECT_TRUE(c.written) << "saved as " << fileBytes(path);
    } catch (const VbError& error) {
      EXPECT_FALSE(c.written) << error.description();
      EXPECT_EQ(error.number(), vbInvalidProcedureCall);
    }
    std::string said;
    if (c.written) {
      // said receives the other reader's message, which is shown if it rejects the file.
      EXPECT_TRUE(test::anotherReaderTakes(path, &said)) << said;
    } else {
      EXPECT_EQ(fileBytes(path), "OLD");
    }
  }
  // A reference the program's own reader takes on reading is not written back.
  XmlDocument lenient(XmlKeep::Everything);
  // The program's own reader accepts &#1; when loading, but save still refuses to write it back.
  ASSERT_TRUE(lenient.loadXML("<list>&#1;</list>"));
  EXPECT_THROW(lenient.save(path), VbError);
}

// A NUL inside the root's text, or after the root element, makes the text not well formed.
TEST(XmlFidelity, ATextHoldingANulIsNotWellFormed) {
  XmlDocument doc(XmlKeep::Everything);
  EXPECT_FALSE(doc.loadXML(std::string("<logo>before", 12) + std::string(1, '\0') + "after</logo>"));
  EXPECT_FALSE(doc.loadXML(std::string("<logo/>") + std::string(1, '\0')));
  // Neither failed load leaves a partial tree behind.
  EXPECT_TRUE(doc.isEmpty());
}

// Each pair is the file's raw bytes and the UTF-8 text expected from its root. 'latin1' shows an
// alias with single quotes and spaces in the declaration, and the last file, with no declaration,
// is read as UTF-8.
TEST(XmlFidelity, FilesAreReadInTheirDeclaredEncoding) {
  test::TempFolder dir;
  const std::pair<std::string, std::string> files[] = {
      {declared("ISO-8859-1", "<k>Caf\xE9</k>"), "Caf\xC3\xA9"},
      {declared("windows-1252", "<k>\x80 \x8C</k>"), "\xE2\x82\xAC \xC5\x92"},
      {"<?xml version='1.0' encoding='latin1' ?><k>\xE9</k>", "\xC3\xA9"},
      {"<k>Caf\xC3\xA9</k>", "Caf\xC3\xA9"},
  };
  for (const auto& [bytes, text] : files) {
    writeFileAtomically(dir.path("list.xml"), bytes);
    XmlDocument doc;
    ASSERT_TRUE(doc.load(dir.path("list.xml"))) << bytes;
    EXPECT_EQ(doc.documentElement().text(), text) << bytes;
  }
}

namespace {

// Reads the whole file in binary mode, like fileBytes; {} builds the end-of-stream iterator.
std::string raw(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Builds depth nested <n> elements around inner, e.g. nested(2, "x") is "<n><n>x</n></n>".
std::string nested(int depth, const std::string& inner = "text") {
  std::string xml;
  for (int level = 0; level < depth; ++level) xml += "<n>";
  xml += inner;
  for (int level = 0; level < depth; ++level) xml += "</n>";
  return xml;
}

}  // namespace

// A file chooses how deep its elements nest, never how deep the program's stack goes: reading,
// collecting text and removing children walk without recursion, and a file nested deeper than any
// the program keeps is damaged, quickly and without a crash.
TEST(XmlDepth, DeepDocumentsAreWalkedWithoutRecursionAndTooDeepOnesAreDamaged) {
  test::TempFolder dir;
  XmlDocument deepest;
  // r plus 999 levels of n gives 1000 levels, which loads. text() joins all descendant text in
  // order, giving "innermore", and setText replaces the whole deep subtree with one text node.
  ASSERT_TRUE(deepest.loadXML("<r>" + nested(999, "inner") + "<b>more</b></r>"));
  EXPECT_EQ(deepest.documentElement().text(), "innermore");
  deepest.documentElement().setText("flat");
  EXPECT_EQ(deepest.xml(), "<r>flat</r>");

  for (XmlKeep keep : {XmlKeep::Data, XmlKeep::Everything}) {
    XmlDocument doc(keep);
    // 1001 levels is one past what the 1000-level case accepts, so the load fails for both keep
    // modes.
    EXPECT_FALSE(doc.loadXML(nested(1001)));
    writeFileAtomically(dir.path("App.Config"), "<configuration><LogoHistory><FilePath>" + nested(100000) +
                                                    "</FilePath></LogoHistory></configuration>");
    EXPECT_FALSE(doc.load(dir.path("App.Config")));
    // After a failed load from a file 100000 levels deep, the document is empty.
    EXPECT_TRUE(doc.isEmpty());
  }
}

// What the editor wrote is what the project holds: its own entities, character references, line
// ends and quotes stay as written; a text that is not XML writes nothing.
TEST(XmlText, AProjectTextIsWrittenAsItStandsOnceItIsWellFormed) {
  test::TempFolder dir;
  const std::string path = dir.path("logo.kvp");
  // Each text must be written exactly as given: CRLF line ends, spaces around '=', a byte order
  // mark, existing references, and 100000 levels of nesting.
  const std::vector<std::string> kept = {
      "<?xml version=\"1.0\"?>\r\n<!DOCTYPE logo>\r\n"
      "<logo name='a&#13;b' size = \"2\">&#13;&#10;&amp;&lt;&#x20AC;\r\nline<![CDATA[<raw>]]></logo>",
      "\xEF\xBB\xBF<logo/>\n<!-- after -->",
      "<logo>" + nested(100000) + "</logo>",
  };
  for (const std::string& xml : kept) {
    writeXmlText(path, xml);
    EXPECT_EQ(raw(path), xml);
  }
  // With an ISO-8859-1 declaration the text is re-encoded: a character the encoding lacks becomes
  // &#8364;, and one it has becomes its single byte.
  writeXmlText(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><logo t=\"\xE2\x82\xAC\">Caf\xC3\xA9</logo>");
  EXPECT_EQ(raw(path), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><logo t=\"&#8364;\">Caf\xE9</logo>");

  writeFileAtomically(path, "OLD");
  // Texts that are empty, not XML, badly nested, hold more than one root or bad attributes, use
  // undefined or declared entities, have bad comments, forbidden characters or a cut-off UTF-8
  // sequence; each must be refused.
  const std::vector<std::string> refused = {
      "", "text", "<logo>", "<logo></other>", "<logo><a></logo></a>", "<logo/><second/>", "<logo a=1/>",
      "<logo a=\"<\"/>", "<logo><!-- open </logo>", std::string("<logo>\0</logo>", 14), "<logo/>trailing",
      "<1logo/>",
      // What only a parser that knows XML's rules refuses.
      "<logo>Emblem & Co</logo>", "<logo a=\"x & y\"/>", "<logo>&co;</logo>",
      "<!DOCTYPE logo [<!ENTITY co \"Co\">]><logo>&other;</logo>", "<logo a=\"1\" a=\"2\"/>",
      // No project of the editor declares entities: a text that does is refused before any is used.
      "<!DOCTYPE logo [<!ENTITY co \"Emblem &amp; Co\">]><logo name=\"&co;\">&co;</logo>",
      "<!DOCTYPE logo [<!ENTITY co \"unused\">]><logo/>",
      "<!DOCTYPE logo [<!ENTITY % p \"<!ENTITY e 'x'>\"> %p;]><logo>&e;</logo>",
      "<!DOCTYPE logo [<!ENTITY e SYSTEM \"/etc/passwd\">]><logo>&e;</logo>",
      "<logo><!-- a -- b --></logo>", "<!-- a -- b --><logo/>", "<![CDATA[<logo/>]]>",
      "<logo>\x01</logo>", "<logo>]]></logo>", "<logo>\xC3</logo>",
  };
  for (const std::string& xml : refused) {
    // number stays 0 if writeXmlText does not throw, so a text that is wrongly written fails the
    // check below.
    int number = 0;
    try {
      writeXmlText(path, xml);
    } catch (const VbError& error) {
      number = error.number();
    }
    EXPECT_EQ(number, vbInvalidProcedureCall) << xml;
    EXPECT_EQ(raw(path), "OLD") << xml;
  }
}

// Texts made to crash or stall a parser are answered in time, in a child whose end is checked: those
// that declare entities are refused and write nothing, elements nested a million deep are written.
TEST(XmlText, TextsMadeToCrashOrStallTheCheckAreAnsweredInTime) {
  test::TempFolder dir;
  const std::string path = dir.path("logo.kvp");
  std::string deep;
  // A million opening and closing n tags, about seven megabytes of text.
  for (int level = 0; level < 1000000; ++level) deep += "<n>";
  for (int level = 0; level < 1000000; ++level) deep += "</n>";
  struct Case {
    const char* name;
    std::string text;
    bool written;
  };
  const Case cases[] = {
      {"a chain of 100 000 entities", test::entityChain(100000), false},
      {"billion laughs", test::billionLaughs(), false},
      {"a million nested elements", "<logo>" + deep + "</logo>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFileAtomically(path, "OLD");
    ::fflush(nullptr);
    const pid_t child = ::fork();
    // The child reports through its exit status: 0 written, 1 refused with vbInvalidProcedureCall,
    // 2 any other error. _exit skips the child's exit handlers and test teardown.
    if (child == 0) {
      int number = 0;
      try {
        writeXmlText(path, c.text);
      } catch (...) {
        number = currentVbError().number();
      }
      ::_exit(number == 0 ? 0 : number == vbInvalidProcedureCall ? 1 : 2);
    }
    auto status = std::make_shared<int>(-1);  // the waiting thread may outlive a failed case
    const bool ended =
        test::finishesWithin(std::chrono::seconds(120), [child, status] { ::waitpid(child, status.get(), 0); });
    // A child that is still running is killed so it does not outlive the test.
    if (!ended) ::kill(child, SIGKILL);
    ASSERT_TRUE(ended) << "the check did not end in time";
    // Exiting by signal means the check crashed; the signal number is reported.
    ASSERT_TRUE(WIFEXITED(*status)) << "the check ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), c.written ? 0 : 1) << "0 written, 1 refused (5), 2 another failure";
    // A refused text leaves OLD, and a written one is on disk exactly as given.
    EXPECT_EQ(raw(path), c.written ? c.text : "OLD");
  }
}
