// The committed data the program tree is assembled from: what the start-up, the recent files and
// the menu bar read from the program folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/source_dir.h"
#include "platform/xml.h"

namespace {

// The source tree's program data, read in place rather than from a test's program folder.
const std::string kProgramData = std::string(EMBLEMORA_SOURCE_DIR) + "/data/Emblemora";

struct BmpSize {
  std::int32_t width = 0, height = 0;
};

// Width and height from the header of a Windows bitmap; nothing read when it is not one.
BmpSize bmpSize(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Offsets 18 and 22 hold width and height, so 26 bytes are needed. Anything shorter, or not
  // starting with "BM", gives 0×0 and fails the test.
  if (bytes.size() < 26 || bytes.compare(0, 2, "BM") != 0) return {};
  auto at = [&](std::size_t offset) {
    std::uint32_t value = 0;
    // Bytes 3 down to 0 are shifted in, so the value is read little-endian.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return static_cast<std::int32_t>(value);
  };
  // A negative height marks a top-down bitmap, so its absolute value is taken.
  return {at(18), at(22) < 0 ? -at(22) : at(22)};
}

}  // namespace

TEST(ProgramData, EveryMenuIconIsASixteenPixelBitmap) {
  const std::vector<std::string> icons = {
      "new", "newtemplate", "open", "save", "saveas", "saveastemplate", "email", "publish", "print",
      "publishprint", "scale", "recent", "undo", "redo", "cut", "copy", "paste", "delete", "copyeffects",
      "colorpic", "coloradst", "addtext", "addsymbol", "addshape", "addimage", "addline", "groupall", "group",
      "ungroup", "lock", "hide", "alignment", "sendbackone", "moveforwardone", "sendback", "moveforward", "help",
      "quick", "website", "tagline", "aboutus", "alignleft", "alignhcenter", "alignright", "aligntop",
      "alignvcenter", "alignbottom"};
  // The count guards against an icon name being dropped from the list.
  ASSERT_EQ(icons.size(), 47u);
  for (const std::string& icon : icons) {
    BmpSize size = bmpSize(kProgramData + "/Images/" + icon + ".bmp");
    EXPECT_EQ(size.width, 16) << icon;
    EXPECT_EQ(size.height, 16) << icon;
  }
}

TEST(ProgramData, WindowPicturesAreBitmaps) {
  for (const char* picture : {"Splash.bmp", "ABOUT_LOGO.bmp", "COPYRIGHT_frm.bmp"}) {
    BmpSize size = bmpSize(kProgramData + "/Images/" + picture);
    // Over 100 pixels is only a sanity bound for a window picture.
    EXPECT_GT(size.width, 100) << picture;
    EXPECT_GT(size.height, 100) << picture;
  }
}

TEST(ProgramData, AppConfigHoldsFiveEmptyRecentFileSlots) {
  platform::XmlDocument config;
  ASSERT_TRUE(config.load(kProgramData + "/App.Config"));
  std::vector<std::string> slots;
  // Takes every FilePath under LogoHistory below any root element.
  for (const platform::XmlNode& slot : config.selectNodes("/*/LogoHistory/FilePath")) slots.push_back(slot.text());
  // Five slots, each holding "Nothing" rather than a path.
  EXPECT_EQ(slots, std::vector<std::string>(5, "Nothing"));
}
