// ImageMagick's object interface, as the printer publish resizes its picture with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/image_magick.h"
#include "platform/process.h"
#include "support/temp_folder.h"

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
