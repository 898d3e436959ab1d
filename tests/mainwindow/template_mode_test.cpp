// Template mode: the chooser takes the top menus and caption buttons away; the editor's answers and
// the save question before it give them back.
#include <gtest/gtest.h>

#include "mainwindow/main_window_fixture.h"

namespace {

// The top menus the bar builds; the others that template mode names do not exist.
const char* const kTopMenus[] = {"mnuProject", "mnuEdit", "mnuObject", "mnuView", "mnuArrange", "mnuFilters",
                                 "mnuMHelp"};

class TemplateModeTest : public MainWindowTest {
 protected:
  TemplateModeTest() {
    start();
    fire("fmactivemenu");  // the editor's start-up gives the window its buttons
    editor().calls.clear();
  }

  // True when every top menu is enabled and the window has its buttons; false when all are taken away.
  bool inTemplateMode() {
    std::size_t enabled = 0;
    for (const char* key : kTopMenus) enabled += main().SmartMenu.enabled(std::string(key)) ? 1 : 0;
    EXPECT_TRUE(enabled == 0 || enabled == std::size(kTopMenus)) << "top menus half switched";
    EXPECT_EQ(main().controlBox(), enabled != 0) << "menus and window buttons disagree";
    return enabled == 0;
  }
};

TEST_F(TemplateModeTest, ChooserTakesMenusAndButtonsAwayAndTheEditorGivesThemBack) {
  const std::string caption = main().caption();
  main().mnuNewTemplate();
  EXPECT_EQ(sent(), (Sent{{"Open New Template", "True"}}));
  EXPECT_TRUE(inTemplateMode());
  EXPECT_EQ(main().caption(), caption);

  fire("fmactivemenu");
  EXPECT_FALSE(inTemplateMode());
  EXPECT_EQ(main().caption(), caption);

  // Leaving again while not in template mode repeats harmlessly.
  fire("fmactivemenu");
  EXPECT_FALSE(inTemplateMode());
  EXPECT_EQ(errorLog(), "");
}

TEST_F(TemplateModeTest, TakenTemplateBecomesANewUntitledLogo) {
  app().state.strCurrentProject = project("mine.kvp");
  main().mnuNewTemplate();
  main().DataToSave = true;
  editor().calls.clear();

  fire("templatecall");
  EXPECT_FALSE(main().DataToSave);
  EXPECT_EQ(app().state.strCurrentProject, "New");
  EXPECT_EQ(sent(), (Sent{{"drawtemplate", "true"}}));
  EXPECT_FALSE(inTemplateMode());
}

TEST_F(TemplateModeTest, UnsavedChangesAskFirst) {
  struct Case {
    const char* button;
    std::string project;
    std::vector<std::string> dialogAnswers;
    Sent expectSent;
    bool dataToSave;
    bool templateMode;
  };
  const std::string titled = project("mine.kvp");
  const Case cases[] = {
      // Yes saves and stays out of template mode; the user starts it again after the save.
      {"cmdYes", titled, {}, {{"show save", titled}}, false, false},
      // Yes on an untitled logo whose save dialog is cancelled: the changes stay unsaved.
      {"cmdYes", "New", {""}, {}, true, false},
      {"cmdNo", titled, {}, {{"Open New Template", "True"}}, false, true},
      {"cmdCancel", titled, {}, {}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.project);
    fire("fmactivemenu");
    dirtyProject(c.project);
    editor().calls.clear();
    for (const auto& path : c.dialogAnswers) platform().fileDialogs().answer(path);
    answerYNC(c.button);

    fire("createfromtemplate");

    EXPECT_EQ(boxMessages.back(), caption("msgYNSaveLogoPrj"));
    EXPECT_EQ(app().get<emblemora::frmMessageBoxYNC>().owner(), &main());
    EXPECT_EQ(sent(), c.expectSent);
    EXPECT_EQ(main().DataToSave, c.dataToSave);
    EXPECT_EQ(inTemplateMode(), c.templateMode);
  }
  EXPECT_EQ(errorLog(), "");
}

TEST_F(TemplateModeTest, MenuItemStartsTheChooserToo) {
  main().SmartMenu.click(std::string("mnuNewTemplate"));
  EXPECT_EQ(sent(), (Sent{{"Open New Template", "True"}}));
  EXPECT_TRUE(inTemplateMode());
}

}  // namespace
