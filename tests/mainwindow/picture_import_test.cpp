// The editor's three picture requests: dialog, stored names, JPEG conversion of BMP and TIFF, refusals.
#include "picture_fixture.h"

namespace {

class PictureImportTest : public PictureTest {
 protected:
  // Answers the dialog with `path` and raises the request; what the editor was sent.
  Sent importPicture(const std::string& path, const std::string& request = "fnbrowseimage") {
    // The answer is queued before the request fires, so the dialog the request opens returns this
    // path; an empty path acts as a cancel.
    platform().fileDialogs().answer(path);
    fire(request);
    return sent();
  }
  std::string chosen(const std::string& name, int width = 12, int height = 8) {
    // Chosen pictures live outside the picture folder, so every import copies a file in.
    std::string path = root() + "/chosen/" + name;
    platform::createFolders(root() + "/chosen");
    makePicture(path, width, height);
    return path;
  }
};

TEST_F(PictureImportTest, EachRequestAsksWithTheSameDialogAndAnswersWithItsOwnWord) {
  struct Case {
    const char* request;
    const char* reply;
  };
  const Case cases[] = {{"fnbrowseimage", "resultimage"},
                        {"getimagenameforfill", "fillimageforobject"},
                        {"GetImageNameForBackground", "fillimageforbackground"}};
  // Each case moves the clock on one second, so every stored name differs and none takes a
  // collision counter.
  int second = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    editor().calls.clear();
    setNow(2009, 3, 5, 14, 7, ++second);
    Sent replies = importPicture(chosen("logo.png"), c.request);
    // Stored names are the day, month, year, hour, minute and second without padding, then the
    // chosen name: 5 March 2009 14:07:01 gives 5320091471logo.png.
    const std::string stored = "532009147" + std::to_string(second) + "logo.png";
    EXPECT_EQ(replies, Sent({{c.reply, stored}}));
    EXPECT_EQ(bytes(picture(stored)), bytes(root() + "/chosen/logo.png"));
    const platform::FileDialogRequest& dialog = platform().fileDialogs().opened.back();
    EXPECT_EQ(dialog.title, "Select Image");
    EXPECT_EQ(dialog.fileName, "");
    EXPECT_EQ(dialog.filter,
              "Pictures (*.tiff;*.bmp;*.jpeg;*.gif;*.jpg;*.png)|*.bmp;*.jpeg;*.gif;*.jpg;*.png;*.tiff");
  }
  EXPECT_TRUE(convertRuns().empty()) << "a PNG is stored as it is";
  EXPECT_EQ(main().strImageFolder, root() + "/LogoImages/");
  EXPECT_EQ(main().strBasePath, root() + "/LogoImages/");
}

TEST_F(PictureImportTest, BitmapsAndTiffsAreConvertedToJpegTheRestStoredAsTheyAre) {
  struct Case {
    const char* file;
    const char* reply;  // "" = refused
    bool converted;
  };
  // BMP and TIFF replies name a JPEG whose name is cut before the extension. JPEG and GIF keep
  // their name and its letter case, and .tif is refused.
  const Case cases[] = {{"photo.BMP", "1312202614510photo.jpg", true},
                        {"scan.tiff", "1312202614511scan.jpg", true},
                        {"photo.jpeg", "1312202614512photo.jpeg", false},
                        {"anim.GIF", "1312202614513anim.GIF", false},
                        {"photo.tif", "", false}};
  int second = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    editor().calls.clear();
    ui().messageBoxes.clear();
    // Removing the log makes each case count only its own convert runs.
    std::remove(convertLog().c_str());
    setNow(2026, 12, 13, 14, 5, ++second);
    Sent replies = importPicture(chosen(c.file));
    if (std::string(c.reply).empty()) {
      EXPECT_TRUE(replies.empty());
      ASSERT_EQ(ui().messageBoxes.size(), 1u);
      EXPECT_EQ(ui().messageBoxes[0].text, "Only GIF, JPG OR PNG files can be uploaded.");
      EXPECT_EQ(ui().messageBoxes[0].title, "Emblemora");
      EXPECT_EQ(ui().messageBoxes[0].style, platform::vbOKOnly);
      continue;
    }
    EXPECT_EQ(replies, Sent({{"resultimage", c.reply}}));
    EXPECT_TRUE(ui().messageBoxes.empty());
    // In each accepted case the original file is copied under the time prefix, for a converted
    // picture too: 13 December 2026 14:05:10 gives 1312202614510photo.BMP beside its JPEG.
    const std::string copied = "13122026145" + std::to_string(second) + c.file;
    EXPECT_TRUE(platform::fileExists(picture(copied))) << "the chosen file is copied in any case";
    EXPECT_EQ(convertRuns().size(), c.converted ? 1u : 0u);
    if (c.converted) {
      EXPECT_TRUE(isJpeg(picture(c.reply)));
    }
  }
}

TEST_F(PictureImportTest, ConversionCommandQuotesEachPathAndCutsTheNameAtItsFirstDot) {
  setNow(2010, 2, 1, 9, 3, 4);
  Sent replies = importPicture(chosen("my.logo.bmp"));

  // The JPEG name keeps only the part before the first dot, "my", while the copied bitmap keeps
  // its full name. convert gets quality 100, then the copy, then the JPEG path.
  EXPECT_EQ(replies, Sent({{"resultimage", "122010934my.jpg"}}));
  EXPECT_EQ(main().strImageName, "122010934my.jpg");
  EXPECT_TRUE(platform::fileExists(picture("122010934my.logo.bmp")));
  EXPECT_TRUE(isJpeg(picture("122010934my.jpg")));
  ASSERT_EQ(convertRuns().size(), 1u);
  EXPECT_EQ(convertRuns()[0], (std::vector<std::string>{"-quality", "100", picture("122010934my.logo.bmp"),
                                                        picture("122010934my.jpg")}));
}

TEST_F(PictureImportTest, NamesThatCollideGetACounterInsteadOfReplacingAnEarlierPicture) {
  const std::string first = chosen("logo.png", 10, 10);
  // The next import is set to this same second, so its stored name would match this one.
  setNow(2009, 3, 5, 14, 7, 9);
  importPicture(first);
  const std::string earlier = bytes(picture("5320091479logo.png"));

  std::string second = root() + "/other/logo.png";
  platform::createFolders(root() + "/other");
  makePicture(second, 30, 20);
  editor().calls.clear();
  setNow(2009, 3, 5, 14, 7, 9);
  // The counter goes between the time and the name, and the earlier picture keeps its bytes.
  EXPECT_EQ(importPicture(second), Sent({{"resultimage", "5320091479_2logo.png"}}));
  EXPECT_EQ(bytes(picture("5320091479logo.png")), earlier);
  EXPECT_EQ(pngSize(picture("5320091479_2logo.png")), std::make_pair(30, 20));

  // A bitmap whose JPEG twin would replace the picture stored just before.
  editor().calls.clear();
  setNow(2009, 3, 5, 14, 7, 9);
  const std::string jpeg = chosen("a.jpg");
  importPicture(jpeg);
  editor().calls.clear();
  setNow(2009, 3, 5, 14, 7, 9);
  // The copy of a.bmp does not collide, but its JPEG name would match the a.jpg stored in the same
  // second, so the JPEG takes the counter.
  EXPECT_EQ(importPicture(chosen("a.bmp")), Sent({{"resultimage", "5320091479_2a.jpg"}}));
  EXPECT_EQ(bytes(picture("5320091479a.jpg")), bytes(jpeg));
}

TEST_F(PictureImportTest, CancelledDialogSendsNothingAndKeepsTheProjectPath) {
  app().state.strCurrentProject = root() + "/logo.kvp";
  // Empty and one-character answers both act as cancels: nothing is copied and no message shows.
  EXPECT_TRUE(importPicture("").empty());
  EXPECT_TRUE(importPicture("x", "getimagenameforfill").empty()) << "one character counts as cancelled";
  EXPECT_TRUE(platform::listFiles(pictures()).empty());
  EXPECT_TRUE(ui().messageBoxes.empty());

  importPicture(chosen("logo.png"));
  EXPECT_EQ(app().state.strCurrentProject, root() + "/logo.kvp") << "a later save still writes the project";
}

TEST_F(PictureImportTest, MissingFileIsReportedThenTheExtensionDecides) {
  importPicture(root() + "/gone.png");
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "File does not exists.");
  EXPECT_EQ(ui().messageBoxes[0].title, "Emblemora");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(errorLog(), "") << "the failed copy ends the request silently";

  ui().messageBoxes.clear();
  // A missing .txt file shows two messages, the missing-file one and then the extension refusal,
  // so the extension is still judged after the copy fails.
  importPicture(root() + "/gone.txt");
  ASSERT_EQ(ui().messageBoxes.size(), 2u);
  EXPECT_EQ(ui().messageBoxes[1].text, "Only GIF, JPG OR PNG files can be uploaded.");
}

TEST_F(PictureImportTest, FailedConversionIsLoggedAndGetsNoReply) {
  const std::string broken = root() + "/broken.bmp";
  platform::writeFileAtomically(broken, "not a bitmap");
  // Only convert judges the content: the copy succeeds, the single convert run fails, and the
  // failure is logged under the browse handler with no reply.
  EXPECT_TRUE(importPicture(broken).empty());
  EXPECT_EQ(convertRuns().size(), 1u);
  EXPECT_EQ(logEntries("frmMain\\BrowseImage"), 1);

  editor().calls.clear();
  platform::createFolders(root() + "/odd");
  const std::string quoted = root() + "/odd/pho\"to.bmp";
  makePicture(root() + "/odd/plain.bmp", 4, 4);
  platform::copyFile(root() + "/odd/plain.bmp", quoted);
  // The quoted path is refused before convert starts and is logged under the background handler.
  EXPECT_TRUE(importPicture(quoted, "getimagenameforbackground").empty());
  EXPECT_EQ(convertRuns().size(), 1u) << "a path holding a double quote never reaches a command line";
  EXPECT_EQ(logEntries("frmMain\\BrowseBackgroundImage"), 1);
  EXPECT_NE(errorLog().find("Description :52 : "), std::string::npos);
}

TEST_F(PictureImportTest, MissingPictureFolderEndsSilently) {
  // Deleting the folder that SetUp made leaves the chosen picture nowhere to go.
  platform::deleteFolder(pictures());
  EXPECT_TRUE(importPicture(chosen("logo.png")).empty());
  EXPECT_FALSE(platform::folderExists(pictures())) << "the folder is not created";
  EXPECT_EQ(errorLog(), "");
}

}  // namespace
