// Words, extensions and names compared without regard to letter case, on a Turkish desktop: the
// letters A-Z map as in English in every locale, so a capital I still meets its i, and no other
// letter is folded into them.
#include <cmath>
#include <limits>

#include "picture_fixture.h"
#include "platform/mail_draft.h"
#include "platform/xml.h"
#include "support/turkish_locale.h"

namespace {

class LetterCaseTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    ASSERT_TRUE(turkish_.active()) << "tr_TR.UTF-8 is not there and localedef could not build it (package locales)";
  }

  test::TurkishLocale turkish_;
};

TEST_F(LetterCaseTest, TextsMapAndCompareByTheLettersAToZAlone) {
  struct Mapped {
    std::string got, expected;
  };
  const Mapped mapped[] = {
      {platform::lcase("EXIT"), "exit"},
      {platform::lcase("LOGO.GIF"), "logo.gif"},
      {platform::lcase("ISO_A4_210X297MM"), "iso_a4_210x297mm"},
      {platform::ucase("publishtiff"), "PUBLISHTIFF"},
      {platform::lcase("\xC4\xB0STANBUL \xC4\xB1"), "\xC4\xB0stanbul \xC4\xB1"},  // İ and ı stay as they are
      {platform::generalNumberText(0.00001), "1E-05"},
      {platform::generalNumberText(std::numeric_limits<double>::infinity()), "INF"},
      {platform::mimeTypeOf("SCAN.TIFF"), "image/tiff"},
      {platform::mimeTypeOf("LOGO.GIF"), "image/gif"},
  };
  for (const Mapped& m : mapped) EXPECT_EQ(m.got, m.expected);

  struct Compared {
    const char* a;
    const char* b;
    bool same;
  };
  const Compared compared[] = {
      {"OFFICE PRINTER", "office printer", true},
      {"Emblemora", "EMBLEMORA", true},
      {"I", "i", true},
      {"\xC4\xB0", "i", false},  // İ
      {"\xC4\xB1", "I", false},  // ı
      {"I", "\xC4\xB1", false},
      {"printer", "printers", false},
  };
  for (const Compared& c : compared) EXPECT_EQ(platform::sameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST_F(LetterCaseTest, EditorWordsPictureExtensionsAndMovieWordsInCapitalsAreRecognised) {
  platform::createFolders(root() + "/chosen");
  struct Import {
    std::string file;
    std::string reply;  // "" = refused
  };
  setNow(2026, 12, 13, 14, 5, 10);
  const Import imports[] = {
      {"LOGO.GIF", "1312202614510LOGO.GIF"},
      {"SCAN.TIFF", "1312202614510SCAN.jpg"},
      {"PHOTO.TIF", ""},
  };
  for (const Import& i : imports) {
    SCOPED_TRACE(i.file);
    editor().calls.clear();
    ui().messageBoxes.clear();
    makePicture(root() + "/chosen/" + i.file, 12, 8);
    platform().fileDialogs().answer(root() + "/chosen/" + i.file);
    fire("FNBROWSEIMAGE");
    if (i.reply.empty()) {
      EXPECT_TRUE(sent().empty());
      ASSERT_EQ(ui().messageBoxes.size(), 1u);
      EXPECT_EQ(ui().messageBoxes[0].text, "Only GIF, JPG OR PNG files can be uploaded.");
    } else {
      EXPECT_EQ(sent(), Sent({{"resultimage", i.reply}}));
      EXPECT_TRUE(ui().messageBoxes.empty());
    }
  }
  EXPECT_TRUE(isJpeg(picture("1312202614510SCAN.jpg")));

  // The bitmap movie's words too.
  makePicture(root() + "/logo.png", 12, 8);
  app().state.strPublishTarget = root() + "/published.png";
  main().awaitPicture("png");
  app().get<emblemora::frmWait>().show(false, &main());
  answerAlert();
  bitmapMovie().fire("PUBLISHPNG", platform::base64Encode(bytes(root() + "/logo.png")));
  EXPECT_EQ(pngSize(root() + "/published.png"), (std::pair<int, int>{12, 8}));
  EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("alertLogoPub")}));

  // A word whose capital is another alphabet's is no word; the editor's "EXIT" ends the program.
  EXPECT_FALSE(ended([&] { fire("EX\xC4\xB0T"); }));
  EXPECT_TRUE(ended([&] { fire("EXIT"); }));
}

}  // namespace
