// New, open, recent file, template and exit: the save-first questions and each answer.
#include "common/frm_splash.h"
#include "main_window_fixture.h"
#include "platform/ansi_text.h"

namespace {

class ProjectQuestionsTest : public MainWindowTest {
 protected:
  void SetUp() override { start(); }
  std::string newProject() { return "New" + sep() + "New"; }
  std::string existing(const std::string& name) {
    const std::string path = project(name);
    platform::writeAnsiFile(path, "<logo/>");
    return path;
  }
};

// Window controls are disabled first, so the check on the last line can show that starting the new
// project turns them back on.
TEST_F(ProjectQuestionsTest, NewProjectWithoutChangesStartsAtOnceAndGivesTheWindowItsButtonsBack) {
  main().EnableWindowControls(false);
  fire("show new");
  EXPECT_EQ(sent(), (Sent{{"show new", newProject()}}));
  EXPECT_EQ(app().state.strCurrentProject, "New");
  EXPECT_FALSE(main().DataToSave);
  EXPECT_TRUE(boxMessages.empty());
  EXPECT_TRUE(main().controlBox());
}

TEST_F(ProjectQuestionsTest, NewProjectWithChangesFollowsTheAnswer) {
  // No: the new project at once.
  dirtyProject(project("a.kvp"));
  // The next Yes/No/Cancel question is answered with cmdNo, so the unsaved changes are dropped and
  // the new project goes out with no save.
  answerYNC("cmdNo");
  fire("show new");
  EXPECT_EQ(sent(), (Sent{{"show new", newProject()}}));
  EXPECT_FALSE(main().DataToSave);

  // Cancel: nothing sent, but the menus and window buttons are made active.
  editor().calls.clear();
  dirtyProject(project("a.kvp"));
  main().EnableWindowControls(false);
  answerYNC("cmdCancel");
  fire("show new");
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(main().DataToSave);
  EXPECT_TRUE(main().controlBox());
  EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("msgYNSaveLogoPrj"), caption("msgYNSaveLogoPrj")}));
}

// Yes on a project that already has a path sends the save with no dialog, and the new project is
// held back until the editor's answer to that save arrives.
TEST_F(ProjectQuestionsTest, NewProjectAfterYesOnATitledProjectWaitsForTheFirstCompletedSave) {
  const std::string path = project("titled.kvp");
  dirtyProject(path);
  answerYNC("cmdYes");
  // This acknowledges the lblSaveMsg box that follows the Yes.
  answerAlert();
  fire("show new");
  // Both save requests name the titled path, and no "show new" is sent yet; DataToSave stays true
  // because nothing is written until the editor answers.
  EXPECT_EQ(sent(), (Sent{{"show save", path}, {"show save", path}}));
  EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("msgYNSaveLogoPrj"), caption("lblSaveMsg")}));
  EXPECT_TRUE(main().DataToSave);

  editor().calls.clear();
  // The editor's answer is the path and the logo text joined by sep(); this completes the save and
  // releases the waiting new project.
  fire("show save", path + sep() + "<logo/>");
  EXPECT_EQ(sent(), (Sent{{"show new", newProject()}}));
  EXPECT_EQ(app().state.strCurrentProject, "New");
}

TEST_F(ProjectQuestionsTest, NewProjectAfterYesWithTheSaveDialogCancelledStartsNothing) {
  // "New" marks an untitled project, so Yes opens the Save dialog, and the empty answer on the
  // next line cancels that dialog.
  dirtyProject("New");
  answerYNC("cmdYes");
  platform().fileDialogs().answer("");
  fire("show new");
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(main().DataToSave);
}

TEST_F(ProjectQuestionsTest, OpenWithoutChangesOpensAtOnceAndListsTheFile) {
  // The splash is loaded so the last check can show that an open closes it.
  app().get<emblemora::frmSplash>().load();
  const std::string path = existing("open.kvp");
  platform().fileDialogs().answer(path);
  fire("show open");
  ASSERT_EQ(platform().fileDialogs().opened.size(), 1u);
  EXPECT_EQ(platform().fileDialogs().opened[0].title, "Select Logo Project");
  EXPECT_EQ(platform().fileDialogs().opened[0].flags, 4);
  // The open result carries the path and "null" joined by sep().
  EXPECT_EQ(sent(), (Sent{{"result open", path + sep() + "null"}}));
  EXPECT_EQ(app().state.strCurrentProject, path);
  // A successful open puts the path in the first config slot and lists it as mnuFile1.
  EXPECT_EQ(configSlots().front(), path);
  EXPECT_EQ(recentItems(), (Sent{{"mnuFile1", path}}));
  EXPECT_FALSE(app().get<emblemora::frmSplash>().loaded()) << "a splash still up is closed by an open";
}

TEST_F(ProjectQuestionsTest, OpenWithChangesFollowsTheAnswer) {
  const std::string titled = project("titled.kvp");
  const std::string path = existing("open.kvp");

  // Yes: saved first, the open follows the editor's answer.
  dirtyProject(titled);
  // Answers are queued in the order the boxes appear: the file to open, Yes to saving first, then
  // the acknowledgement of lblSaveMsg.
  platform().fileDialogs().answer(path);
  answerYN(true);
  answerAlert();
  fire("show open");
  // Only the save is sent at first; the open is sent after the editor's answer on the line that
  // fires "show save".
  EXPECT_EQ(sent(), (Sent{{"show save", titled}}));
  EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("msgYNSaveLogoPrj"), caption("lblSaveMsg")}));
  editor().calls.clear();
  fire("show save", titled + sep() + "<logo/>");
  EXPECT_EQ(sent(), (Sent{{"result open", path + sep() + "null"}}));
  EXPECT_EQ(app().state.strCurrentProject, path);

  // No: opened at once.
  editor().calls.clear();
  dirtyProject(titled);
  platform().fileDialogs().answer(path);
  answerYN(false);
  fire("show open");
  EXPECT_EQ(sent(), (Sent{{"result open", path + sep() + "null"}}));
  EXPECT_FALSE(main().DataToSave);
}

// The user wanted the logo saved first; giving the save up must not throw the logo away.
TEST_F(ProjectQuestionsTest, OpenOrRecentFileOrTemplateIsAbandonedWhenTheSaveFirstIsCancelled) {
  // The same unsaved, untitled project meets three ways to load a file, and in each of them the
  // save-first dialog is cancelled.
  const std::string path = existing("open.kvp");
  const std::string templatePath = existing("template.kvp");
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  for (const Case& c : {Case{"open", [&] {
                               // The first dialog answer picks the file to open; the second one,
                               // left empty, cancels the Save dialog for the untitled project.
                               platform().fileDialogs().answer(path);
                               platform().fileDialogs().answer("");
                               fire("show open");
                             }},
                        Case{"recent file", [&] {
                               platform().fileDialogs().answer("");
                               main().SmartMenu.click(std::string("mnuFile1"));
                             }},
                        Case{"template", [&] {
                               platform().fileDialogs().answer("");
                               // LoadFromTemplate opens the current project's path, so that path
                               // is pointed at the template file.
                               app().state.strCurrentProject = templatePath;
                               main().LoadFromTemplate();
                             }}}) {
    SCOPED_TRACE(c.what);
    // The first slot holds the path, and UpdateHistory rebuilds the menu so that mnuFile1 refers
    // to it.
    writeConfig({path, "Nothing", "Nothing", "Nothing", "Nothing"});
    main().UpdateHistory(path);
    editor().calls.clear();
    dirtyProject("New");
    answerYN(true);
    c.act();
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(main().DataToSave);
    // openWithSave being false shows that no open is left waiting for a save.
    EXPECT_FALSE(main().openWithSave);
    // A save completed later, of another file, must not run the open that was given up.
    fire("show save", project("later.kvp") + sep() + "<logo/>");
    EXPECT_TRUE(sent().empty()) << "no open waits for a later save";
  }
}

TEST_F(ProjectQuestionsTest, CancelledOpenDialogChangesNothing) {
  dirtyProject(project("titled.kvp"));
  platform().fileDialogs().answer("");
  fire("show open");
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(boxMessages.empty());
  EXPECT_EQ(app().state.strCurrentProject, project("titled.kvp"));
}

// The recent entry names a file that does not exist, so clicking it raises alertNotFount instead
// of opening anything.
TEST_F(ProjectQuestionsTest, RecentFileMissingIsToldAndKeptInTheList) {
  writeConfig({project("gone.kvp"), "Nothing", "Nothing", "Nothing", "Nothing"});
  main().ReteriveFileHistory();
  answerAlert();
  main().SmartMenu.click(std::string("mnuFile1"));
  EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("alertNotFount")}));
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(configSlots().front(), project("gone.kvp"));
}

TEST_F(ProjectQuestionsTest, RecentFileWithChangesSavesAndOpensWithoutWaiting) {
  const std::string titled = project("titled.kvp");
  const std::string recent = existing("recent.kvp");
  writeConfig({"Nothing", recent, "Nothing", "Nothing", "Nothing"});
  main().ReteriveFileHistory();
  dirtyProject(titled);
  answerYN(true);
  main().SmartMenu.click(std::string("mnuFile1"));
  // Here the save and the open are sent together; the open does not wait for the editor's answer
  // as it does in the Open case.
  EXPECT_EQ(sent(), (Sent{{"show save", titled}, {"result open", recent + sep() + "null"}}));
  EXPECT_EQ(app().state.strCurrentProject, recent);
  EXPECT_FALSE(savingShown()) << "the open closes the saving window the save has just shown";
}

// The working folder goes only once the end is decided: after Yes (a save) or Cancel the program goes
// on, and its next printer publish needs the folder.
TEST_F(ProjectQuestionsTest, ExitFollowsTheAnswerAndRemovesTheWorkingFolderOnlyWhenTheProgramEnds) {
  const std::string workFolder = root() + "/tmpEPS";
  const std::string titled = project("titled.kvp");
  struct Case {
    const char* button;  // nullptr: the box is closed without an answer
    bool endsProcess;
    Sent sent;
  };
  // Only cmdNo ends the process; cmdYes saves and stays open, and Cancel or closing the box does
  // nothing.
  for (const Case& c : {Case{"cmdYes", false, {{"show save", titled}}}, Case{"cmdNo", true, {}},
                        Case{"cmdCancel", false, {}}, Case{nullptr, false, {}}}) {
    SCOPED_TRACE(c.button ? c.button : "closed");
    // The folder is made again in each round because a round that ends the program removes it;
    // bolMadeTmpFolder marks it as the program's own.
    platform::createFolders(workFolder);
    app().state.bolMadeTmpFolder = true;
    editor().calls.clear();
    dirtyProject(titled);
    if (c.button) {
      answerYNC(c.button);
    } else {
      // With no button given, the box is closed through its close request instead of being
      // answered.
      ui().whenShown("frmMessageBoxYNC", [](platform::Form& form) { form.requestClose(); });
    }
    EXPECT_EQ(ended([&] { main().SmartMenu.click(std::string("mnuExit")); }), c.endsProcess);
    EXPECT_EQ(platform::folderExists(workFolder), !c.endsProcess);
    EXPECT_EQ(sent(), c.sent);
  }
  // Without changes: no question at all.
  platform::createFolders(workFolder);
  app().state.bolMadeTmpFolder = true;
  main().DataToSave = false;
  boxMessages.clear();
  // mnuExit is called directly; with DataToSave false no question is asked before the program
  // ends.
  EXPECT_TRUE(ended([&] { main().mnuExit(); }));
  EXPECT_TRUE(boxMessages.empty());
  EXPECT_FALSE(platform::folderExists(workFolder));
}

// A question closed by its close button, the window manager or Escape loses nothing: the new project
// waits, and a "save first?" saves.
TEST_F(ProjectQuestionsTest, ASaveFirstQuestionClosedWithoutAnAnswerLosesNothing) {
  const std::string titled = project("titled.kvp");
  // closeNext closes the named box when it is shown, either by key 27 (Escape) or by a close
  // request.
  auto closeNext = [this](const std::string& box, bool byEscape) {
    ui().whenShown(box, [byEscape](platform::Form& form) {
      if (byEscape) {
        form.keyPress(27);
      } else {
        form.requestClose();
      }
    });
  };
  for (bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "Escape" : "close button");
    dirtyProject(titled);
    editor().calls.clear();
    closeNext("frmMessageBoxYNC", byEscape);
    fire("show new");
    EXPECT_TRUE(sent().empty()) << "the new project replaced the unsaved one";
    EXPECT_TRUE(main().DataToSave);

    const std::string other = existing("other.kvp");
    platform().fileDialogs().answer(other);
    closeNext("frmMessageBoxYN", byEscape);
    answerAlert();
    fire("show open");
    // A YN save-first box closed without an answer still sends the save, and the open does not go
    // ahead before it.
    EXPECT_EQ(sent(), (Sent{{"show save", titled}})) << "the open went ahead without the save";
  }
}

TEST_F(ProjectQuestionsTest, TemplateOpensAsAnUntitledProjectAndIsNeverSavedOver) {
  const std::string templatePath = existing("template.kvp");
  app().state.strCurrentProject = templatePath;
  main().LoadFromTemplate();
  // The template's contents open with the title "New", so a later save does not go to the
  // template's path.
  EXPECT_EQ(sent(), (Sent{{"result open", templatePath + sep() + "New"}}));
  EXPECT_EQ(app().state.strCurrentProject, "New");

  // With changes and Yes: the logo is saved under a name the user chooses.
  editor().calls.clear();
  dirtyProject(templatePath);
  answerYN(true);
  const std::string chosen = project("mine.kvp");
  // Because the project is untitled after loading the template, Yes asks for a path; the chosen
  // path receives the save and the template file stays "<logo/>".
  platform().fileDialogs().answer(chosen);
  main().LoadFromTemplate();
  EXPECT_EQ(sent(), (Sent{{"show save", chosen}, {"result open", templatePath + sep() + "New"}}));
  EXPECT_EQ(platform::readAnsiFile(templatePath), "<logo/>");
}

}  // namespace
