// The image-generator publish: the request's target and work files, the generator's one argument,
// the poll for its picture and the conversion by format.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "publishing/conversion_fixture.h"

namespace {

// Drives the image-generator publish through the fnsendxmlurl event. The save dialog picks the
// target, the logo is written to bin/test.xml and bin/test.txt, and the program-folder ImageGen
// script is started with one comma-joined argument. Timer2 then polls for bin/test.png and
// converts it to the target's format. The script records its argument and input, may draw the
// picture, and touches a done marker that tests wait on in real time. Simulated time from
// ui().advance then drives the poll, and each test checks the busy window, poll timer, message
// boxes and error log against the outcome.
class ImageGeneratorTest : public ConversionTest {
 protected:
  // Clears editor calls recorded while the fixture was built, so each test starts with none.
  ImageGeneratorTest() { editor().calls.clear(); }

  // A stand-in generator: records its arguments and its input, then (when `draws`) renders a
  // 60x40 PNG where the argument says, and marks that it is done.
  void installGenerator(bool draws = true) {
    // The script prints each argument on its own line, so one line in generator-arguments.txt
    // means one argument. It then splits $1 on commas, making $1 the XML path and $2 the PNG path,
    // and restores IFS afterwards.
    std::string script =
        "#!/bin/sh\n"
        "here=$(dirname \"$0\")\n"
        "printf '%s\\n' \"$@\" > \"$here/generator-arguments.txt\"\n"
        "old=$IFS; IFS=,; set -- $1; IFS=$old\n"
        "cp \"$1\" \"$here/generator-input.xml\"\n";
    // Without drawing, no picture appears, so tests can supply one by hand or check that the poll
    // keeps waiting.
    if (draws) script += "/usr/bin/convert -size 60x40 xc:blue \"$2\"\n";
    // The marker is touched last, so once it exists any picture the script draws is already
    // written.
    script += "touch \"$here/generator-done\"\n";
    platform::writeFileAtomically(inProgram("ImageGen"), script);
    // owner_all gives the owner read, write and execute, and the publish must be able to run the
    // script.
    std::filesystem::permissions(inProgram("ImageGen"), std::filesystem::perms::owner_all);
  }

  // The generator runs on its own; wait (real time, bounded) until it has finished.
  bool generatorFinished() {
    // At most 200 waits of 50 ms, so about ten seconds of real time before giving up.
    for (int i = 0; i < 200 && !platform::fileExists(inProgram("generator-done")); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Checks once more after the loop, so the result is right whether the loop ended early or ran
    // out.
    return platform::fileExists(inProgram("generator-done"));
  }

  void request(const std::vector<std::string>& fields, const std::string& chosen) {
    // The answer is queued first, so the save dialog the event opens returns it.
    platform().fileDialogs().answer(chosen);
    fire("fnsendxmlurl", platform::joinFields(fields));
  }
  platform::Timer& poll() { return main().timer("Timer2"); }
  // The first two comma fields of the generator argument; the trailing comma joins the mode that
  // follows.
  std::string files() { return inProgram("bin/test.xml") + "," + inProgram("bin/test.png") + ","; }
  std::string movieSize() {
    // The movie width and height as decimal text form the argument's last two fields.
    return platform::decimalText(main().sngMovieWidth) + "," + platform::decimalText(main().sngMovieHeight);
  }
  // Targets live under "out ", so every target path holds a blank.
  std::string out(const std::string& name) { return root() + "/out " + name; }
};

TEST_F(ImageGeneratorTest, ResolutionModeRendersConvertsAndEndsThePublish) {
  installGenerator();
  selectSize("optQuarter");
  // The fields are logo XML, resolution, format word and an unused field. The typed "logo.jpg"
  // becomes target "logo.png" because the format word replaces the extension.
  request({"<logo>Café</logo>", "300", "png", "unused"}, out("logo.jpg"));

  const auto& dialog = platform().fileDialogs().saved.back();
  EXPECT_EQ(dialog.title, "Save File As");
  // These four fields offer three picture kinds; the seven-field size request in the next test
  // also offers jpg and tiff.
  EXPECT_EQ(dialog.filter, "Pictures (*.bmp;*.png;*.pdf)|*.bmp;*.png;*.pdf");
  EXPECT_EQ(dialog.fileName, "");
  EXPECT_EQ(app().state.strPublishTarget, out("logo.png"));
  EXPECT_EQ(main().strPublishFormat, "png");
  // XML without a declaration is UTF-8, as the generator reads it.
  EXPECT_EQ(bytes(inProgram("bin/test.xml")), "<logo>Caf\xC3\xA9</logo>");
  // The .txt work file gets the same UTF-8 bytes as the .xml one.
  EXPECT_EQ(bytes(inProgram("bin/test.txt")), "<logo>Caf\xC3\xA9</logo>");
  ASSERT_TRUE(busyShown());
  EXPECT_EQ(app().get<emblemora::frmWait>().owner(), &main());
  EXPECT_FALSE(app().get<emblemora::frmWait>().modal());
  EXPECT_TRUE(poll().enabled());
  // 25000 ms is the delay before the first poll.
  EXPECT_EQ(poll().interval(), 25000);

  ASSERT_TRUE(generatorFinished());
  EXPECT_EQ(bytes(inProgram("generator-arguments.txt")),
            files() + "dpi,300,300," + movieSize() + "\n");
  EXPECT_EQ(bytes(inProgram("generator-input.xml")), "<logo>Caf\xC3\xA9</logo>");

  // Queues an answer for the alert the finished publish raises.
  answerAlert();
  // 24999 ms stays one millisecond short of the first poll.
  ui().advance(24999);
  EXPECT_TRUE(busyShown()) << "the first poll comes after 25 s";
  ui().advance(1);
  EXPECT_EQ(kind(out("logo.png")), "PNG");
  // optQuarter turns the 60x40 generator picture into 15x10, a quarter of each side.
  EXPECT_EQ(size(out("logo.png")), "15x10") << "the dialog's size applies";
  // The conversion consumes bin/test.png, so a later request cannot pick it up.
  EXPECT_FALSE(platform::fileExists(inProgram("bin/test.png")));
  EXPECT_FALSE(poll().enabled());
  EXPECT_FALSE(busyShown());
  EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("alertLogoPub")}));
  EXPECT_EQ(errorLog(), "");
}

TEST_F(ImageGeneratorTest, SizeModeKeepsTheJpegQualityOfJpgRequestsOnly) {
  installGenerator();
  // The two literals join into "photo.name.tiff"; only the last extension is replaced, giving
  // photo.name.jpg. Fields 4 to 7 are width 120, height 90, mode "size" and quality 75.
  request({"<logo/>", "x", "jpg", "120", "90", "size", "75"}, out("photo"  ".name.tiff"));
  EXPECT_EQ(platform().fileDialogs().saved.back().filter,
            "Pictures (*.bmp;*.png;*.pdf;*.jpg;*.tiff)|*.bmp;*.png;*.pdf;*.jpg;*.tiff");
  // The seventh field becomes the JPEG quality because the format word is jpg.
  EXPECT_EQ(main().strJpegQuality, "75");
  EXPECT_EQ(app().state.strPublishTarget, out("photo.name.jpg"));
  ASSERT_TRUE(generatorFinished());
  // Size mode sends "size" with fields 4 and 5 (120,90) instead of the dpi pair.
  EXPECT_EQ(bytes(inProgram("generator-arguments.txt")), files() + "size,120,90," + movieSize() + "\n");

  answerAlert();
  ui().advance(25000);
  EXPECT_EQ(kind(out("photo.name.jpg")), "JPEG");

  // Removes the marker so the next wait sees the second run, not the first.
  platform::deleteFile(inProgram("generator-done"));
  request({"<logo/>", "x", "png", "120", "90", "size", "10"}, out("second.png"));
  // A png request leaves the earlier quality of 75 in place, although its seventh field is 10; the
  // whole joined request is still stored.
  EXPECT_EQ(main().strJpegQuality, "75");
  EXPECT_EQ(main().strPublishRequest, platform::joinFields({"<logo/>", "x", "png", "120", "90", "size", "10"}));
  ASSERT_TRUE(generatorFinished());
}

TEST_F(ImageGeneratorTest, PollRepeatsEveryThreeSecondsUntilThePictureAppears) {
  installGenerator(false);
  request({"<logo/>", "96", "bmp", ""}, out("late.bmp"));
  ASSERT_TRUE(generatorFinished());

  // The first poll comes at 25 s, then ten polls follow at 3 s each. None finds a picture, and the
  // timer stays on at the shorter interval.
  ui().advance(25000 + 3000 * 10);
  EXPECT_TRUE(poll().enabled());
  EXPECT_EQ(poll().interval(), 3000);
  EXPECT_TRUE(busyShown());

  makePicture(20, 10);
  // The picture is supplied by hand, so the next 3 s tick converts it to BMP and ends the publish.
  platform::copyFile(root() + "/made-20x10.png", inProgram("bin/test.png"));
  answerAlert();
  ui().advance(3000);
  EXPECT_EQ(kind(out("late.bmp")), "BMP");
  EXPECT_FALSE(busyShown());
}

TEST_F(ImageGeneratorTest, PollConvertsByTheFormatWord) {
  struct Case {
    std::string format;
    std::string kind;
  };
  const Case cases[] = {{"bmp", "BMP"}, {"png", "PNG"}, {"pdf", "PDF"}, {"jpg", "JPEG"}, {"tiff", "TIFF"}};
  // jpg needs a quality; the next test shows that an empty one fails.
  main().strJpegQuality = "90";
  const std::string picture = makePicture(30, 20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    platform::writeFileAtomically(inProgram("bin/test.png"), picture);
    main().strPublishFormat = c.format;
    app().state.strPublishTarget = out("poll." + c.format);
    showBusy();
    answerAlert();
    // Calling the tick directly skips timing; the format and target set just above decide the
    // conversion.
    main().Timer2_Timer();
    EXPECT_EQ(kind(out("poll." + c.format)), c.kind);
    EXPECT_FALSE(platform::fileExists(inProgram("bin/test.png")));
    EXPECT_FALSE(busyShown());
  }
  // Exactly one success box per format.
  EXPECT_EQ(boxMessages.size(), std::size(cases));

  // A format no conversion knows: the picture stays, the failure message, no busy window left.
  platform::writeFileAtomically(inProgram("bin/test.png"), picture);
  // gif has no conversion here. The failure text goes to ui().messageBoxes, so the boxMessages
  // count stays unchanged.
  main().strPublishFormat = "gif";
  showBusy();
  main().Timer2_Timer();
  EXPECT_TRUE(platform::fileExists(inProgram("bin/test.png")));
  EXPECT_FALSE(busyShown());
  EXPECT_EQ(boxMessages.size(), std::size(cases));
  EXPECT_EQ(ui().messageBoxes.at(0).text, "Failed to publish logo.");
  // The failure is logged once under the tick's name.
  EXPECT_EQ(logEntries("frmMain\\Timer2_Timer"), 1);
}

TEST_F(ImageGeneratorTest, PollThatMakesNoTargetEndsAsAFailure) {
  struct Case {
    std::string name;
    std::string format;
    std::string target;
    std::string quality;
  };
  const Case cases[] = {
      {"a format no conversion knows", "gif", out("unknown.gif"), "90"},
      {"a target in a missing folder", "png", root() + "/missing folder/x.png", "90"},
      {"a target that is a folder", "bmp", root(), "90"},
      {"no JPEG quality", "jpg", out("noquality.jpg"), ""},
      // An earlier file under the target's name is not this publish's picture.
      {"a stale target convert cannot replace", "jpg", out("stale.jpg"), "not a number"},
  };
  // An older file stands at the stale target. The quality "not a number" makes the conversion fail
  // there, and the test then checks that the old content is still there.
  platform::writeAnsiFile(out("stale.jpg"), "an earlier publish");
  const std::string picture = makePicture(30, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::writeFileAtomically(inProgram("bin/test.png"), picture);
    main().strPublishFormat = c.format;
    main().strJpegQuality = c.quality;
    app().state.strPublishTarget = c.target;
    // The timer is switched on before each tick, so the check shows that the tick itself turns it
    // off.
    poll().setEnabled(true);
    showBusy();
    // Cleared per case, so the count of one belongs to this case alone.
    ui().messageBoxes.clear();
    main().Timer2_Timer();
    EXPECT_FALSE(poll().enabled());
    EXPECT_FALSE(busyShown());
    ASSERT_EQ(ui().messageBoxes.size(), 1u);
    EXPECT_EQ(ui().messageBoxes[0].text, "Failed to publish logo.");
    EXPECT_TRUE(boxMessages.empty()) << "no published message";
    // Nothing new stands at the name; an earlier file there is back as it was.
    if (c.target == out("stale.jpg")) {
      EXPECT_EQ(platform::readAnsiFile(c.target), "an earlier publish");
    } else if (c.target != root()) {
      EXPECT_FALSE(platform::fileExists(c.target));
    }
  }
}

TEST_F(ImageGeneratorTest, PictureLeftByAnEarlierRequestIsNotTakenForTheNextLogo) {
  installGenerator(false);
  // A picture left from earlier is present before the request; the request removes it, so the poll
  // waits for a fresh one.
  platform::writeFileAtomically(inProgram("bin/test.png"), makePicture(30, 20));
  request({"<logo/>", "300", "png", ""}, out("next.png"));
  ASSERT_TRUE(generatorFinished());
  EXPECT_FALSE(platform::fileExists(inProgram("bin/test.png")));
  ui().advance(25000);
  EXPECT_FALSE(platform::fileExists(out("next.png")));
  EXPECT_TRUE(poll().enabled()) << "still waiting for the generator's own picture";
}

TEST_F(ImageGeneratorTest, FailedRequestsEndWhereTheyFail) {
  installGenerator();
  struct Case {
    std::string name;
    std::vector<std::string> fields;
    std::string chosen;  // "-": no dialog expected
    // Whether bin/test.xml is expected to exist after the request.
    bool workFiles;
  };
  const Case cases[] = {
      {"single field", {"<logo/>"}, "-", false},
      {"two fields", {"<logo/>", "300"}, out("two.png"), false},
      {"cancelled dialog", {"<logo/>", "300", "png", ""}, "", false},
      {"no dot in the chosen path", {"<logo/>", "300", "png", ""}, root() + "/nodot", false},
      {"a dot only in a folder name", {"<logo/>", "300", "png", ""}, root() + "/logos.old/nodot", false},
      {"five fields", {"<logo/>", "300", "png", "1", "2"}, out("five.png"), true},
      {"a quote in a number", {"<logo/>", "300\" -x \"", "png", ""}, out("quote.png"), true},
      // A logo XML cannot hold (a control character's reference) is not handed to the generator.
      {"a logo that is not XML", {"<logo>&#1;</logo>", "300", "png", ""}, out("control.png"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Old work files are removed, so the existence check reflects only this case.
    for (const char* file : {"bin/test.xml", "bin/test.txt"}) {
      if (platform::fileExists(inProgram(file))) platform::deleteFile(inProgram(file));
    }
    // Dialog and log counts are taken first, so each case is judged by the difference.
    const std::size_t dialogs = platform().fileDialogs().saved.size();
    const int logged = logEntries("frmMain\\skwFlash");
    if (c.chosen != "-") platform().fileDialogs().answer(c.chosen);

    fire("fnsendxmlurl", platform::joinFields(c.fields));

    // The single-field request ends before the save dialog; every other case opens it once.
    EXPECT_EQ(platform().fileDialogs().saved.size(), dialogs + (c.chosen == "-" ? 0 : 1));
    EXPECT_EQ(platform::fileExists(inProgram("bin/test.xml")), c.workFiles);
    EXPECT_FALSE(poll().enabled());
    EXPECT_FALSE(busyShown());
    // Every failing case writes exactly one entry under frmMain\skwFlash.
    EXPECT_EQ(logEntries("frmMain\\skwFlash"), logged + 1);
  }
  // The generator is installed, yet no case reached it, even those that wrote work files.
  EXPECT_FALSE(platform::fileExists(inProgram("generator-done"))) << "the generator never ran";
}

TEST_F(ImageGeneratorTest, MissingGeneratorLeavesNoBusyWindow) {
  // No generator is installed: the work files are written, then the failed start logs once and
  // leaves no busy window or poll.
  request({"<logo/>", "300", "png", ""}, out("x.png"));
  EXPECT_TRUE(platform::fileExists(inProgram("bin/test.xml")));
  EXPECT_FALSE(busyShown());
  EXPECT_FALSE(poll().enabled());
  EXPECT_EQ(logEntries("frmMain\\skwFlash"), 1);
}

TEST_F(ImageGeneratorTest, ArgumentWithBlanksStaysOneArgument) {
  installGenerator();
  // The fourth field holds blanks, and the expected line shows it stays inside the one
  // comma-joined argument.
  request({"<logo/>", "x", "png", "12 -write /tmp/evil", "9", "size", ""}, out("blank.png"));
  ASSERT_TRUE(generatorFinished());
  EXPECT_EQ(bytes(inProgram("generator-arguments.txt")),
            files() + "size,12 -write /tmp/evil,9," + movieSize() + "\n");
}

}  // namespace
