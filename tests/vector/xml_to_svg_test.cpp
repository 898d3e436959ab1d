/*
 * Converts logo descriptions to SVG with clsXMLToSVG on the vector fixture's program tree and
 * checks the file it writes. Each test sets a stage with SetStage (logo text, shapes root, output
 * stem) and then calls CreateSVG. It then reloads logo.svg from disk and inspects the elements
 * appended after the template's title. The fixture writes one shape file and one clip-art file,
 * which Shape and Clip entries resolve to. Tests cover the transform and style text built for each
 * kind, ordering by zorder, how a failure skips the rest of its container, and which procedure
 * logs each error.
 */
#include "vector/xml_to_svg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/files.h"
#include "platform/xml.h"
#include "vector/vector_fixture.h"

namespace {

using emblemora::clsXMLToSVG;
using platform::XmlNode;

// A star with two paths, saved the way MSXML leaves an element taken out of its namespace.
const char* kStarShape =
    "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><g xmlns=\"\" id=\"star\">"
    "<path d=\"M0 0 L10 0 L5 8 Z\" fill=\"#000000\" stroke=\"#111111\" stroke-width=\"2\"/>"
    "<path d=\"M1 1 L2 2\" fill=\"#222222\" stroke=\"#333333\" stroke-width=\"1\"/></g></svg>";
// A clip-art whose group already has a width.
const char* kCatShape =
    "<svg xmlns=\"http://www.w3.org/2000/svg\"><defs/><g width=\"999\" class=\"cat\">"
    "<path d=\"M0 0\" fill=\"#000\" stroke=\"#000\" stroke-width=\"4\"/></g></svg>";

// Builds a Line entry. x1 doubles as a label, so tests can read back which line landed where;
// strokewidth comes out as stroke-width.
std::string line(const std::string& zorder, const std::string& x1 = "0", const std::string& stroke = "0x000000") {
  return "<Line x1=\"" + x1 + "\" x2=\"100\" y1=\"5\" y2=\"5\" stroke=\"" + stroke + "\" strokewidth=\"3\" zorder=\"" +
         zorder + "\"/>";
}

class XmlToSvgTest : public VectorTest {
 protected:
  // Shape files sit under Shapes/Graphics and clip-art under cliparts/<Category>, the folders
  // where Shape entries and Clip entries of category Animals are looked up.
  XmlToSvgTest() {
    writeFile(shapes() + "Shapes/Graphics/star.svg", kStarShape);
    writeFile(shapes() + "cliparts/Animals/cat.svg", kCatShape);
  }
  std::string shapes() const { return root() + "/shapes/"; }
  // CreateSVG writes here: the stem "logo" given to SetStage, plus .svg, in the program folder.
  std::string output() const { return inProgram("logo.svg"); }

  bool convert(const std::string& logo) {
    // Passes the logo text, the shapes root with its trailing slash, a third argument these tests
    // do not check, and the output stem.
    converter.SetStage(logo, shapes(), "unused", "logo");
    return converter.CreateSVG();
  }
  // The elements appended after the template's own first child (its title).
  std::vector<XmlNode> converted() {
    // Reloading from disk checks the file as written, not the converter's in-memory tree.
    EXPECT_TRUE(written.load(output()));
    std::vector<XmlNode> children = written.documentElement().children();
    EXPECT_FALSE(children.empty());
    EXPECT_EQ(children.front().name(), "title");
    // Drops the title, so index 0 is the first converted element.
    return std::vector<XmlNode>(children.begin() + 1, children.end());
  }
  std::string attribute(const XmlNode& node, const std::string& name) { return node.attribute(name).value_or("<none>"); }

  // One converter per test; a second CreateSVG on it without a new stage builds on the same
  // document.
  clsXMLToSVG converter{app()};
  platform::XmlDocument written;
};

TEST_F(XmlToSvgTest, ConvertsEveryKindIntoTheTemplateInStackingOrder) {
  const std::string logo =
      "<Logo>"
      "<GraphicNode><Clip width=\"40\" height=\"30\" xpos=\"10\" ypos=\"20\" rotation=\"45\" xscale=\"50\" "
      "yscale=\"200\" fill=\"0xFF0000\" zorder=\"3\" Category=\"Animals\"><swf>cat.swf</swf></Clip></GraphicNode>"
      "<ShapeNode><Shape width=\"60\" height=\"50\" xpos=\"5\" ypos=\"6\" rotation=\"0\" xscale=\"12.5\" "
      "yscale=\"100\" fill=\"0x00FF00\" zorder=\"1\"><swf>star.swf</swf></Shape></ShapeNode>"
      "<LineNode>" + line("2", "7", "0X0000FF") + "</LineNode>"
      "<TextNode><Text zorder=\"0\">"
      "<Effects><L xpos=\"1\" ypos=\"2\" xscale=\"100\" yscale=\"50\" rotation=\"10\" dx=\"0\" dy=\"12\" "
      "fill=\"0x123456\" fontSize=\"24\" font=\"Verdana\">Caf\xC3\xA9\xC3\x81\xC5\x90</L></Effects><Other/>"
      "<Node><L xpos=\"3\" ypos=\"4\" xscale=\"200\" yscale=\"100\" rotation=\"-5\" dx=\"1\" dy=\"2\" "
      "fill=\"0xABCDEF\" fontSize=\"10\" font=\"Arial\">Two</L></Node></Text></TextNode>"
      "<ImageNode><Picture/></ImageNode><Unknown zorder=\"0\"/>"
      "</Logo>";
  ASSERT_TRUE(convert(logo));
  EXPECT_EQ(errorLog(), "");
  std::vector<XmlNode> nodes = converted();
  // Five elements come out: two text lines, the star, the line and the cat. Picture and Unknown
  // give nothing, and the Other child of Text is skipped.
  ASSERT_EQ(nodes.size(), 5u);

  // Stacking 0: the two text lines, Effects (translate, scale, rotate) before Node (translate, rotate, scale).
  EXPECT_EQ(attribute(nodes[0], "transform"), "translate(1,2) scale(1,0.5) rotate(10)");
  XmlNode effectText = nodes[0].selectSingleNode("text");
  // Á and Ő hold bytes that Windows-1252 leaves unassigned: the single-byte rewrite must keep them.
  EXPECT_EQ(effectText.text(), "Caf\xC3\xA9\xC3\x81\xC5\x90");
  EXPECT_EQ(attribute(effectText, "dx"), "0");
  EXPECT_EQ(attribute(effectText, "dy"), "12");
  // The fill 0x123456 becomes #123456 in the style text, followed by the size and the family.
  EXPECT_EQ(attribute(effectText, "style"), "fill:#123456; font-size:24; font-family:Verdana;");
  // Node lines put the scale last: xscale 200 and yscale 100 give scale(2,1).
  EXPECT_EQ(attribute(nodes[1], "transform"), "translate(3,4) rotate(-5) scale(2,1)");
  EXPECT_EQ(nodes[1].selectSingleNode("text").text(), "Two");

  // Stacking 1: the star, placed by its group and styled in a copy that takes the first child's place.
  XmlNode star = nodes[2];
  EXPECT_EQ(attribute(star, "id"), "star");
  // The group takes the entry's width, height and position; rotation and scale go on the inner
  // copy instead.
  EXPECT_EQ(attribute(star, "width"), "60");
  EXPECT_EQ(attribute(star, "height"), "50");
  EXPECT_EQ(attribute(star, "transform"), "translate(5,6)");
  std::vector<XmlNode> starChildren = star.children();
  ASSERT_EQ(starChildren.size(), 2u);
  XmlNode styled = starChildren[0];
  EXPECT_EQ(styled.name(), "g");
  // An xscale of 12.5 percent gives 0.125.
  EXPECT_EQ(attribute(styled, "transform"), "rotate(0) scale(0.125,1)");
  EXPECT_EQ(attribute(styled, "width"), "<none>");  // the copy was taken before the group changed
  std::vector<XmlNode> styledPaths = styled.children();
  ASSERT_EQ(styledPaths.size(), 2u);
  // The copy's first path takes the entry's fill, and its stroke is set to none with width 0; the
  // second path keeps its own fill.
  EXPECT_EQ(attribute(styledPaths[0], "fill"), "#00FF00");
  EXPECT_EQ(attribute(styledPaths[0], "stroke"), "none");
  EXPECT_EQ(attribute(styledPaths[0], "stroke-width"), "0");
  EXPECT_EQ(attribute(styledPaths[1], "fill"), "#222222");
  EXPECT_EQ(starChildren[1].name(), "path");  // the file's second child, unchanged
  EXPECT_EQ(attribute(starChildren[1], "d"), "M1 1 L2 2");

  // Stacking 2: the line; an upper-case 0X is no colour prefix.
  EXPECT_EQ(nodes[3].name(), "line");
  EXPECT_EQ(attribute(nodes[3], "x1"), "7");
  EXPECT_EQ(attribute(nodes[3], "stroke"), "0X0000FF");
  // strokewidth is written as stroke-width.
  EXPECT_EQ(attribute(nodes[3], "stroke-width"), "3");

  // Stacking 3: the clip-art; its own width is replaced in place, the new attributes follow.
  XmlNode cat = nodes[4];
  EXPECT_EQ(attribute(cat, "width"), "40");
  // Rotation 45, xscale 50 and yscale 200 give rotate(45) scale(0.5,2).
  EXPECT_EQ(attribute(cat.children()[0], "transform"), "rotate(45) scale(0.5,2)");
  // The entry's fill 0xFF0000 replaces the path's own #000.
  EXPECT_EQ(attribute(cat.children()[0].selectSingleNode("path"), "fill"), "#FF0000");

  const std::string text = platform::readAnsiFile(output());
  // No element keeps the empty namespace declaration that the star's group had in its file.
  EXPECT_EQ(text.find("xmlns=\"\""), std::string::npos);
  // In the file, the existing width keeps its place, and height and transform follow class.
  EXPECT_NE(text.find("<g width=\"40\" class=\"cat\" height=\"30\" transform=\"translate(10,20)\">"), std::string::npos);
  EXPECT_NE(text.find("<line x1=\"7\" x2=\"100\" y1=\"5\" y2=\"5\" stroke=\"0X0000FF\" stroke-width=\"3\""),
            std::string::npos);
  // The template's namespace reaches every appended element.
  EXPECT_NE(text.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
}

TEST_F(XmlToSvgTest, EqualStackingValuesKeepTheirConversionOrder) {
  // The sort is stable: the two lines with zorder 3 stay in their listed order, after those with
  // zorder 1 and 2.
  ASSERT_TRUE(convert("<Logo><LineNode>" + line("3", "first") + line("1", "one") + line("3", "second") +
                      line("2", "two") + "</LineNode></Logo>"));
  std::vector<std::string> order;
  for (const XmlNode& node : converted()) order.push_back(attribute(node, "x1"));
  EXPECT_EQ(order, (std::vector<std::string>{"one", "two", "first", "second"}));
}

TEST_F(XmlToSvgTest, NothingToConvertWritesNoFile) {
  for (const std::string logo : {"<Logo/>", "<Logo><GraphicNode/><ShapeNode/><TextNode/><LineNode/></Logo>",
                                 "<Logo><ImageNode><Picture zorder=\"1\"/></ImageNode></Logo>",
                                 "<Logo><TextNode><Text zorder=\"1\"><Other/></Text></TextNode></Logo>"}) {
    // An empty logo, empty containers, a Picture and a Text with only an Other child all convert
    // nothing. In each case CreateSVG returns false and writes no file, and nothing is logged.
    EXPECT_FALSE(convert(logo)) << logo;
    EXPECT_FALSE(platform::fileExists(output())) << logo;
  }
  EXPECT_EQ(errorLog(), "");
}

TEST_F(XmlToSvgTest, ScalesAreReadAsPercentages) {
  struct Case {
    std::string xscale, yscale, expected;
  };
  // Each scale is read as a number and divided by 100: " 33 " with spaces gives 0.33, 1e2 gives 1,
  // -100 gives -1 and 0 gives 0.
  for (const Case& c : {Case{"50", "200", "scale(0.5,2)"}, Case{"100", "12.5", "scale(1,0.125)"},
                        Case{" 33 ", "-100", "scale(0.33,-1)"}, Case{"1e2", "0", "scale(1,0)"}}) {
    // A Node line, so the transform is translate, rotate, scale.
    const std::string logo = "<Logo><TextNode><Text zorder=\"0\"><Node><L xpos=\"0\" ypos=\"0\" xscale=\"" + c.xscale +
                             "\" yscale=\"" + c.yscale +
                             "\" rotation=\"0\" dx=\"0\" dy=\"0\" fill=\"0\" fontSize=\"1\" font=\"A\">x</L></Node>"
                             "</Text></TextNode></Logo>";
    ASSERT_TRUE(convert(logo)) << c.xscale;
    EXPECT_EQ(attribute(converted()[0], "transform"), "translate(0,0) rotate(0) " + c.expected);
  }
}

TEST_F(XmlToSvgTest, TwoNodePartsOfOneTextAreEachConvertedOnce) {
  const std::string textLine =
      "<L xpos=\"0\" ypos=\"0\" xscale=\"100\" yscale=\"100\" rotation=\"0\" dx=\"0\" dy=\"0\" fill=\"0\" "
      "fontSize=\"1\" font=\"A\">";
  // Two Node children under one Text give the lines a, b and c, each exactly once, after the line
  // with the same zorder that was listed first.
  ASSERT_TRUE(convert("<Logo><LineNode>" + line("5") + "</LineNode><TextNode><Text zorder=\"5\"><Node>" + textLine +
                      "a</L></Node><Node>" + textLine + "b</L>" + textLine + "c</L></Node></Text></TextNode></Logo>"));
  std::vector<std::string> contents;
  for (const XmlNode& node : converted()) contents.push_back(node.name() == "line" ? "line" : node.text());
  EXPECT_EQ(contents, (std::vector<std::string>{"line", "a", "b", "c"}));
}

TEST_F(XmlToSvgTest, ShapeFileNamesLoseTheirLastThreeCharacters) {
  writeFile(shapes() + "Shapes/Graphics/logo.ssvg", kStarShape);
  // The swf name loses its last three characters before svg is added: logo.swf2 becomes logo.s and
  // is read as logo.ssvg, which holds the star.
  ASSERT_TRUE(convert("<Logo><ShapeNode><S width=\"1\" height=\"1\" xpos=\"0\" ypos=\"0\" rotation=\"0\" xscale=\"100\" "
                      "yscale=\"100\" fill=\"0x0\" zorder=\"0\"><swf>logo.swf2</swf></S></ShapeNode></Logo>"));
  EXPECT_EQ(attribute(converted()[0], "id"), "star");
}

TEST_F(XmlToSvgTest, ASecondRunWithoutANewStageWritesEveryElementTwice) {
  ASSERT_TRUE(convert("<Logo><LineNode>" + line("1", "a") + line("0", "b") + "</LineNode></Logo>"));
  // Without a new SetStage, the second run appends to the document already built, so the lines b
  // and a are written again after the first pair.
  ASSERT_TRUE(converter.CreateSVG());
  std::vector<std::string> order;
  for (const XmlNode& node : converted()) order.push_back(attribute(node, "x1"));
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "b", "a"}));

  // A new stage starts again from the template.
  ASSERT_TRUE(convert("<Logo><LineNode>" + line("1", "c") + "</LineNode></Logo>"));
  EXPECT_EQ(converted().size(), 1u);
}

// Each failure is logged under the procedure that meets it; what was converted before it stays.
TEST_F(XmlToSvgTest, FailuresAreLoggedAndTheRestOfTheContainerIsSkipped) {
  struct Case {
    std::string name, logo;
    std::vector<std::string> tags;
    std::vector<std::string> kept;  // x1 of the lines written, "star" for the shape
  };
  // The head of a shape entry with zorder 9, so a shape sorts after every line here; the swf file
  // name follows it.
  const std::string shape =
      "<S width=\"1\" height=\"1\" xpos=\"0\" ypos=\"0\" rotation=\"0\" xscale=\"100\" yscale=\"100\" fill=\"0x0\" "
      "zorder=\"9\"><swf>";
  // Has no strokewidth attribute, and its x1 is not a number.
  const std::string badLine = "<Line x1=\"bad\" x2=\"1\" y1=\"1\" y2=\"1\" stroke=\"0\" zorder=\"1\"/>";
  // In each case the failing entry and every later entry in its container are dropped, while other
  // containers go on. A missing attribute drops c but keeps a and d; a missing gone.swf drops the
  // star.swf listed after it.
  const std::vector<Case> cases = {
      {"missing attribute", "<Logo><LineNode>" + line("1", "a") + badLine + line("1", "c") + "</LineNode><LineNode>" +
                                line("2", "d") + "</LineNode></Logo>",
       {"XMLTOSVG\\AddLine"}, {"a", "d"}},
      {"stacking value out of range", "<Logo><LineNode>" + line("40000", "a") + "</LineNode>" + "<LineNode>" +
                                          line("1", "b") + "</LineNode></Logo>",
       {"XMLTOSVG\\AddLine"}, {"b"}},
      {"stacking value not a number", "<Logo><LineNode>" + line("x", "a") + "</LineNode><LineNode>" + line("1", "b") +
                                          "</LineNode></Logo>",
       {"XMLTOSVG\\AddLine"}, {"b"}},
      {"missing shape file", "<Logo><ShapeNode>" + shape + "gone.swf</swf></S>" + shape +
                                 "star.swf</swf></S></ShapeNode><LineNode>" + line("1", "a") + "</LineNode></Logo>",
       {"XMLTOSVG\\AddSWF"}, {"a"}},
      {"clip-art without category", "<Logo><GraphicNode>" + shape + "cat.swf</swf></S></GraphicNode><ShapeNode>" +
                                        shape + "star.swf</swf></S></ShapeNode></Logo>",
       {"XMLTOSVG\\getSWFPath", "XMLTOSVG\\AddSWF"}, {"star"}},
  };
  for (const Case& c : cases) {
    // Clearing the log for each case makes every expected count exactly one for that case.
    clearLog();
    ASSERT_TRUE(convert(c.logo)) << c.name;
    for (const std::string& tag : c.tags) EXPECT_EQ(logEntries(tag), 1) << c.name << " " << tag;
    std::vector<std::string> kept;
    for (const XmlNode& node : converted()) kept.push_back(node.name() == "line" ? attribute(node, "x1") : "star");
    EXPECT_EQ(kept, c.kept) << c.name;
  }
}

TEST_F(XmlToSvgTest, BrokenShapeFilesFailTheirEntry) {
  const std::vector<std::string> brokenShapes = {
      "<svg><defs/></svg>",                                              // no group
      "<svg><g id=\"empty\"/></svg>",                                    // a group without children
      "<svg><g><path fill=\"#0\" stroke=\"#0\"/></g></svg>",             // no stroke-width to replace
      "<svg><g><path fill=\"#0\" stroke=\"#0\" stroke-width=\"1\"></svg>",  // does not parse
  };
  for (const std::string& broken : brokenShapes) {
    platform::writeFileAtomically(shapes() + "Shapes/Graphics/broken.svg", broken);
    clearLog();
    // Each broken file makes the only shape fail, so CreateSVG returns false and the log gets one
    // AddSWF entry.
    EXPECT_FALSE(convert("<Logo><ShapeNode><S width=\"1\" height=\"1\" xpos=\"0\" ypos=\"0\" rotation=\"0\" "
                         "xscale=\"100\" yscale=\"100\" fill=\"0x0\" zorder=\"0\"><swf>broken.swf</swf></S>"
                         "</ShapeNode></Logo>"))
        << broken;
    EXPECT_EQ(logEntries("XMLTOSVG\\AddSWF"), 1) << broken;
  }
}

TEST_F(XmlToSvgTest, AMissingTemplateOrAnUnreadableLogoConvertsNothing) {
  // An unparsable logo is logged under CreateSVG.
  EXPECT_FALSE(convert("<Logo><LineNode>" + line("1") + "</LineNode>"));  // does not parse
  EXPECT_EQ(logEntries("clsXMLToSVG\\CreateSVG"), 1);

  // Without SvgTemplate.xml the failure is logged at SetStage, and the later CreateSVG then writes
  // no file.
  platform::deleteFile(inProgram("SvgTemplate.xml"));
  clsXMLToSVG fresh(app());
  fresh.SetStage("<Logo><LineNode>" + line("1") + "</LineNode></Logo>", shapes(), "", "logo");
  EXPECT_EQ(logEntries("clsXMLToSVG\\SetStage"), 1);
  EXPECT_FALSE(fresh.CreateSVG());
  EXPECT_FALSE(platform::fileExists(output()));
  // The log entry carries the file-not-found description.
  EXPECT_NE(errorLog().find("Description :53 : File not found"), std::string::npos);
}

}  // namespace
