#include <gtest/gtest.h>

#include "platform/ansi_text.h"
#include "platform/errors.h"
#include "platform/xml.h"
#include "support/temp_folder.h"

using namespace platform;

TEST(Xml, SelectsByPathAndReadsAttributes) {
  XmlDocument doc;
  ASSERT_TRUE(doc.loadXML(
      "<Root><LANGUAGEOPTIONS><CONVERTERITEM NAME='cmdOk' VALUE='OK'/><CONVERTERITEM NAME='cmdOk' VALUE='second'/>"
      "<CONVERTERITEM NAME='bare'/></LANGUAGEOPTIONS></Root>"));
  auto hits = doc.documentElement().selectNodes("//Root/LANGUAGEOPTIONS/CONVERTERITEM[@NAME='cmdOk']");
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].attribute("VALUE"), "OK");
  EXPECT_FALSE(doc.selectSingleNode("//CONVERTERITEM[@NAME='bare']").attribute("VALUE").has_value());
  EXPECT_THROW(doc.selectNodes("//CONVERTERITEM[@NAME='it's']"), VbError);
}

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
  std::string bytes("\x89PNG\r\n\x1a\n\0\xff", 10);
  root.appendElement("b64").setBase64Value(bytes);
  doc.save(dir.path("out.xml"));
  XmlDocument again;
  ASSERT_TRUE(again.load(dir.path("out.xml")));
  EXPECT_EQ(again.selectSingleNode("/data/b64").base64Value(), bytes);
  EXPECT_EQ(base64Encode("Ma"), "TWE=");
  EXPECT_THROW(base64Decode("T*E="), VbError);
}

TEST(Xml, CopiesNodesBetweenDocumentsAndNamesThemWithoutPrefix) {
  XmlDocument shape, target;
  ASSERT_TRUE(shape.loadXML("<svg><g id='a'>text<path d='M0'/></g></svg>"));
  ASSERT_TRUE(target.loadXML("<x:root xmlns:x='urn:x'><x:first/></x:root>"));
  XmlNode root = target.documentElement();
  EXPECT_EQ(root.localName(), "root");
  EXPECT_EQ(root.name(), "x:root");

  XmlNode group = shape.selectSingleNode("/svg/g");
  std::vector<XmlNode> nodes = group.childNodes();
  ASSERT_EQ(nodes.size(), 2u);  // the text and the path
  EXPECT_FALSE(nodes[0].isElement());
  EXPECT_TRUE(nodes[1].isElement());

  XmlNode copy = root.appendCopy(group);
  group.setAttribute("id", "changed");  // the copy is independent of its source
  EXPECT_EQ(copy.attribute("id"), "a");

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
  EXPECT_FALSE(children[0].attributeAt(2).has_value());
  EXPECT_FALSE(children[1].attributeAt(0).has_value());
  EXPECT_THROW(XmlNode().attributeAt(0), VbError);
}
