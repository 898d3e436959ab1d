// The image generator as the host starts it: the real program in a program folder, drawing a small
// logo (a line, a shape, a text) through the real Batik.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/process.h"
#include "vector/vector_fixture.h"

namespace {

// A square as an SVG editor saves it, its group named in the editor's own namespace.
const char* kSquareShape =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<svg width=\"100\" height=\"100\" viewBox=\"0 0 100 100\" "
    "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" xmlns=\"http://www.w3.org/2000/svg\">"
    "<g inkscape:label=\"Layer 1\" id=\"layer1\"><path d=\"M 0,0 H 100 V 100 H 0 Z\" fill=\"#000000\" "
    "stroke=\"#000000\" stroke-width=\"1\"/></g></svg>";

// On the editor's 550 by 400 stage: a red line along the bottom, a blue square at 50,50, green text.
const char* kLogo =
    "<Logo><LineNode><L x1=\"0\" x2=\"550\" y1=\"380\" y2=\"380\" stroke=\"0xFF0000\" strokewidth=\"20\" "
    "zorder=\"1\"/></LineNode><ShapeNode><S width=\"100\" height=\"100\" xpos=\"50\" ypos=\"50\" rotation=\"0\" "
    "xscale=\"100\" yscale=\"100\" fill=\"0x0000FF\" zorder=\"2\"><swf>square.swf</swf></S></ShapeNode>"
    "<TextNode><T zorder=\"3\"><Node><L xpos=\"300\" ypos=\"200\" xscale=\"100\" yscale=\"100\" rotation=\"0\" "
    "dx=\"0\" dy=\"0\" fill=\"0x00AA00\" fontSize=\"60\" font=\"DejaVu Sans\">Logo</L></Node></T></TextNode></Logo>";

class ImageGenTest : public VectorTest {
 protected:
  ImageGenTest() {
    std::filesystem::copy_file(IMAGEGEN_PROGRAM, inProgram("ImageGen"));
    writeFile(inProgram("Shapes/Graphics/square.svg"), kSquareShape);
    platform::createFolders(inProgram("working"));
    writeFile(input(), kLogo);
  }
  std::string input() const { return inProgram("bin/test.xml"); }
  std::string output() const { return inProgram("bin/test.png"); }

  // Runs the generator with its one argument; its exit code, and its standard error in `said`.
  int run(const std::string& argument) {
    const std::string command = platform::quotePath(inProgram("ImageGen")) + " '" + argument + "' 2>&1 >/dev/null";
    said.clear();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) said += buffer;
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string query(const std::string& path, const std::string& format) {
    std::string command = "convert " + platform::quotePath(path) + " -format '" + format + "' info: 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[128] = {};
      if (std::fgets(buffer, sizeof buffer, pipe)) out = buffer;
      ::pclose(pipe);
    }
    return out;
  }
  static std::string size(const std::string& path) { return query(path, "%wx%h"); }
  static std::string pixel(const std::string& path, int x, int y) {
    return "#" + query(path, "%[hex:p{" + std::to_string(x) + "," + std::to_string(y) + "}]").substr(0, 6);
  }
  std::string files() const { return input() + "," + output() + ","; }

  std::string said;
};

TEST_F(ImageGenTest, DrawsTheLogoAtTheSizeTheCommandLineGives) {
  ASSERT_EQ(run(files() + "size,275,200,8250,6000"), 0) << said;
  EXPECT_EQ(size(output()), "275x200");
  // The stage drawn at half its size.
  EXPECT_EQ(pixel(output(), 50, 50), "#0000FF") << "the square";
  EXPECT_EQ(pixel(output(), 137, 190), "#FF0000") << "the line";
  EXPECT_NE(pixel(output(), 10, 10), "#0000FF") << "outside the square";
  EXPECT_TRUE(platform::listFiles(inProgram("working")).empty()) << "no work file stays behind";
  EXPECT_FALSE(platform::fileExists(output() + ".part"));
}

TEST_F(ImageGenTest, ResolutionIsDotsPerInchOverTheEditorsSize) {
  // 8250 by 6000 twips are 5.73 by 4.17 inches: at 96 dots per inch, 550 by 400.
  ASSERT_EQ(run(files() + "dpi,96,96,8250,6000"), 0) << said;
  EXPECT_EQ(size(output()), "550x400");
  EXPECT_EQ(pixel(output(), 100, 100), "#0000FF");
  EXPECT_EQ(pixel(output(), 5, 380), "#FF0000");
  // The text: green pixels where it is drawn, right of the square.
  EXPECT_EQ(query(output() + "[250x80+300+130]", "%[fx:maxima.g>0.5 && minima.r<0.2 ? 1 : 0]"), "1");
}

TEST_F(ImageGenTest, ALogoItCannotDrawLeavesNoPictureAndSaysWhy) {
  struct Case {
    std::string name;
    std::string argument;
    std::string logo;  // written to the input first, when not empty
    std::string reason;
  };
  const Case cases[] = {
      {"nothing drawable", files() + "size,100,100,1,1", "<Logo><ImageNode/></Logo>", "nothing in the logo"},
      {"a missing shape file", files() + "size,100,100,1,1",
       "<Logo><ShapeNode><S width=\"1\" height=\"1\" xpos=\"0\" ypos=\"0\" rotation=\"0\" xscale=\"100\" "
       "yscale=\"100\" fill=\"0x0\" zorder=\"1\"><swf>none.swf</swf></S></ShapeNode></Logo>",
       "nothing in the logo"},
      {"an unknown mode", files() + "big,1,1,1,1", "", "unknown mode"},
      {"a size that is no number", files() + "size,wide,100,1,1", "", "not a number"},
      {"a size no logo has", files() + "size,100000,100,1,1", "", "outside 1 to 16384"},
      {"too few fields", input() + "," + output() + ",size,1", "", "expected input"},
      {"a missing logo file", inProgram("bin/none.xml") + "," + output() + ",size,10,10,1,1", "", "cannot read"},
      {"a logo that is not XML", files() + "size,100,100,1,1", "<Logo><LineNode>", "not well-formed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.logo.empty()) writeFile(input(), c.logo);
    EXPECT_EQ(run(c.argument), 1);
    EXPECT_EQ(said.rfind("ImageGen: ", 0), 0u) << said;
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_FALSE(platform::fileExists(output()));
    EXPECT_TRUE(platform::listFiles(inProgram("working")).empty());
  }
}

TEST_F(ImageGenTest, BatikThatLeavesNoPictureMakesNoOutput) {
  writeFile(inProgram("batik/bin/java"), "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(inProgram("batik/bin/java"), std::filesystem::perms::owner_all);
  EXPECT_EQ(run(files() + "size,100,100,1,1"), 1);
  EXPECT_NE(said.find("ImageGen: Batik ended with code 0 and left no picture"), std::string::npos) << said;
  EXPECT_FALSE(platform::fileExists(output()));
}

}  // namespace
