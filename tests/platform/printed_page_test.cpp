// The page a print is read at: the size it states, whichever way it states it, so that a logo printed
// at the printable origin of any paper is where the crop cuts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/printed_page.h"
#include "support/temp_folder.h"

namespace {

struct Paper {
  const char* name;
  int width, height;
};
constexpr Paper kPapers[] = {{"A3", 842, 1191}, {"A4", 595, 842}, {"Letter", 612, 792}};

// A blue logo of 300 by 200 at the printable origin (33 points from the left, 68 from the top).
std::string logo(const Paper& paper) {
  return "0 0 1 setrgbcolor 33 " + std::to_string(paper.height - 68 - 200) +
         " moveto 300 0 rlineto 0 200 rlineto -300 0 rlineto closepath fill\nshowpage\n";
}
std::string pageDevicePage(const Paper& paper) {
  return "%!PS\n<< /PageSize [" + std::to_string(paper.width) + " " + std::to_string(paper.height) +
         "] >> setpagedevice\n" + logo(paper);
}
// Comments alone say the page: no setpagedevice, and a bounding box that holds the logo only.
std::string commentedPage(const Paper& paper) {
  return "%!PS-Adobe-3.0\n%%BoundingBox: 33 " + std::to_string(paper.height - 68 - 200) + " 333 " +
         std::to_string(paper.height - 68) + "\n%%DocumentMedia: (" + paper.name + " paper) " +
         std::to_string(paper.width) + " " + std::to_string(paper.height) +
         " 0 () ()\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n" + logo(paper) + "%%EOF\n";
}

std::string run(const std::string& line) {
  std::string said;
  if (FILE* pipe = ::popen(line.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) said += buffer;
    ::pclose(pipe);
  }
  return said;
}

}  // namespace

// Each paper, stated by the page device, by comments alone and by a PDF's page: the geometry names the
// paper, and the print read at it and cut at the printable origin is the logo alone.
TEST(PrintedPage, APrintIsReadOnThePageItStates) {
  test::TempFolder temp;
  for (const Paper& paper : kPapers) {
    const std::string stated = std::to_string(paper.width) + "x" + std::to_string(paper.height);
    const std::string ps = temp.path(std::string(paper.name) + ".ps");
    const std::string commented = temp.path(std::string(paper.name) + "-commented.ps");
    const std::string pdf = temp.path(std::string(paper.name) + ".pdf");
    std::ofstream(ps) << pageDevicePage(paper);
    std::ofstream(commented) << commentedPage(paper);
    ASSERT_EQ(std::system(("gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=" + pdf + " " + ps).c_str()), 0);
    for (const std::string& print : {ps, commented, pdf}) {
      SCOPED_TRACE(print);
      const std::string geometry = platform::printedPageGeometry(print);
      EXPECT_EQ(geometry, stated);
      EXPECT_EQ(run("convert -page " + geometry + " '" + print + "' +page -crop 300x200+33+68 +repage -format "
                    "'%wx%h %[fx:minima.b>0.9 && maxima.r<0.1]' info: 2>&1"),
                "300x200 1");
    }
  }
}

TEST(PrintedPage, APrintThatStatesNoPageIsReadAsA3) {
  test::TempFolder temp;
  const std::string plain = temp.path("plain.ps"), broken = temp.path("broken.ps");
  std::ofstream(plain) << "%!PS\n" << logo(kPapers[0]);
  std::ofstream(broken) << "%!PS\nno page at all\n";
  EXPECT_EQ(platform::printedPageGeometry(plain), "A3");
  EXPECT_EQ(platform::printedPageGeometry(broken), "A3");
  EXPECT_EQ(platform::printedPageGeometry(temp.path("missing.ps")), "A3");
}
