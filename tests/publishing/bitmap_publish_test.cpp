// The bitmap movie's publish: pictures in Base64, their work files, the conversions by command word
// and size, the end of the publish, and the movie's other commands.
#include <gtest/gtest.h>

#include <functional>

#include "publishing/conversion_fixture.h"
#include "publishing/running_program.h"

namespace {

// Fixture for the bitmap movie's picture commands, built on ConversionTest, so convert is present
// in bin and the current folder is the test root. Every test starts with a real 40 by 32 red PNG,
// built by convert in the constructor. Each test fires the movie's commands and reads the results
// back through the fixture's kind, size and bytes helpers.
class BitmapPublishTest : public ConversionTest {
 protected:
  BitmapPublishTest() { picture = makePicture(40, 32); }

  // A publish waits for the picture its format word asked for ("publishpng" and "dpipublishpng"
  // answer "png"), as the publish roads ask for it.
  void waitForPicture(const std::string& format) {
    // Records the format the publish waits for, then raises the busy window as a live publish
    // would. A picture fired in any other format is dropped, so publish() and the failure cases
    // must call this before firing.
    main().awaitPicture(format);
    showBusy();
  }
  // Fires a picture command for `target` and expects the publish to end with its message.
  void publish(const std::string& word, const std::string& format, const std::string& target, const std::string& data) {
    // The target is set before the wait, so the fired picture has a destination from the start.
    app().state.strPublishTarget = target;
    waitForPicture(format);
    // The published-message alert opens while fire() runs, so its answer has to be queued before
    // the command fires.
    answerAlert();
    bitmapMovie().fire(word, data);
    EXPECT_FALSE(busyShown()) << word;
    // Exactly one message per publish: a duplicate end would show two, and a failure would show a
    // message box instead.
    EXPECT_EQ(boxMessages.size(), 1u) << word;
    if (!boxMessages.empty()) {
      EXPECT_EQ(boxMessages.back(), caption("alertLogoPub")) << word;
    }
    // Clearing the messages lets the next call of publish() in the same test count from zero
    // again.
    boxMessages.clear();
  }
  // Each name gets an "out " prefix, which puts a space in every target path; out("a.jpg") is
  // root() + "/out a.jpg".
  std::string out(const std::string& name) { return root() + "/out " + name; }

  std::string picture;
};

// Each command word decodes the Base64 into a work file in bin, sample.png or sample.jpg, and
// converts that file into the target. The one exception is publishtransparentpng, whose decoded
// bytes are written straight to the target. Mixed-case words such as "DpiPublishPng" and
// "PUBLISHPNG" must still be matched.
TEST_F(BitmapPublishTest, EachPictureCommandWritesItsTargetThroughItsWorkFile) {
  struct Case {
    std::string word;
    std::string format;  // the word the publish asked for
    std::string target;
    std::string kind;
    std::string workFile;  // "" when the decoded picture is the target itself
  };
  const Case cases[] = {
      {"dpipublishjpg", "jpg", "a.jpg", "JPEG", "sample.png"},
      {"dpipublishpdf", "pdf", "b.pdf", "PDF", "sample.png"},
      {"DpiPublishPng", "png", "c.png", "PNG", "sample.png"},
      {"dpipublishbmp", "bmp", "d.bmp", "BMP", "sample.png"},
      {"dpipublishtiff", "tiff", "e.tiff", "TIFF", "sample.png"},
      {"PUBLISHPNG", "png", "f.png", "PNG", "sample.png"},
      {"publishjpg", "jpg", "g.jpg", "JPEG", "sample.jpg"},
      {"publishtiff", "tiff", "h.tiff", "TIFF", "sample.png"},
      {"publishbmp", "bmp", "i.bmp", "BMP", "sample.png"},
      {"publishpdf", "pdf", "j.pdf", "PDF", "sample.png"},
      {"publisheps", "eps", "k.eps", "EPS", "sample.png"},
      {"publishtransparentpng", "transparentpng", "l.png", "PNG", ""},
      {"publishtransparentgif", "transparentgif", "m.gif", "GIF", "sample.png"},
      {"publishgif", "gif", "n.gif", "GIF", "sample.png"},
  };
  // dpipublishjpg needs a JPEG quality to publish; the "no JPEG quality" failure case shows that
  // an empty value fails.
  main().strJpegQuality = "80";
  const std::string base64 = platform::base64Encode(picture);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // Both work files are deleted before each case, so the check below reads this case's work file
    // and not one left by an earlier word.
    for (const char* work : {"bin/sample.png", "bin/sample.jpg"}) {
      if (platform::fileExists(inProgram(work))) platform::deleteFile(inProgram(work));
    }
    publish(c.word, c.format, out(c.target), base64);
    EXPECT_EQ(kind(out(c.target)), c.kind);
    if (c.workFile.empty()) {
      // The target must hold the decoded bytes unchanged, and no sample.png may be created along
      // the way.
      EXPECT_EQ(bytes(out(c.target)), picture);
      EXPECT_FALSE(platform::fileExists(inProgram("bin/sample.png")));
    } else {
      // The work file must hold exactly the decoded bytes; what the target holds is already
      // checked by its kind.
      EXPECT_EQ(bytes(inProgram("bin/" + c.workFile)), picture);
    }
  }
  // The DPI TIFF keeps the picture's own 40 by 32 size.
  EXPECT_EQ(size(out("e.tiff")), "40x32");
  EXPECT_EQ(errorLog(), "");
}

// The fixture makes the test root the current folder. A TIFF intermediate named without a folder
// would therefore land there and overwrite the user's temp.bmp; the intermediate must be written
// to bin instead.
TEST_F(BitmapPublishTest, TiffIntermediateLeavesTheCurrentFolderAlone) {
  const std::string mine = platform::currentDirectory() + "/temp.bmp";
  platform::writeAnsiFile(mine, "my picture");
  publish("publishtiff", "tiff", out("t.tiff"), platform::base64Encode(picture));
  EXPECT_EQ(kind(out("t.tiff")), "TIFF");
  EXPECT_EQ(platform::readAnsiFile(mine), "my picture");
  EXPECT_EQ(kind(inProgram("bin/temp.bmp")), "BMP");
}

// The size options are applied after conversion. A quarter takes 40x32 to 10x8. A thumbnail scales
// 40x32 to width 100 by the factor 2.5, and 32 × 2.5 gives height 80.
TEST_F(BitmapPublishTest, SizeOptionsAndTheTemplateThumbnail) {
  struct Case {
    std::string word;
    std::string format;
    std::string target;
    std::string sizeOption;
    std::string expected;
  };
  const Case cases[] = {
      {"publishpng", "png", "full.png", "optFullSize", "40x32"},
      {"publishpng", "png", "quarter.png", "optQuarter", "10x8"},
      {"publishpng", "png", "thumb.png", "optThumbnail", "100x80"},
      // The second conversion runs on the target itself, or on the work file again for GIF.
      {"publishtiff", "tiff", "quarter.tiff", "optQuarter", "10x8"},
      {"publishbmp", "bmp", "thumb.bmp", "optThumbnail", "100x80"},
      {"publishgif", "gif", "quarter.gif", "optQuarter", "10x8"},
      // The DPI commands and PDF keep the picture's size.
      {"dpipublishbmp", "bmp", "dpi.bmp", "optQuarter", "40x32"},
  };
  const std::string base64 = platform::base64Encode(picture);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    // The option is set on the loaded save-logo dialog, and the publish reads it from there.
    selectSize(c.sizeOption);
    publish(c.word, c.format, out(c.target), base64);
    EXPECT_EQ(size(out(c.target)), c.expected);
  }
}

// A template save ignores the quarter option. The thumbnail comes out at 200x129, which does not
// keep the picture's 40 by 32 ratio, and the editor is sent "templatecreated" instead of the
// published caption being shown.
TEST_F(BitmapPublishTest, TemplateThumbnailHasItsOwnSizeAndFollowUp) {
  selectSize("optQuarter");
  main().CallFromSaveAsTemplate = true;
  app().state.strPublishTarget = out("cimg_T.jpg");
  waitForPicture("jpg");
  answerAlert();
  // The calls are cleared so that sent() holds only the follow-up of this publish.
  editor().calls.clear();

  bitmapMovie().fire("publishjpg", platform::base64Encode(picture));

  EXPECT_EQ(kind(out("cimg_T.jpg")), "JPEG");
  EXPECT_EQ(size(out("cimg_T.jpg")), "200x129");
  EXPECT_EQ(boxMessages, (std::vector<std::string>{"Template Saved Successfully."}));
  EXPECT_EQ(sent(), (Sent{{"templatecreated", "true"}}));
  // The flag is cleared at the end, so the next publish is not taken for a template save.
  EXPECT_FALSE(main().CallFromSaveAsTemplate);
  EXPECT_FALSE(busyShown());
}

// Each case must end with a single "Failed to publish logo." box, no published message, the busy
// window down, and no new file at the target.
TEST_F(BitmapPublishTest, PublishThatMakesNoTargetEndsAsAFailure) {
  struct Case {
    std::string name;
    std::string word;
    std::string format;
    std::string target;
    std::string data;  // "" stands for the test picture in Base64
    std::string quality;
  };
  const Case cases[] = {
      {"the decoded picture cannot be written", "publishtransparentpng", "transparentpng",
       root() + "/missing folder/t.png", "", "80"},
      {"text that is not Base64", "publishpng", "png", out("bad.png"), "not base64 !", "80"},
      {"no JPEG quality", "dpipublishjpg", "jpg", out("noquality.jpg"), "", ""},
      {"a target convert refuses", "publishpdf", "pdf", root() + "/missing folder/r.pdf", "", "80"},
      {"a target that is a folder", "publishgif", "gif", root(), "", "80"},
      // An earlier picture under the target's name is not this publish's picture.
      {"a stale target and no picture", "publishbmp", "bmp", out("stale.bmp"), "%%%", "80"},
  };
  // The stale file stays in place for every case; only the "%%%" case targets it.
  platform::writeAnsiFile(out("stale.bmp"), "an earlier publish");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main().strJpegQuality = c.quality;
    app().state.strPublishTarget = c.target;
    waitForPicture(c.format);
    // waitForPicture queues no alert answer, so only the failure box is expected; the list is
    // emptied so each case counts from zero.
    ui().messageBoxes.clear();
    bitmapMovie().fire(c.word, c.data.empty() ? platform::base64Encode(picture) : c.data);
    EXPECT_FALSE(busyShown());
    ASSERT_EQ(ui().messageBoxes.size(), 1u);
    EXPECT_EQ(ui().messageBoxes[0].text, "Failed to publish logo.");
    EXPECT_TRUE(boxMessages.empty()) << "no published message";
    // Nothing new stands at the name; an earlier file there is back as it was.
    if (c.target == out("stale.bmp")) {
      EXPECT_EQ(platform::readAnsiFile(c.target), "an earlier publish");
    } else if (c.target != root()) {
      EXPECT_FALSE(platform::fileExists(c.target));
    }
  }
  // Only the bad Base64 and "%%%" cases leave a log entry under the FSCommand handler; the other
  // failures are reported by their box alone.
  EXPECT_EQ(logEntries("frmMain\\ShockwaveFlash1_FSCommand"), 2) << "the bad Base64 and the stale picture";
}

// Before replacing, the earlier file may be set aside under a ".previous" name; once the new
// picture exists, no such name may remain in root.
TEST_F(BitmapPublishTest, APictureMadeOverAnEarlierFileReplacesItWholly) {
  platform::writeAnsiFile(out("again.png"), "an earlier publish");
  publish("publishpng", "png", out("again.png"), platform::base64Encode(picture));
  EXPECT_EQ(kind(out("again.png")), "PNG");
  for (const std::string& name : platform::listFiles(root())) {
    EXPECT_EQ(name.find(".previous"), std::string::npos) << "the earlier file is gone once replaced: " << name;
  }
}

// A template thumbnail whose picture fails to decode keeps the earlier thumbnail. It shows the
// failure box, sends no "templatecreated", and still clears CallFromSaveAsTemplate.
TEST_F(BitmapPublishTest, FailedTemplateThumbnailTellsTheEditorNothing) {
  main().CallFromSaveAsTemplate = true;
  app().state.strPublishTarget = out("cimg_T.jpg");
  platform::writeAnsiFile(out("cimg_T.jpg"), "the thumbnail of an earlier save");
  waitForPicture("jpg");
  editor().calls.clear();

  bitmapMovie().fire("publishjpg", "not base64 !");

  EXPECT_EQ(platform::readAnsiFile(out("cimg_T.jpg")), "the thumbnail of an earlier save") << "kept, not lost";
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "Failed to publish logo.");
  EXPECT_TRUE(boxMessages.empty()) << "no \"Template Saved Successfully.\"";
  EXPECT_TRUE(sent().empty()) << "no \"templatecreated\"";
  EXPECT_FALSE(main().CallFromSaveAsTemplate);
  EXPECT_FALSE(busyShown());

  // The next publish is an ordinary one again.
  answerAlert();
  // publish() expects the published caption, not the template message, so this call also confirms
  // that the template flag was cleared by the failure.
  publish("publishpng", "png", out("next.png"), platform::base64Encode(picture));
}

TEST_F(BitmapPublishTest, WithoutTheWorkFolderNothingIsPublished) {
  platform::deleteFolder(inProgram("bin"));
  app().state.strPublishTarget = out("nowork.gif");
  waitForPicture("gif");
  bitmapMovie().fire("publishgif", platform::base64Encode(picture));
  EXPECT_EQ(kind(out("nowork.gif")), "<none>");
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "Failed to publish logo.");
  EXPECT_FALSE(busyShown());
}

// A picture is taken only in the format the waiting publish asked for: the movie's late second
// answer to a PNG publish, arriving while a JPG publish waits, is dropped with a log entry and never
// becomes the JPG's file; a second answer to a request whose publish has ended is dropped too.
TEST_F(BitmapPublishTest, ALateAnswerToAnEarlierRequestIsDroppedNotPublished) {
  // The one-click menu publish needs the print folder in bin, two printers (one of which keeps its
  // jobs), a default printer and admin rights before it will ask the movie for a picture.
  platform::createFolders(inProgram("bin/KvEPS"));
  platform().printers().addPrinter("Office Laser");
  platform().printers().addPrinter("Emblemora").keepsJobs = true;
  platform().printers().setDefault("Office Laser");
  app().state.bolAdminRights = true;
  const std::string png = platform::base64Encode(picture);
  const std::string other = platform::base64Encode(makePicture(8, 8, "blue"));
  // A one-click publish; `whileWaiting` plays the bitmap movie while its busy window is up.
  auto publishItem = [&](std::string key, const std::string& target, const std::function<void()>& whileWaiting) {
    platform().fileDialogs().answer(target);
    answerAlert();
    ui().whenShown("frmWait", [&](platform::Form&) { whileWaiting(); });
    main().mnuPublishLogoSub(key);
  };

  publishItem("mnuPublishPNG100%", out("a.png"), [&] { bitmapMovie().fire("publishpng", png); });
  EXPECT_EQ(kind(out("a.png")), "PNG");
  EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("alertLogoPub")}));

  editor().calls.clear();
  boxMessages.clear();
  // While the JPG is awaited, an 8 by 8 PNG arrives and must leave both the target and the busy
  // window untouched. The mixed-case "PublishJpg" that follows is then accepted.
  publishItem("mnuPublishJPG100%", out("b.jpg"), [&] {
    ASSERT_EQ(sent(), (Sent{{"jpg", "True"}})) << "the JPG is asked for";
    bitmapMovie().fire("publishpng", other);
    EXPECT_EQ(kind(out("b.jpg")), "<none>") << "the PNG's late answer is not the JPG";
    EXPECT_TRUE(busyShown()) << "the JPG publish still waits";
    EXPECT_TRUE(boxMessages.empty());
    bitmapMovie().fire("PublishJpg", png);
  });
  EXPECT_EQ(kind(out("b.jpg")), "JPEG");
  EXPECT_EQ(size(out("b.jpg")), "40x32");
  EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("alertLogoPub")}));
  EXPECT_FALSE(busyShown());

  // The 8 by 8 picture fired after the end must not replace the 40 by 32 JPEG.
  bitmapMovie().fire("publishjpg", other);
  EXPECT_EQ(size(out("b.jpg")), "40x32") << "a second answer after the publish ended";
  // One entry for the PNG dropped during the wait and one for the JPG dropped after the end.
  EXPECT_EQ(logEntries("frmMain\\ShockwaveFlash1_FSCommand"), 2);
  EXPECT_NE(errorLog().find("\"publishpng\" is dropped: a \"jpg\" picture is awaited"), std::string::npos) << errorLog();
}

// mnuSendAsEmail asks the editor for a JPG and keeps strPublishTarget as the attachment path. The
// fired picture is written there, attached to a displayed mail, and CallfromEmailButton is cleared
// with no published message.
TEST_F(BitmapPublishTest, PictureForAWaitingMailIsMailed) {
  platform().mail().processName = test::uniqueProgramName("MAIL");
  test::RunningProgram mailProgram(root(), platform().mail().processName);
  main().mnuSendAsEmail();
  ASSERT_EQ(sent(), (Sent{{"jpg", "True"}}));
  const std::string attachment = app().state.strPublishTarget;

  bitmapMovie().fire("publishjpg", platform::base64Encode(picture));

  EXPECT_EQ(kind(attachment), "JPEG");
  ASSERT_EQ(platform().mail().outbox.size(), 1u);
  EXPECT_EQ(platform().mail().outbox[0]->attachments, (std::vector<std::string>{attachment}));
  EXPECT_TRUE(platform().mail().outbox[0]->displayed);
  EXPECT_FALSE(main().CallfromEmailButton);
  EXPECT_FALSE(busyShown());
  EXPECT_TRUE(boxMessages.empty());
}

TEST_F(BitmapPublishTest, FailedExportNeverMailsThePreviousPicture) {
  platform().mail().processName = test::uniqueProgramName("MAIL");
  test::RunningProgram mailProgram(root(), platform().mail().processName);
  main().mnuSendAsEmail();
  bitmapMovie().fire("publishjpg", platform::base64Encode(picture));
  ASSERT_EQ(platform().mail().outbox.size(), 1u);
  const std::string attachment = app().state.strPublishTarget;

  // Any editor request marks the mailed picture as outdated. The next mail must export again, and
  // it deletes the old attachment first so that a failed export cannot send it.
  fire("isloaded");  // an editor request: the next mail needs a fresh picture
  main().mnuSendAsEmail();
  EXPECT_FALSE(platform::fileExists(attachment)) << "the previous picture is gone before the export";
  bitmapMovie().fire("publishjpg", "not base64 !");

  EXPECT_EQ(platform().mail().outbox.size(), 1u) << "no second mail";
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "Failed to publish logo.");
  EXPECT_FALSE(main().CallfromEmailButton);
  EXPECT_FALSE(busyShown());
}

// Words that are not pictures are looked up in a table of movie commands. OnLoadComplete and
// takescreenshot call movie functions, and the two alert words show boxes.
TEST_F(BitmapPublishTest, MovieCommandsThatAreNotPictures) {
  main().strPublishRequest = "<logo a='1'>&amp;</logo>";
  // The calls the movie made while loading are cleared, so the indexes below count from the fired
  // commands.
  bitmapMovie().calls.clear();  // the movie's load
  bitmapMovie().fire("OnLoadComplete", "ignored");
  bitmapMovie().fire("takescreenshot", "<shot & more>");
  ASSERT_EQ(bitmapMovie().calls.size(), 2u);
  EXPECT_EQ(bitmapMovie().calls[0].operation, "CallFunction");
  // The value is placed in the string element exactly as it stands; neither the "&amp;" here nor
  // the "&" and angle brackets below are escaped.
  EXPECT_EQ(bitmapMovie().calls[0].first,
            "<invoke name='fnSetXMLURL'><arguments><string><logo a='1'>&amp;</logo></string></arguments></invoke>");
  EXPECT_EQ(bitmapMovie().calls[1].first,
            "<invoke name='fnTakeScreenShot'><arguments><string><shot & more></string></arguments></invoke>");

  answerAlert();
  // "show alerto", with its blank, opens frmAlert owned by the main window.
  bitmapMovie().fire("show alerto", "From the movie");
  EXPECT_EQ(boxMessages, (std::vector<std::string>{"From the movie"}));
  EXPECT_EQ(app().get<emblemora::frmAlert>().owner(), &main());

  bitmapMovie().fire("msgboxalert", "Plain box");
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "Plain box");
  EXPECT_EQ(ui().messageBoxes[0].style, platform::vbOKOnly);

  // Words outside the table, the blank-less alert among them, do nothing.
  for (const char* word : {"exitcournse", "showalerto", "publish", ""}) bitmapMovie().fire(word, "x");
  // None of the unknown words may add a movie call, a box or an alert.
  EXPECT_EQ(bitmapMovie().calls.size(), 2u);
  EXPECT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(boxMessages.size(), 1u);
  EXPECT_EQ(errorLog(), "");
}

TEST_F(BitmapPublishTest, Base64AndTheBinaryWriter) {
  // The length 13 is given because the data holds a NUL byte, which a C string would cut short.
  const std::string binary("\x00\x01\xFF\xFEpicture\r\n", 13);
  EXPECT_EQ(main().DecodeBase64(main().EncodeBase64(binary)), binary);
  // Three bytes become four Base64 characters with no padding: "Man" gives "TWFu".
  EXPECT_EQ(main().EncodeBase64("Man"), "TWFu");

  std::string path = root() + "/written.bin";
  // The old content is longer than the new, so equal bytes afterwards prove the whole file was
  // replaced and no tail of the old content remains.
  platform::writeFileAtomically(path, "a much longer old content");
  bool append = false;
  EXPECT_TRUE(main().FileWriteBinary(binary, path, append));
  EXPECT_EQ(bytes(path), binary);

  std::string nowhere = root() + "/no folder/x.bin", empty;
  // A missing folder and an empty path both yield false and log nothing.
  EXPECT_FALSE(main().FileWriteBinary(binary, nowhere, append));
  EXPECT_FALSE(main().FileWriteBinary(binary, empty, append));
  EXPECT_EQ(errorLog(), "") << "the writer reports by its answer only";
}

}  // namespace
