// The one-click publish items: the hidden publish dialog with the item's format and size, and the
// boxes it raises owned by the main window.
#include <gtest/gtest.h>

#include "common/message_box_forms.h"
#include "publishing/publish_fixture.h"

namespace {

// Tests the one-click publish menu items, which drive the publish dialog without showing it.
// publish() queues a save-dialog answer and runs mnuPublishLogoSub with a key. When the busy
// window appears, it records which of the dialog's option buttons are set and whether the size
// options are visible, then unloads the busy window. Tests compare those options, the format word
// sent, and the target built from the typed name with the format's extension. They also check that
// a stopped publish leaves the dialog loaded but hidden, and that a box raised meanwhile is owned
// by the main window.
class OneClickPublishTest : public PublishTest {
 protected:
  // Targets are typed under root()/out, so the folder must exist before any publish.
  OneClickPublishTest() { platform::createFolders(root() + "/out"); }

  struct Seen {
    std::vector<std::string> selected;  // option buttons set when the busy window came
    // Whether optQuarter was visible when the busy window came.
    bool sizesShown = false;
  };
  // Runs the item; the busy window records the dialog's options and closes as an ended publish would.
  Seen publish(std::string key, const std::string& chosen) {
    Seen seen;
    platform().fileDialogs().answer(chosen);
    ui().whenShown("frmWait", [&](platform::Form& wait) {
      for (const auto& [name, control] : dialog().controls()) {
        // Only option buttons that are switched on are recorded.
        if (control->kind() == platform::ControlKind::OptionButton && control->value()) seen.selected.push_back(name);
      }
      seen.sizesShown = dialog().control("optQuarter").visible();
      wait.unload();
    });
    main().mnuPublishLogoSub(key);
    return seen;
  }
  bool dialogShown() {
    for (const auto& form : ui().shownForms) {
      // rfind with position 0 is a prefix test, matching any shown form whose name starts with
      // frmSaveLogo.
      if (form.rfind("frmSaveLogo", 0) == 0) return true;
    }
    return false;
  }
};

TEST_F(OneClickPublishTest, EachItemPublishesItsFormatAndSize) {
  struct Case {
    std::string key;
    std::vector<std::string> selected;
    std::string word;
    std::string target;  // "" when the publish sets no target
  };
  const Case cases[] = {
      {"mnuPublishPNG100%", {"optExtension(0)", "optFullSize"}, "png", "a.png"},
      {"mnuPublishPNG25%", {"optExtension(0)", "optQuarter"}, "png", "b.png"},
      {"mnuPublishPNGThumbnail", {"optExtension(0)", "optThumbnail"}, "png", "c.png"},
      {"mnuPublishEPS", {"optExtension(1)", "optFullSize"}, "pdf", "d.pdf"},
      {"mnuPublishJPG100%", {"optExtension(2)", "optFullSize"}, "jpg", "e.jpg"},
      {"mnuPublishJPG25%", {"optExtension(2)", "optQuarter"}, "jpg", "f.jpg"},
      {"mnuPublishJPGThumbnail", {"optExtension(2)", "optThumbnail"}, "jpg", "g.jpg"},
      {"mnuPublishGIF100%", {"optExtension(3)", "optFullSize"}, "gif", "h.gif"},
      {"mnuPublishGIF25%", {"optExtension(3)", "optQuarter"}, "gif", "i.gif"},
      {"mnuPublishGIFThumbnail", {"optExtension(3)", "optThumbnail"}, "gif", "j.gif"},
      {"mnuPublishTIFF100%", {"optExtension(4)", "optFullSize"}, "tiff", "k.tiff"},
      {"mnuPublishTIFF25%", {"optExtension(4)", "optQuarter"}, "tiff", "l.tiff"},
      {"mnuPublishTIFFThumbnail", {"optExtension(4)", "optThumbnail"}, "tiff", "m.tiff"},
      {"mnuPublishVEPS", {"optExtension(5)", "optFullSize"}, "dovector", ""},
      {"mnuPublishtransparentPNG", {"optFullSize", "transparent(6)"}, "transparentpng", "o.png"},
      {"mnuPublishtransparentGIF", {"optFullSize", "transparent(7)"}, "transparentgif", "p.gif"},
  };
  // Each case types a new letter name ending in ".typed", which the publish replaces: 'a' gives
  // a.typed, then a.png.
  char name = 'a';
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    editor().calls.clear();
    app().state.strPublishTarget = "unchanged";
    Seen seen = publish(c.key, root() + "/out/" + std::string(1, name++) + ".typed");
    // Sorted so the comparison ignores control order; the expected lists are already in sorted
    // order.
    std::sort(seen.selected.begin(), seen.selected.end());
    EXPECT_EQ(seen.selected, c.selected);
    // The size options show only for keys naming a percentage or Thumbnail; EPS, VEPS and the
    // transparent items hide them.
    EXPECT_EQ(seen.sizesShown, c.key.find('%') != std::string::npos || c.key.find("Thumbnail") != std::string::npos);
    EXPECT_EQ(sent(), (Sent{{c.word, "True"}}));
    // dovector sets no target, so the preset "unchanged" remains.
    EXPECT_EQ(app().state.strPublishTarget, c.target.empty() ? "unchanged" : root() + "/out/" + c.target);
    EXPECT_TRUE(app().state.bolAlertOnMain) << "no box has been shown yet";
    EXPECT_FALSE(dialog().loaded()) << "a completed publish destroys the dialog";
  }
  EXPECT_FALSE(dialogShown());
  EXPECT_EQ(errorLog(), "");
}

TEST_F(OneClickPublishTest, StoppedPublishLeavesTheHiddenDialogWithItsOptions) {
  platform().fileDialogs().answer("");  // the user cancels the target question
  std::string key = "mnuPublishGIF25%";
  main().mnuPublishLogoSub(key);
  // The stopped publish keeps the dialog loaded and hidden, with its options still set.
  EXPECT_TRUE(dialog().loaded());
  EXPECT_FALSE(dialog().visible());
  EXPECT_TRUE(app().state.bolAlertOnMain);
  EXPECT_TRUE(sent().empty());

  // A key of no row selects nothing: the next publish starts from what the stopped one left.
  Seen seen = publish("mnuPublishSomethingElse", root() + "/out/left");
  std::sort(seen.selected.begin(), seen.selected.end());
  // The GIF and quarter-size options left by the stopped publish are still the ones in use.
  EXPECT_EQ(seen.selected, (std::vector<std::string>{"optExtension(3)", "optQuarter"}));
  EXPECT_EQ(sent(), (Sent{{"gif", "True"}}));
}

TEST_F(OneClickPublishTest, BoxesOfTheHiddenDialogBelongToTheMainWindow) {
  // Removing bin makes the publish stop with the missing-files box.
  platform::deleteFolder(inProgram("bin"));
  answerAlert();
  std::string key = "mnuPublishPNG100%";
  main().mnuPublishLogoSub(key);
  ASSERT_EQ(boxMessages.size(), 1u);
  EXPECT_EQ(boxMessages[0], "Unable to Publish. Some files are missing. Please install the software again");
  EXPECT_EQ(app().get<emblemora::frmAlert>().owner(), &main());
  EXPECT_FALSE(app().state.bolAlertOnMain) << "the flag lasts for one box";
}

TEST_F(OneClickPublishTest, MenuItemsReachThePublish) {
  platform().fileDialogs().answer(root() + "/out/menu");
  ui().whenShown("frmWait", [](platform::Form& wait) { wait.unload(); });
  // Clicking through SmartMenu reaches the same publish; the typed "menu" becomes menu.jpg.
  main().SmartMenu.click(std::string("mnuPublishJPG25%"));
  EXPECT_EQ(sent(), (Sent{{"jpg", "True"}}));
  EXPECT_EQ(app().state.strPublishTarget, root() + "/out/menu.jpg");
}

}  // namespace
