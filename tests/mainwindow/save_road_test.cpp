// The road of a save: the Save command, the editor's answer, the written file, the recent list,
// the rebuilt menu bar and the actions that waited for the save.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "main_window_fixture.h"
#include "platform/ansi_text.h"
#include "support/cut_short_save.h"
#include "support/data_home.h"
#include "support/hostile_xml.h"
#include "support/plain_user.h"

namespace {

class SaveRoadTest : public MainWindowTest {
 protected:
  void SetUp() override { start(); }
  // As the user: the menu item Save.
  void menuSave() { main().SmartMenu.click(std::string("mnuSave")); }
  std::string reply(const std::string& path, const std::string& xml) { return path + sep() + xml; }
};

TEST_F(SaveRoadTest, UntitledSaveAsksForANameThenWritesTheEditorsAnswer) {
  const std::string path = project("logo.kvp");
  dirtyProject("New");
  platform().fileDialogs().answer(path);
  menuSave();

  ASSERT_EQ(platform().fileDialogs().saved.size(), 1u);
  EXPECT_EQ(platform().fileDialogs().saved[0].title, "Save Project");
  EXPECT_EQ(platform().fileDialogs().saved[0].filter, "Emblemora Logos (*.kvp)| *.kvp");
  EXPECT_EQ(platform().fileDialogs().saved[0].flags, 2050);
  EXPECT_EQ(sent(), (Sent{{"show save", path}}));
  EXPECT_EQ(app().state.strCurrentProject, path);
  EXPECT_TRUE(savingShown());
  EXPECT_TRUE(main().DataToSave) << "nothing is written before the editor answers";

  // Only the first separator splits: the rest belongs to the project text.
  const std::string xml = "<logo><text>caf" + sep() + "</text></logo>";
  fire("show save", reply(path, xml));

  platform::XmlDocument written;
  ASSERT_TRUE(written.load(path));
  EXPECT_EQ(written.selectSingleNode("/logo/text").text(), "caf" + sep());
  EXPECT_EQ(configSlots(), (std::vector<std::string>{path, "Nothing", "Nothing", "Nothing", "Nothing"}));
  EXPECT_EQ(recentItems(), (Sent{{"mnuFile1", path}}));
  EXPECT_FALSE(savingShown());
  EXPECT_FALSE(main().DataToSave);
  for (const char* tag : {"frmMain\\SaveIt", "frmMain\\UpdateHistory", "frmMain\\ReteriveFileHistory",
                          "frmMain\\toFlash", "frmMain\\skwFlash"}) {
    EXPECT_EQ(logEntries(tag), 0) << tag;
  }
}

TEST_F(SaveRoadTest, TitledSaveSendsAtOnceAndTheRebuildResetsTheMenuBar) {
  const std::string path = project("titled.kvp");
  dirtyProject(path);
  menuSave();
  EXPECT_TRUE(platform().fileDialogs().saved.empty());
  EXPECT_EQ(sent(), (Sent{{"show save", path}}));
  main().SmartMenu.setEnabled(std::string("mnuProject"), false);

  fire("show save", reply(path, "<logo/>"));
  EXPECT_TRUE(platform::fileExists(path));
  EXPECT_TRUE(main().SmartMenu.enabled(std::string("mnuProject"))) << "the bar is built anew after a save";
}

TEST_F(SaveRoadTest, CancelledDialogSendsNothingAndKeepsTheProjectUntitled) {
  dirtyProject("New");
  platform().fileDialogs().answer("");
  menuSave();
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(app().state.strCurrentProject, "New");
  EXPECT_TRUE(main().DataToSave);
  EXPECT_FALSE(savingShown());
}

TEST_F(SaveRoadTest, ExistingFileIsReplacedOnlyAfterYes) {
  const std::string path = project("exists.kvp");
  platform::writeAnsiFile(path, "<old/>");
  for (bool yes : {false, true}) {
    editor().calls.clear();
    app().state.strCurrentProject = "New";
    platform().fileDialogs().answer(path);
    answerYN(yes);
    menuSave();
    EXPECT_EQ(boxMessages.back(), caption("msgYNFileOverwrite"));
    if (yes) {
      EXPECT_EQ(sent(), (Sent{{"show save", path}}));
      EXPECT_EQ(app().state.strCurrentProject, path);
    } else {
      EXPECT_TRUE(sent().empty());
      EXPECT_EQ(app().state.strCurrentProject, "New");
    }
  }
}

TEST_F(SaveRoadTest, NameWithoutExtensionIsKeptAsTyped) {
  const std::string path = project("plain");
  app().state.strCurrentProject = "New";
  platform().fileDialogs().answer(path);
  menuSave();
  fire("show save", reply(path, "<logo/>"));
  EXPECT_TRUE(platform::fileExists(path));
  EXPECT_FALSE(platform::fileExists(path + ".kvp"));
}

TEST_F(SaveRoadTest, EditorAskingToSaveAnUntitledProjectGetsTheDialog) {
  const std::string path = project("asked.kvp");
  platform().fileDialogs().answer(path);
  fire("show save", reply("New", "<logo/>"));
  EXPECT_EQ(sent(), (Sent{{"show save", path}}));
  EXPECT_FALSE(platform::fileExists(path)) << "the editor answers again with the chosen path";
}

TEST_F(SaveRoadTest, SaveAsSendsTheNewNameAndCancelDoesNothing) {
  app().state.strCurrentProject = project("first.kvp");
  platform().fileDialogs().answer("");
  main().SmartMenu.click(std::string("mnuSaveAs"));
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(app().state.strCurrentProject, project("first.kvp"));

  platform().fileDialogs().answer(project("second.kvp"));
  main().SmartMenu.click(std::string("mnuSaveAs"));
  EXPECT_EQ(platform().fileDialogs().saved.back().title, "Save Project as");
  EXPECT_EQ(sent(), (Sent{{"show save", project("second.kvp")}}));
  EXPECT_EQ(app().state.strCurrentProject, project("second.kvp"));
}

TEST_F(SaveRoadTest, WaitingActionsRunInTheirOrderAfterTheFirstCompletedSave) {
  const std::string titled = project("titled.kvp");
  const std::string toOpen = project("open-me.kvp");
  platform::writeAnsiFile(toOpen, "<logo/>");
  dirtyProject(titled);

  // New project, save first: the "lblSaveMsg" box and a second save request.
  answerYNC("cmdYes");
  answerAlert();
  fire("show new");
  // Open a project, save first.
  platform().fileDialogs().answer(toOpen);
  answerYN(true);
  answerAlert();
  fire("show open");
  // The editor's wizard asks for a save followed by "is selection".
  const std::string published = project("published.kvp");
  platform().fileDialogs().answer(published);
  fire("wizard finish", "publish");
  EXPECT_EQ(sent(), (Sent{{"show save", titled}, {"show save", titled}, {"show save", titled}, {"show save", published}}));
  EXPECT_EQ(boxMessages, (std::vector<std::string>{caption("msgYNSaveLogoPrj"), caption("lblSaveMsg"),
                                                   caption("msgYNSaveLogoPrj"), caption("lblSaveMsg")}));

  editor().calls.clear();
  fire("show save", reply(published, "<logo/>"));
  EXPECT_EQ(sent(), (Sent{{"is selection", "true"}, {"show new", "New" + sep() + "New"}, {"result open", toOpen + sep() + "null"}}));

  // The flags are spent: the next answer runs nothing more.
  editor().calls.clear();
  fire("show save", reply(published, "<logo/>"));
  EXPECT_TRUE(sent().empty());
}

TEST_F(SaveRoadTest, CancelledSaveDialogDropsTheActionsThatWaitedForIt) {
  platform().fileDialogs().answer("");
  fire("wizard finish", "publish");
  const std::string later = project("later.kvp");
  app().state.strCurrentProject = later;
  menuSave();
  fire("show save", reply(later, "<logo/>"));
  EXPECT_EQ(sent(), (Sent{{"show save", later}}));
}

// No to replacing the chosen file gives the save up as a cancel does: nothing waits for a later one.
TEST_F(SaveRoadTest, NoToReplacingTheChosenFileDropsTheActionsThatWaitedForIt) {
  const std::string existing = project("exists.kvp");
  const std::string toOpen = project("open-me.kvp");
  platform::writeAnsiFile(existing, "<old/>");
  platform::writeAnsiFile(toOpen, "<logo/>");
  struct Case {
    const char* name;
    std::function<void()> answersFirst;  // what the user answers before the Save dialog
    std::string request;                 // the editor's request that saves the untitled project first
    std::string arguments;
  };
  const Case cases[] = {
      {"publish after the wizard", [] {}, "wizard finish", "publish"},
      {"new project", [&] { answerYNC("cmdYes"); }, "show new", ""},
      {"open project", [&] {
         platform().fileDialogs().answer(toOpen);
         answerYN(true);
       }, "show open", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dirtyProject("New");
    c.answersFirst();
    platform().fileDialogs().answer(existing);
    answerYN(false);  // "replace existing file?"
    answerAlert();
    fire(c.request, c.arguments);
    EXPECT_NE(std::find(boxMessages.begin(), boxMessages.end(), caption("msgYNFileOverwrite")), boxMessages.end());
    EXPECT_FALSE(savingShown());
    boxMessages.clear();

    // A much later save of another file runs nothing that was asked for long ago.
    const std::string later = project("later.kvp");
    app().state.strCurrentProject = later;
    menuSave();
    editor().calls.clear();
    fire("show save", reply(later, "<logo/>"));
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(platform::readAnsiFile(existing), "<old/>");
  }
}

// A failed write leaves the old file, the recent list, the saving window and the flags alone, and
// the user is told the save failed.
TEST_F(SaveRoadTest, FailedSaveChangesNothingAndTheUserIsTold) {
  struct Case {
    const char* name;
    std::string path;
    std::string xml;
  };
  const std::string existing = project("existing.kvp");
  platform::createFolders(root() + "/locked");
  const std::string locked = root() + "/locked/existing.kvp";
  std::vector<Case> cases = {
      {"text the parser rejects", existing, "<logo><unclosed></logo>"},
      {"empty text", existing, ""},
      {"text holding a NUL", existing, std::string("<logo>a", 7) + std::string(1, '\0') + "b</logo>"},
      {"NUL inside the path", existing + std::string(1, '\0') + ".kvp", "<logo/>"},
      {"character the declared encoding cannot hold in a comment", existing,
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><logo><!-- \xE2\x82\xAC --></logo>"},
      {"missing folder", root() + "/no-such-folder/logo.kvp", "<logo/>"},
      {"a bare ampersand", existing, "<logo name=\"Emblem & Co\"/>"},
      {"an entity nothing declares", existing, "<logo>&co;</logo>"},
      {"an attribute written twice", existing, "<logo x=\"1\" x=\"2\"/>"},
      {"two hyphens inside a comment", existing, "<logo><!-- a -- b --></logo>"},
      {"a CDATA section and no root element", existing, "<![CDATA[<logo/>]]>"},
      {"a declared entity", existing, "<!DOCTYPE logo [<!ENTITY co \"Co\">]><logo>&co;</logo>"},
      {"a chain of 100 000 entities", existing, test::entityChain(100000)},
  };
  if (::geteuid() != 0) cases.push_back({"no permission", locked, "<logo/>"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = c.path.substr(0, c.path.find('\0'));
    if (platform::folderExists(platform::parentFolder(file))) platform::writeAnsiFile(file, "OLD CONTENT");
    if (c.path == locked) {
      ::chmod(locked.c_str(), 0444);
      ::chmod((root() + "/locked").c_str(), 0555);
    }
    dirtyProject(c.path);
    answerYNC("cmdYes");
    answerAlert();
    fire("show new");  // a save with a waiting new project
    editor().calls.clear();
    const std::string logBefore = errorLog();
    ui().messageBoxes.clear();

    fire("show save", reply(c.path, c.xml));

    if (platform::folderExists(platform::parentFolder(file))) {
      EXPECT_EQ(platform::readAnsiFile(file), "OLD CONTENT");
      for (const std::string& name : platform::listFiles(platform::parentFolder(file))) {
        EXPECT_EQ(name.find(".emblemora-"), std::string::npos) << "a twin was left behind";
      }
    }
    EXPECT_EQ(configSlots(), (std::vector<std::string>{"Nothing", "Nothing", "Nothing", "Nothing", "Nothing"}));
    EXPECT_TRUE(savingShown());
    EXPECT_TRUE(main().DataToSave);
    EXPECT_TRUE(sent().empty()) << "the new project still waits for a save";
    EXPECT_NE(errorLog().substr(logBefore.size()).find("Form : frmMain\\SaveIt"), std::string::npos);
    ASSERT_EQ(ui().messageBoxes.size(), 1u);
    EXPECT_EQ(ui().messageBoxes[0].text.rfind("The project could not be saved.", 0), 0u) << ui().messageBoxes[0].text;
    if (c.path == locked) ::chmod((root() + "/locked").c_str(), 0755);
  }
}

// The host adds, checks and changes nothing: comments, instructions and the DOCTYPE stay, and the
// bytes are those of the encoding the text declares.
TEST_F(SaveRoadTest, TheEditorsTextIsWrittenAsItStandsInTheEncodingItDeclares) {
  const std::string path = project("caf\xC3\xA9.kvp");
  const std::string head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!DOCTYPE logo><!-- editor 5 -->";
  const std::string body = "<logo>\n  <?layout grid?>\n  <text font=\"\xC5\x81\xC3\xB3" "d\xC5\xBA\">Caf\xC3\xA9</text>\n</logo>";
  fire("show save", reply(path, head + body));

  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, head + "<logo>\n  <?layout grid?>\n  <text font=\"&#321;\xF3" "d&#378;\">Caf\xE9</text>\n</logo>");
  EXPECT_EQ(logEntries("frmMain\\SaveIt"), 0);
}

// What the editor sent is what the project holds: its DOCTYPE, character references such as a
// carriage return, and line ends stay as the editor wrote them.
TEST_F(SaveRoadTest, ReferencesAndLineEndsStayAsTheEditorWroteThem) {
  const std::string path = project("references.kvp");
  const std::string xml =
      "<?xml version=\"1.0\"?>\r\n<!DOCTYPE logo>\r\n"
      "<logo name=\"a&#13;b\"><text>&#13;&#10;&amp;co;\r\nline</text></logo>";
  fire("show save", reply(path, xml));
  EXPECT_EQ(platform::readAnsiFile(path), xml);
  EXPECT_EQ(logEntries("frmMain\\SaveIt"), 0);
}

// A text nested as deep as the editor likes is saved without the program's stack following it. Saved
// over App.Config, it makes that file damaged: the recent list is lost with a log entry, the program
// goes on, and a fresh start reads the file again without a crash.
TEST_F(SaveRoadTest, ADeeplyNestedTextIsSavedAndOverAppConfigCountsAsDamaged) {
  std::string deep = "<configuration><LogoHistory><FilePath>";
  for (int level = 0; level < 100000; ++level) deep += "<a>";
  for (int level = 0; level < 100000; ++level) deep += "</a>";
  deep += "</FilePath></LogoHistory></configuration>";
  fire("show save", reply(project("deep.kvp"), deep));
  EXPECT_EQ(platform::readAnsiFile(project("deep.kvp")), deep);

  fire("show save", reply(inProgram("App.Config"), deep));
  EXPECT_EQ(platform::readAnsiFile(inProgram("App.Config")), deep);
  EXPECT_EQ(logEntries("frmMain\\UpdateHistory"), 1);
  const int listed = logEntries("frmMain\\ReteriveFileHistory");
  main().ReteriveFileHistory();
  EXPECT_EQ(logEntries("frmMain\\ReteriveFileHistory"), listed + 1);
}

// A save's peak memory stays within a small multiple of the text it writes: no document tree, no copy
// but the dispatcher's own. Measured in a child, whose peak the kernel can be asked to forget.
TEST_F(SaveRoadTest, ALargeSaveCostsLittleMoreThanItsText) {
  auto inChild = [](const std::function<int()>& body) {
    ::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = -1;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const int failed = inChild([&] {
    std::string xml = "<logo>";
    while (xml.size() < 48u * 1024 * 1024) xml += "<o x=\"1\" y=\"2\" c=\"#ff0000\"/>";
    xml += "</logo>";
    const std::string answer = reply(project("large.kvp"), xml);
    auto peakKb = [] {
      std::ifstream status("/proc/self/status");
      for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
      }
      return 0L;
    };
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak so far is forgotten
    const long before = peakKb();
    fire("show save", answer);  // through the dispatcher, which keeps a copy of its own
    if (platform::fileLength(project("large.kvp")) != static_cast<long long>(xml.size())) return 1;
    const long grown = peakKb() - before;
    ::fprintf(stderr, "a save of %zu MB grew the peak by %ld MB\n", xml.size() >> 20, grown >> 10);
    return grown * 1024 < static_cast<long>(xml.size()) * 2 ? 0 : 2;
  });
  EXPECT_EQ(failed, 0) << "1 not written, 2 the peak grew by twice the text or more";
}

// As a plain user meets it, also when the tests run as root: the old file stays byte for byte.
TEST_F(SaveRoadTest, AFileTheUserMayNotWriteIsNotReplacedAndTheSaveIsLogged) {
  platform::createFolders(root() + "/locked");
  const std::string readOnly = project("read-only.kvp");
  const std::string inLocked = root() + "/locked/logo.kvp";
  for (const std::string& path : {readOnly, inLocked}) platform::writeAnsiFile(path, "OLD CONTENT");
  test::openToEveryone(root());
  ::chmod(readOnly.c_str(), 0444);
  ::chmod(inLocked.c_str(), 0444);
  ::chmod((root() + "/locked").c_str(), 0555);

  for (const std::string& path : {readOnly, inLocked}) {
    SCOPED_TRACE(path);
    dirtyProject(path);
    answerYNC("cmdYes");
    answerAlert();
    fire("show new");  // a save with a waiting new project
    editor().calls.clear();
    const std::size_t logBefore = errorLog().size();

    const int failed = test::asPlainUser([&] {
      const bool written = main().SaveIt(reply(path, "<logo>NEW</logo>"));
      return (written ? 1 : 0) | (savingShown() ? 0 : 2) | (main().DataToSave ? 0 : 4) | (sent().empty() ? 0 : 8);
    });
    EXPECT_EQ(failed, 0) << "1 written, 2 saving window closed, 4 changes forgotten, 8 waiting action run";
    EXPECT_EQ(platform::readAnsiFile(path), "OLD CONTENT");
    EXPECT_NE(errorLog().find("Form : frmMain\\SaveIt", logBefore), std::string::npos);
    EXPECT_EQ(configSlots(), (std::vector<std::string>{"Nothing", "Nothing", "Nothing", "Nothing", "Nothing"}));
  }
  ::chmod((root() + "/locked").c_str(), 0755);
}

// A project the user may write, in a folder that takes no new file: saved in place, with all that
// follows a save.
TEST_F(SaveRoadTest, AProjectInAFolderThatTakesNoNewFileIsSaved) {
  test::PrivateDataHome dataHome(true);
  platform::createFolders(root() + "/locked");
  const std::string path = root() + "/locked/logo.kvp";
  platform::writeAnsiFile(path, "OLD CONTENT");
  test::openToEveryone(root());
  ::chmod((root() + "/locked").c_str(), 0555);
  dirtyProject(path);
  answerYNC("cmdYes");
  answerAlert();
  fire("show new");  // a save with a waiting new project
  editor().calls.clear();

  const int failed = test::asPlainUser([&] {
    const bool written = main().SaveIt(reply(path, "<logo>NEW</logo>"));
    return (written ? 0 : 1) | (savingShown() ? 2 : 0) | (main().DataToSave ? 4 : 0) | (sent().empty() ? 8 : 0);
  });
  EXPECT_EQ(failed, 0) << "1 not written, 2 saving window open, 4 changes kept, 8 waiting action not run";
  EXPECT_EQ(platform::readAnsiFile(path), "<logo>NEW</logo>");
  EXPECT_EQ(platform::listFiles(root() + "/locked"), std::vector<std::string>{"logo.kvp"});
  EXPECT_EQ(errorLog().find("frmMain\\SaveIt"), std::string::npos) << errorLog();
  ::chmod((root() + "/locked").c_str(), 0755);
}

// A project whose save was cut short, its old bytes kept beside it (no data folder of the user's own
// was found): opening it, from the Open dialog or the command line, puts them back before the
// editor reads the file, and Error.log says so.
TEST_F(SaveRoadTest, OpeningAProjectWhoseSaveWasCutShortPutsItsOldBytesBack) {
  test::PrivateDataHome dataHome;
  ::setenv("XDG_DATA_HOME", "/proc/no-data-folder", 1);
  const std::string path = project("cut short.kvp");
  const std::string old = "<logo>the old project, longer than what the save wrote</logo>";
  for (const bool commandLine : {false, true}) {
    SCOPED_TRACE(commandLine ? "command line" : "Open dialog");
    platform::writeAnsiFile(path, old);
    ASSERT_TRUE(test::saveCutShort(path));
    ASSERT_NE(platform::readAnsiFile(path), old);
    const std::size_t logBefore = errorLog().size();
    editor().calls.clear();
    if (commandLine) {
      platform().system().processCommandLine = "\"" + path + "\"";
      fire("isloaded");
    } else {
      platform().fileDialogs().answer(path);
      fire("show open");
    }
    EXPECT_EQ(sent(), (Sent{{"result open", path + sep() + "null"}}));
    EXPECT_EQ(platform::readAnsiFile(path), old);
    EXPECT_NE(errorLog().find("Description :75 : The save of " + path + " was cut short", logBefore), std::string::npos);
    EXPECT_EQ(platform::listFiles(root()), std::vector<std::string>{"cut short.kvp"});
  }
}

// The editor's answer to a save, too long for the player's line, never arrives whole: the save fails
// as any other does, the user is told, and nothing that waited for the save runs. Another request
// dropped so is only logged.
TEST_F(SaveRoadTest, AnAnswerTooLongForThePlayersLineIsAFailedSaveTheUserIsToldOf) {
  const std::string path = project("huge.kvp");
  platform::writeAnsiFile(path, "OLD CONTENT");
  dirtyProject(path);
  answerYNC("cmdYes");
  answerAlert();
  fire("show new");  // a save with a waiting new project
  editor().calls.clear();
  ui().messageBoxes.clear();

  editor().fireOversize("show save");
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text.rfind("The project could not be saved.", 0), 0u) << ui().messageBoxes[0].text;
  EXPECT_NE(errorLog().find("\"show save\" request was longer than the program takes"), std::string::npos)
      << errorLog();
  EXPECT_EQ(platform::readAnsiFile(path), "OLD CONTENT");
  EXPECT_TRUE(savingShown());
  EXPECT_TRUE(main().DataToSave);
  EXPECT_TRUE(sent().empty()) << "the new project still waits for a save";

  editor().fireOversize("add keyword");
  EXPECT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_NE(errorLog().find("\"add keyword\" request was longer"), std::string::npos);
}

// Opening a project the user changed after a save of it was cut short keeps it, and tells the user
// where the old bytes are, once. What another user planted under a copy's name beside it is left
// alone, logged, and the open goes on.
TEST_F(SaveRoadTest, OpeningAProjectChangedSinceACutShortSaveKeepsItAndTellsWhereTheOldBytesAre) {
  test::PrivateDataHome dataHome;
  ::setenv("XDG_DATA_HOME", "/proc/no-data-folder", 1);  // the copies lie beside their files
  const std::string path = project("changed.kvp"), planted = project("planted.kvp");
  const std::string old = "<logo>the old project, longer than what the save wrote</logo>";
  for (const std::string& file : {path, planted}) {
    platform::writeAnsiFile(file, old);
    ASSERT_TRUE(test::saveCutShort(file));
  }
  std::ofstream(path, std::ios::trunc) << "<logo>the user's own later work</logo>";  // written in place
  for (const std::string& name : platform::listFiles(root())) {
    if (name.find("planted.kvp.old") == std::string::npos) continue;
    platform::deleteFile(root() + "/" + name);
    ASSERT_EQ(::mkfifo((root() + "/" + name).c_str(), 0600), 0);  // a pipe where the copy was
  }
  ui().messageBoxes.clear();

  platform().fileDialogs().answer(path);
  fire("show open");
  EXPECT_EQ(sent(), (Sent{{"result open", path + sep() + "null"}}));
  EXPECT_EQ(platform::readAnsiFile(path), "<logo>the user's own later work</logo>");
  const std::string kept = root() + "/changed (before an unfinished save).kvp";
  EXPECT_EQ(platform::readAnsiFile(kept), old);
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_NE(ui().messageBoxes[0].text.find("What it held before that save is kept in " + kept), std::string::npos);

  platform().fileDialogs().answer(path);
  fire("show open");
  EXPECT_EQ(ui().messageBoxes.size(), 1u) << "told once";

  const std::string half = platform::readAnsiFile(planted);
  editor().calls.clear();
  platform().fileDialogs().answer(planted);
  fire("show open");
  EXPECT_EQ(sent(), (Sent{{"result open", planted + sep() + "null"}}));
  EXPECT_EQ(platform::readAnsiFile(planted), half) << "put back from a pipe";
  const std::string leftAlone = "Left alone, not a copy of the user's own save: " + root() + "/.emblemora-";
  EXPECT_NE(errorLog().find(leftAlone), std::string::npos) << errorLog();
}

// A save through a link another user planted in a shared sticky folder fails as any failed save does:
// the user is told why, and the link and the file it names stay as they were.
TEST_F(SaveRoadTest, ASaveThroughALinkAnotherUserPlantedFailsAndTellsTheUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root (as in CI)";
  const std::string shared = root() + "/shared", secret = root() + "/secret";
  platform::createFolders(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  platform::writeAnsiFile(secret, "the secret");
  const std::string path = shared + "/logo.kvp";
  ASSERT_EQ(::symlink(secret.c_str(), path.c_str()), 0);
  ASSERT_EQ(::lchown(path.c_str(), test::kNobody, test::kNobody), 0);
  dirtyProject(path);
  ui().messageBoxes.clear();

  EXPECT_FALSE(main().SaveIt(reply(path, "<logo>the project</logo>")));
  EXPECT_EQ(platform::readAnsiFile(secret), "the secret");
  char target[256] = {};
  EXPECT_EQ(std::string(target, ::readlink(path.c_str(), target, sizeof target)), secret);
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].text.rfind("The project could not be saved. The link " + path, 0), 0u)
      << ui().messageBoxes[0].text;
  EXPECT_TRUE(main().DataToSave);
  EXPECT_EQ(configSlots(), (std::vector<std::string>{"Nothing", "Nothing", "Nothing", "Nothing", "Nothing"}));
}

TEST_F(SaveRoadTest, AnswerWithoutSeparatorIsLoggedAndWritesNothing) {
  main().DataToSave = true;
  EXPECT_FALSE(main().SaveIt(project("x.kvp")));
  EXPECT_FALSE(platform::fileExists(project("x.kvp")));
  EXPECT_TRUE(main().DataToSave);
  EXPECT_NE(errorLog().find("Form : frmMain\\SaveIt"), std::string::npos);
}

}  // namespace
