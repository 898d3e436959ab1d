// Both directions of the editor link: toFlash's four control calls and the request dispatcher.
#include "common/message_box_forms.h"
#include "main_window_fixture.h"

namespace {

using platform::headless::FlashCall;

class EditorBridgeTest : public MainWindowTest {
 protected:
  void SetUp() override { start(); }
  platform::MenuControl& bar() { return main().SmartMenu; }
  // The bar's lookups take std::string keys, so the C-string keys used in the tests are converted
  // here.
  bool enabled(const char* key) { return bar().enabled(std::string(key)); }
  std::string quickCaption() { return bar().caption(std::string("mnuQuick")); }
  // Puts the listed menus into a known enabled state, so a request that changes them has something
  // to change.
  void setAll(std::initializer_list<const char*> keys, bool on) {
    for (const char* key : keys) bar().setEnabled(std::string(key), on);
  }
};

// Compares operation, first and second pairwise in order; a length difference fails before any
// element is looked at.
bool sameCalls(const std::vector<FlashCall>& a, const std::vector<FlashCall>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].operation != b[i].operation || a[i].first != b[i].first || a[i].second != b[i].second) return false;
  }
  return true;
}

// The arguments reach argsVB unchanged, whether they are "True", empty or text holding separators.
// The command variable is set before the argument variable, and both are set before the
// /Interaction clip is moved to frame 2 and played.
TEST_F(EditorBridgeTest, ToFlashSetsBothVariablesThenPlaysTheInteractionClip) {
  for (const std::string& args : {std::string("True"), std::string(""), "a" + sep() + "b" + sep()}) {
    editor().calls.clear();
    EXPECT_TRUE(main().toFlash("show ruler", args));
    EXPECT_TRUE(sameCalls(editor().calls, {{"SetVariable", "commandVB", "show ruler"},
                                           {"SetVariable", "argsVB", args},
                                           {"TGotoFrame", "/Interaction", "2"},
                                           {"TPlay", "/Interaction", ""}}))
        << "argument " << args;
  }
}

TEST_F(EditorBridgeTest, RefusedCallIsLoggedOnceAndReportedFalse) {
  // Only the first editor call is refused. toFlash then records no call, logs one entry and
  // returns false, and the next call goes through.
  editor().failNextCalls = 1;
  EXPECT_FALSE(main().toFlash("zoom", "100"));
  EXPECT_TRUE(editor().calls.empty());
  EXPECT_EQ(logEntries("frmMain\\toFlash"), 1);
  EXPECT_TRUE(main().toFlash("zoom", "100")) << "nothing is retried or remembered";
}

TEST_F(EditorBridgeTest, SendBeforeTheWindowHasItsMoviesIsLoggedAndFalse) {
  // This second App's frmMain is never shown, so it has no movies; toFlash fails, logs and returns
  // false.
  emblemora::App other(platform());
  EXPECT_FALSE(other.get<emblemora::frmMain>().toFlash("chlang", "0"));
  EXPECT_EQ(logEntries("frmMain\\toFlash"), 1);
}

TEST_F(EditorBridgeTest, CommandWordIsMatchedInAnyCaseButNotWithBlanks) {
  for (const char* word : {"isloaded", "ISLOADED", "IsLoaded", " isloaded", "isloaded ", "isloaded2"}) {
    SCOPED_TRACE(word);
    app().state.strCurrentProject = "/p/x.kvp";
    // Only the three spellings without a blank or a trailing '2' count as the command; those reset
    // the project to "New".
    const bool runs = std::string(word).find_first_of(" 2") == std::string::npos;
    fire(word);
    EXPECT_EQ(app().state.strCurrentProject, runs ? "New" : "/p/x.kvp");
  }
}

// Neither an unknown word nor a known one leaves bolMovieAnswered set, and none of these four
// touches DataToSave.
TEST_F(EditorBridgeTest, EveryRequestClearsMovieAnsweredEvenAnUnknownOne) {
  for (const char* word : {"no such word", "show startup", "publish selection", "enabledisable_menuitem"}) {
    main().bolMovieAnswered = true;
    main().DataToSave = true;
    fire(word, "true");
    EXPECT_FALSE(main().bolMovieAnswered) << word;
    EXPECT_TRUE(main().DataToSave);
  }
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(ui().messageBoxes.empty());
}

TEST_F(EditorBridgeTest, DataToSaveFollowsOnlyTheExactFlagAndNeedsTheFilterList) {
  // The report ends with a separator and nine comma-separated filter flags; in every case they
  // leave mnuGrayScale checked.
  const std::string marks = sep() + "1,0,0,0,0,0,0,0,1";
  struct Case {
    std::string args;
    bool before, after;
  };
  // Only exactly "true" or exactly "false" changes the flag. "TRUE", "True" and "maybe" leave
  // whatever value was there before.
  for (const Case& c : {Case{"true" + marks, false, true}, Case{"false" + marks, true, false},
                        Case{"TRUE" + marks, false, false}, Case{"True" + marks, true, true},
                        Case{"maybe" + marks, true, true}}) {
    SCOPED_TRACE(c.args);
    main().DataToSave = c.before;
    fire("datatosave", c.args);
    EXPECT_EQ(main().DataToSave, c.after);
    EXPECT_EQ(bar().checked(std::string("mnuGrayScale")), 1) << "the filter marks follow every report";
  }
  // Without the separator and flag list the request fails before the flag changes, and the failure
  // is logged under frmMain\skwFlash.
  main().DataToSave = false;
  fire("datatosave", "true");
  EXPECT_FALSE(main().DataToSave);
  EXPECT_EQ(logEntries("frmMain\\skwFlash"), 1);
}

TEST_F(EditorBridgeTest, WizardFinishStartsASaveOnlyForTheExactWordPublish) {
  // The four menus are disabled first, so the wizard-finish request has to turn them back on.
  setAll({"mnuProject", "mnuEdit", "mnuObject", "mnuMHelp"}, false);
  app().state.strCurrentProject = "/p/x.kvp";
  // With "Publish", capital P, the request starts a new project and enables the menus, but no save
  // dialog is opened.
  fire("wizard finish", "Publish");
  EXPECT_EQ(app().state.strCurrentProject, "New");
  EXPECT_TRUE(enabled("mnuProject") && enabled("mnuEdit") && enabled("mnuObject") && enabled("mnuMHelp"));
  EXPECT_TRUE(platform().fileDialogs().saved.empty());

  const std::string path = project("wizard.kvp");
  // The save dialog is given its answer ahead of the request. The lowercase word "publish" then
  // sends "show save" to the editor with that path.
  platform().fileDialogs().answer(path);
  fire("wizard finish", "publish");
  EXPECT_EQ(sent(), (Sent{{"show save", path}}));
  editor().calls.clear();
  // The editor's reply is the path, a separator and the logo XML; the window answers it by asking
  // "is selection".
  fire("show save", path + sep() + "<logo/>");
  EXPECT_EQ(sent(), (Sent{{"is selection", "true"}}));
}

TEST_F(EditorBridgeTest, TextEditingSwitchesEightMenusOnlyForTrueOrFalse) {
  // mnuFilters is not in this set; text editing leaves it enabled.
  const auto eight = {"mnuProject", "mnuEdit", "mnuObject", "mnuMHelp", "mnuView", "mnuArrange"};
  fire("istextedit", "true");
  for (const char* key : eight) EXPECT_FALSE(enabled(key)) << key;
  EXPECT_TRUE(enabled("mnuFilters"));
  // "TRUE" and "" are neither exact word, so the menus stay disabled.
  fire("istextedit", "TRUE");
  fire("istextedit", "");
  for (const char* key : eight) EXPECT_FALSE(enabled(key)) << key;
  fire("istextedit", "false");
  for (const char* key : eight) EXPECT_TRUE(enabled(key)) << key;
}

TEST_F(EditorBridgeTest, QuickHelpAndTopMenuSwitchSetMenusAndTheFixedCaption) {
  const auto menus = {"mnuProject", "mnuEdit", "mnuObject", "mnuMHelp", "mnuView", "mnuArrange", "mnuFilters"};
  // Exactly "false" disables all seven menus and shows the Hide caption. Any other text, "False"
  // included, enables them and shows the Show caption.
  fire("quick help", "false");
  for (const char* key : menus) EXPECT_FALSE(enabled(key)) << key;
  EXPECT_EQ(quickCaption(), "&Hide Quick Tips");
  fire("quick help", "False");  // anything but "false" enables
  for (const char* key : menus) EXPECT_TRUE(enabled(key)) << key;
  EXPECT_EQ(quickCaption(), "&Show Quick Tips");

  fire("topmenuendisable", "false");
  for (const char* key : menus) EXPECT_FALSE(enabled(key)) << key;
  EXPECT_EQ(quickCaption(), "&Hide Quick Tips");
  fire("topmenuendisable", "true");
  for (const char* key : menus) EXPECT_TRUE(enabled(key)) << key;
  EXPECT_EQ(quickCaption(), "&Show Quick Tips");
}

TEST_F(EditorBridgeTest, MessagesFromTheEditor) {
  // An empty alert still shows one box: OK only, titled Emblemora, with no text.
  fire("msgboxalert", "");
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text, "");
  EXPECT_EQ(ui().messageBoxes[0].style, platform::vbOKOnly);
  EXPECT_EQ(ui().messageBoxes[0].title, "Emblemora");

  // After answerAlert, "show alerto" shows frmAlert modally, owned by frmMain, and its text
  // reaches boxMessages.
  answerAlert();
  fire("show alerto", "Logo saved");
  EXPECT_EQ(boxMessages, (std::vector<std::string>{"Logo saved"}));
  EXPECT_EQ(ui().shownForms.back(), "frmAlert (modal) owned by frmMain");
}

TEST_F(EditorBridgeTest, RequestNestedInAModalBoxRunsToItsEndWithoutDisturbingTheOuter) {
  // While the outer alert is open, a nested datatosave request runs to its end and the box is
  // closed. The outer request then finishes with no log entry, and bolMovieAnswered ends up
  // cleared.
  ui().whenShown("frmAlert", [this](platform::Form& box) {
    fire("datatosave", "true" + sep() + "0,0,0,0,0,0,0,0,0");
    box.control("cmdOk").click();
  });
  main().bolMovieAnswered = true;
  fire("show alerto", "outer");
  EXPECT_TRUE(main().DataToSave);
  EXPECT_FALSE(main().bolMovieAnswered);
  EXPECT_EQ(logEntries("frmMain\\skwFlash"), 0);
}

TEST_F(EditorBridgeTest, ExitEndsTheProcessEvenWithUnsavedChanges) {
  main().DataToSave = true;
  // Unsaved changes raise no question; EXIT ends the process at once.
  EXPECT_TRUE(ended([&] { fire("EXIT"); }));
  EXPECT_TRUE(ui().messageBoxes.empty());
}

TEST_F(EditorBridgeTest, ColourRequestArmsThePickerTimer) {
  // The picker is armed beforehand, so the test shows that a new colour request disarms it.
  main().bolPickerArmed = true;
  fire("getcolor");
  EXPECT_FALSE(main().bolPickerArmed);
  EXPECT_TRUE(main().timer("Timer1").enabled());
  EXPECT_EQ(main().timer("Timer1").interval(), 35);
}

TEST_F(EditorBridgeTest, TransparentImageIsRelayedToTheBitmapMovie) {
  // The file name is wrapped in an invoke call to receiveBgName and passed to the bitmap movie's
  // CallFunction.
  fire("publishtransparentimage", "bg.png");
  ASSERT_FALSE(bitmapMovie().calls.empty());
  EXPECT_EQ(bitmapMovie().calls.back().operation, "CallFunction");
  EXPECT_EQ(bitmapMovie().calls.back().first,
            "<invoke name='receiveBgName'><arguments><string>bg.png</string></arguments></invoke>");
}

TEST_F(EditorBridgeTest, MenusLoadedBuildsTheBarAndTheRecentFiles) {
  // Of the five recent-file entries, the ones reading "Nothing" are skipped, and the rest are
  // numbered in order from mnuFile1.
  writeConfig({"/p/a.kvp", "Nothing", "/p/b.kvp", "Nothing", "Nothing"});
  bar().clear();
  fire("fmloaded");
  EXPECT_FALSE(bar().childrenOf("mnuProject").empty());
  EXPECT_EQ(recentItems(), (Sent{{"mnuFile1", "/p/a.kvp"}, {"mnuFile2", "/p/b.kvp"}}));
}

TEST_F(EditorBridgeTest, AReloadedEditorsSecondMenusLoadedLeavesEachMenuAndRecentFileOnce) {
  writeConfig({"/p/a.kvp", "/p/b.kvp", "Nothing", "Nothing", "Nothing"});
  bar().clear();
  fire("fmloaded");
  const std::size_t built = bar().items().size();
  // A check mark is changed between the two loads. The second load still gives the same item
  // count, top-menu order and recent files, with the mark back at 1, so it rebuilds the bar rather
  // than adding to it.
  bar().setChecked(std::string("mnuShowGrid"), 0);
  fire("fmloaded");
  EXPECT_EQ(bar().items().size(), built);
  std::vector<std::string> topMenus;
  for (const auto* item : bar().childrenOf("")) topMenus.push_back(item->key);
  EXPECT_EQ(topMenus, (std::vector<std::string>{"mnuProject", "mnuEdit", "mnuObject", "mnuView", "mnuArrange",
                                                "mnuFilters", "mnuMHelp"}));
  EXPECT_EQ(recentItems(), (Sent{{"mnuFile1", "/p/a.kvp"}, {"mnuFile2", "/p/b.kvp"}}));
  EXPECT_EQ(bar().checked(std::string("mnuShowGrid")), 1) << "the bar is in its build state again";
}

TEST_F(EditorBridgeTest, ActiveMenuGivesTheWindowItsButtonsAndCaptionBack) {
  // The window's controls and two menus are turned off first. fmactivemenu restores the control
  // box, the caption with its two trailing blanks, and the menus.
  main().EnableWindowControls(false);
  setAll({"mnuProject", "mnuFilters"}, false);
  fire("fmactivemenu");
  EXPECT_TRUE(main().controlBox());
  EXPECT_EQ(main().caption(), "Emblemora  ");
  EXPECT_TRUE(enabled("mnuProject") && enabled("mnuFilters"));
}

TEST_F(EditorBridgeTest, CropRequestPointsThePictureFolderAtLogoImages) {
  // Both folders become root plus "/LogoImages/", with a trailing slash.
  fire("cropimage", "a" + sep() + "b");
  EXPECT_EQ(main().strImageFolder, root() + "/LogoImages/");
  EXPECT_EQ(main().strBasePath, root() + "/LogoImages/");
}

}  // namespace
