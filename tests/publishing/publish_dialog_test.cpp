/*
 * Drives the publish dialog through its controls: opening from the menu or from an editor request,
 * and captions looked up by key in the current language file. It also covers the format
 * preselected from the last publish's key and how the format and size option groups affect each
 * other. Each test starts from the PublishTest fixture.
 */
#include <string>
#include <tuple>

#include "publishing/publish_fixture.h"

using emblemora::frmSaveLogo;

namespace {

// The nine format options: plain ones indexed 0 to 6 and the two transparent ones, whose indexes
// are their own.
const char* const kFormats[] = {"optExtension(0)", "optExtension(1)", "optExtension(2)", "optExtension(3)",
                                "optExtension(4)", "optExtension(5)", "optExtension(6)", "transparent(6)",
                                "transparent(7)"};

}  // namespace

// With no format published yet, the menu opens the dialog on JPG, optExtension(2), and full size,
// with both size choices shown and bSave clear.
TEST_F(PublishTest, FirstOpeningSelectsJpgAndFullSizeWithCaptionsFromTheLanguageFile) {
  main().mnuPublishLogo();

  EXPECT_TRUE(dialog().visible());
  EXPECT_EQ(ui().shownForms.back(), "frmSaveLogo");  // modeless, no owner
  EXPECT_EQ(dialog().caption(), "Emblemora  ");
  for (const char* name : kFormats) EXPECT_EQ(selected(name), std::string(name) == "optExtension(2)") << name;
  EXPECT_TRUE(selected("optFullSize"));
  EXPECT_TRUE(option("optQuarter").visible() && option("lblThumbnail").visible());
  EXPECT_EQ(dialog().strFormat, "JPG");
  EXPECT_FALSE(dialog().bSave);
  EXPECT_EQ(option("lblPublish").caption(), "Publish");
  EXPECT_EQ(option("Label1").caption(), "Transparent Logo");
  EXPECT_EQ(option("transparent(7)").caption(), "Transparent GIF");
  EXPECT_EQ(option("lblQuarter").caption(), "Quarter");
}

// A missing key gives an empty caption, not an error, and leaves the default selection as it was.
TEST_F(PublishTest, CaptionsFollowTheCurrentLanguageAndAMissingKeyLeavesThemEmpty) {
  app().state.intLanguage = 1;
  dialog().show();
  EXPECT_EQ(option("lblPublish").caption(), "Publier");
  EXPECT_EQ(option("lblFullSize").caption(), "Taille réelle");
  dialog().unload();

  writeLanguage("english.xml", {{"cmdPublish", "Go"}});
  app().state.intLanguage = 0;
  dialog().show();
  EXPECT_EQ(option("lblPublish").caption(), "Go");
  EXPECT_EQ(option("lblCancel").caption(), "");
  EXPECT_TRUE(selected("optExtension(2)")) << "the dialog still works";
}

TEST_F(PublishTest, OpeningPreselectsTheFormatPublishedLast) {
  // key remembered, option selected, caption in strFormat, size choices shown
  const std::tuple<const char*, const char*, const char*, bool> cases[] = {
      {"png", "optExtension(0)", "PNG", true},   {"pdf", "optExtension(1)", "PDF", false},
      {"gif", "optExtension(3)", "GIF", true},   {"tiff", "optExtension(4)", "TIFF", true},
      {"veps", "optExtension(5)", "Vector EPS", false}, {"bmp", "optExtension(6)", "BMP", true},
      {"PNG", "optExtension(2)", "JPG", true},   {"", "optExtension(2)", "JPG", true},
      {"transparentgif", "optExtension(2)", "JPG", true},
  };
  // Keys match exactly: PNG in capitals, an empty key and transparentgif all fall back to JPG. PDF
  // and Vector EPS hide the sizes, and full size is selected whatever the key. Unloading on each
  // pass makes the next show read the key again.
  for (const auto& [key, expected, format, sizes] : cases) {
    dialog().strPrvSelFromat = key;
    dialog().show();
    for (const char* name : kFormats) EXPECT_EQ(selected(name), std::string(name) == expected) << key << " " << name;
    EXPECT_EQ(dialog().strFormat, format) << key;
    EXPECT_EQ(option("optThumbnail").visible(), sizes) << key;
    EXPECT_EQ(option("lblQuarter").visible(), sizes) << key;
    EXPECT_TRUE(selected("optFullSize")) << key;
    dialog().unload();
  }
}

// A transparent choice clears all seven plain options, hides the sizes and forces full size, but
// strFormat keeps PNG from optExtension(0). A plain choice then clears the transparent one.
TEST_F(PublishTest, TransparentAndPlainFormatsExcludeEachOther) {
  dialog().show();
  option("optExtension(0)").click();
  option("lblThumbnail").click();
  ASSERT_TRUE(selected("optThumbnail"));

  option("transparent(6)").click();
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(selected("optExtension(" + std::to_string(i) + ")"));
  EXPECT_FALSE(option("optQuarter").visible());
  EXPECT_FALSE(option("lblThumbnail").visible());
  EXPECT_TRUE(selected("optFullSize"));
  EXPECT_EQ(dialog().strFormat, "PNG") << "the transparent options leave the format caption alone";

  option("optExtension(1)").click();  // PDF
  EXPECT_FALSE(selected("transparent(6)"));
  EXPECT_FALSE(option("optQuarter").visible());
  option("optExtension(6)").click();  // BMP shows the sizes again, Full stays
  EXPECT_TRUE(option("optQuarter").visible());
  EXPECT_TRUE(selected("optFullSize"));
  EXPECT_EQ(dialog().strFormat, "BMP");
}

// PDF hides the sizes and selects full size, so the thumbnail is lost when PNG shows them again.
// The lblQuarter label selects quarter size, and ShowSize(false) forces full size.
TEST_F(PublishTest, HidingTheSizesSelectsFullSize) {
  dialog().show();
  option("optThumbnail").click();
  option("optExtension(1)").click();
  option("optExtension(0)").click();
  EXPECT_TRUE(selected("optFullSize"));
  EXPECT_EQ(dialog().SelectedSize(), emblemora::PublishSize::Full);

  option("lblQuarter").click();
  EXPECT_EQ(dialog().SelectedSize(), emblemora::PublishSize::Quarter);
  EXPECT_TRUE(selected("optExtension(0)")) << "the size and format groups are separate";
  dialog().ShowSize(false);
  EXPECT_TRUE(selected("optFullSize"));
}

// The TIFF choice was never published, so the remembered key stays gif and the reopened dialog
// selects optExtension(3).
TEST_F(PublishTest, CancelClosesAndTheNextOpeningShowsTheFormatPublishedLast) {
  dialog().strPrvSelFromat = "gif";
  dialog().show();
  option("optExtension(4)").click();
  dialog().bSave = true;
  option("lblCancel").click();

  EXPECT_FALSE(dialog().loaded());
  EXPECT_FALSE(dialog().bSave);
  dialog().show();
  EXPECT_TRUE(selected("optExtension(3)"));
}

// A request fired from the editor opens the same dialog, not modal and without an owner window.
TEST_F(PublishTest, EditorRequestShowsTheDialogModelessWithoutOwner) {
  fire("show publish");
  EXPECT_TRUE(dialog().visible());
  EXPECT_FALSE(dialog().modal());
  EXPECT_EQ(dialog().owner(), nullptr);
}
