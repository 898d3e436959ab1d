/*
 * Tests the modal message boxes that mdlForAll shows (Alert, AlertOk, MessageBoxYN and
 * MessageBoxYNCancel), and the frmMessageBox form, on a fake UI. Each test uses ui().whenShown to
 * register what a simulated user does when a box of a given name next appears, then calls the
 * asker. It then checks the answer, the owner recorded in ui().shownForms, that the box is
 * unloaded afterwards, and that the error log stays empty. The fixture writes english and french
 * button captions and loads english, so buttons take their captions from the language document.
 * Other tests cover sizing for long messages, timers during a modal box, and a box shown again
 * while still open.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/busy_windows.h"
#include "common/language.h"
#include "common/language_fixture.h"
#include "common/message_box_forms.h"
#include "common/message_boxes.h"
#include "mainwindow/frm_main.h"

using namespace emblemora;

namespace {

// Character codes as passed to keyPress.
constexpr int kTab = 9, kEnter = 13, kEscape = 27, kSpace = 32;

// A window that asks, standing in for the callers' windows.
class frmCaller : public platform::Form {
 public:
  // The name "frmCaller" is what the "owned by" entries in ui().shownForms show.
  explicit frmCaller(platform::Ui& ui) : Form(ui, "frmCaller", "Caller") {}
};

class MessageBoxTest : public LanguageTest {
 protected:
  // English is loaded before every test, so buttons have captions even in tests that never call
  // LoadLanguage.
  MessageBoxTest() {
    writeLanguage("english.xml", {{"cmdOk", "OK"}, {"cmdYes", "Yes"}, {"cmdNo", "No"}, {"cmdCancel", "Cancel"}});
    writeLanguage("french.xml", {{"cmdOk", "OK"}, {"cmdYes", "Oui"}, {"cmdNo", "Non"}, {"cmdCancel", "Annuler"}});
    std::int16_t english = 0;
    app().get<modXml>().LoadLanguage(english);
  }

  // The user presses a button, or a key, in the next box of that name.
  void userClicks(const std::string& box, const std::string& button) {
    ui().whenShown(box, [button](platform::Form& form) { form.control(button).click(); });
  }
  void userPresses(const std::string& box, int key) {
    ui().whenShown(box, [key](platform::Form& form) { form.keyPress(key); });
  }
  void userCloses(const std::string& box) {
    // requestClose stands for the close button or the window manager, not for any of the box's
    // buttons.
    ui().whenShown(box, [](platform::Form& form) { form.requestClose(); });
  }

  // Built on the fixture's ui and passed as the owner to every asker.
  frmCaller caller{ui()};
};

}  // namespace

// With bolAlertOnMain set, the first Alert is owned by frmMain and clears the flag, so the second
// Alert falls back to the caller as owner.
TEST_F(MessageBoxTest, AlertIsOwnedByTheMainWindowOnceWhileTheFlagIsSet) {
  std::string shownText;
  ui().whenShown("frmAlert", [&](platform::Form& form) {
    shownText = form.control("lblMessage").caption();
    form.control("cmdOk").click();
  });
  // The second registration serves the second Alert, because handlers are used in the order the
  // boxes appear.
  userClicks("frmAlert", "cmdOk");
  app().state.bolAlertOnMain = true;

  mdlForAll::Alert(app(), "Internet connection not found.", &caller);
  EXPECT_FALSE(app().state.bolAlertOnMain);
  mdlForAll::Alert(app(), "Second", &caller);

  EXPECT_EQ(shownText, "Internet connection not found.");
  EXPECT_EQ(ui().shownForms, (std::vector<std::string>{"frmAlert (modal) owned by frmMain",
                                                       "frmAlert (modal) owned by frmCaller"}));
  // The box is unloaded once the asker returns, not just hidden.
  EXPECT_FALSE(app().get<frmAlert>().loaded());
  EXPECT_EQ(errorLog(), "");
}

TEST_F(MessageBoxTest, AlertOkAnswersOneAfterTheBoxClosedAndClearsTheFlag) {
  userPresses("frmAlert", kEnter);
  app().state.bolAlertOnMain = true;
  EXPECT_EQ(mdlForAll::AlertOk(app(), "Your project will be saved first.", &caller), 1);
  EXPECT_FALSE(app().state.bolAlertOnMain);
  EXPECT_EQ(ui().shownForms.back(), "frmAlert (modal) owned by frmMain");
}

TEST_F(MessageBoxTest, YesNoAndYesNoCancelAnswerByButtonAndByKeyboard) {
  struct Case {
    const char* box;
    std::function<void(platform::Form&)> user;
    int answer;  // MessageBoxYN: 1 true, 0 false; MessageBoxYNCancel: the answer byte
  };
  auto click = [](const char* button) { return [button](platform::Form& form) { form.control(button).click(); }; };
  // Keys pressed one after the other; Tab goes round the buttons from the first.
  auto press = [](std::vector<int> keys) {
    return [keys](platform::Form& form) {
      for (int key : keys) form.keyPress(key);
    };
  };
  // Enter with no Tab answers the first button. Each Tab moves the focus on, starting at the first
  // button. In the two-button box, Tab, Tab lands on No, and a third Tab wraps back to Yes. In the
  // three-button box, the third Tab reaches Cancel.
  const std::vector<Case> cases = {
      {"frmMessageBoxYN", click("cmdYes"), 1},
      {"frmMessageBoxYN", click("cmdNo"), 0},
      {"frmMessageBoxYN", press({kEnter}), 1},
      {"frmMessageBoxYN", press({kTab, kTab, kEnter}), 0},
      {"frmMessageBoxYN", press({kTab, kTab, kTab, kSpace}), 1},
      {"frmMessageBoxYNC", click("cmdYes"), 1},
      {"frmMessageBoxYNC", click("cmdNo"), 0},
      {"frmMessageBoxYNC", click("cmdCancel"), 2},
      {"frmMessageBoxYNC", press({kEnter}), 1},
      {"frmMessageBoxYNC", press({kTab, kTab, kSpace}), 0},
      {"frmMessageBoxYNC", press({kTab, kTab, kTab, kEnter}), 2},
  };
  for (const Case& c : cases) {
    ui().whenShown(c.box, c.user);
    // MessageBoxYN answers a bool, turned into 1 or 0 here so both askers share the answer column.
    int answer = std::string(c.box) == "frmMessageBoxYN" ? (mdlForAll::MessageBoxYN(app(), "Question?", &caller) ? 1 : 0)
                                                          : mdlForAll::MessageBoxYNCancel(app(), "Question?", &caller);
    // The pointer difference gives the case's index for the failure message.
    EXPECT_EQ(answer, c.answer) << c.box << " case " << (&c - cases.data());
    EXPECT_EQ(ui().shownForms.back(), std::string(c.box) + " (modal) owned by frmCaller");
    // Both forms are checked after every case, so neither question leaves the other box loaded.
    EXPECT_FALSE(app().get<frmMessageBoxYNC>().loaded());
    EXPECT_FALSE(app().get<frmMessageBoxYN>().loaded());
  }
  EXPECT_EQ(errorLog(), "");
}

TEST_F(MessageBoxTest, YesNoQuestionsNeitherReadNorClearTheAlertFlag) {
  app().state.bolAlertOnMain = true;
  userClicks("frmMessageBoxYN", "cmdYes");
  userClicks("frmMessageBoxYNC", "cmdYes");
  mdlForAll::MessageBoxYN(app(), "?", &caller);
  // With a null owner the box is shown unowned, and only "(modal)" is recorded.
  mdlForAll::MessageBoxYNCancel(app(), "?", nullptr);
  EXPECT_EQ(ui().shownForms, (std::vector<std::string>{"frmMessageBoxYN (modal) owned by frmCaller",
                                                       "frmMessageBoxYNC (modal)"}));
  EXPECT_TRUE(app().state.bolAlertOnMain);
}

// Closed by its close button, the window manager or Escape, a box answers what loses nothing:
// Cancel, or the Yes/No answer the asker names as the one that keeps the user's work; never the
// answer of an earlier question.
TEST_F(MessageBoxTest, AQuestionClosedWithoutAnAnswerLosesNothing) {
  using Close = std::function<void(const std::string&)>;
  // The whole sequence below runs once for each way of closing.
  const std::vector<std::pair<const char*, Close>> closes = {
      {"close button", [this](const std::string& box) { userCloses(box); }},
      {"Escape", [this](const std::string& box) { userPresses(box, kEscape); }},
  };
  for (const auto& [how, close] : closes) {
    SCOPED_TRACE(how);
    close("frmMessageBoxYN");
    EXPECT_FALSE(mdlForAll::MessageBoxYN(app(), "Replace the file?", &caller));
    userClicks("frmMessageBoxYN", "cmdYes");
    EXPECT_TRUE(mdlForAll::MessageBoxYN(app(), "Replace the file?", &caller));
    close("frmMessageBoxYN");
    EXPECT_FALSE(mdlForAll::MessageBoxYN(app(), "Replace the file?", &caller)) << "the earlier Yes came back";
    userClicks("frmMessageBoxYN", "cmdNo");
    // The fourth argument names Yes as the answer that keeps the user's work. No still answers
    // false, but a close now answers true.
    EXPECT_FALSE(mdlForAll::MessageBoxYN(app(), "Save first?", &caller, true));
    close("frmMessageBoxYN");
    EXPECT_TRUE(mdlForAll::MessageBoxYN(app(), "Save first?", &caller, true));

    // Whichever button answered the previous question, a close of the next one answers
    // AnswerCancel.
    for (const char* earlier : {"cmdYes", "cmdNo"}) {
      userClicks("frmMessageBoxYNC", earlier);
      mdlForAll::MessageBoxYNCancel(app(), "?", &caller);
      close("frmMessageBoxYNC");
      EXPECT_EQ(mdlForAll::MessageBoxYNCancel(app(), "Save changes?", &caller), AnswerCancel) << "after " << earlier;
    }
    EXPECT_FALSE(app().get<frmMessageBoxYNC>().loaded());

    // Escape on the OK box still answers 1.
    ui().whenShown("frmAlert", [](platform::Form& form) { form.keyPress(kEscape); });
    EXPECT_EQ(mdlForAll::AlertOk(app(), "Saved.", &caller), 1);
    EXPECT_FALSE(app().get<frmAlert>().loaded());
  }
  EXPECT_EQ(errorLog(), "");
}

TEST_F(MessageBoxTest, ButtonsTakeTheirCaptionsFromTheCurrentLanguage) {
  // Only the number is set, without LoadLanguage. The three-button box loads the current
  // language's file itself, which is why the captions are french and the code becomes 2.
  app().state.intLanguage = 1;
  std::vector<std::string> captions;
  ui().whenShown("frmMessageBoxYNC", [&](platform::Form& form) {
    for (const char* button : {"cmdYes", "cmdNo", "cmdCancel"}) captions.push_back(form.control(button).caption());
    form.control("cmdNo").click();
  });
  mdlForAll::MessageBoxYNCancel(app(), "?", &caller);
  EXPECT_EQ(captions, (std::vector<std::string>{"Oui", "Non", "Annuler"}));
  EXPECT_EQ(app().state.intLanguageCode, 2);
}

TEST_F(MessageBoxTest, TheOkBoxUsesTheDocumentAlreadyLoaded) {
  // Both files are rewritten so the caption shows which document the OK box reads: the french one
  // loaded last, not the english one intLanguage names.
  writeLanguage("english.xml", {{"cmdOk", "Okay"}});
  writeLanguage("french.xml", {{"cmdOk", "D'accord"}});
  std::int16_t french = 1;
  app().get<modXml>().LoadLanguage(french);
  app().state.intLanguage = 0;  // the OK box does not load the current language's file
  std::string caption;
  ui().whenShown("frmAlert", [&](platform::Form& form) {
    caption = form.control("cmdOk").caption();
    form.control("cmdOk").click();
  });
  mdlForAll::Alert(app(), "!", &caller);
  EXPECT_EQ(caption, "D'accord");
}

TEST_F(MessageBoxTest, WithoutButtonKeysTheButtonsAreBlankAndStillAnswer) {
  // Rewritten after the fixture's load, so the blank captions show that the yes/no boxes read the
  // file again when shown. A missing key gives "" without logging.
  writeLanguage("english.xml", {{"mnuSave", "&Save"}});
  std::vector<std::string> captions;
  ui().whenShown("frmMessageBoxYN", [&](platform::Form& form) {
    captions = {form.control("cmdYes").caption(), form.control("cmdNo").caption()};
    form.control("cmdYes").click();
  });
  ui().whenShown("frmMessageBoxYNC", [&](platform::Form& form) { form.control("cmdCancel").click(); });
  EXPECT_TRUE(mdlForAll::MessageBoxYN(app(), "?", &caller));
  EXPECT_EQ(mdlForAll::MessageBoxYNCancel(app(), "?", &caller), AnswerCancel);
  EXPECT_EQ(captions, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(errorLog(), "");
}

TEST_F(MessageBoxTest, TimersKeepTickingWhileABoxIsModal) {
  frmWait& wait = app().get<frmWait>();
  // The wait window is shown without being modal, and its progress counter shows whether its timer
  // ran.
  wait.show(false, nullptr);
  // The click is posted 5500 ticks ahead, so the modal box has to let time pass and run timers
  // until then.
  ui().post([this] { app().get<frmMessageBoxYN>().control("cmdYes").click(); }, 5500);
  EXPECT_TRUE(mdlForAll::MessageBoxYN(app(), "Replace?", &caller));
  EXPECT_EQ(wait.intPrgBar, 5);
  EXPECT_TRUE(wait.visible());
}

// The frmAlert handler asks again while that same box is still open.
TEST_F(MessageBoxTest, ABoxThatIsStillOpenCannotBeShownAgain) {
  std::uint8_t nested = 99;
  ui().whenShown("frmAlert", [&](platform::Form& form) {
    nested = mdlForAll::AlertOk(app(), "From a timer", &caller);
    form.control("cmdOk").click();
  });
  app().state.bolAlertOnMain = true;
  mdlForAll::Alert(app(), "First", &caller);

  // The nested call answers 0 and logs under mdlForAll\AlertOk, and only the outer box was ever
  // shown.
  EXPECT_EQ(nested, 0);
  EXPECT_NE(errorLog().find("Form : mdlForAll\\AlertOk\r\nDescription :400 : "), std::string::npos);
  EXPECT_FALSE(app().state.bolAlertOnMain);  // the outer box closed normally
  EXPECT_EQ(ui().shownForms.size(), 1u);
}

TEST_F(MessageBoxTest, MessagePropertyLoadsTheBoxAndGetReturnCanBeSet) {
  frmMessageBoxYNC& box = app().get<frmMessageBoxYNC>();
  // Setting Message loads the form without showing it, and the buttons already have their
  // captions.
  box.Message("Save first?");
  EXPECT_TRUE(box.loaded());
  EXPECT_FALSE(box.visible());
  EXPECT_EQ(box.Message(), "Save first?");
  EXPECT_EQ(box.control("cmdYes").caption(), "Yes");
  // A value set by hand and then unloaded is not carried over: the later close still answers
  // AnswerCancel.
  box.GetReturn(2);
  box.unload();
  ui().whenShown("frmMessageBoxYNC", [](platform::Form& form) { form.requestClose(); });
  EXPECT_EQ(mdlForAll::MessageBoxYNCancel(app(), "?", &caller), AnswerCancel);
}

TEST_F(MessageBoxTest, TheUnusedOkCancelBoxAnswersTrueForOkAndEnterAndFalseForCancelAndEscape) {
  frmMessageBox& box = app().get<frmMessageBox>();
  for (auto [user, expected] : std::vector<std::pair<std::function<void(platform::Form&)>, bool>>{
           {[](platform::Form& f) { f.control("cmdOk").click(); }, true},
           {[](platform::Form& f) { f.control("cmdCancel").click(); }, false},
           {[](platform::Form& f) { f.keyPress(kEnter); }, true},
           {[](platform::Form& f) { f.keyPress(kEscape); }, false}}) {
    ui().whenShown("frmMessageBox", user);
    box.Message("Continue?");
    // frmMessageBox is shown directly here, and GetReturn reads its answer once show returns.
    box.show(true, &caller);
    EXPECT_EQ(box.GetReturn(), expected);
  }
  EXPECT_EQ(box.control("cmdCancel").caption(), "Cancel");
}

TEST_F(MessageBoxTest, EveryBoxFitsItsMessageWithNoEmptyPictureColumn) {
  // Forty short lines: far more than the design's room of about five.
  std::string longMessage;
  for (int line = 0; line < 40; ++line) longMessage += "Line " + std::to_string(line) + "\n";
  longMessage += "The end.";
  const std::vector<MessageBoxForm*> boxes = {&app().get<frmAlert>(), &app().get<frmMessageBoxYN>(),
                                              &app().get<frmMessageBoxYNC>(), &app().get<frmMessageBox>()};
  for (MessageBoxForm* box : boxes) {
    std::vector<int> heights;
    // Short, then long, then short again: the box grows for the long message and returns to the
    // design's size, so a resize does not carry over.
    for (const std::string& message : {std::string("Short."), longMessage, std::string("Short again.")}) {
      SCOPED_TRACE(box->name() + ": " + message.substr(0, 6));
      box->Message(message);
      const platform::Control& label = box->control("lblMessage");
      // With no picture, both labels start at the 150 margin.
      EXPECT_EQ(label.left, 150);  // no picture: the text starts at the margin
      EXPECT_EQ(box->control("Label1").left, 150);
      // captionHeight is the height the label's text needs, so a smaller label cuts the message.
      EXPECT_GE(label.height, ui().captionHeight(label)) << "the message is cut";
      for (const auto& [name, control] : box->controls()) {
        // Only controls whose name starts with "cmd" are placed below the message.
        if (name.rfind("cmd", 0) != 0) continue;
        EXPECT_GE(control->top, label.top + label.height) << name << " lies over the message";
        EXPECT_LE(control->top + control->height, box->height()) << name << " lies outside the box";
      }
      heights.push_back(box->height());
      // Unloaded between messages, so each Message call starts from a fresh load.
      box->unload();
    }
    EXPECT_EQ(heights[0], 2600) << "a short message keeps the design's size";
    EXPECT_GT(heights[1], 2600);
    EXPECT_EQ(heights[2], 2600);
  }
  EXPECT_EQ(errorLog(), "");
}
