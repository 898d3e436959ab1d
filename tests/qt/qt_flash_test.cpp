/*
 * Drives QtFlash against a player command taken from EMBLEMORA_PLAYER. The fixture points that
 * variable at a scripted player that writes every line it receives to player.log, shows a form
 * with one movie control, skwFlash, and records every FSCommand the control reports. Tests call
 * the control's methods, run the event loop until commands come back, then read the log to see
 * which lines went out. Later tests replace the player with sh one-liners that write raw protocol
 * lines, to check chunked reads, reentry from a modal box and the line length bound.
 */
#include "platform/qt/qt_flash.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/qt/qt_form_window.h"
#include "platform/qt/qt_ui.h"
#include "qt/qt_test_support.h"

using qttest::TestForm;

namespace {

class QtFlashTest : public ::testing::Test {
 protected:
  QtFlashTest() {
    log = folder.filePath(QStringLiteral("player.log"));
    movie = folder.filePath(QStringLiteral("echo.swf"));
    QFile file(movie);
    (void)file.open(QIODevice::WriteOnly);
    // The log path is quoted as the script's one argument so that a temporary folder whose path
    // holds spaces still reaches it whole.
    const std::string player = std::string(SCRIPTED_PLAYER) + " \"" + log.toStdString() + "\"";
    // The variable is set before form.show() builds the control, and the destructor removes it so
    // that later tests see no player.
    setenv("EMBLEMORA_PLAYER", player.c_str(), 1);
    form.design = [](TestForm& f) { f.addMovie("skwFlash"); };
    form.show();
    flash().onFSCommand([this](const std::string& command, const std::string& args) {
      events.emplace_back(command, args);
    });
  }
  ~QtFlashTest() override { unsetenv("EMBLEMORA_PLAYER"); }

  platform::qt::QtFlash& flash() { return static_cast<platform::qt::QtFlash&>(form.movie("skwFlash")); }
  QStringList logLines() {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  QTemporaryDir folder;
  QString log, movie;
  platform::qt::QtUi ui;
  TestForm form{ui};
  std::vector<std::pair<std::string, std::string>> events;
};

}  // namespace

TEST_F(QtFlashTest, CallsGoOutAsLinesAndFSCommandsComeBackOnTheUserInterfaceThread) {
  flash().setMovie(movie.toStdString());
  ASSERT_TRUE(flash().playing());
  // The value holds a backslash, a UTF-8 æ and a newline; the log shows them as \\, æ and \n, each
  // escaped once.
  flash().SetVariable("argsVB", "C:\\a.kvp\xC3\xA6<x>\n</x>");
  flash().TGotoFrame("/Interaction", 2);
  flash().TPlay("/Interaction");
  // The log shows this as Size\t15400\t0, the number the form gave. The control's first size line,
  // sent before any resize, is Size\t0\t0.
  flash().setWidth(15400);
  flash().CallFunction("<invoke name=\"draw\"><arguments><string>a\tb</string></arguments></invoke>");

  // The echo player returns CallFunction's request as an FSCommand named echo. The log checks
  // below rely on its arrival to mean that every earlier line has been handled as well.
  ASSERT_TRUE(qttest::runUntil([&] { return !events.empty(); }));
  EXPECT_EQ(events[0], (std::pair<std::string, std::string>{
                           "echo", "<invoke name=\"draw\"><arguments><string>a\tb</string></arguments></invoke>"}));
  const QStringList lines = logLines();
  EXPECT_EQ(lines.value(0), QStringLiteral("movie\t") + movie);
  EXPECT_TRUE(lines.contains(QStringLiteral("Size\t0\t0")));
  EXPECT_TRUE(lines.contains(QStringLiteral("SetVariable\targsVB\tC:\\\\a.kvp\u00e6<x>\\n</x>")));
  EXPECT_TRUE(lines.contains(QStringLiteral("TGotoFrame\t/Interaction\t2")));
  EXPECT_TRUE(lines.contains(QStringLiteral("TPlay\t/Interaction")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Size\t15400\t0")));
}

TEST_F(QtFlashTest, APlayerThatDiesLeavesTheControlEmpty) {
  flash().setMovie(movie.toStdString());
  ASSERT_TRUE(flash().playing());
  flash().TPlay("Quit");  // the echo player leaves on a line that ends with "Quit"
  ASSERT_TRUE(qttest::runUntil([&] { return !flash().playing(); }));
  // Once the player is gone, calls are dropped without effect, and movie() still names the file
  // that was set.
  flash().SetVariable("commandVB", "chlang");
  flash().CallFunction("request");
  EXPECT_EQ(flash().movie(), movie.toStdString());
  EXPECT_TRUE(events.empty());
}

TEST_F(QtFlashTest, WithoutPlayerOrMovieFileTheControlStaysEmpty) {
  flash().setMovie(folder.filePath(QStringLiteral("missing.swf")).toStdString());
  EXPECT_FALSE(flash().playing());
  flash().SetVariable("commandVB", "chlang");

  // With the variable gone, an existing movie file still starts nothing, and CallFunction answers
  // an empty string.
  unsetenv("EMBLEMORA_PLAYER");
  flash().setMovie(movie.toStdString());
  EXPECT_FALSE(flash().playing());
  EXPECT_EQ(flash().CallFunction("request"), "");
  flash().Play();
  // Letting the loop run for 100 ms gives any stray output time to arrive before the checks that
  // none did.
  qttest::runUntil([] { return false; }, 100);
  EXPECT_TRUE(logLines().isEmpty());
  EXPECT_TRUE(events.empty());
  // The busy movie's place shows a plain indicator instead.
  auto* bar = flash().host()->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
}

TEST_F(QtFlashTest, UnloadingTheFormStopsItsPlayer) {
  flash().setMovie(movie.toStdString());
  ASSERT_TRUE(flash().playing());
  form.unload();
  EXPECT_FALSE(flash().playing());
}

TEST_F(QtFlashTest, RequestsReadInOneChunkEachRunAsTheirOwnEventEvenInsideAModalBox) {
  // Both requests reach the host in one write; the first one's handler opens a modal box.
  setenv("EMBLEMORA_PLAYER",
         "sh -c \"printf 'FSCommand\\topen box\\t\\nFSCommand\\tinside\\t\\n'; cat >/dev/null\"", 1);
  // The test's handler shows this box modally, so the second request arrives while that handler is
  // still blocked in show(true).
  TestForm box(ui, "frmBox", "Box");
  std::vector<std::string> seen;
  flash().onFSCommand([&](const std::string& command, const std::string&) {
    if (command == "open box") {
      seen.push_back("box opens");
      // Should the second request never arrive, the box still closes and the test fails below.
      QTimer guard;
      guard.setSingleShot(true);
      QObject::connect(&guard, &QTimer::timeout, [&] { box.hide(); });
      // The 20 s guard is shorter than the 30 s wait below, so a lost request shows up as a wrong
      // order rather than a hang.
      guard.start(20000);
      box.show(true);
      seen.push_back("box closed");
    } else {
      seen.push_back(command + (box.visible() ? " while the box is open" : " with no box"));
      box.hide();
    }
  });
  flash().setMovie(movie.toStdString());
  ASSERT_TRUE(qttest::runUntil([&] { return seen.size() == 3; }, 30000));
  // The middle entry proves that the second request was dispatched from inside the modal box's
  // loop, not queued until the box closed.
  EXPECT_EQ(seen, (std::vector<std::string>{"box opens", "inside while the box is open", "box closed"}));
}

TEST_F(QtFlashTest, ALineLongerThanTheBoundIsDroppedAndTheNextOneStillArrives) {
  setenv("EMBLEMORA_PLAYER",
         "sh -c \"printf 'FSCommand\\tlong\\t%0200d' 0; printf 'still long\\nFSCommand\\tafter\\tok\\n'; "
         "cat >/dev/null\"",
         1);
  std::vector<std::string> oversize;  // the requests that were too long, by their command word
  flash().onOversizeFSCommand([&](const std::string& command) { oversize.push_back(command); });
  // A 64-character bound is far below the first line's length but above the 18 characters of the
  // after request.
  flash().setLongestPlayerLine(64);
  flash().setMovie(movie.toStdString());
  ASSERT_TRUE(qttest::runUntil([&] { return !events.empty(); }));
  // The extra 200 ms would let a late event from the dropped line show up in the check below.
  qttest::runUntil([] { return false; }, 200);
  EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>>{{"after", "ok"}}));
  // Only the command word of the dropped line is reported, taken from the start of the line before
  // the bound was passed.
  EXPECT_EQ(oversize, std::vector<std::string>{"long"});
}
