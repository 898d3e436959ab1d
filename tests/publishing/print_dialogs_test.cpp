/*
 * Tests how a publish answers print dialogs on the headless desktop while its busy window is up.
 * Each test calls publish, whose frmWait handler adds dialog windows, advances the ui clock and
 * then unloads the wait form. Afterwards each window's recorded messages show what the program
 * sent to it: a close, a click or a text. The cases cover English and other system languages, the
 * deeply nested Save Print Output As field, the path chosen by format and admin rights, and
 * silence once the publish dialog has closed.
 */
#include <functional>
#include <string>
#include <vector>

#include "publishing/publish_fixture.h"

using platform::WindowHandle;

namespace {

// What a window records when it is closed, clicked or given text; the tests compare whole message
// vectors, so any extra message fails them.
const std::string kClose = "16 0 0";
const std::string kClick = "245 0 0";
std::string setText(const std::string& text) { return "12 0 0 " + text; }

}  // namespace

class PrintDialogsTest : public PublishTest {
 protected:
  // Publishes `format` to root()/logo.<ext>; `whilePrinting` runs while the busy window is up.
  void publish(const std::string& format, const std::function<void()>& whilePrinting) {
    // The file dialog answers logo.png, yet the tests expect logo.eps, so the print path keeps
    // this answer's name and takes the eps extension.
    platform().fileDialogs().answer(root() + "/logo.png");
    dialog().show();
    option(format).click();
    // The windows must appear while frmWait is shown. Unloading it last lets imgSave_Click return
    // and the test read the messages.
    ui().whenShown("frmWait", [&](platform::Form& wait) {
      whilePrinting();
      wait.unload();
    });
    dialog().imgSave_Click();
  }
  // Stores name as the text under {4242, 2} and makes 4242 the default locale, so the program
  // reads name as the system language.
  void setSystemLanguage(const std::string& name) {
    platform().system().defaultLocale = 4242;
    platform().system().localeTexts[{4242, 2}] = name;
  }
  platform::headless::HeadlessDesktop& desktop() { return platform().desktop(); }
  std::vector<std::string>& messages(WindowHandle window) { return desktop().window(window).messages; }

  // A print-to-file dialog: an empty file-name field and its confirm button.
  struct FileDialog {
    WindowHandle dialog, field, confirm;
  };
  // The field starts with empty text and both children belong to the dialog, so messages on them
  // show what the program found inside it.
  FileDialog addPrintToFile(const std::string& title, const std::string& confirm) {
    WindowHandle dialog = desktop().addWindow("#32770", title);
    return {dialog, desktop().addWindow("Edit", "", dialog), desktop().addWindow("Button", confirm, dialog)};
  }
  // Path inside the program's bin/KvEPS folder, where a print for optExtension(0) goes.
  std::string kvEps(const std::string& name) { return inProgram("bin/KvEPS/" + name); }
};

TEST_F(PrintDialogsTest, EnglishPrintToFileGetsTheEpsPathAndOk) {
  FileDialog toFile{};
  WindowHandle newer = 0, printDialog = 0, printButton = 0;
  publish("optExtension(0)", [&] {
    toFile = addPrintToFile("Print to File", "OK");
    newer = desktop().addWindow("#32770", "Save Print Output As");
    printDialog = desktop().addWindow("#32770", "Print");
    printButton = desktop().addWindow("BUTTON", "&Print", printDialog);
    // Ten units of the clock make one tick, which answers each found dialog once.
    ui().advance(10);
  });
  EXPECT_EQ(messages(toFile.field), std::vector<std::string>{setText(kvEps("logo.eps"))});
  EXPECT_EQ(messages(toFile.confirm), std::vector<std::string>{kClick});
  // The old Print to File dialog was found, so Save Print Output As got nothing.
  EXPECT_TRUE(messages(newer).empty()) << "the newer dialog is looked for only without the old one";
  EXPECT_EQ(messages(printDialog), std::vector<std::string>{kClose});
  EXPECT_EQ(messages(printButton), std::vector<std::string>{kClick});
}

TEST_F(PrintDialogsTest, PrintDialogWithoutItsButtonIsClosedEveryTickAndEndsTheRows) {
  WindowHandle print = 0, french = 0, frenchButton = 0;
  publish("optExtension(0)", [&] {
    print = desktop().addWindow("#32770", "Print");
    french = desktop().addWindow("#32770", "Imprimer");
    frenchButton = desktop().addWindow("BUTTON", "&Imprimer", french);
    ui().advance(30);
  });
  // Thirty units make three ticks, and the buttonless Print dialog is closed on each of them. The
  // Imprimer dialog behind it is never reached.
  EXPECT_EQ(messages(print), (std::vector<std::string>{kClose, kClose, kClose}));
  EXPECT_TRUE(messages(french).empty());
  EXPECT_TRUE(messages(frenchButton).empty());
}

TEST_F(PrintDialogsTest, LanguagesOfThePrintAndPrintToFileTables) {
  struct Case {
    const char* systemLanguage;
    const char* printTitle;
    const char* printButton;
    const char* fileTitle;
    const char* confirm;
  };
  // One row per system language: the Print dialog's title and button, and the print-to-file title
  // and confirm text that row expects.
  const Case cases[] = {
      {"Fran\xC3\xA7" "ais (France)", "Imprimer", "&Imprimer", "Imprimer dans un fichier", "OK"},
      {"T\xC3\xBCrk\xC3\xA7" "e", "Yazd\xC4\xB1r", "&Yazd\xC4\xB1r", "Dosyaya Yazd\xC4\xB1r", "Tamam"},
      {"Espa\xC3\xB1ol (alfabetizaci\xC3\xB3n internacional)", "Imprimir", "I&mprimir", "Imprimir a un archivo",
       "Aceptar"},
      {"magyar", "Nyomtat\xC3\xA1s", "&Nyomtat\xC3\xA1s", "Nyomtat\xC3\xA1s f\xC3\xA1jlba", "OK"},
  };
  for (const Case& c : cases) {
    setSystemLanguage(c.systemLanguage);
    FileDialog toFile{};
    WindowHandle print = 0, button = 0;
    publish("optExtension(0)", [&] {
      print = desktop().addWindow("#32770", c.printTitle);
      button = desktop().addWindow("BUTTON", c.printButton, print);
      toFile = addPrintToFile(c.fileTitle, c.confirm);
      ui().advance(10);
    });
    EXPECT_EQ(messages(print), std::vector<std::string>{kClose}) << c.systemLanguage;
    EXPECT_EQ(messages(button), std::vector<std::string>{kClick}) << c.systemLanguage;
    EXPECT_EQ(messages(toFile.field), std::vector<std::string>{setText(kvEps("logo.eps"))}) << c.systemLanguage;
    EXPECT_EQ(messages(toFile.confirm), std::vector<std::string>{kClick}) << c.systemLanguage;
    // Removing both dialogs keeps them from being answered again by the next case's publish.
    desktop().removeWindow(print);
    desktop().removeWindow(toFile.dialog);
  }
}

TEST_F(PrintDialogsTest, SystemLanguageWithoutARowLeavesPrintToFileUnanswered) {
  setSystemLanguage("English (United Kingdom)");
  FileDialog toFile{};
  WindowHandle button = 0;
  publish("optExtension(0)", [&] {
    toFile = addPrintToFile("Print to File", "OK");
    button = desktop().addWindow("BUTTON", "&Print", desktop().addWindow("#32770", "Print"));
    ui().advance(50);
  });
  EXPECT_TRUE(messages(toFile.field).empty());
  EXPECT_TRUE(messages(toFile.confirm).empty());
  // Fifty units make five ticks, and the button is clicked once on each.
  EXPECT_EQ(messages(button).size(), 5u) << "the Print dialog does not depend on the language";
}

TEST_F(PrintDialogsTest, SavePrintOutputAsIsFilledDeepInsideAndItsSaveButtonClicked) {
  WindowHandle field = 0, lower = 0, save = 0;
  publish("optExtension(0)", [&] {
    WindowHandle dialog = desktop().addWindow("#32770", "Save Print Output As");
    WindowHandle level = dialog;
    // Each class is nested inside the previous window, so the Edit field lies five levels below
    // the dialog.
    for (const char* className : {"DUIViewWndClassName", "DirectUIHWND", "FloatNotifySink", "ComboBox", "Edit"}) {
      level = desktop().addWindow(className, "", level);
    }
    field = level;
    desktop().addWindow("Button", "", dialog);
    lower = desktop().addWindow("Button", "save", dialog);
    save = desktop().addWindow("Button", "&Save", dialog);
    desktop().addWindow("Button", "Save again", dialog);
    ui().advance(10);
  });
  EXPECT_EQ(messages(field), std::vector<std::string>{setText(kvEps("logo.eps"))});
  // Of the four buttons, only the one titled exactly &Save is clicked; the empty one, lowercase
  // save and Save again get nothing.
  EXPECT_TRUE(messages(lower).empty()) << "the word is matched with its capital";
  EXPECT_EQ(messages(save), std::vector<std::string>{kClick});
}

TEST_F(PrintDialogsTest, PrintPathIsTheTargetForVectorEpsAndTheWorkingFolderWithoutRights) {
  FileDialog vector{};
  // With optExtension(5) the print itself is the target, root()/logo.eps.
  publish("optExtension(5)", [&] {
    vector = addPrintToFile("Print to File", "OK");
    ui().advance(10);
  });
  EXPECT_EQ(messages(vector.field), std::vector<std::string>{setText(root() + "/logo.eps")});

  // The first dialog is removed so that the second publish answers only its own.
  desktop().removeWindow(vector.dialog);
  // Without admin rights, the optExtension(2) print goes to root()/tmpEPS rather than bin/KvEPS.
  app().state.bolAdminRights = false;
  FileDialog user{};
  publish("optExtension(2)", [&] {
    user = addPrintToFile("Print to File", "OK");
    ui().advance(10);
  });
  EXPECT_EQ(messages(user.field), std::vector<std::string>{setText(root() + "/tmpEPS/logo.eps")});
}

TEST_F(PrintDialogsTest, TheAnswersStopWhenThePublishDialogCloses) {
  FileDialog toFile{};
  publish("optExtension(0)", [&] { toFile = addPrintToFile("Print to File", "OK"); });
  // The clock runs only after the publish has returned, so a dialog found now would be answered
  // after the publish dialog had unloaded.
  ui().advance(100);
  EXPECT_FALSE(dialog().loaded());
  EXPECT_TRUE(messages(toFile.field).empty());
}
