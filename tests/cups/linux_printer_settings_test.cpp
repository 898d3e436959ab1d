/*
 * Checks the two-way mappings between CUPS media names and paper numbers, and between
 * orientation-requested values and orientation numbers, including names in capitals under a
 * Turkish locale.
 */
#include "platform/cups/linux_printer_settings.h"

#include <gtest/gtest.h>

#include "support/turkish_locale.h"

using namespace platform::cups;

TEST(LinuxPrinterSettings, MediaNamesAndPaperNumbers) {
  struct Case {
    std::string media;
    std::int16_t paper;
  };
  // Short names, any letter case and a comma-separated list like "A4,Tray1" are expected to give
  // the listed number; unknown and empty names give kPaperUser.
  for (const Case& c : {Case{"iso_a4_210x297mm", 9}, Case{"A4", 9}, Case{"iso_a3_297x420mm", 8}, Case{"a3", 8},
                        Case{"na_letter_8.5x11in", 1}, Case{"Letter", 1}, Case{"na_legal_8.5x14in", 5},
                        Case{"A4,Tray1", 9}, Case{"oe_photo-l_3.5x5in", kPaperUser}, Case{"", kPaperUser}}) {
    EXPECT_EQ(paperSizeOfMedia(c.media), c.paper) << c.media;
  }
  // Every number the table knows goes to a PWG name and back.
  for (std::int16_t paper : {1, 3, 5, 7, 8, 9, 11, 12, 13, 20, 27, 66}) {
    auto media = mediaOfPaperSize(paper);
    ASSERT_TRUE(media) << paper;
    EXPECT_EQ(paperSizeOfMedia(*media), paper) << *media;
  }
  EXPECT_EQ(mediaOfPaperSize(8), "iso_a3_297x420mm");
  EXPECT_FALSE(mediaOfPaperSize(kPaperUser));
  EXPECT_FALSE(mediaOfPaperSize(0));
}

// Media names in capitals on a Turkish desktop, whose own lower case keeps the capital I.
TEST(LinuxPrinterSettings, MediaNamesInCapitalsUnderATurkishLocale) {
  // The locale stays active only while this object lives.
  test::TurkishLocale turkish;
  ASSERT_TRUE(turkish.active()) << "tr_TR.UTF-8 is not there and localedef could not build it (package locales)";
  EXPECT_EQ(paperSizeOfMedia("ISO_A4_210X297MM"), 9);
  EXPECT_EQ(paperSizeOfMedia("ISO_A3_297X420MM"), 8);
  EXPECT_EQ(paperSizeOfMedia("JIS_B5_182X257MM"), 13);
}

TEST(LinuxPrinterSettings, OrientationRequested) {
  EXPECT_EQ(orientationOfRequested("3"), 1);
  EXPECT_EQ(orientationOfRequested("6"), 1);  // reverse portrait
  EXPECT_EQ(orientationOfRequested("4"), 2);
  EXPECT_EQ(orientationOfRequested("5"), 2);  // reverse landscape
  EXPECT_FALSE(orientationOfRequested("7"));
  EXPECT_FALSE(orientationOfRequested(""));
  // Going back yields only the plain values, never the reverse ones, and orientation 0 has none.
  EXPECT_EQ(requestedOfOrientation(1), "3");
  EXPECT_EQ(requestedOfOrientation(2), "4");
  EXPECT_FALSE(requestedOfOrientation(0));
}
