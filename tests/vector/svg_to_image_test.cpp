#include "vector/svg_to_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/busy_windows.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "vector/svg_tool_commands.h"
#include "vector/vector_fixture.h"
#include "vector/xml_to_svg.h"

#include <sys/stat.h>

namespace {

using emblemora::clsSVGToImage;
namespace svg_tools = emblemora::svg_tools;

const char* kLogoSvg =
    "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" "
    "viewBox=\"0 0 200 100\"><rect x=\"10\" y=\"10\" width=\"80\" height=\"40\" fill=\"#ff0000\"/>"
    "<g transform=\"translate(20,80)\"><text style=\"fill:#0000ff; font-size:20; font-family:DejaVu Sans;\">Logo"
    "</text></g></svg>";

class SvgToImageTest : public VectorTest {
 protected:
  SvgToImageTest() {
    platform::createFolders(inProgram("working"));
    platform::createFolders(destination());
  }
  std::string destination() const { return root() + "/published"; }
  std::string finished() const { return destination() + "/logo"; }
  std::string svg() const { return inProgram("logo.svg"); }
  void writeSvg() { writeFile(svg(), kLogoSvg); }

  // The file's bytes as they are on disk ("" when it is missing).
  static std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static std::string head(const std::string& path, std::size_t length) { return bytes(path).substr(0, length); }
  bool busyWindowShown() {
    for (const auto& shown : ui().shownForms) {
      if (shown == "frmWait (modal)") return true;
    }
    return false;
  }
  emblemora::frmWait& busy() { return app().get<emblemora::frmWait>(); }

  // Puts a stand-in in place of a tool: it records its arguments, one a line, in "arguments.txt" beside it.
  void recordingTool(const std::string& relative, int exitCode = 0) {
    writeFile(inProgram(relative), "#!/bin/sh\nfor a do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/arguments.txt\"\n"
                                   "exit " + std::to_string(exitCode) + "\n");
    ::chmod(inProgram(relative).c_str(), 0755);
  }
  std::vector<std::string> recordedArguments(const std::string& folder) {
    std::vector<std::string> lines;
    std::string text = platform::readAnsiFile(inProgram(folder + "/arguments.txt"));
    std::string_view rest = text;
    while (!rest.empty()) lines.emplace_back(platform::nextLine(rest));
    return lines;
  }

  clsSVGToImage renderer{app()};
};

TEST_F(SvgToImageTest, CommandLinesAreBuiltAsTheToolsExpectThem) {
  const std::string p = programFolder();
  EXPECT_EQ(svg_tools::BatikCommandLine(app(), "png", "200", "100", "logo"),
            "\"" + p + "/batik/bin/java\" -jar \"" + p + "/batik/batik-rasterizer.jar\"  -d \"" + p +
                "/working\"  -m image/png \"" + p + "/logo.svg\" -w 200 -h 100 -q .99 -dpi 300");
  EXPECT_EQ(svg_tools::BatikCommandLine(app(), "tiff", "200", "100", "logo"),
            "\"" + p + "/batik/bin/java\" -jar \"" + p + "/batik/batik-rasterizer.jar\"  -d \"" + p +
                "/working\"  -m image/tiff \"" + p + "/logo.svg\" -w 200 -h 100 -bg 255.255.255.255 -q .99 -dpi 300");
  EXPECT_EQ(svg_tools::InkscapeCommandLine(app(), "eps", "800", "600", "logo"),
            "\"" + p + "/inkscape/inkscape\" \"" + p + "/logo.svg\" --export-text-to-path=t --export-eps=\"" + p +
                "/working/logo.eps\" -w800 -h600");

  struct Case {
    std::string format, type, extension;
  };
  for (const Case& c : {Case{"gif", "jpg", "jpg"}, Case{"tif", "tiff", "tif"}, Case{"tiff", "tiff", "tiff"},
                        Case{"GIF", "GIF", "GIF"}, Case{"png", "png", "png"}}) {
    EXPECT_EQ(svg_tools::batikOutput(c.format).type, c.type) << c.format;
    EXPECT_EQ(svg_tools::batikOutput(c.format).extension, c.extension) << c.format;
  }

  // Values that would add arguments of their own are refused.
  auto refusal = [](auto build) {
    try {
      build();
    } catch (const platform::VbError& error) {
      return error.number();
    }
    return 0;
  };
  EXPECT_EQ(refusal([&] { svg_tools::BatikCommandLine(app(), "png", "200 -d /", "100", "logo"); }), 5);
  EXPECT_EQ(refusal([&] { svg_tools::InkscapeCommandLine(app(), "eps", "800", "6\"00", "logo"); }), 5);
  EXPECT_EQ(refusal([&] { svg_tools::InkscapeCommandLine(app(), "eps", "800", "600", "a\" --shell \""); }), 52);
}

// The converter's output rendered by the real Batik through the shim beside the program.
TEST_F(SvgToImageTest, BatikRendersTheConvertedLogoIntoAPicture) {
  emblemora::clsXMLToSVG converter(app());
  converter.SetStage(
      "<Logo><LineNode><L x1=\"0\" x2=\"500\" y1=\"200\" y2=\"200\" stroke=\"0xFF0000\" strokewidth=\"20\" "
      "zorder=\"1\"/></LineNode></Logo>",
      root() + "/", "", "logo");
  ASSERT_TRUE(converter.CreateSVG());
  app().get<emblemora::frmGatherInformation>().show(false);

  renderer.UseBatik(destination(), "png", "", "220", "160", "logo");

  EXPECT_EQ(errorLog(), "");
  const std::string png = bytes(finished());
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto bigEndian = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(bigEndian(16), 220);
  EXPECT_EQ(bigEndian(20), 160);
  EXPECT_FALSE(platform::fileExists(inProgram("working/logo.png")));
  EXPECT_FALSE(platform::fileExists(svg()));
  EXPECT_TRUE(busyWindowShown());
  EXPECT_FALSE(busy().loaded());
  EXPECT_EQ(busy().inttime, 13);
  EXPECT_FALSE(app().get<emblemora::frmGatherInformation>().loaded());
}

// A shape as an SVG editor saves it: its group and path carry names of the editor's own namespaces,
// declared on the file's root element only.
const char* kEditorShape = R"svg(<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<!-- Created with Inkscape (http://www.inkscape.org/) -->
<svg
   width="100"
   height="100"
   viewBox="0 0 100 100"
   version="1.1"
   id="svg5"
   inkscape:version="1.2.2 (b0a8486541, 2022-12-01)"
   sodipodi:docname="square.svg"
   xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
   xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"
   xmlns="http://www.w3.org/2000/svg"
   xmlns:svg="http://www.w3.org/2000/svg">
  <sodipodi:namedview
     id="namedview7"
     pagecolor="#ffffff"
     inkscape:zoom="1.0" />
  <defs
     id="defs2" />
  <g
     inkscape:label="Layer 1"
     inkscape:groupmode="layer"
     id="layer1">
    <path
       d="M 10,10 H 90 V 90 H 10 Z"
       fill="#000000"
       stroke="#000000"
       stroke-width="1"
       id="rect1"
       sodipodi:nodetypes="ccccc" />
  </g>
</svg>
)svg";

// The colour of one pixel as ImageMagick reads it, "#RRGGBB".
std::string pixel(const std::string& path, int x, int y) {
  std::string command = "convert " + platform::quotePath(path) + " -format '%[hex:p{" + std::to_string(x) + "," +
                        std::to_string(y) + "}]' info: 2>/dev/null";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[64] = {};
    if (std::fgets(buffer, sizeof buffer, pipe)) out = buffer;
    ::pclose(pipe);
  }
  return "#" + out.substr(0, 6);
}

TEST_F(SvgToImageTest, BatikRendersAShapeAnSvgEditorSaved) {
  writeFile(root() + "/shapes/Shapes/Graphics/square.svg", kEditorShape);
  emblemora::clsXMLToSVG converter(app());
  converter.SetStage(
      "<Logo><ShapeNode><Shape width=\"100\" height=\"100\" xpos=\"20\" ypos=\"30\" rotation=\"0\" xscale=\"100\" "
      "yscale=\"100\" fill=\"0x00AA00\" zorder=\"1\"><swf>square.swf</swf></Shape></ShapeNode></Logo>",
      root() + "/shapes/", "", "logo");
  ASSERT_TRUE(converter.CreateSVG());
  const std::string svgText = platform::readAnsiFile(svg());
  EXPECT_NE(svgText.find("xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\""), std::string::npos);
  EXPECT_NE(svgText.find("xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\""), std::string::npos);

  renderer.UseBatik(destination(), "png", "", "550", "400", "logo");

  EXPECT_EQ(errorLog(), "");
  ASSERT_EQ(head(finished(), 4), "\x89PNG");
  EXPECT_EQ(pixel(finished(), 70, 80), "#00AA00") << "inside the square, moved by 20,30";
  EXPECT_NE(pixel(finished(), 5, 5), "#00AA00") << "outside it";
}

TEST_F(SvgToImageTest, BatikGifIsMadeFromTheRenderedJpegByImageMagick) {
  writeSvg();
  renderer.UseBatik(destination(), "gif", "", "200", "100", "logo");
  EXPECT_EQ(errorLog(), "");
  EXPECT_EQ(head(finished(), 4), "GIF8");
  EXPECT_EQ(head(inProgram("working/logo.jpg"), 3), "\xFF\xD8\xFF");
  EXPECT_FALSE(platform::fileExists(svg()));
}

// Names are names on the whole road: Batik reads and writes them as files, and ImageMagick, which
// turns Batik's JPEG into the GIF, reads "[0]" and writes "%20" literally.
TEST_F(SvgToImageTest, ALogoNamedWithWhatToolsReadAsInstructionsArrivesUnderItsName) {
  const std::string name = "logo%20design[0] it's";
  writeFile(inProgram(name + ".svg"), kLogoSvg);
  renderer.UseBatik(destination(), "gif", "", "200", "100", name);
  EXPECT_EQ(errorLog(), "");
  EXPECT_EQ(head(destination() + "/" + name, 4), "GIF8");
  EXPECT_EQ(platform::listFiles(destination()), std::vector<std::string>{name});
  EXPECT_FALSE(platform::fileExists(inProgram(name + ".svg")));
}

// Batik names every TIFF ".tif" and every JPEG ".jpg": the shim leaves the picture under the name the
// program asked for, so each format's finished file is a real picture of its type.
TEST_F(SvgToImageTest, BatikTiffAndJpegArriveUnderTheRequestedNames) {
  const std::string tiffLittle("II*\0", 4), tiffBig("MM\0*", 4), jpeg = "\xFF\xD8\xFF";
  struct Case {
    std::string format, magic, otherMagic;
  };
  for (const Case& c : {Case{"tiff", tiffLittle, tiffBig}, Case{"tif", tiffLittle, tiffBig}, Case{"jpeg", jpeg, jpeg}}) {
    writeSvg();
    if (platform::fileExists(finished())) platform::deleteFile(finished());
    renderer.UseBatik(destination(), c.format, "", "200", "100", "logo");

    EXPECT_EQ(errorLog(), "") << c.format;
    const std::string magic = head(finished(), c.magic.size());
    EXPECT_TRUE(magic == c.magic || magic == c.otherMagic) << c.format;
    EXPECT_FALSE(platform::fileExists(inProgram("working/logo." + c.format))) << c.format;
    EXPECT_FALSE(platform::fileExists(svg())) << c.format;
  }
  // No second copy of a TIFF stays in the working folder, under either extension.
  EXPECT_FALSE(platform::fileExists(inProgram("working/logo.tif")));
  EXPECT_FALSE(platform::fileExists(inProgram("working/logo.tiff")));
}

// Batik can end with success and leave no picture: nothing is delivered, the failure is logged and the
// SVG stays for another try.
TEST_F(SvgToImageTest, BatikEndingWellWithoutAPictureIsAFailedRender) {
  struct Case {
    std::string name;
    std::string body;  // what the stand-in writes into its output; "-": no file at all
  };
  const Case cases[] = {{"no file", "-"}, {"an empty file", ""}, {"no picture", "Exception in thread main\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearLog();
    std::string script = "#!/bin/sh\n";
    if (c.body != "-") script += "printf '" + c.body + "' > \"" + inProgram("working/logo.png") + "\"\n";
    writeFile(inProgram("batik/bin/java"), script + "exit 0\n");
    ::chmod(inProgram("batik/bin/java").c_str(), 0755);
    writeSvg();
    renderer.UseBatik(destination(), "png", "", "200", "100", "logo");
    EXPECT_EQ(logEntries("clsSVGToImage\\useBatik"), 1);
    EXPECT_FALSE(platform::fileExists(finished()));
    EXPECT_TRUE(platform::fileExists(svg()));
  }
}

TEST_F(SvgToImageTest, InkscapeExportsEpsWithItsTextAsPaths) {
  writeSvg();
  renderer.UseInkSpace(destination(), "eps", "", "800", "600", "logo");
  EXPECT_EQ(errorLog(), "");
  const std::string eps = bytes(finished());
  EXPECT_TRUE(platform::startsWith(eps, "%!PS-Adobe-3.0 EPSF")) << eps.substr(0, 40);
  EXPECT_EQ(eps.find("DejaVu"), std::string::npos);  // no font is named: the text became outlines
  EXPECT_FALSE(platform::fileExists(inProgram("working/logo.eps")));
  EXPECT_FALSE(platform::fileExists(svg()));
  EXPECT_TRUE(busyWindowShown());
  EXPECT_EQ(busy().inttime, 6);
}

// The arguments that reach the tool, and the working file each format is copied from.
TEST_F(SvgToImageTest, EachFormatIsCopiedFromItsWorkingFile) {
  recordingTool("batik/bin/java");
  struct Case {
    std::string format, workingFile, type;
    bool background;
  };
  for (const Case& c : {Case{"tif", "logo.tif", "tiff", true}, Case{"tiff", "logo.tiff", "tiff", true},
                        Case{"GIF", "logo.GIF", "GIF", false}, Case{"jpg", "logo.jpg", "jpg", false}}) {
    writeSvg();
    // Each working file starts as a picture does; the rest says which one was copied.
    const std::string magic = c.type == "tiff" ? std::string("II*\0", 4) : c.type == "GIF" ? "GIF89a" : "\xFF\xD8\xFF";
    const std::string picture = magic + " picture " + c.format;
    writeFile(inProgram("working/" + c.workingFile), picture);
    renderer.UseBatik(destination(), c.format, "", "200", "100", "logo");

    EXPECT_EQ(errorLog(), "") << c.format;
    EXPECT_EQ(bytes(finished()), picture);
    EXPECT_FALSE(platform::fileExists(inProgram("working/" + c.workingFile))) << c.format;
    EXPECT_FALSE(platform::fileExists(svg())) << c.format;
    std::vector<std::string> expected = {"-jar", inProgram("batik/batik-rasterizer.jar"), "-d", inProgram("working"),
                                         "-m", "image/" + c.type, svg(), "-w", "200", "-h", "100"};
    if (c.background) expected.insert(expected.end(), {"-bg", "255.255.255.255"});
    expected.insert(expected.end(), {"-q", ".99", "-dpi", "300"});
    EXPECT_EQ(recordedArguments("batik/bin"), expected) << c.format;
  }
}

// The tool writes its output only after a while: the busy window stays until the tool has ended, so
// the copy finds the file at the first attempt.
TEST_F(SvgToImageTest, TheBusyWindowWaitsForTheToolToEnd) {
  writeFile(inProgram("inkscape/inkscape"), "#!/bin/sh\nsleep 1\nprintf late > \"" + inProgram("working/logo.eps") + "\"\n");
  ::chmod(inProgram("inkscape/inkscape").c_str(), 0755);
  writeSvg();
  const std::int64_t before = ui().tickCount();
  renderer.UseInkSpace(destination(), "eps", "", "800", "600", "logo");
  EXPECT_EQ(errorLog(), "");
  EXPECT_EQ(bytes(finished()), "late");
  EXPECT_GE(busy().intPrgBar, 1);  // the window counted its seconds meanwhile
  EXPECT_GE(ui().tickCount() - before, 1000);
  EXPECT_FALSE(busy().loaded());
}

TEST_F(SvgToImageTest, AMissingToolIsLoggedBeforeTheBusyWindow) {
  writeSvg();
  platform::deleteFile(inProgram("batik/bin/java"));
  renderer.UseBatik(destination(), "png", "", "200", "100", "logo");
  EXPECT_EQ(logEntries("clsSVGToImage\\useBatik"), 1);

  platform::deleteFile(inProgram("inkscape/inkscape"));
  renderer.UseInkSpace(destination(), "eps", "", "800", "600", "logo");
  EXPECT_EQ(logEntries("clsSVGToImage\\UseInkSpace"), 1);

  EXPECT_NE(errorLog().find("Description :53 : File not found"), std::string::npos);
  EXPECT_FALSE(busyWindowShown());
  EXPECT_TRUE(platform::fileExists(svg()));
  EXPECT_FALSE(platform::fileExists(finished()));
}

// A tool that ends without output: Batik's copy is tried again a few times, then both give up, logged,
// leaving the SVG in place.
TEST_F(SvgToImageTest, AToolThatWritesNothingIsLoggedAndTheSvgStays) {
  recordingTool("batik/bin/java", 1);
  recordingTool("inkscape/inkscape", 1);
  writeSvg();
  renderer.UseBatik(destination(), "png", "", "200", "100", "logo");
  EXPECT_EQ(logEntries("clsSVGToImage\\useBatik"), 1);
  EXPECT_EQ(busy().inttime, 2);  // set by the retries
  renderer.UseInkSpace(destination(), "eps", "", "800", "600", "logo");
  EXPECT_EQ(logEntries("clsSVGToImage\\UseInkSpace"), 1);
  EXPECT_EQ(recordedArguments("inkscape"),
            (std::vector<std::string>{svg(), "--export-text-to-path=t", "--export-eps=" + inProgram("working/logo.eps"),
                                      "-w800", "-h600"}));
  EXPECT_TRUE(platform::fileExists(svg()));
  EXPECT_FALSE(platform::fileExists(finished()));
}

}  // namespace
