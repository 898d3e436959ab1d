/*
 * Drives the save-logo dialog's printer publish through to its end. While the busy window is up,
 * the editor prints its page to the virtual printer and reports either "convertdata" (width and
 * height joined by the field separator) or "vectoreps". The dialog then crops the print with
 * convert, resizes it by the size option, restores the default printer and gives the follow-up. A
 * scripted convert in bin records its arguments so the crop geometry and the number of runs can be
 * checked. Further tests cover the A3 size check, reports arriving before the job, with no publish
 * running or twice, files set aside on replace, files dropped at the print path, and the template,
 * mail and published follow-ups.
 */
#include <string>
#include <vector>

#include "publishing/publish_fixture.h"

class EndOfPublishTest : public PublishTest {
 protected:
  // Publishes root()/logo.<format> with `size`; while the busy window is up the editor prints its
  // page to the default printer (when `printed`) and reports "convertdata" with `widthHeight`.
  void publish(const std::string& format, const std::string& size, const std::string& widthHeight,
               bool printed = true) {
    // An earlier test's logo.png is removed so that it cannot pass for this publish's picture.
    if (platform::fileExists(root() + "/logo.png")) platform::deleteFile(root() + "/logo.png");
    platform().fileDialogs().answer(root() + "/logo.png");
    dialog().show();
    option(format).click();
    option(size).click();
    // The callback runs later, when frmWait is shown, so the arguments are captured by value.
    ui().whenShown("frmWait", [=, this](platform::Form&) {
      if (printed) printToDefaultPrinter();
      fire("convertdata", widthHeight);
    });
    // The click returns only after the publish has ended, so every check that follows reads its
    // outcome.
    dialog().imgSave_Click();
  }
  // The print lands in bin/KvEPS when bolAdminRights is set, and in root()/tmpEPS otherwise.
  std::string printedEps() {
    return app().state.bolAdminRights ? inProgram("bin/KvEPS/logo.eps") : root() + "/tmpEPS/logo.eps";
  }
  std::string sep() { return std::string(platform::kFieldSeparator); }

  // A convert stand-in: records its arguments, one per line, and writes a blank picture of `size`
  // into its last argument (nothing when `size` is empty).
  std::string record() { return root() + "/convert-args"; }
  // The first loop writes every argument to the record, one per line. The second loop leaves the
  // last argument in $last, which becomes the picture's path. With an empty size the script writes
  // no picture, so the publish finds no target.
  void fakeConvert(const std::string& size) {
    std::string body = "for a; do echo \"$a\"; done > " + platform::quotePath(record()) + "\n";
    if (!size.empty()) body += "for last; do :; done\nexec /usr/bin/convert -size " + size + " xc:white \"$last\"\n";
    writeScript(inProgram("bin/convert"), body);
  }
  std::vector<std::string> convertArgs() {
    std::vector<std::string> args;
    std::string text = platform::readAnsiFile(record());
    std::string_view rest = text;
    while (!rest.empty()) args.emplace_back(platform::nextLine(rest));
    return args;
  }
  bool busyUp() { return app().has<emblemora::frmWait>() && app().get<emblemora::frmWait>().visible(); }
};

// A full-size publish crops the print to the reported 600 by 400 and shows the alert over
// frmSaveLogo. It also restores Office Laser as the default printer and unloads the dialog.
TEST_F(EndOfPublishTest, PrintedPageIsCroppedToTheReportedSizeAndThePublishEnds) {
  answerAlert();
  publish("optExtension(0)", "optFullSize", "600" + sep() + "400");

  EXPECT_EQ(imageSize(root() + "/logo.png"), "600x400");
  EXPECT_EQ(dialog().strWidthHeight, "600" + sep() + "400");
  ASSERT_EQ(boxMessages.size(), 1u);
  EXPECT_EQ(boxMessages[0], caption("alertLogoPub"));
  EXPECT_EQ(ui().shownForms.back(), "frmAlert (modal) owned by frmSaveLogo");
  EXPECT_EQ(printers().defaultName(), "Office Laser");
  EXPECT_FALSE(busyUp());
  EXPECT_FALSE(dialog().loaded());
}

// A quarter takes 600x400 to 150x100. A thumbnail scales to width 100, giving 400 × 100 / 600 ≈
// 66.7, which rounds to 67.
TEST_F(EndOfPublishTest, QuarterAndThumbnailResizeTheCroppedPicture) {
  answerAlert();
  publish("optExtension(2)", "optQuarter", "600" + sep() + "400");
  EXPECT_EQ(imageSize(root() + "/logo.jpg"), "150x100");

  answerAlert();
  publish("optExtension(0)", "optThumbnail", "600" + sep() + "400");
  EXPECT_EQ(imageSize(root() + "/logo.png"), "100x67");
}

// The crop offset depends on the system's major version: +34+45 on 5 and +33+68 on 6. A width with
// trailing text still gives 600, and a height that is not a number gives 0. A report with no
// height, or an empty one, falls back to 507x397.
TEST_F(EndOfPublishTest, CropGeometryFollowsTheReportAndTheSystem) {
  struct Case {
    std::string reported;
    int major;  // 6: Vista (any 6.x), 5: XP
    std::string crop;
  };
  const Case cases[] = {
      {"600" + sep() + "400", 5, "600x400+34+45"},
      {"600" + sep() + "400", 6, "600x400+33+68"},
      {"600px" + sep() + "x" + sep() + "9", 5, "600x0+34+45"},
      {"600", 5, "507x397+34+45"},
      {"", 6, "507x397+34+45"},
  };
  // The fake is set once for all cases: it records each run's arguments and answers with a 20 by
  // 20 picture.
  fakeConvert("20x20");
  for (const Case& c : cases) {
    platform().system().version.major = c.major;
    answerAlert();
    publish("optExtension(0)", "optFullSize", c.reported);
    // The print's first page, and the picture, in the publish's own work folder, where convert runs.
    EXPECT_EQ(convertArgs(), (std::vector<std::string>{"-quality", "100", "-page", "A3", "-crop", c.crop,
                                                       "print.ps[0]", "+page", "+repage", "logo.png"}))
        << c.reported;
  }
}

// A print is read on the page it states, here portrait A3 set without any comments, and the crop
// forgets the page: every format holds the logo alone, from its origin, with no page around it.
TEST_F(EndOfPublishTest, EveryFormatHoldsTheLogoAloneFromAPrintWithoutPageComments) {
  // The print holds the blue logo at its origin on an A3 page. The repage must drop the page
  // offset, so every format comes out as 600x400+0+0.
  const std::pair<const char*, const char*> formats[] = {
      {"optExtension(0)", "png"}, {"optExtension(1)", "pdf"}, {"optExtension(2)", "jpg"},
      {"optExtension(3)", "gif"}, {"optExtension(4)", "tiff"}, {"optExtension(6)", "bmp"},
  };
  for (const auto& [format, extension] : formats) {
    SCOPED_TRACE(extension);
    answerAlert();
    platform().fileDialogs().answer(root() + "/logo.png");
    dialog().show();
    option(format).click();
    // Capturing by reference is sound here because imgSave_Click runs the callback before this
    // loop iteration ends.
    ui().whenShown("frmWait", [&](platform::Form&) {
      printers().print(logoPage(600, 400));
      fire("convertdata", "600" + sep() + "400");
    });
    dialog().imgSave_Click();
    const std::string published = platform::quotePath(root() + "/logo." + extension);
    EXPECT_EQ(shell("identify -format '%wx%h %g' " + published + " 2>&1"), "600x400 600x400+0+0");
    // Blue to its edges: no strip of the page beside or above the logo.
    EXPECT_EQ(shell("convert " + published + " -format '%[fx:minima.b>0.9 && maxima.r<0.1]' info: 2>&1"), "1");
  }
}

// "Yes" to replace sets the old file aside: it goes once the new picture is made, and comes back when
// the print never comes.
TEST_F(EndOfPublishTest, AFileTheUserAgreedToReplaceStaysUntilANewPictureIsMade) {
  struct Case {
    const char* option;
    const char* file;
    const char* report;
    bool printed;
  };
  const Case cases[] = {
      {"optExtension(0)", "logo.png", "convertdata", true},
      {"optExtension(0)", "logo.png", "convertdata", false},
      {"optExtension(5)", "logo.eps", "vectoreps", true},
      {"optExtension(5)", "logo.eps", "vectoreps", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.printed ? " printed" : " never printed"));
    const std::string target = root() + "/" + c.file;
    platform::writeAnsiFile(target, "the user's old file");
    platform().fileDialogs().answer(target);
    // Yes is answered to the overwrite question. The published alert is queued only when a print
    // will come, because a publish without one ends with the failure box.
    answerYN(true);
    if (c.printed) answerAlert();
    dialog().show();
    option(c.option).click();
    ui().whenShown("frmWait", [&](platform::Form&) {
      if (c.printed) printers().print(logoPage(600, 400));
      fire(c.report, "600" + sep() + "400");
    });
    dialog().imgSave_Click();
    if (c.printed) {
      EXPECT_NE(platform::readAnsiFile(target), "the user's old file");
    } else {
      EXPECT_EQ(platform::readAnsiFile(target), "the user's old file");
      EXPECT_EQ(ui().messageBoxes.back().text, "Failed to publish logo.");
    }
    // Whether the publish succeeds or fails, only the target is left in root; no copy set aside
    // may remain.
    EXPECT_EQ(platform::listFiles(root()), (std::vector<std::string>{c.file})) << "nothing set aside is left";
    platform::deleteFile(target);
  }
}

// The quarter box is the reported size divided by four, rounded half to even: 507/4 = 126.75 → 127
// and 397/4 = 99.25 → 99, while 506/4 = 126.5 → 126 and 398/4 = 99.5 → 100. The picture is fitted
// into that box keeping its ratio, so 1000x10 becomes 127x1 and 10x1000 becomes 1x99. With no
// reported size, neither option resizes at all.
TEST_F(EndOfPublishTest, QuarterRoundsHalvesToEvenAndAnUnreportedSizeIsNotResized) {
  struct Case {
    std::string reported, picture, size;
    std::string expected;
  };
  // A wide picture shows the quarter width, a tall one the quarter height.
  const Case cases[] = {
      {"507" + sep() + "397", "1000x10", "optQuarter", "127x1"},
      {"507" + sep() + "397", "10x1000", "optQuarter", "1x99"},
      {"506" + sep() + "398", "1000x10", "optQuarter", "126x1"},
      {"506" + sep() + "398", "10x1000", "optQuarter", "1x100"},
      {"", "1000x10", "optQuarter", "1000x10"},
      {"", "1000x10", "optThumbnail", "1000x10"},
  };
  for (const Case& c : cases) {
    fakeConvert(c.picture);
    answerAlert();
    publish("optExtension(0)", c.size, c.reported);
    EXPECT_EQ(imageSize(root() + "/logo.png"), c.expected) << c.reported << " " << c.picture;
  }
}

// Thirty nines overflow the number that the quarter is computed from. The publish fails with the
// capitalised "Failed to Publish Logo." yet still takes the busy window down and restores the
// printer.
TEST_F(EndOfPublishTest, AQuarterOfASizeTooLargeForANumberFailsThePublishAndStillEndsIt) {
  fakeConvert("1000x10");
  publish("optExtension(0)", "optQuarter", std::string(30, '9') + sep() + "397");
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "Failed to Publish Logo.");
  EXPECT_TRUE(boxMessages.empty()) << "no published message";
  EXPECT_FALSE(busyUp());
  EXPECT_EQ(printers().defaultName(), "Office Laser");
}

// The fake convert writes no picture, so the publish ends with a failure after the crop has run.
TEST_F(EndOfPublishTest, MissingTargetFailsAndStillEndsThePublish) {
  fakeConvert("");
  publish("optExtension(0)", "optFullSize", "600" + sep() + "400");
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "Failed to publish logo.");
  EXPECT_TRUE(boxMessages.empty()) << "no published message";
  EXPECT_FALSE(dialog().loaded());
  EXPECT_FALSE(busyUp());
  EXPECT_EQ(printers().defaultName(), "Office Laser");
}

// The logo starts at 33 points across and 68 down, so it fits the 842 by 1191 page only when 33 +
// width ≤ 842 and 68 + height ≤ 1191. That means at most 809 by 1123; 810 or 1124 falls off the
// page.
TEST_F(EndOfPublishTest, SizeNoPrintedPageCanHoldFailsThePublishWithoutConverting) {
  struct Case {
    std::string width, height;
    std::string failure;  // "": published
  };
  // A3, the largest page the virtual printer prints, is 842 by 1191 points either way round: a larger
  // size is refused at once. The page printed here states none, so it is read as portrait A3: a logo
  // at its printable origin (33 points in, 68 down) lies on it only to its last point.
  const std::string larger = "Failed to Publish Logo.";
  const std::string offThePage = "Failed to publish logo. The logo does not lie wholly on the printed page of 842 by "
                                 "1191 points: print it on a larger paper size.";
  const Case cases[] = {
      {"24723", "990740", larger}, {"843", "1191", larger},     {"842", "1192", larger},
      {"1191", "843", larger},     {"842", "1191", offThePage}, {"1191", "842", offThePage},
      {"810", "1123", offThePage}, {"809", "1124", offThePage}, {"809", "1123", ""},
      {"600", "400", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width + "x" + c.height);
    fakeConvert("20x20");
    // The record is deleted so that its existence afterwards shows whether convert ran for this
    // case.
    if (platform::fileExists(record())) platform::deleteFile(record());
    ui().messageBoxes.clear();
    boxMessages.clear();
    const bool fits = c.failure.empty();
    if (fits) answerAlert();
    publish("optExtension(0)", "optQuarter", c.width + sep() + c.height);
    EXPECT_EQ(platform::fileExists(record()), fits) << "convert runs only for a size the page holds";
    EXPECT_FALSE(busyUp());
    EXPECT_EQ(printers().defaultName(), "Office Laser");
    if (fits) {
      EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("alertLogoPub")}));
    } else {
      ASSERT_EQ(ui().messageBoxes.size(), 1u);
      EXPECT_EQ(ui().messageBoxes[0].text, c.failure);
      EXPECT_TRUE(boxMessages.empty());
      EXPECT_FALSE(platform::fileExists(root() + "/logo.png"));
    }
  }
}

// Reports that arrive with no publish running must leave the user's file alone, show no box or
// message, and not touch the default printer.
TEST_F(EndOfPublishTest, ReportsWithNoPublishRunningChangeNoFile) {
  const std::string mine = root() + "/logo.gif";
  auto strayReports = [&] {
    printPage(printedEps());
    const std::size_t changes = printers().defaultChanges.size();
    fire("convertdata", "600" + sep() + "400");
    fire("vectoreps");
    EXPECT_EQ(platform::readAnsiFile(mine), "my own picture");
    EXPECT_TRUE(ui().messageBoxes.empty());
    EXPECT_TRUE(boxMessages.empty());
    EXPECT_EQ(printers().defaultChanges.size(), changes) << "the printer is left as it is";
  };

  // The one-click GIF publish onto the user's file, answered No at the overwrite question.
  platform::writeAnsiFile(mine, "my own picture");
  platform().fileDialogs().answer(mine);
  answerYN(false);
  std::string key = "mnuPublishGIF100%";
  // Answering No stops the publish before the editor is asked to print, so any later reports
  // arrive with nothing running.
  main().mnuPublishLogoSub(key);
  ASSERT_EQ(sent(), Sent{}) << "the publish stopped before the editor printed";
  boxMessages.clear();  // the overwrite question
  strayReports();

  // A publish that ended: a late second report does not write its target again.
  answerAlert();
  publish("optExtension(0)", "optFullSize", "600" + sep() + "400");
  ASSERT_EQ(imageSize(root() + "/logo.png"), "600x400");
  // The file is overwritten with "kept" so that a second write by the late report would show.
  platform::writeAnsiFile(root() + "/logo.png", "kept");
  boxMessages.clear();
  strayReports();
  EXPECT_EQ(platform::readAnsiFile(root() + "/logo.png"), "kept");
}

// A printer report that ends a template save with no print behind it fails the save. It clears the
// flag, leaves no thumbnail, sends nothing to the editor and restores the printer.
TEST_F(EndOfPublishTest, TemplateSaveEndedByAPrinterReportFailsWithoutTellingTheEditor) {
  for (const std::string word : {"convertdata", "vectoreps"}) {
    SCOPED_TRACE(word);
    main().CallFromSaveAsTemplate = true;
    app().state.strPublishTarget = root() + "/cimg_T.jpg";
    app().get<emblemora::frmWait>().show(false, nullptr);
    ui().messageBoxes.clear();
    const std::size_t sentBefore = sent().size();
    fire(word, "600" + sep() + "400");
    EXPECT_FALSE(busyUp());
    EXPECT_FALSE(main().CallFromSaveAsTemplate);
    ASSERT_EQ(ui().messageBoxes.size(), 1u);
    EXPECT_EQ(ui().messageBoxes[0].text, "Failed to publish logo.");
    EXPECT_FALSE(platform::fileExists(root() + "/cimg_T.jpg"));
    EXPECT_EQ(sent().size(), sentBefore) << "no \"templatecreated\"";
    EXPECT_EQ(printers().defaultName(), "Office Laser");
  }
}

// The second report arrives at 50 ms and the print at 100 ms, so the first report is still waiting
// when the second comes. Only one end may follow: one message, one crop for convertdata, and none
// for vectoreps.
TEST_F(EndOfPublishTest, ASecondReportWhileTheFirstWaitsForThePrintEndsNothingAgain) {
  for (const std::string word : {"convertdata", "vectoreps"}) {
    SCOPED_TRACE(word);
    const std::string runs = root() + "/convert-runs";
    // The script appends "run" to a file on each call, which counts the crops, and writes a 20 by
    // 20 picture to its last argument.
    writeScript(inProgram("bin/convert"), "echo run >> " + platform::quotePath(runs) +
                                              "\nfor last; do :; done\nexec /usr/bin/convert -size 20x20 xc:white \"$last\"\n");
    const std::string target = root() + (word == "vectoreps" ? "/logo.eps" : "/logo.png");
    if (platform::fileExists(target)) platform::deleteFile(target);
    platform().fileDialogs().answer(target);
    dialog().show();
    option(word == "vectoreps" ? "optExtension(5)" : "optExtension(0)").click();
    answerAlert();
    boxMessages.clear();
    ui().whenShown("frmWait", [&, word](platform::Form&) {
      // The page comes only after a second report has arrived.
      ui().post([&, word] { fire(word, "600" + sep() + "400"); }, 50);
      ui().post([this] { printToDefaultPrinter(); }, 100);
      fire(word, "600" + sep() + "400");
    });
    dialog().imgSave_Click();

    EXPECT_TRUE(platform::fileExists(target));
    EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("alertLogoPub")})) << "one end, one message";
    const std::string ran = platform::fileExists(runs) ? platform::readAnsiFile(runs) : "";
    EXPECT_EQ(ran, word == "vectoreps" ? "" : "run\n") << "one crop";
    if (platform::fileExists(runs)) platform::deleteFile(runs);
  }
}

// The size that was checked is the size used: a report that comes while the print is awaited, of a
// size no page can hold, changes neither the picture nor the end.
TEST_F(EndOfPublishTest, TheSizeCheckedIsTheSizeUsed) {
  // The 200 by 100 report passes the size check, and the later oversized report must be ignored.
  // The quarter therefore gives 50x25 with no failure box.
  answerAlert();
  platform().fileDialogs().answer(root() + "/logo.gif");
  dialog().show();
  option("optExtension(3)").click();
  option("optQuarter").click();
  ui().whenShown("frmWait", [&](platform::Form&) {
    ui().post([&] { fire("convertdata", "24723" + sep() + "990740"); }, 50);
    ui().post([this] { printers().print(logoPage(200, 100)); }, 100);
    fire("convertdata", "200" + sep() + "100");
  });
  dialog().imgSave_Click();
  EXPECT_EQ(imageSize(root() + "/logo.gif"), "50x25");
  EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("alertLogoPub")}));
  EXPECT_TRUE(ui().messageBoxes.empty());
}

TEST_F(EndOfPublishTest, WithoutRightsConvertIsGivenTenSeconds) {
  // Without admin rights the fake writes no picture. The publish must keep waiting for it for at
  // least 10000 ticks before failing.
  app().state.bolAdminRights = false;
  fakeConvert("");
  std::int64_t started = 0, after = 0;
  platform().fileDialogs().answer(root() + "/logo.png");
  dialog().show();
  ui().whenShown("frmWait", [&](platform::Form&) {
    printToDefaultPrinter();
    // Advancing 20 ticks lets the job leave the queue before the report arrives, so the measured
    // time is convert's wait alone.
    ui().advance(20);  // the job is taken before the report
    started = ui().tickCount();
    fire("convertdata", "600" + sep() + "400");
    after = ui().tickCount();
  });
  dialog().imgSave_Click();
  EXPECT_GE(after - started, 10000);
  EXPECT_EQ(ui().messageBoxes.at(0).text, "Failed to publish logo.");
}

TEST_F(EndOfPublishTest, FollowUpIsTheTemplateMessageTheMailOrThePublishedMessage) {
  // A publish path that did not pass through the printer publish: no printer remembered.
  main().CallFromSaveAsTemplate = true;
  app().get<emblemora::frmWait>().show();
  answerAlert();
  dialog().RestorePrinter();
  EXPECT_EQ(boxMessages.at(0), "Template Saved Successfully.");
  EXPECT_FALSE(main().CallFromSaveAsTemplate);
  EXPECT_EQ(sent().back(), std::make_pair(std::string("templatecreated"), std::string("true")));
  EXPECT_FALSE(busyUp());
  EXPECT_TRUE(printers().defaultChanges.empty());

  // With the mail flag set, the mail follows and no message is shown, so the count stays at one.
  main().CallfromEmailButton = true;
  dialog().RestorePrinter();
  EXPECT_FALSE(main().CallfromEmailButton);
  EXPECT_EQ(boxMessages.size(), 1u) << "the mail follows instead of a message";

  // bolAlertOnMain moves the published alert's owner from frmSaveLogo to the main window.
  app().state.bolAlertOnMain = true;
  answerAlert();
  dialog().RestorePrinter();
  EXPECT_EQ(boxMessages.at(1), caption("alertLogoPub"));
  EXPECT_EQ(ui().shownForms.back(), "frmAlert (modal) owned by frmMain");
}

// A vector EPS print becomes the target unchanged: convert never runs, and the printer is
// restored.
TEST_F(EndOfPublishTest, VectorEpsEndsWithoutConversionAndRestoresThePrinter) {
  fakeConvert("20x20");
  answerAlert();
  platform().fileDialogs().answer(root() + "/logo.eps");
  dialog().show();
  option("optExtension(5)").click();
  ui().whenShown("frmWait", [&](platform::Form&) {
    printers().print("%!PS vector page");
    fire("vectoreps");
  });
  dialog().imgSave_Click();
  EXPECT_FALSE(platform::fileExists(record())) << "convert does not run";
  EXPECT_EQ(platform::readAnsiFile(root() + "/logo.eps"), "%!PS vector page") << "the print is the target";
  EXPECT_EQ(boxMessages.at(0), caption("alertLogoPub"));
  EXPECT_EQ(printers().defaultName(), "Office Laser");
  EXPECT_FALSE(dialog().loaded());
}

TEST_F(EndOfPublishTest, BringWindowFrontRestoresTheWindowOfItsFixedTitle) {
  // With no window carrying the title, nothing is brought forward and the foreground stays 0.
  dialog().BringWindowFront();
  EXPECT_EQ(platform().desktop().foreground, 0u);
  // The title must match exactly, trailing spaces included, for the window to be found, restored
  // from iconic and brought to the foreground.
  platform::WindowHandle window = platform().desktop().addWindow("Frame", "Kestrovane 5.0    ");
  platform().desktop().window(window).iconic = true;
  dialog().BringWindowFront();
  EXPECT_FALSE(platform().desktop().window(window).iconic);
  EXPECT_EQ(platform().desktop().foreground, window);
}

// The print system prints asynchronously: the report may come first, and the publish waits for the
// job; a job that never comes ends the publish as a failure.
TEST_F(EndOfPublishTest, AReportBeforeTheJobWaitsForItAndAJobThatNeverComesFails) {
  answerAlert();
  platform().fileDialogs().answer(root() + "/logo.png");
  dialog().show();
  option("optExtension(0)").click();
  ui().whenShown("frmWait", [&](platform::Form&) {
    // The job leaves the queue three seconds after the report, and the publish must wait for it
    // rather than fail.
    ui().post([&] { printToDefaultPrinter(); }, 3000);  // leaves the queue three seconds later
    fire("convertdata", "600" + sep() + "400");
  });
  dialog().imgSave_Click();
  EXPECT_EQ(imageSize(root() + "/logo.png"), "600x400");
  EXPECT_EQ(boxMessages.at(0), caption("alertLogoPub"));

  struct Case {
    const char* option;
    const char* report;
  };
  // With no job at all, both report kinds end as failures: convert never runs, the dialog unloads
  // and the printer is restored.
  for (const Case c : {Case{"optExtension(0)", "convertdata"}, Case{"optExtension(5)", "vectoreps"}}) {
    ui().messageBoxes.clear();
    boxMessages.clear();
    fakeConvert("20x20");
    platform().fileDialogs().answer(root() + "/never.png");
    dialog().show();
    option(c.option).click();
    ui().whenShown("frmWait", [&](platform::Form&) { fire(c.report, "600" + sep() + "400"); });
    dialog().imgSave_Click();
    ASSERT_EQ(ui().messageBoxes.size(), 1u) << c.report;
    EXPECT_EQ(ui().messageBoxes[0].text, "Failed to publish logo.") << c.report;
    EXPECT_TRUE(boxMessages.empty()) << "no published message";
    EXPECT_FALSE(platform::fileExists(record())) << "nothing converted without a print";
    EXPECT_FALSE(busyUp());
    EXPECT_FALSE(dialog().loaded());
    EXPECT_EQ(printers().defaultName(), "Office Laser");
  }
}

// Another user may drop a file at the print path while the publish waits (a folder others may write
// in): only the print taken from the virtual printer ends the wait, and it replaces the dropped file.
TEST_F(EndOfPublishTest, AFileDroppedAtThePrintPathWhileThePublishWaitsIsNotThePrint) {
  struct Case {
    const char* option;
    const char* report;
    std::string target, printPath;
    bool jobComes;
  };
  const std::string vector = root() + "/dropped.eps", picture = root() + "/dropped.png";
  const Case cases[] = {
      {"optExtension(0)", "convertdata", picture, inProgram("bin/KvEPS/dropped.eps"), true},
      {"optExtension(5)", "vectoreps", vector, inProgram("bin/KvEPS/dropped.eps"), true},
      {"optExtension(0)", "convertdata", picture, inProgram("bin/KvEPS/dropped.eps"), false},
      {"optExtension(5)", "vectoreps", vector, inProgram("bin/KvEPS/dropped.eps"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.report) + (c.jobComes ? ", the job comes" : ", no job comes"));
    ui().messageBoxes.clear();
    boxMessages.clear();
    // Only the cases with no job use the fake, which would turn any file it is given into a
    // picture; its record then shows whether the dropped file was converted.
    if (!c.jobComes) fakeConvert("20x20");  // would make a picture of whatever it is given
    // Target, print path and record are cleared so that each case starts from nothing.
    for (const std::string& file : {c.target, c.printPath, record()}) {
      if (platform::fileExists(file)) platform::deleteFile(file);
    }
    if (c.jobComes) answerAlert();
    platform().fileDialogs().answer(c.target);
    dialog().show();
    option(c.option).click();
    ui().whenShown("frmWait", [&](platform::Form&) {
      // The dropped file appears after the publish starts waiting, at the same path the print will
      // take.
      platform::writeAnsiFile(c.printPath, "another user's file");
      if (c.jobComes) ui().post([this] { printToDefaultPrinter(); }, 3000);
      fire(c.report, "600" + sep() + "400");
    });
    dialog().imgSave_Click();
    if (c.jobComes) {
      EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("alertLogoPub")}));
      EXPECT_TRUE(ui().messageBoxes.empty());
      if (c.target == vector) {
        EXPECT_EQ(platform::readAnsiFile(vector).substr(0, 4), "%!PS") << "the print replaced it";
      } else {
        EXPECT_EQ(imageSize(picture), "600x400") << "cropped from the print";
      }
    } else {
      ASSERT_EQ(ui().messageBoxes.size(), 1u);
      EXPECT_EQ(ui().messageBoxes[0].text, "Failed to publish logo.");
      EXPECT_TRUE(boxMessages.empty()) << "no published message";
      EXPECT_FALSE(platform::fileExists(record())) << "the dropped file is not converted";
    }
  }
}
