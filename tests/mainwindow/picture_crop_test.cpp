// The editor's crop request: fields, stored names, the convert command line and its failures.
#include <algorithm>
#include <cstdio>

#include "picture_fixture.h"
#include "support/comma_locale.h"

namespace {

class PictureCropTest : public PictureTest {
 protected:
  // Clearing the editor's calls first makes the returned commands only the reply to this request.
  Sent crop(const std::string& fields) {
    editor().calls.clear();
    fire("cropimage", fields);
    return sent();
  }
  static std::string request(const std::vector<std::string>& fields) { return platform::joinFields(fields); }
};

TEST_F(PictureCropTest, NamedCropScalesThenCropsIntoANewTimedPicture) {
  makePicture(picture("a.png"), 100, 80);
  // Set to something else so the test shows the crop resets it.
  main().strBasePath = "elsewhere";
  setNow(2026, 12, 13, 9, 3, 4);

  // Fields are left, top, height, width, name and scale percent. Here the crop is 30 high and 40
  // wide at (10,5) after halving, so the geometry is 40x30+10+5. The name is trimmed and stored
  // behind the hour, minute and second, so 9:03:04 gives "934a.png".
  EXPECT_EQ(crop(request({"10", "5", "30", "40", " a.png ", "50"})), Sent({{"cropedimage", "934a.png"}}));

  EXPECT_EQ(pngSize(picture("934a.png")), std::make_pair(40, 30));
  ASSERT_EQ(convertRuns().size(), 1u);
  EXPECT_EQ(convertRuns()[0], (std::vector<std::string>{"-quality", "100", "-scale", "50%", "-crop", "40x30+10+5", "+repage",
                                                        picture("a.png"), picture("934a.png")}));
  EXPECT_EQ(main().strImageName, "934a.png");
  EXPECT_EQ(main().strBasePath, root() + "/") << "the picture folder suffix is dropped again";
  EXPECT_EQ(main().strImageFolder, root() + "/LogoImages/");
}

TEST_F(PictureCropTest, CropWithoutANameWorksOnTheLastPictureAndPrefixesCI) {
  makePicture(picture("pic.png"), 60, 60);
  // With an empty name field the crop works on strImageName and stores "CI" plus that name. The
  // stored name becomes the new strImageName, so the second crop prefixes again.
  main().strImageName = "pic.png";
  const std::string fields = request({"0", "0", "20", "30", "", "100"});

  EXPECT_EQ(crop(fields), Sent({{"cropedimage", "CIpic.png"}}));
  EXPECT_EQ(crop(fields), Sent({{"cropedimage", "CICIpic.png"}}));

  EXPECT_EQ(pngSize(picture("CICIpic.png")), std::make_pair(30, 20));
  ASSERT_EQ(convertRuns().size(), 2u);
  EXPECT_EQ(convertRuns()[1], (std::vector<std::string>{"-quality", "100", "-scale", "100%", "-crop", "30x20+0+0", "+repage",
                                                        picture("CIpic.png"), picture("CICIpic.png")}));
}

TEST_F(PictureCropTest, FieldsAreReadAsNumbersAndShortRequestsTakeTheDefaults) {
  makePicture(picture("big.png"), 600, 450);
  main().strImageName = "big.png";

  crop(request({"12.5", "7px", "x", "40", "", "100"}));
  ASSERT_EQ(convertRuns().size(), 1u);
  // Index 5 is the crop geometry: "x" becomes a height of 0 and "7px" reads as 7, giving
  // 40x0+12.5+7.
  EXPECT_EQ(convertRuns()[0][5], "40x0+12.5+7") << "decimals kept, a text without a number is 0";

  // Fewer than six fields: 507 by 397 at left 34, top 6, at the picture's own size.
  main().strImageName = "big.png";
  // With only five fields even the given name is ignored, so the reply still takes the CI prefix.
  EXPECT_EQ(crop(request({"1", "2", "3", "4", "big.png"})), Sent({{"cropedimage", "CIbig.png"}}));
  ASSERT_EQ(convertRuns().size(), 2u);
  EXPECT_EQ(convertRuns()[1], (std::vector<std::string>{"-quality", "100", "-scale", "100%", "-crop", "507x397+34+6", "+repage",
                                                        picture("big.png"), picture("CIbig.png")}));
  EXPECT_EQ(pngSize(picture("CIbig.png")), std::make_pair(507, 397));
}

// A crop keeps no page offset, so cropping the cropped picture cuts the region asked for: here the
// blue square that the first crop left at its top left corner.
TEST_F(PictureCropTest, CroppingACroppedPictureCutsTheRegionAskedFor) {
  const std::string source = picture("pic.png");
  // A 60 by 60 red picture with a 10 by 10 blue square from (20,10) to (29,19).
  auto convert = platform::startProcess("/usr/bin/convert -size 60x60 xc:red -fill blue -draw \"rectangle 20,10 29,19\" " +
                                        platform::quotePath(source));
  ASSERT_TRUE(convert.has_value());
  ASSERT_EQ(convert->wait(), 0);
  main().strImageName = "pic.png";

  // The first crop starts at (15,5), which puts the square at (5,5) in the result; the second crop
  // cuts exactly there.
  EXPECT_EQ(crop(request({"15", "5", "30", "40", "", "100"})), Sent({{"cropedimage", "CIpic.png"}}));
  EXPECT_EQ(crop(request({"5", "5", "10", "10", "", "100"})), Sent({{"cropedimage", "CICIpic.png"}}));

  EXPECT_EQ(pngSize(picture("CICIpic.png")), std::make_pair(10, 10));
  auto identify = [](const std::string& format, const std::string& path) {
    std::string output;
    FILE* pipe = ::popen(("/usr/bin/identify -format '" + format + "' " + platform::quotePath(path)).c_str(), "r");
    for (int c; pipe && (c = std::fgetc(pipe)) != EOF;) output += static_cast<char>(c);
    if (pipe) ::pclose(pipe);
    return output;
  };
  // %g is the page geometry; +0+0 shows that no offset survived either crop.
  EXPECT_EQ(identify("%g", picture("CICIpic.png")), "10x10+0+0");
  EXPECT_EQ(identify("%[fx:mean.r] %[fx:mean.b]", picture("CICIpic.png")), "0 1") << "the whole square is blue";
}

TEST_F(PictureCropTest, NamedCropDoesNotReplaceAnEarlierCropOfTheSameSecond) {
  makePicture(picture("a.png"), 100, 80);
  makePicture(picture("934a.png"), 5, 5);
  setNow(2026, 12, 13, 9, 3, 4);
  // 934a.png already holds an earlier picture, so the stored name gets _2 after the time and the
  // old file stays 5 by 5.
  EXPECT_EQ(crop(request({"0", "0", "10", "10", "a.png", "100"})), Sent({{"cropedimage", "934_2a.png"}}));
  EXPECT_EQ(pngSize(picture("934a.png")), std::make_pair(5, 5));
}

TEST_F(PictureCropTest, EmptyRequestAnswersTheCurrentNameWithoutConverting) {
  main().strImageName = "pic.png";
  // An empty field string converts nothing and answers with strImageName as it is.
  EXPECT_EQ(crop(""), Sent({{"cropedimage", "pic.png"}}));
  EXPECT_TRUE(convertRuns().empty());
}

TEST_F(PictureCropTest, FailedOrRefusedCropIsLoggedAndGetsNoReply) {
  main().strImageName = "pic.png";
  // convert runs and fails on the missing file; the failure is logged once under SaveCropedImage
  // and no reply is sent.
  EXPECT_TRUE(crop(request({"0", "0", "10", "10", "missing.png", "100"})).empty());
  EXPECT_EQ(convertRuns().size(), 1u);
  EXPECT_EQ(logEntries("frmMain\\SaveCropedImage"), 1);
  EXPECT_EQ(main().strImageName, "pic.png") << "a failed crop leaves the last picture as it was";

  // The double quote is refused before convert starts, and it is logged under the same tag rather
  // than under the editor's event.
  EXPECT_TRUE(crop(request({"0", "0", "10", "10", "a\" -write x.png", "100"})).empty());
  EXPECT_EQ(convertRuns().size(), 1u) << "a name holding a double quote never reaches a command line";
  EXPECT_EQ(logEntries("frmMain\\SaveCropedImage"), 2);
  EXPECT_EQ(logEntries("frmMain\\skwFlash"), 0);
}

}  // namespace

namespace {

// Names are names: what ImageMagick would read as a frame number, a property, a frame selection, a
// format or an option reaches it as the literal file, and the editor is told the stored name.
TEST_F(PictureCropTest, PictureNamesReachConvertAsTheLiteralFiles) {
  const std::vector<std::string> names = {"logo%20design.png", "a%d.png",     "b%%c.png",  "frame%x.png",
                                          "pic[0].png",        "png:x.png",   "-lead.png", "two words.png",
                                          "it's.png",          "sel[1x1+0+0].png"};
  // One fixed time serves every name, because each pass deletes every file at its end, so the same
  // time prefix never meets an earlier picture.
  setNow(2026, 12, 13, 9, 3, 4);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    makePicture(picture(name), 40, 20);
    // Listing before the crop lets the test prove that the stored crop is the only new file.
    const std::vector<std::string> before = platform::listFiles(pictures());

    const Sent reply = crop(request({"0", "0", "10", "20", name, "100"}));
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].first, "cropedimage");
    const std::string stored = reply[0].second;  // the time's digits, then the name
    // Every name starts with a non-digit, so skipping the stored name's leading digits recovers it
    // exactly.
    EXPECT_EQ(stored.substr(stored.find_first_not_of("0123456789")), name);

    // A crop 10 high and 20 wide takes half of the 40 by 20 source.
    EXPECT_EQ(pngSize(picture(stored)), std::make_pair(20, 10));
    EXPECT_EQ(pngSize(picture(name)), std::make_pair(40, 20)) << "the source was read as another picture";
    std::vector<std::string> after = platform::listFiles(pictures());
    std::vector<std::string> expected = before;
    expected.push_back(stored);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected) << "a stray file was written";
    for (const std::string& file : after) platform::deleteFile(picture(file));
  }
  EXPECT_EQ(errorLog(), "");
}

// A comma locale changes nothing: the editor's numbers reach convert as it wrote them.
TEST_F(PictureCropTest, DecimalFieldsReachConvertUnchangedUnderACommaLocale) {
  test::CommaLocale comma;
  ASSERT_TRUE(comma.active());
  makePicture(picture("big.png"), 200, 100);
  main().strImageName = "big.png";
  crop(request({"10.5", "5.25", "40.5", "60.75", "", "50.5"}));
  ASSERT_EQ(convertRuns().size(), 1u);
  // Index 3 is the scale and index 5 the geometry: width 60.75 from the fourth field and height
  // 40.5 from the third, each passed digit for digit with its dot.
  EXPECT_EQ(convertRuns()[0][3], "50.5%");
  EXPECT_EQ(convertRuns()[0][5], "60.75x40.5+10.5+5.25");
}

}  // namespace
