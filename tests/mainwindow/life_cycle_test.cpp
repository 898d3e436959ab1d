// The main window's load, resize and close, and the editor's "isloaded" with the command line.
#include "main_window_fixture.h"
#include "platform/ansi_text.h"

namespace {

using platform::headless::FlashCall;

class LifeCycleTest : public MainWindowTest {};

// Only the "Movie" and "TPlay" calls are kept, in the order they came, so other editor calls do
// not affect the check; the two plays carry the two "chlang 0" commands and come before the
// editor's movie is set. Until the editor reports "isloaded" the window stays disabled with no
// control box, and no Form_Load error is logged.
TEST_F(LifeCycleTest, LoadSendsChlangTwiceBeforeTheMoviesAndWaitsDisabled) {
  main().show(false);
  const auto& calls = editor().calls;
  ASSERT_FALSE(calls.empty());
  std::vector<std::string> order;
  for (const FlashCall& call : calls) {
    if (call.operation == "Movie") order.push_back("Movie " + call.first);
    if (call.operation == "TPlay") order.push_back("play");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"play", "play", "Movie " + root() + "/flash/LogoMain.swf"}));
  EXPECT_EQ(editor().commands(), (Sent{{"chlang", "0"}, {"chlang", "0"}}));
  EXPECT_EQ(bitmapMovie().movie(), root() + "/flash/DrawBitmap.swf");
  EXPECT_EQ(main().strBasePath, root() + "/");
  EXPECT_FALSE(main().enabled());
  EXPECT_FALSE(main().controlBox());
  // The caption ends in two spaces.
  EXPECT_EQ(main().caption(), "Emblemora  ") << "the caption bar and its text stay";
  EXPECT_EQ(logEntries("frmMain\\Form_Load"), 0);
}

// The window never shrinks below 15400 by 11130. Both movies take the window's width and its
// height less 876, and the window keeps those sizes in sngMovieWidth and sngMovieHeight.
TEST_F(LifeCycleTest, ResizeKeepsTheMinimumAndSizesBothMovies) {
  main().show(false);
  struct Case {
    int width, height, editorWidth, editorHeight;
  };
  // Worked case: 10000x8000 is raised to 15400x11130, so the movies get 15400 by 11130 - 876 =
  // 10254; 12000x14000 keeps its height, giving 15400 by 13124.
  for (const Case& c : {Case{10000, 8000, 15400, 10254}, Case{15400, 11130, 15400, 10254},
                        Case{20000, 15000, 20000, 14124}, Case{12000, 14000, 15400, 13124}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    main().userResize(c.width, c.height);
    EXPECT_EQ(main().width(), std::max(c.width, 15400));
    EXPECT_EQ(main().height(), std::max(c.height, 11130));
    EXPECT_EQ(editor().width(), c.editorWidth);
    EXPECT_EQ(editor().height(), c.editorHeight);
    EXPECT_EQ(bitmapMovie().width(), c.editorWidth);
    EXPECT_EQ(bitmapMovie().height(), c.editorHeight);
    EXPECT_EQ(main().sngMovieWidth, c.editorWidth);
    EXPECT_EQ(main().sngMovieHeight, c.editorHeight);
  }
}

// Only a resize in the normal state moves the window to 0,0; a maximised resize keeps the left and
// top that were set just before it.
TEST_F(LifeCycleTest, NormalWindowMovesToTheCornerButMinimisedAndMaximisedStay) {
  main().show(false);
  main().userResize(20000, 15000);
  main().setLeft(900);
  main().setTop(600);
  main().userResize(16000, 12000, platform::kWindowMaximized);
  EXPECT_EQ(main().left(), 900);
  EXPECT_EQ(main().top(), 600);

  // The movies keep the 16000 by (12000 - 876) sizes from the maximised resize, because the
  // minimised resize changes nothing.
  main().userResize(100, 100, platform::kWindowMinimized);
  EXPECT_EQ(main().width(), 100) << "a minimised window is left alone";
  EXPECT_EQ(editor().width(), 16000);
  EXPECT_EQ(main().sngMovieHeight, 12000 - 876);

  main().userResize(16000, 12000, platform::kWindowNormal);
  EXPECT_EQ(main().left(), 0);
  EXPECT_EQ(main().top(), 0);
}

// Each case shows how the command line is read. Paired quotes are removed. A leading quote with no
// closing quote also drops the end of the line: "/p/x.kvp" becomes "/p/x.kv", and the two-byte é
// of "café" goes entirely. An unquoted line is kept whole, spaces included.
TEST_F(LifeCycleTest, CommandLineIsOpenedOnceTheEditorIsLoaded) {
  struct Case {
    std::string commandLine, path;
  };
  for (const Case& c : {Case{"\"/p/my logo.kvp\"", "/p/my logo.kvp"}, Case{"\"/p/x.kvp", "/p/x.kv"},
                        Case{"/p/a.kvp more words", "/p/a.kvp more words"},
                        Case{"\"/p/caf\xC3\xA9", "/p/caf"}}) {
    SCOPED_TRACE(c.commandLine);
    platform().system().processCommandLine = c.commandLine;
    main().show(false);
    editor().calls.clear();
    fire("isloaded");
    // The editor is sent the path, the field separator and "null".
    EXPECT_EQ(sent(), (Sent{{"result open", c.path + sep() + "null"}}));
    EXPECT_EQ(app().state.strCurrentProject, c.path);
    EXPECT_EQ(main().strOpenfileName, c.path);
    EXPECT_EQ(main().strOpenedProject, c.path);
    EXPECT_TRUE(main().enabled());
    EXPECT_TRUE(main().controlBox());
  }
  EXPECT_EQ(configSlots(), (std::vector<std::string>(5, "Nothing"))) << "the recent list is not touched";
}

// A project name set before "isloaded" is reset to "New". The window is enabled, but unlike the
// command-line case its control box stays off.
TEST_F(LifeCycleTest, WithoutACommandLineTheProjectStaysUntitled) {
  main().show(false);
  editor().calls.clear();
  app().state.strCurrentProject = "/p/old.kvp";
  fire("isloaded");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(app().state.strCurrentProject, "New");
  EXPECT_TRUE(main().enabled());
  EXPECT_FALSE(main().controlBox());
}

// A lone quote is logged once under skwFlash, and the project stays untitled.
TEST_F(LifeCycleTest, LoneQuoteOnTheCommandLineIsLoggedAndOpensNothing) {
  platform().system().processCommandLine = "\"";
  main().show(false);
  editor().calls.clear();
  fire("isloaded");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(app().state.strCurrentProject, "New");
  EXPECT_EQ(logEntries("frmMain\\skwFlash"), 1);
}

// With no changes, closing ends the program with no box and deletes the tmpEPS folder that
// bolMadeTmpFolder marks. With changes, Yes sends "show save" and keeps running, No ends the
// program, and Cancel does nothing. In every case the window stays loaded.
TEST_F(LifeCycleTest, ClosingAsksOnlyWithChangesAndNeverUnloads) {
  start();
  const std::string workFolder = root() + "/tmpEPS";
  const std::string titled = project("titled.kvp");

  platform::createFolders(workFolder);
  app().state.bolMadeTmpFolder = true;
  // ended() reports true only when the action throws platform::ProcessEnded.
  EXPECT_TRUE(ended([&] { main().requestClose(); }));
  EXPECT_TRUE(ui().messageBoxes.empty());
  EXPECT_FALSE(platform::folderExists(workFolder));

  struct Case {
    int answer;
    bool endsProcess;
    Sent sent;
  };
  for (const Case& c : {Case{platform::vbYes, false, {{"show save", titled}}}, Case{platform::vbNo, true, {}},
                        Case{platform::vbCancel, false, {}}}) {
    SCOPED_TRACE(c.answer);
    platform::createFolders(workFolder);
    app().state.bolMadeTmpFolder = true;
    editor().calls.clear();
    dirtyProject(titled);
    ui().answerMessageBox(c.answer);
    EXPECT_EQ(ended([&] { main().requestClose(); }), c.endsProcess);
    EXPECT_TRUE(main().loaded());
    EXPECT_EQ(platform::folderExists(workFolder), !c.endsProcess) << "the folder goes only with the program";
    EXPECT_EQ(sent(), c.sent);
    ASSERT_FALSE(ui().messageBoxes.empty());
    EXPECT_EQ(ui().messageBoxes.back().text, "Do you want to save changes?");
    EXPECT_EQ(ui().messageBoxes.back().style, 35);
    EXPECT_EQ(ui().messageBoxes.back().title, "Emblemora");
  }
}

// Language 1 asks the question in French and language 2 in Spanish; Cancel keeps the program
// running each time.
TEST_F(LifeCycleTest, CloseQuestionFollowsTheLanguage) {
  start();
  for (auto [language, text] : std::vector<std::pair<std::int16_t, std::string>>{
           {1, "Voulez-vous enregistrer les modifications?"}, {2, "\xC2\xBF" "Desea guardar los cambios?"}}) {
    app().state.intLanguage = language;
    dirtyProject(project("a.kvp"));
    ui().answerMessageBox(platform::vbCancel);
    main().requestClose();
    EXPECT_EQ(ui().messageBoxes.back().text, text);
  }
  // Another language number asks nothing and ends nothing.
  app().state.intLanguage = 5;
  // The boxes are counted first, so only a box added by this close would be noticed.
  const std::size_t boxes = ui().messageBoxes.size();
  EXPECT_FALSE(ended([&] { main().requestClose(); }));
  EXPECT_EQ(ui().messageBoxes.size(), boxes);
}

}  // namespace
