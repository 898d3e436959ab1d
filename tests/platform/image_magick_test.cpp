// ImageMagick's object interface, as the printer publish resizes its picture with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/image_magick.h"
#include "platform/process.h"
#include "support/built_locale.h"
#include "support/temp_folder.h"
#include "support/turkish_locale.h"

using namespace platform;

namespace {

std::string sizeOf(const std::string& path) {
  // identify too finds a name holding "[...]" only in the picture's own folder.
  const std::string out = parentFolder(path) + ".size";
  ProcessOptions inFolder;
  inFolder.workingFolder = parentFolder(path);
  auto identify = startProcess("sh -c \"identify -format '%wx%h' \\\"$0\\\" > \\\"$1\\\"\" " + quotePath(path) + " " +
                               quotePath(out), inFolder);
  std::string size = "<unreadable>";
  if (identify && identify->wait() == 0) {
    std::ifstream file(out);
    std::getline(file, size);
  }
  std::remove(out.c_str());
  return size;
}

}  // namespace

// Names are names: a picture whose name holds what ImageMagick would take for a frame number, a
// property, a frame selection or a format is resized in place, and nothing else is written.
TEST(ImageMagickObject, ResizesPicturesWhateverTheirNamesHold) {
  test::TempFolder dir;
  ImageMagickObject magick;
  for (const std::string name : {"logo%20design.png", "a%d.jpg", "pic[0].png", "png:x.gif", "-lead.png", "it's.png"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.path(name);
    auto make = startProcess("/usr/bin/convert -size 40x20 xc:red " + quotePath(dir.path("made.png")));
    ASSERT_TRUE(make && make->wait() == 0);
    moveFile(dir.path("made.png"), path);

    magick.Convert({path, "-resize", "10x5", path});

    EXPECT_EQ(sizeOf(path), "10x5");
    EXPECT_EQ(listFiles(dir.root()), std::vector<std::string>{name});
    deleteFile(path);
  }
}

// Under a locale whose capital I has another small letter (Turkish, Azerbaijani), every format is
// resized and written as the format its name says, at both sizes.
TEST(ImageMagickObject, ResizesEveryFormatUnderALocaleWithADottedCapitalI) {
  struct Locale {
    const char* source;
    const char* name;
  };
  for (const Locale& locale : {Locale{"tr_TR", "tr_TR.UTF-8"}, Locale{"az_AZ", "az_AZ.UTF-8"}}) {
    SCOPED_TRACE(locale.name);
    test::TempFolder dir;
    ASSERT_TRUE(startProcess("/usr/bin/convert -size 600x400 xc:blue " + quotePath(dir.path("made.png")))->wait() == 0);
    test::BuiltLocale built(locale.source, locale.name);
    ASSERT_TRUE(built.active()) << "the locale could not be built";
    ASSERT_NE(std::tolower('I'), 'i') << "the locale lower-cases I as i";
    ImageMagickObject magick;
    for (const std::string format : {"gif", "tiff", "png", "jpg", "bmp", "pdf"}) {
      for (const std::string operation : {"-resize", "-thumbnail"}) {
        SCOPED_TRACE(format + " " + operation);
        const std::string path = dir.path("logo." + format);
        copyFile(dir.path("made.png"), path);
        magick.Convert({path, operation, "150x100", path});
        std::ifstream written(path, std::ios::binary);
        std::string head(4, '\0');
        written.read(head.data(), 4);
        const std::map<std::string, std::string> heads = {{"gif", "GIF8"}, {"tiff", std::string("II*\0", 4)},
                                                          {"png", "\x89PNG"}, {"jpg", "\xFF\xD8\xFF"},
                                                          {"bmp", "BM"}, {"pdf", "%PDF"}};
        EXPECT_EQ(head.substr(0, heads.at(format).size()), heads.at(format)) << "written as " << format;
        EXPECT_EQ(sizeOf(path), "150x100");
      }
    }
  }
}
