/*
 * Tests QtFormWindow, the Qt window that shows a platform form. A TestForm's design callback adds
 * controls measured in twips, and show() builds widgets named after those controls. The tests find
 * each widget by name, drive it with QTest or direct calls, and check both directions: widget
 * input reaching the form's handlers and values, and form changes reaching the widgets, window
 * flags and native window. The geometry checks fix the scale at 15 twips to a pixel.
 */
#include "platform/qt/qt_form_window.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>
#include <QWindow>
#include <string>
#include <vector>

#include "platform/qt/qt_ui.h"
#include "qt/qt_test_support.h"

using platform::ControlKind;
using qttest::TestForm;

namespace {

class QtFormWindowTest : public ::testing::Test {
 protected:
  platform::qt::QtUi ui;
  TestForm form{ui};
  platform::qt::QtFormWindow& window() { return ui.windowOf(form); }
  template <class W>
  W* widget(const char* name) {
    return window().findChild<W*>(QString::fromLatin1(name));
  }
};

}  // namespace

TEST_F(QtFormWindowTest, LabelsUsedAsButtonsClickOnlyWhileEnabled) {
  int clicks = 0;
  form.design = [&](TestForm& f) {
    auto& ok = f.addControl("cmdOk", ControlKind::Label, "OK");
    ok.left = 150, ok.top = 150, ok.width = 1200, ok.height = 450;
    ok.onClick = [&] { ++clicks; };
  };
  form.show();
  auto* label = widget<QLabel>("cmdOk");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("OK"));
  // Left and top of 150 twips become 10 px, and 1200x450 becomes 80x30, at 15 twips to a pixel.
  EXPECT_EQ(label->geometry(), QRect(10, 10, 80, 30));  // twips to pixels

  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  // A disabled control's label stays on screen, but a click on it calls no handler, so the count
  // stays at 1.
  form.control("cmdOk").setEnabled(false);
  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  form.control("cmdOk").setCaption("Yes");
  EXPECT_EQ(label->text(), QStringLiteral("Yes"));
}

// A double-click on a picture is one click and then the double-click; its second release is no click.
TEST_F(QtFormWindowTest, PicturesReportADoubleClickAfterOneClick) {
  std::vector<std::string> events;
  form.design = [&](TestForm& f) {
    auto& picture = f.addControl("imgSelection", ControlKind::Image);
    // 1500 twips make a 100 px square, so the centre point lies well inside the picture.
    picture.width = 1500, picture.height = 1500;
    picture.onClick = [&] { events.push_back("click"); };
    picture.onDblClick = [&] { events.push_back("dblclick"); };
  };
  form.show();
  auto* label = widget<QLabel>("imgSelection");
  ASSERT_NE(label, nullptr);

  // Through the window system, as a user's presses arrive: press, release, press, release.
  QWindow* screenWindow = label->window()->windowHandle();
  const QPoint centre = label->mapTo(label->window(), label->rect().center());
  // Sending the presses to the QWindow, not the widget, lets Qt turn them into press, release,
  // double-click and release, as real input arrives.
  QTest::mouseDClick(screenWindow, Qt::LeftButton, {}, centre);
  EXPECT_EQ(events, (std::vector<std::string>{"click", "dblclick"}));
  QTest::mouseClick(screenWindow, Qt::LeftButton, {}, centre);  // the next single click counts again
  EXPECT_EQ(events, (std::vector<std::string>{"click", "dblclick", "click"}));
  // A right-button double-click adds no event, so only the left button clicks.
  QTest::mouseDClick(screenWindow, Qt::RightButton, {}, centre);
  EXPECT_EQ(events.size(), 3u);
}

// The tip shown while the mouse rests on a control is the control's own, as the form's code set it.
TEST_F(QtFormWindowTest, ControlsShowTheirToolTips) {
  form.design = [&](TestForm& f) {
    f.addControl("imgPrevious", ControlKind::Image).toolTipText = "Previous";
    f.addControl("lblPlain", ControlKind::Label, "Plain").top = 600;
  };
  form.show();
  auto* previous = widget<QLabel>("imgPrevious");
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->toolTip(), QStringLiteral("Previous"));
  EXPECT_TRUE(widget<QLabel>("lblPlain")->toolTip().isEmpty());

  // This is the event Qt sends when the mouse rests on a widget. It goes to point 2,2 inside the
  // picture and carries that point's global position.
  QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), previous->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(previous, &rest);
  EXPECT_TRUE(qttest::runUntil([] { return QToolTip::isVisible(); }, 2000));
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Previous"));
  QToolTip::hideText();

  // A new tip reaches the widget with the control's next change.
  form.control("imgPrevious").toolTipText = "Earlier";
  // The assignment alone changes only the control. The next change, here setVisible(true), carries
  // the new tip to the widget.
  form.control("imgPrevious").setVisible(true);
  EXPECT_EQ(previous->toolTip(), QStringLiteral("Earlier"));
}

TEST_F(QtFormWindowTest, OptionButtonsFollowTheFormsSingleChoice) {
  form.design = [&](TestForm& f) {
    // The two option buttons form one group, so setting PNG checks it in the built window.
    f.addControl("optPng", ControlKind::OptionButton, "PNG").setValue(1);
    f.addControl("optJpg", ControlKind::OptionButton, "JPG").top = 400;
  };
  form.show();
  auto* png = widget<QRadioButton>("optPng");
  auto* jpg = widget<QRadioButton>("optJpg");
  ASSERT_TRUE(png && jpg);
  EXPECT_TRUE(png->isChecked());

  jpg->click();
  // A click on the JPG widget sets its control to 1 and clears PNG to 0, so the form keeps a
  // single choice.
  EXPECT_EQ(form.control("optJpg").value(), 1);
  EXPECT_EQ(form.control("optPng").value(), 0);
  EXPECT_FALSE(png->isChecked());
}

TEST_F(QtFormWindowTest, ClosingTheWindowAsksTheForm) {
  int cancel = 1;
  // The handler writes cancel into the flag: 1 keeps the form loaded and its window open, and 0
  // lets the close go through.
  form.onUnload = [&](int& c) { c = cancel; };
  form.show();
  window().close();
  EXPECT_TRUE(form.loaded());
  EXPECT_TRUE(window().isVisible());

  cancel = 0;
  window().close();
  EXPECT_FALSE(form.loaded());
  EXPECT_FALSE(window().isVisible());
}

TEST_F(QtFormWindowTest, KeysReachTheFormAsCharacterCodes) {
  form.show();
  QTest::keyClick(&window(), Qt::Key_Return);
  QTest::keyClick(&window(), Qt::Key_A);
  QTest::keyClick(&window(), Qt::Key_Escape);
  // Return and Escape arrive as 13 and 27, and the A key without Shift arrives as the lower-case
  // character code.
  EXPECT_EQ(form.keys, (std::vector<int>{13, 'a', 27}));
}

TEST_F(QtFormWindowTest, ControlBoxAndEnabledStateReachTheWindow) {
  // The form is sizable, so its window starts with minimize and maximize buttons that the next
  // call must take away.
  form.sizable = true;
  form.show();
  form.setControlBox(false);
  EXPECT_TRUE(window().isVisible());
  EXPECT_TRUE(window().windowFlags() & Qt::CustomizeWindowHint);
  EXPECT_FALSE(window().windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(window().windowFlags() & Qt::WindowMinMaxButtonsHint);
  // Comparing with the native window's flags shows that the change reached the window system and
  // not only the widget.
  EXPECT_EQ(window().windowHandle()->flags(), window().windowFlags());  // what the window system is told

  form.setControlBox(true);
  EXPECT_TRUE(window().isVisible());
  EXPECT_FALSE(window().windowFlags() & Qt::CustomizeWindowHint);
  EXPECT_TRUE(window().windowFlags() & Qt::WindowMinMaxButtonsHint);
  EXPECT_EQ(window().windowHandle()->flags(), window().windowFlags());

  form.setEnabled(false);
  EXPECT_FALSE(window().isEnabled());
  form.setEnabled(true);
  EXPECT_TRUE(window().isEnabled());
}

// Boxes, dialogs, the splash and the busy windows: their size is their form's, and a window manager
// must offer no maximize button for them.
TEST_F(QtFormWindowTest, AWindowOfFixedSizeOffersNoMaximizeButtonAndCannotBeResized) {
  // 6000x3000 twips give 400x200 px, and that is the frame's outer size, title bar included.
  form.design = [](TestForm& f) { f.setDesignSize(6000, 3000); };
  form.show();
  EXPECT_TRUE(window().windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window().windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(window().windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(window().windowHandle()->flags(), window().windowFlags());
  EXPECT_EQ(window().minimumSize(), window().maximumSize());
  EXPECT_EQ(window().frameGeometry().size(), QSize(400, 200));
  // 4500 twips give 300 px, and the minimum and maximum sizes follow, so the window stays fixed at
  // its new size.
  form.setHeight(4500);  // the form may change it
  EXPECT_EQ(window().frameGeometry().size(), QSize(400, 300));
  EXPECT_EQ(window().minimumSize(), window().maximumSize());

  form.setControlBox(false);
  EXPECT_FALSE(window().windowFlags() & Qt::WindowCloseButtonHint);
  form.setControlBox(true);
  // Bringing the control box back must not bring back a maximize button.
  EXPECT_FALSE(window().windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(QtFormWindowTest, UserResizeReachesTheFormWhichMayKeepAMinimumSize) {
  const int minimum = 6000;
  int resizes = 0;
  // The handler runs on every resize and enlarges the form to 6000 twips, 400 px, when the user
  // makes it narrower.
  form.onResize = [&](TestForm& f) {
    ++resizes;
    if (f.width() < minimum) f.setWidth(minimum);
  };
  form.design = [](TestForm& f) {
    f.setDesignSize(9000, 6000);
    f.sizable = true;
  };
  form.show();
  // 9000 twips give a 600 px outer width.
  EXPECT_EQ(window().frameGeometry().width(), 600);  // the form's size is the outer size

  window().resize(700, 400);
  // The form reports the frame size in twips: 700 px make 10500, hence the check that it is above
  // 10000.
  EXPECT_TRUE(qttest::runUntil([&] { return form.width() == window().frameGeometry().width() * 15; }));
  EXPECT_EQ(form.height(), window().frameGeometry().height() * 15);
  EXPECT_GT(form.width(), 10000);

  // 200 px are 3000 twips, less than the minimum, so the handler sets 6000 and the window grows
  // back to 400 px.
  window().resize(200, 400);
  EXPECT_TRUE(qttest::runUntil([&] { return window().frameGeometry().width() == 400; }));
  EXPECT_EQ(form.width(), minimum);
  // There is at least one call for each user resize; the form's own setWidth may add one more.
  EXPECT_GE(resizes, 2);
}
