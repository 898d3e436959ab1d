/*
 * Checks checkPictureFile on files identified by their contents. The BMP, GIF87a, GIF89a, JPEG,
 * icon, WMF and EMF headers in the table load, while the text, PNG and empty files throw VbError
 * 481. A missing file also throws VbError.
 */
#include "platform/pictures.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace {

// A picture is recognised by its content, whatever its name.
TEST(Pictures, OnlyTheFormatsAPictureControlReadsLoad) {
  test::TempFolder folder;
  std::string emf(44, '\0');
  emf[0] = 1, emf.replace(40, 4, " EMF");
  struct Case {
    std::string name, bytes;
    int error;  // 0 when it loads
  };
  const Case cases[] = {
      {"a.bmp", "BM....", 0},
      {"a.gif", "GIF89a...", 0},
      {"old.gif", "GIF87a...", 0},
      {"a.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF", 0},
      {"a.ico", std::string("\x00\x00\x01\x00", 4) + "..", 0},
      {"a.wmf", std::string("\xD7\xCD\xC6\x9A", 4) + "..", 0},
      {"a.emf", emf, 0},
      {"a.lst", "<logo/>", 481},
      {"a.png", "\x89PNG\r\n\x1A\n", 481},
      {"empty.jpg", "", 481},
  };
  for (const Case& c : cases) {
    const std::string path = folder.path(c.name);
    platform::writeFileAtomically(path, c.bytes);
    // error stays 0 when nothing throws, so a case expecting 0 expects the file to load.
    int error = 0;
    try {
      platform::checkPictureFile(path);
    } catch (const platform::VbError& e) {
      error = e.number();
    }
    EXPECT_EQ(error, c.error) << c.name;
  }
  // The error number of a missing file is not checked, only that VbError is thrown.
  EXPECT_THROW(platform::checkPictureFile(folder.path("missing.bmp")), platform::VbError);
}

}  // namespace
