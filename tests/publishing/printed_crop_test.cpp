// The logo cut out of prints as programs really make them, with the real Ghostscript and convert:
// two pages, a PDF with bleed, a page too small, a page no paper comes near, a Turkish desktop. And
// the picture put at its name safely while another user plays with that name.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "publishing/publish_fixture.h"
#include "publishing/session_end.h"
#include "support/built_locale.h"

namespace {

struct Format {
  const char* option;
  const char* extension;
  bool sized;  // the dialog offers Quarter and Thumbnail
};
constexpr Format kFormats[] = {{"optExtension(0)", "png", true},  {"optExtension(1)", "pdf", false},
                               {"optExtension(2)", "jpg", true},  {"optExtension(3)", "gif", true},
                               {"optExtension(4)", "tiff", true}, {"optExtension(6)", "bmp", true}};

// A blue logo of `width` by `height` points at the printable origin (33 in, 68 down) of a page of
// `pageWidth` by `pageHeight`, set by the PostScript; a second page, when asked for, is red all over.
std::string logoPrint(int pageWidth, int pageHeight, int width, int height, bool secondPage = false) {
  std::string page = "%!PS\n<< /PageSize [" + std::to_string(pageWidth) + " " + std::to_string(pageHeight) +
                     "] >> setpagedevice\n0 0 1 setrgbcolor 33 " + std::to_string(pageHeight - 68 - height) + " " +
                     std::to_string(width) + " " + std::to_string(height) + " rectfill\nshowpage\n";
  if (secondPage) page += "1 0 0 setrgbcolor 0 0 " + std::to_string(pageWidth) + " " + std::to_string(pageHeight) +
                          " rectfill\nshowpage\n";
  return page;
}

}  // namespace

class PrintedCropTest : public PublishTest {
 protected:
  PrintedCropTest() { platform::createFolders(out()); }

  std::string out(const std::string& name = "") const { return root() + "/out" + (name.empty() ? "" : "/" + name); }
  std::string sep() const { return std::string(platform::kFieldSeparator); }

  // The bytes of a PDF that Ghostscript makes of the PostScript `page`.
  std::string asPdf(const std::string& page) {
    const std::string ps = root() + "/page.ps", pdf = root() + "/page.pdf";
    std::ofstream(ps) << page;
    EXPECT_EQ(std::system(("gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=" + pdf + " " + ps).c_str()), 0);
    std::ifstream in(pdf, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Publishes out/<name> with the options; while the busy window is up the editor prints `print` and
  // reports `widthHeight`, after `whileWaiting` has run.
  void publish(const std::string& name, const std::string& format, const std::string& size, const std::string& print,
               const std::string& widthHeight, const std::function<void()>& whileWaiting = [] {}) {
    platform().fileDialogs().answer(out(name));
    dialog().show();
    option(format).click();
    option(size).click();
    boxMessages.clear();
    ui().whenShown("frmWait", [=, this](platform::Form&) {
      whileWaiting();
      printers().print(print);
      fire(format == "optExtension(5)" ? "vectoreps" : "convertdata", widthHeight);
    });
    dialog().imgSave_Click();
  }

  // What ImageMagick reads in the picture: its frames (pages) and whether each is blue to its edges.
  static std::string frames(const std::string& path) {
    return shell("identify -format '%p ' " + platform::quotePath(path) + " 2>/dev/null");
  }
  static std::string logoAlone(const std::string& path) {
    return shell("convert " + platform::quotePath(path) + " -format '%wx%h %[fx:minima.b>0.9 && maxima.r<0.1]' info: 2>&1");
  }
  // The program's convert, counting its runs.
  std::string convertRuns() const { return root() + "/convert-runs"; }
  void fakeConvertRecording() {
    writeScript(inProgram("bin/convert"),
                "echo run >> " + platform::quotePath(convertRuns()) + "\nLC_ALL=C exec /usr/bin/convert \"$@\"\n");
  }

  // The program's work files beside the print: nothing of a publish is left there.
  std::vector<std::string> workLeft() { return platform::listFilesBelow(inProgram("bin/KvEPS")); }
};

// A print of two pages gives the first page's logo: one page or frame in every format, and nothing
// else beside the target; a PDF print alike.
TEST_F(PrintedCropTest, ATwoPagePrintGivesItsFirstPageOnly) {
  const std::string postScript = logoPrint(842, 1191, 600, 400, true);
  const std::string pdf = asPdf(postScript);
  for (const auto& [kind, print] : {std::make_pair("PostScript", postScript), std::make_pair("PDF", pdf)}) {
    for (const Format& format : kFormats) {
      SCOPED_TRACE(std::string(kind) + " to " + format.extension);
      answerAlert();
      const std::string name = std::string("logo.") + format.extension;
      publish(name, format.option, "optFullSize", print, "600" + sep() + "400");
      EXPECT_EQ(boxMessages, std::vector<std::string>{caption("alertLogoPub")});
      EXPECT_EQ(frames(out(name)), "0 ");
      EXPECT_EQ(logoAlone(out(name)), "600x400 1");
      EXPECT_EQ(platform::listFiles(out()), std::vector<std::string>{name}) << "nothing beside the target";
      platform::deleteFile(out(name));
    }
  }
  EXPECT_EQ(workLeft(), std::vector<std::string>{"logo.eps"}) << "only the print, as after any publish";
}

// A PDF with bleed around an A4 CropBox, as print-ready PDFs are: the logo is cut from the page the
// CropBox makes, where viewers and printers show it, not from the larger MediaBox.
TEST_F(PrintedCropTest, APdfWithACropBoxIsCutOnItsCropBox) {
  const std::string bleed = asPdf(
      "%!PS\n<< /PageSize [631 878] >> setpagedevice\n[ /CropBox [18 18 613 860] /PAGE pdfmark\n"
      "1 0 0 setrgbcolor 0 0 631 878 rectfill\n0 0 1 setrgbcolor 51 492 500 300 rectfill\nshowpage\n");
  for (const char* report : {"convertdata", "vectoreps"}) {
    SCOPED_TRACE(report);
    answerAlert();
    const bool vector = std::string(report) == "vectoreps";
    publish(vector ? "logo.eps" : "logo.png", vector ? "optExtension(5)" : "optExtension(0)", "optFullSize", bleed,
            "500" + sep() + "300");
    EXPECT_EQ(boxMessages, std::vector<std::string>{caption("alertLogoPub")});
    const std::string picture = vector ? out("cut.png") : out("logo.png");
    if (vector) {
      // The vector EPS holds the CropBox's page: cut at the printable origin, it is the logo alone.
      EXPECT_EQ(shell("head -c 4 " + platform::quotePath(out("logo.eps"))), "%!PS");
      shell("convert -page 595x842 " + platform::quotePath(out("logo.eps")) + " +page -crop 500x300+33+68 +repage " +
            platform::quotePath(picture));
    }
    EXPECT_EQ(logoAlone(picture), "500x300 1");
  }
}

// A page too small for the logo publishes nothing cut: an A6 print of a 500 by 300 logo fails, says
// why, converts nothing, and leaves nothing at the target.
TEST_F(PrintedCropTest, ALogoThatDoesNotLieWhollyOnThePageIsNotPublished) {
  const std::string a6 = logoPrint(298, 420, 500, 300);
  fakeConvertRecording();
  for (const auto& [kind, print] : {std::make_pair("PostScript", a6), std::make_pair("PDF", asPdf(a6))}) {
    SCOPED_TRACE(kind);
    ui().messageBoxes.clear();
    publish("logo.png", "optExtension(0)", "optFullSize", print, "500" + sep() + "300");
    ASSERT_EQ(ui().messageBoxes.size(), 1u);
    EXPECT_EQ(ui().messageBoxes[0].text, "Failed to publish logo. The logo does not lie wholly on the printed page "
                                         "of 298 by 420 points: print it on a larger paper size.");
    EXPECT_FALSE(platform::fileExists(convertRuns())) << "nothing converted";
    EXPECT_TRUE(platform::listFiles(out()).empty());
    EXPECT_EQ(printers().defaultName(), "Office Laser");
  }
}

// A page of 100 000 by 100 000 points would keep ImageMagick busy for minutes: it is refused at once,
// before anything is drawn.
TEST_F(PrintedCropTest, APageNoPaperComesNearIsRefusedAtOnce) {
  fakeConvertRecording();
  const auto started = std::chrono::steady_clock::now();
  publish("logo.png", "optExtension(0)", "optFullSize", logoPrint(100000, 100000, 600, 400), "600" + sep() + "400");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "Failed to publish logo. The printed page is larger than any paper (more "
                                       "than 200 inches, 14400 points, on a side).");
  EXPECT_FALSE(platform::fileExists(convertRuns())) << "nothing converted";
  EXPECT_TRUE(platform::listFiles(out()).empty());
}

// On a Turkish or Azerbaijani desktop, whose capital I is not the capital of i, every format at
// every size publishes, the smaller sizes resized inside the program.
TEST_F(PrintedCropTest, EveryFormatAtEverySizePublishesUnderALocaleWithADottedCapitalI) {
  struct Size {
    const char* option;
    const char* picture;
  };
  constexpr Size kSizes[] = {{"optFullSize", "600x400"}, {"optQuarter", "150x100"}, {"optThumbnail", "100x67"}};
  const std::string print = logoPrint(842, 1191, 600, 400);
  for (const auto& [source, name] : {std::make_pair("tr_TR", "tr_TR.UTF-8"), std::make_pair("az_AZ", "az_AZ.UTF-8")}) {
    test::BuiltLocale locale(source, name);
    ASSERT_TRUE(locale.active() && std::tolower('I') != 'i') << name << " could not be built";
    for (const Format& format : kFormats) {
      for (const Size& size : kSizes) {
        if (!format.sized && size.option != std::string("optFullSize")) continue;
        SCOPED_TRACE(std::string(name) + " " + format.extension + " " + size.option);
        answerAlert();
        ui().messageBoxes.clear();
        const std::string file = std::string("logo.") + format.extension;
        publish(file, format.option, size.option, print, "600" + sep() + "400");
        EXPECT_TRUE(ui().messageBoxes.empty()) << ui().messageBoxes.front().text;
        EXPECT_EQ(imageSize(out(file)), size.picture);
        EXPECT_EQ(shell("identify -format '%m' " + platform::quotePath(out(file)) + " 2>/dev/null"),
                  platform::ucase(format.extension == std::string("jpg") ? "jpeg" : format.extension));
        if (platform::fileExists(out(file))) platform::deleteFile(out(file));
      }
    }
  }
}

namespace {

// A tool of the publish that, once started, waits for a sign before it works: while it waits, only
// the events the program runs meanwhile can give it.
struct SlowTool {
  const char* what;
  bool ghostscript;  // the page's reading; else convert's cut
};

class ToolAtWorkTest : public PrintedCropTest, public ::testing::WithParamInterface<SlowTool> {
 protected:
  ToolAtWorkTest() : path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    // The pid is written aside and moved in, so the sign is never seen without it.
    const std::string wait = "echo $$ > " + platform::quotePath(started() + ".new") + " && mv " +
                             platform::quotePath(started() + ".new") + " " + platform::quotePath(started()) +
                             "\ni=0\nwhile [ ! -e " +
                             platform::quotePath(go()) + " ]; do\n  i=$((i + 1))\n  [ $i -lt 1000 ] || { : > " +
                             platform::quotePath(gaveUp()) + "; exit 1; }\n  sleep 0.01\ndone\n";
    if (GetParam().ghostscript) {
      // Only the page's reading waits; convert's own runs of Ghostscript go on at once.
      platform::createFolders(root() + "/tools");
      writeScript(root() + "/tools/gs", "case \"$*\" in *nullpage*)\n" + wait + ";;\nesac\nexec /usr/bin/gs \"$@\"\n");
      ::setenv("PATH", (root() + "/tools:" + path_).c_str(), 1);
    } else {
      writeScript(inProgram("bin/convert"), wait + "LC_ALL=C exec /usr/bin/convert \"$@\"\n");
    }
  }
  ~ToolAtWorkTest() override { ::setenv("PATH", path_.c_str(), 1); }

  std::string started() const { return root() + "/tool-started"; }
  std::string go() const { return root() + "/tool-go"; }
  // Left by a tool that waited in vain, its work never reached by the program's events.
  std::string gaveUp() const { return root() + "/tool-gave-up"; }
  // Runs `whileAtWork` in the first turn of the events after the tool has started.
  void onceTheToolWorks(std::function<void()> whileAtWork) {
    poke_ = [this, whileAtWork] {
      if (!platform::fileExists(started())) return ui().post(poke_);
      whileAtWork();
    };
    ui().post(poke_);
  }
  void publishOverTheUsersFile() {
    platform::writeAnsiFile(out("logo.png"), "the user's old logo");
    answerYN(true);
    publish("logo.png", "optExtension(0)", "optQuarter", logoPrint(842, 1191, 600, 400), "600" + sep() + "400");
  }

 private:
  std::string path_;
  std::function<void()> poke_;
};

}  // namespace

// The window stays alive while the tool works: an event runs then (here it gives the tool its sign),
// and the publish ends as any other.
TEST_P(ToolAtWorkTest, EventsRunWhileTheToolWorks) {
  bool ranWhileAtWork = false;
  onceTheToolWorks([&] {
    ranWhileAtWork = true;
    std::ofstream(go()) << "go";
  });
  answerAlert();
  publishOverTheUsersFile();
  EXPECT_TRUE(ranWhileAtWork);
  EXPECT_FALSE(platform::fileExists(gaveUp())) << "the event ran only once the tool had given up";
  ASSERT_EQ(boxMessages.size(), 2u) << "the question whether to replace the file, then the published message";
  EXPECT_EQ(boxMessages[1], caption("alertLogoPub"));
  EXPECT_EQ(logoAlone(out("logo.png")), "150x100 1");
}

// The session ends while the tool works: the tool is ended, the publish ends as Cancel would (the
// user's file back, the user's printer the default, nothing of the publish left) and so does the
// program.
TEST_P(ToolAtWorkTest, ASessionEndWhileTheToolWorksEndsThePublishAsCancel) {
  onceTheToolWorks([this] { emblemora::EndOnSessionEnd(app()); });
  EXPECT_THROW(publishOverTheUsersFile(), platform::ProcessEnded);
  EXPECT_TRUE(ui().ended());
  const pid_t tool = static_cast<pid_t>(std::stol(platform::readAnsiFile(started())));
  EXPECT_NE(::kill(tool, 0), 0) << "the tool was ended";
  EXPECT_FALSE(platform::fileExists(gaveUp())) << "the session's end came only once the tool had given up";
  EXPECT_TRUE(app().state.runningTools.empty());
  EXPECT_EQ(platform::readAnsiFile(out("logo.png")), "the user's old logo");
  EXPECT_EQ(platform::listFiles(out()), std::vector<std::string>{"logo.png"});
  EXPECT_EQ(printers().defaultName(), "Office Laser");
  EXPECT_EQ(platform::listFiles(inProgram("bin/KvEPS")), std::vector<std::string>{"logo.eps"});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(inProgram("bin/KvEPS")), {}), 1) << "no work folder";
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolAtWorkTest,
                         ::testing::Values(SlowTool{"Ghostscript reading the page", true},
                                           SlowTool{"convert cutting the logo", false}),
                         [](const ::testing::TestParamInfo<SlowTool>& info) {
                           return info.param.ghostscript ? std::string("Ghostscript") : std::string("Convert");
                         });

// Without administrator rights convert is given ten seconds, not awaited: one still at work then is
// ended, and what it wrote is no picture, however whole it looks.
TEST_F(PrintedCropTest, WithoutRightsAConvertStillAtWorkAfterItsTimeMakesNoPicture) {
  app().state.bolAdminRights = false;
  const std::string written = root() + "/convert-wrote", go = root() + "/convert-go", pid = root() + "/convert-pid";
  writeScript(inProgram("bin/convert"),
              "echo $$ > " + platform::quotePath(pid) + "\nfor last; do :; done\n/usr/bin/convert -size 600x400 xc:blue \"$last\"\n: > " +
                  platform::quotePath(written) + "\ni=0\nwhile [ ! -e " + platform::quotePath(go) +
                  " ] && [ $i -lt 1000 ]; do i=$((i + 1)); sleep 0.01; done\n");
  // Once convert runs (a tool at work once the print lies in the work folder: the page has been read),
  // holds the events, and so the program's clock, until it has written its picture.
  std::function<void()> untilWritten = [&] {
    const bool printReady = std::any_of(std::filesystem::recursive_directory_iterator(root() + "/tmpEPS"), {},
                                        [](const auto& entry) { return entry.path().filename() == "print.ps"; });
    if (!printReady || app().state.runningTools.empty()) return ui().post(untilWritten);
    for (int i = 0; i < 3000 && !platform::fileExists(written); ++i) ::usleep(10000);
  };
  ui().post(untilWritten);
  publish("logo.png", "optExtension(0)", "optFullSize", logoPrint(842, 1191, 600, 400), "600" + sep() + "400");
  ASSERT_TRUE(platform::fileExists(written)) << "convert never wrote its picture";
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "Failed to publish logo.");
  EXPECT_EQ(platform::listFiles(out()), std::vector<std::string>{});
  EXPECT_NE(::kill(static_cast<pid_t>(std::stol(platform::readAnsiFile(pid))), 0), 0) << "convert was ended";
  EXPECT_TRUE(app().state.runningTools.empty());
}
