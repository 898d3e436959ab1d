// The system's own windows drawn by the Qt backend (offscreen), checked on the window's pixels:
// stacking in the design's order, stored pictures, stretched thumbnails, styled labels, pointers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <filesystem>

#include "common/app.h"
#include "common/message_box_forms.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/qt/qt_form_window.h"
#include "platform/qt/qt_ui.h"
#include "publishing/frm_save_logo.h"
#include "qt/qt_test_support.h"
#include "support/shipped_tree.h"
#include "support/temp_folder.h"
#include "vector/frm_search_template.h"

namespace {

// Real windows on Qt; the other facilities from the headless backend, which these windows never reach.
class QtWindowsPlatform : public platform::Platform {
 public:
  platform::qt::QtUi& ui() override { return ui_; }
  platform::FileDialogs& fileDialogs() override { return dialogs_; }
  platform::Desktop& desktop() override { return desktop_; }
  platform::SystemInfo& system() override { return system_; }
  platform::Shell& shell() override { return shell_; }

  platform::qt::QtUi ui_;
  platform::headless::HeadlessFileDialogs dialogs_;
  platform::headless::HeadlessDesktop desktop_;
  platform::headless::HeadlessSystem system_;
  platform::headless::HeadlessShell shell_;
};

const QColor kBrand(175, 116, 0);

bool near(QColor a, QColor b, int tolerance = 12) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of about that colour: text edges are smoothed into their background.
int pixelsOf(const QImage& image, const QRect& area, QColor colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += near(image.pixelColor(x, y), colour, 24) ? 1 : 0;
  }
  return count;
}

// Whether the window shows the picture file unchanged at `at`.
bool showsPicture(const QImage& shot, QPoint at, const QString& file) {
  const QImage picture = QImage(file).convertToFormat(QImage::Format_RGB32);
  if (picture.isNull()) return false;
  return shot.copy(QRect(at, picture.size())).convertToFormat(QImage::Format_RGB32) == picture;
}

bool hasPictureCursor(QWidget* widget) {
  return widget && widget->cursor().shape() == Qt::BitmapCursor && !widget->cursor().pixmap().isNull();
}

class DrawnWindowsTest : public ::testing::Test {
 protected:
  DrawnWindowsTest() {
    test::installShippedTree(folder.root());
    platform_.system_.programFolder = folder.path("Emblemora");
    app = std::make_unique<emblemora::App>(platform_);
  }
  ~DrawnWindowsTest() override { app.reset(); }

  QString image(const char* name) const { return QString::fromStdString(folder.path("Emblemora/Images/") + name); }
  platform::qt::QtFormWindow& windowOf(platform::Form& form) { return platform_.ui_.windowOf(form); }
  QWidget* widget(platform::Form& form, const char* name) {
    return windowOf(form).findChild<QWidget*>(QString::fromLatin1(name));
  }
  QImage shot(platform::Form& form) {
    qttest::runUntil([] { return false; }, 50);
    return windowOf(form).grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  test::TempFolder folder;
  QtWindowsPlatform platform_;
  std::unique_ptr<emblemora::App> app;
};

// The windows' texts, checked at every scale the tests run.
class DrawnTextsTest : public DrawnWindowsTest {};

}  // namespace

TEST_F(DrawnWindowsTest, TemplateBrowserStacksItsControlsAsDesignedAndDrawsItsPictures) {
  // Two templates whose small, plain green thumbnails are stretched to their boxes.
  const std::string templates = folder.path("Emblemora/templates");
  platform::createFolders(templates);
  for (const char* name : {"first", "second"}) {
    QImage thumbnail(100, 60, QImage::Format_RGB32);
    thumbnail.fill(QColor(0, 160, 0));
    ASSERT_TRUE(thumbnail.save(QString::fromStdString(templates + "/" + name + ".jpg"), "JPG", 100));
    platform::writeFileAtomically(templates + "/" + name + ".lst", "<logo/>");
  }
  auto& browser = app->get<emblemora::frmSearchTemplate>();
  browser.show();
  const QImage window = shot(browser);
  if (const char* keep = std::getenv("KEEP_SHOTS")) window.save(QString::fromLocal8Bit(keep) + "/browser.png");

  // The selection frame (27,48 247x158) lies in front of thumbnail 1 (26,48 247x158) and shows it
  // through its transparent inside; the thumbnail fills its whole box.
  EXPECT_EQ(windowOf(browser).childAt(150, 127), widget(browser, "imgSelection"));
  EXPECT_TRUE(near(window.pixelColor(29, 127), kBrand)) << window.pixelColor(29, 127).name().toStdString();
  EXPECT_TRUE(near(window.pixelColor(150, 127), QColor(0, 160, 0)));
  EXPECT_TRUE(near(window.pixelColor(268, 200), QColor(0, 160, 0)));  // past the picture's own 100x60
  // The background lies behind everything, and the heading, Previous and Next pictures are drawn.
  EXPECT_EQ(windowOf(browser).childAt(790, 545), widget(browser, "imgBG"));
  EXPECT_TRUE(showsPicture(window, {27, 25}, image("template_heading.bmp")));
  EXPECT_TRUE(showsPicture(window, {737, 28}, image("template_previous.bmp")));
  EXPECT_TRUE(showsPicture(window, {759, 28}, image("template_next.bmp")));
  const QImage background(image("template_background.gif"));
  EXPECT_EQ(window.pixelColor(790, 545), background.pixelColor(789, 545));
  EXPECT_EQ(window.pixelColor(790, 20), background.pixelColor(789, 20));

  // "Start New Logo": Verdana, bold, underlined, dark blue, with the hand pointer.
  auto* startNew = qobject_cast<QLabel*>(widget(browser, "lblStartNewLogo"));
  ASSERT_NE(startNew, nullptr);
  EXPECT_TRUE(startNew->font().bold());
  EXPECT_TRUE(startNew->font().underline());
  EXPECT_DOUBLE_EQ(startNew->font().pointSizeF(), 8.25);
  EXPECT_GT(pixelsOf(window, startNew->geometry(), QColor(0, 0, 128)), 20);
  for (const char* name : {"lblStartNewLogo", "imgPrev", "imgNext", "imgSelection"}) {
    EXPECT_TRUE(hasPictureCursor(widget(browser, name))) << name;
  }
  EXPECT_FALSE(hasPictureCursor(widget(browser, "Label1")));

  // A double-click on the frame over the first thumbnail opens that template: the browser closes
  // without a word (a box, such as "Select a template.", would be a failure; it is closed).
  bool boxShown = false;
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      boxShown = true;
      box->close();
    }
  });
  guard.start(10);
  QTest::mouseDClick(widget(browser, "imgSelection"), Qt::LeftButton, {}, QPoint(120, 80));
  EXPECT_TRUE(qttest::runUntil([&] { return !browser.loaded(); }));
  EXPECT_FALSE(boxShown);
}

TEST_F(DrawnWindowsTest, PublishDialogDrawsItsBackgroundTitleColourAndPointers) {
  auto& dialog = app->get<emblemora::frmSaveLogo>();
  dialog.show();
  const QImage window = shot(dialog);
  if (const char* keep = std::getenv("KEEP_SHOTS")) window.save(QString::fromLocal8Bit(keep) + "/publish.png");

  const QImage background(image("publish_background.gif"));
  ASSERT_FALSE(background.isNull());
  for (const QPoint at : {QPoint(2, 2), QPoint(440, 30), QPoint(2, 300), QPoint(440, 160)}) {
    EXPECT_EQ(window.pixelColor(at), background.pixelColor(at)) << at.x() << "," << at.y();
  }
  QWidget* title = widget(dialog, "lblSaveFileFormat");
  ASSERT_NE(title, nullptr);
  EXPECT_GT(pixelsOf(window, title->geometry(), QColor(255, 226, 191)), 20);
  for (const char* name : {"optExtension(0)", "optExtension(1)", "optExtension(2)", "optExtension(3)",
                           "optExtension(4)", "optExtension(5)", "optExtension(6)", "lblPublish", "lblCancel"}) {
    EXPECT_TRUE(hasPictureCursor(widget(dialog, name))) << name;
  }
  EXPECT_FALSE(hasPictureCursor(widget(dialog, "lblSelectFormat")));
  dialog.unload();
}

// Run at scale 1 and 2: the face the design names may be missing, and a wider one stands in.
TEST_F(DrawnTextsTest, PublishDialogOptionsShowTheirWholeCaptionsInsideTheirFrames) {
  auto& dialog = app->get<emblemora::frmSaveLogo>();
  dialog.show();
  shot(dialog);
  const QRect formats = widget(dialog, "frmFormat")->geometry();
  const QRect transparent = widget(dialog, "Frame1")->geometry();
  for (const char* name : {"optExtension(0)", "optExtension(1)", "optExtension(2)", "optExtension(3)",
                           "optExtension(4)", "optExtension(5)", "optExtension(6)", "transparent(6)",
                           "transparent(7)"}) {
    auto* option = static_cast<QAbstractButton*>(widget(dialog, name));
    ASSERT_NE(option, nullptr) << name;
    const std::string caption = option->text().toStdString();
    EXPECT_GE(option->width(), option->sizeHint().width()) << caption << " is cut";
    EXPECT_TRUE((name[0] == 'o' ? formats : transparent).contains(option->geometry())) << caption;
  }
  // The size buttons are bare marks, named by the labels beside them: their own captions stay hidden.
  for (const char* name : {"optFullSize", "optThumbnail", "optQuarter"}) {
    EXPECT_EQ(widget(dialog, name)->width(), 16) << name;
  }
  dialog.unload();
}

TEST_F(DrawnTextsTest, AMessageBoxShowsALongMessageWholeWithItsButtonBelowIt) {
  auto& box = app->get<emblemora::frmAlert>();
  std::string message = "A message far longer than the few lines the box was designed for, as a path";
  for (int line = 0; line < 12; ++line) message += "\n/home/user/Logos/a folder with a long name/logo " + std::to_string(line);
  box.Message(message);
  box.show();
  shot(box);
  auto* label = static_cast<QLabel*>(widget(box, "lblMessage"));
  ASSERT_NE(label, nullptr);
  EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "the message is cut";
  EXPECT_LE(label->x(), 10) << "an empty column where no picture is";
  QWidget* ok = widget(box, "cmdOk");
  EXPECT_GE(ok->y(), label->geometry().bottom());
  EXPECT_LE(ok->geometry().bottom(), windowOf(box).height());
  box.unload();
}
