// The road of a template save: menu item, the editor's template files, the thumbnail through the
// bitmap movie, and the end of the publish with the template message.
#include <gtest/gtest.h>

#include "publishing/conversion_fixture.h"

namespace {

class TemplateRoadTest : public ConversionTest {};

TEST_F(TemplateRoadTest, SavedTemplateGetsItsThumbnailAndMessage) {
  platform::createFolders(root() + "/XML/en-US");
  platform::createFolders(root() + "/flash/timages");
  editor().calls.clear();

  main().SmartMenu.click(std::string("mnuSaveAsTemplate"));
  EXPECT_EQ(sent(), (Sent{{"saveastemplate", "True"}}));

  fire("savetemplate", "logo data" + sep() + "<templates/>" + sep() + "Road");
  EXPECT_EQ(app().get<emblemora::frmWait>().control("lblFormat").caption(), "Saving Template...");
  EXPECT_EQ(sent().back(), (std::pair<std::string, std::string>{"jpg", "True"}));

  editor().calls.clear();
  answerAlert();
  bitmapMovie().fire("publishjpg", platform::base64Encode(makePicture(64, 48)));

  const std::string thumbnail = root() + "/flash/timages/cimg_Road.jpg";
  EXPECT_EQ(kind(thumbnail), "JPEG");
  EXPECT_EQ(size(thumbnail), "200x129");
  EXPECT_EQ(bytes(root() + "/flash/timages/cimg_Road.lst"), "logo data");
  EXPECT_EQ(boxMessages, (std::vector<std::string>{"Template Saved Successfully."}));
  EXPECT_EQ(sent(), (Sent{{"templatecreated", "true"}}));
  EXPECT_FALSE(busyShown());
  EXPECT_FALSE(main().CallFromSaveAsTemplate);
  EXPECT_EQ(errorLog(), "");
}

}  // namespace
