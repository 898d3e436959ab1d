/*
 * Tests the Qt backend's user interface and file dialogs against real widgets on the shared
 * offscreen application. Each test builds TestForm windows over the fixture's QtUi and lets timers
 * act from inside the blocking calls under test: a modal show, a message box or a file dialog. A
 * blocked call is answered in one of two ways: a timer tick finds the active modal widget, or
 * whenModal, armed before the call, polls for it and then clicks, rejects or accepts. Results are
 * read after the blocking call returns.
 */
#include "platform/qt/qt_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include "platform/qt/qt_file_dialogs.h"
#include "qt/qt_test_support.h"

using platform::Timer;
using qttest::TestForm;

namespace {

// Each test gets a fresh QtUi; the QApplication it works in is the one made in the test main.
class QtUiTest : public ::testing::Test {
 protected:
  platform::qt::QtUi ui;
};

QAbstractButton* buttonOf(QMessageBox* box, QMessageBox::StandardButton which) { return box->button(which); }

}  // namespace

// Both forms' timers must tick while show(true) blocks, and show(true) must return only once the
// box unloads itself from its own tick.
TEST_F(QtUiTest, ModalShowKeepsTimersOfEveryWindowTickingAndReturnsWhenItsFormCloses) {
  TestForm background(ui, "frmBackground");
  int backgroundTicks = 0;
  background.design = [&](TestForm& f) { f.addTimer("Timer1", 10, true).onTick = [&] { ++backgroundTicks; }; };
  background.show();

  TestForm box(ui, "frmBox");
  int ticks = 0;
  box.design = [&](TestForm& f) {
    // Closed once the background's timer has been seen ticking too, however slowly a loaded machine runs.
    f.addTimer("Timer1", 20, true).onTick = [&] {
      if (++ticks >= 5 && backgroundTicks > 3) f.unload();
    };
  };
  const std::int64_t started = ui.tickCount();
  box.show(true);

  EXPECT_GE(ticks, 5);
  EXPECT_FALSE(box.loaded());
  // Five ticks of 20 ms span about 100 ms; 90 leaves room for timers that end a little early.
  EXPECT_GE(ui.tickCount() - started, 90);
  EXPECT_GT(backgroundTicks, 3);
  background.unload();
}

TEST_F(QtUiTest, TimerTicksWhileTheStandardMessageBoxWaits) {
  TestForm form(ui);
  int ticks = 0;
  QString title;
  int buttons = 0;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  form.design = [&](TestForm& f) {
    // The tick runs inside msgBox's own loop, so the active modal widget is the message box; the
    // third tick reads it and clicks Yes, which ends msgBox.
    f.addTimer("Timer1", 15, true).onTick = [&] {
      if (++ticks != 3) return;
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // In a lambda that returns void, this assertion leaves only the lambda, so a missing box
      // shows as a failure plus a hang until msgBox ends some other way.
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      icon = box->icon();
      buttons = static_cast<int>(box->buttons().size());
      buttonOf(box, QMessageBox::Yes)->click();
    };
  };
  form.show();

  // An empty title makes the box use the application name set in the test main.
  const int answer = ui.msgBox("Do you want to save changes?", platform::vbYesNoCancel | platform::vbQuestion, "");

  EXPECT_EQ(answer, platform::vbYes);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(title, QStringLiteral("Emblemora"));  // no title: the program's own
  EXPECT_EQ(icon, QMessageBox::Question);
  // vbYesNoCancel gives three buttons.
  EXPECT_EQ(buttons, 3);
  form.unload();
}

TEST_F(QtUiTest, MessageBoxAnswersTheButtonChosen) {
  struct Case {
    int style;
    QMessageBox::StandardButton button;
    int answer;
  };
  const Case cases[] = {
      {platform::vbOKOnly, QMessageBox::Ok, platform::vbOK},
      {platform::vbOKCancel, QMessageBox::Ok, platform::vbOK},
      {platform::vbOKCancel, QMessageBox::Cancel, platform::vbCancel},
      {platform::vbYesNo, QMessageBox::No, platform::vbNo},
      {platform::vbYesNoCancel | platform::vbExclamation, QMessageBox::Cancel, platform::vbCancel},
  };
  for (const Case& c : cases) {
    QString title;
    // Armed before msgBox because msgBox blocks; the poll then finds the box from inside its loop.
    qttest::whenModal<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      box->button(c.button)->click();
    });
    // Streaming the style names the failing case.
    EXPECT_EQ(ui.msgBox("text", c.style, "Title"), c.answer) << c.style;
    EXPECT_EQ(title, QStringLiteral("Title"));
  }
}

TEST_F(QtUiTest, DisabledTimersAndTimersOfUnloadedFormsStayQuiet) {
  TestForm form(ui);
  int ticks = 0;
  Timer* timer = nullptr;
  form.design = [&](TestForm& f) {
    timer = &f.addTimer("Timer1", 10, false);
    timer->onTick = [&] { ++ticks; };
  };
  form.show();
  // A predicate that never holds just runs the loop for 60 ms.
  qttest::runUntil([] { return false; }, 60);
  EXPECT_EQ(ticks, 0);

  timer->setEnabled(true);
  EXPECT_TRUE(qttest::runUntil([&] { return ticks >= 2; }));
  form.unload();
  const int atUnload = ticks;
  // After the unload the count must stay where it was, even though the timer was enabled.
  qttest::runUntil([] { return false; }, 60);
  EXPECT_EQ(ticks, atUnload);
}

TEST_F(QtUiTest, DoEventsRunsWhatIsPending) {
  bool ran = false;
  // A zero-delay single shot only runs once the event loop processes it, which doEvents must do.
  QTimer::singleShot(0, [&] { ran = true; });
  ui.doEvents();
  EXPECT_TRUE(ran);
}

TEST(QtFileDialogs, CancelledDialogAnswersNothing) {
  platform::qt::QtFileDialogs dialogs;
  QString title;
  qttest::whenModal<QFileDialog>([&](QFileDialog* dialog) {
    title = dialog->windowTitle();
    dialog->reject();
  });
  platform::FileDialogRequest request;
  request.title = "Open Project";
  request.filter = "Emblemora Project (*.kvp)|*.kvp";
  EXPECT_EQ(dialogs.showOpen(request), "");
  EXPECT_EQ(title, QStringLiteral("Open Project"));
}

TEST(QtFileDialogs, AcceptedSaveAnswersThePresetNameInTheFolder) {
  platform::qt::QtFileDialogs dialogs;
  QTemporaryDir folder;
  QStringList filters;
  qttest::whenModal<QFileDialog>([&](QFileDialog* dialog) {
    filters = dialog->nameFilters();
    // Accepting takes the preset file name in the initial folder.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  platform::FileDialogRequest request;
  request.title = "Save Project";
  request.filter = "Emblemora Project (*.kvp)|*.kvp|All pictures|*.png;*.jpg";
  request.fileName = "My Logo.kvp";
  request.initialFolder = folder.path().toStdString();
  // The answer is the initial folder joined with the preset name.
  EXPECT_EQ(dialogs.showSave(request), folder.filePath(QStringLiteral("My Logo.kvp")).toStdString());
  // Each "text|pattern" pair becomes one name filter, with semicolons turned into spaces: "All
  // pictures|*.png;*.jpg" gives "All pictures (*.png *.jpg)".
  EXPECT_EQ(filters, (QStringList{QStringLiteral("Emblemora Project (*.kvp) (*.kvp)"),
                                  QStringLiteral("All pictures (*.png *.jpg)")}));
}
