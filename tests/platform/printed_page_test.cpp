// The page a print is read at: the size it states, whichever way it states it, so that a logo printed
// at the printable origin of any paper is where the crop cuts.
#include <gtest/gtest.h>

#include <chrono>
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

// The tests await Ghostscript plainly; the program lets its events run meanwhile.
const platform::ChildAwait kAwait = [](platform::ChildProcess& child, int milliseconds) {
  return child.waitFor(milliseconds);
};

std::string geometryOf(const std::string& print) { return platform::readPrintedPage(print, kAwait).geometry(); }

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
      const std::string geometry = geometryOf(print);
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
  for (const std::string& print : {plain, broken, temp.path("missing.ps")}) {
    SCOPED_TRACE(print);
    const platform::PrintedPage page = platform::readPrintedPage(print, kAwait);
    EXPECT_EQ(page.geometry(), "A3");
    EXPECT_EQ(std::make_pair(page.width, page.height), std::make_pair(842.0, 1191.0));
  }
}

namespace {

// An A4 page with 18 points of bleed around it, as print-ready PDFs have: a MediaBox of 631 by 878
// and a CropBox of A4 inside it. A blue logo of 500 by 300 lies at the printable origin of the
// CropBox, red marks the bleed; a second page is red all over.
std::string pdfWithBleed(test::TempFolder& temp) {
  const std::string ps = temp.path("bleed.ps"), pdf = temp.path("bleed.pdf");
  std::ofstream(ps) << "%!PS\n<< /PageSize [631 878] >> setpagedevice\n[ /CropBox [18 18 613 860] /PAGE pdfmark\n"
                       "1 0 0 setrgbcolor 0 0 631 878 rectfill\n"
                       "0 0 1 setrgbcolor 51 492 500 300 rectfill\nshowpage\n"
                       "1 0 0 setrgbcolor 0 0 631 878 rectfill\nshowpage\n";
  EXPECT_EQ(std::system(("gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=" + pdf + " " + ps).c_str()), 0);
  return pdf;
}

}  // namespace

// A PDF's page is its CropBox, as viewers and printers show it: the page read names it, and its first
// page alone, turned into PostScript, holds the logo at the printable origin of that page.
TEST(PrintedPage, APdfIsReadWithinItsCropBoxAndOnlyItsFirstPage) {
  test::TempFolder temp;
  const std::string pdf = pdfWithBleed(temp), ps = temp.path("first-page.ps");
  const platform::PrintedPage page = platform::readPrintedPage(pdf, kAwait);
  EXPECT_EQ(page.geometry(), "595x842");
  ASSERT_TRUE(platform::isPdf(pdf));
  ASSERT_TRUE(platform::pdfFirstPageAsPostScript(pdf, ps, kAwait));
  EXPECT_FALSE(platform::isPdf(ps));
  EXPECT_EQ(geometryOf(ps), "595x842") << "the PostScript states the page the PDF was read on";
  EXPECT_EQ(run("identify -format '%p\\n' '" + ps + "' 2>/dev/null | wc -l"), "1\n") << "one page";
  EXPECT_EQ(run("convert -page " + page.geometry() + " '" + ps + "' +page -crop 500x300+33+68 +repage -format "
                "'%wx%h %[fx:minima.b>0.9 && maxima.r<0.1]' info: 2>&1"),
            "500x300 1");
}

TEST(PrintedPage, APdfWithErrorsIsNoPrint) {
  test::TempFolder temp;
  const std::string broken = temp.path("broken.pdf");
  std::ofstream(broken) << "%PDF-1.4\nno document\n";
  EXPECT_TRUE(platform::isPdf(broken));
  EXPECT_FALSE(platform::pdfFirstPageAsPostScript(broken, temp.path("out.ps"), kAwait));
}

// A page no paper comes near is refused, read in no more time than any other: nothing is drawn to
// read it. 14400 points either way is the largest a print may have.
TEST(PrintedPage, APageLargerThanAnyPaperIsTooLarge) {
  test::TempFolder temp;
  struct Case {
    int width, height;
    bool commentOnly;
    bool tooLarge;
  };
  const Case cases[] = {
      {100000, 100000, false, true}, {100000, 100000, true, true}, {14401, 842, false, true},
      {595, 14401, true, true},      {14400, 14400, false, false}, {595, 842, false, false},
  };
  for (const Case& c : cases) {
    const std::string size = std::to_string(c.width) + " " + std::to_string(c.height);
    SCOPED_TRACE(size + (c.commentOnly ? " in a comment" : " set by the PostScript"));
    const std::string ps = temp.path("page.ps");
    std::ofstream(ps) << (c.commentOnly ? "%!PS-Adobe-3.0\n%%DocumentMedia: Huge " + size + " 0 () ()\n%%EndComments\n"
                                        : "%!PS\n<< /PageSize [" + size + "] >> setpagedevice\n")
                      << "0 0 1 setrgbcolor 33 100 600 400 rectfill\nshowpage\n";
    const auto started = std::chrono::steady_clock::now();
    const platform::PrintedPage page = platform::readPrintedPage(ps, kAwait);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(page.geometry(), std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(page.tooLarge(), c.tooLarge);
  }
}

// The logo lies on the page, at the printable origin, or it is not wholly printed.
TEST(PrintedPage, HoldsWhatLiesWhollyOnThePage) {
  struct Case {
    double pageWidth, pageHeight, left, top, width, height;
    bool holds;
  };
  const Case cases[] = {
      {298, 420, 33, 68, 500, 300, false},  // A6 and a logo wider than the page
      {595, 842, 33, 68, 500, 300, true},   // A4
      {533, 368, 33, 68, 500, 300, true},   // to the last point
      {532, 368, 33, 68, 500, 300, false},  {533, 367, 33, 68, 500, 300, false},
      {842, 1191, 34, 45, 507, 397, true},
  };
  for (const Case& c : cases) {
    const platform::PrintedPage page{c.pageWidth, c.pageHeight, true};
    EXPECT_EQ(page.holds(c.left, c.top, c.width, c.height), c.holds) << c.pageWidth << "x" << c.pageHeight;
  }
}
