// The system's own modal message boxes: OK, Yes/No, Yes/No/Cancel and the OK/Cancel box that no
// operation shows. Each is one window for the run; its answer outlives the window's close. A box
// closed without a button (its close button, the window manager, Escape) answers what loses nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "common/app.h"
#include "platform/form.h"

namespace emblemora {

// The look and the Message property the boxes share.
class MessageBoxForm : public platform::Form {
 public:
  MessageBoxForm(App& app, const std::string& name);

  // The message label's text; reading or writing it loads the window first.
  std::string Message();
  void Message(const std::string& text);

 protected:
  // Title, message label, the logo image `Image1` when asked, and one label-button per
  // (name, design caption).
  void DesignBox(bool withLogo, std::initializer_list<std::pair<const char*, const char*>> buttons);
  // Lays the box out for its message: the text takes the picture's column when there is no picture,
  // and a message longer than the design's room makes the box taller, with the buttons below it.
  void FitMessage();
  // Gives each button the caption of the same-named key in the language document.
  void CaptionButtons(std::initializer_list<const char*> buttons);
  // Runs a load or button procedure under its log-and-leave trap, tagged "<window>\\<procedure>".
  void Trapped(const char* procedure, const std::function<void()>& body);
  // A button's answer closes the box; closing it otherwise leaves `answered` false.
  void Answer(const char* procedure, const std::function<void()>& setAnswer);
  void Form_Unload(int& cancel) override;
  // Sets the answer of a close without a button.
  virtual void AnswerClosed() {}

  App& app_;
  bool answered_ = false;

 private:
  std::vector<std::string> buttons_;
};

class frmAlert : public MessageBoxForm {
 public:
  explicit frmAlert(App& app);

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_KeyPress(int keyAscii) override;

 private:
  void imgOK_Click();
};

// Yes/No: the answer byte is 255 for Yes, 0 for No. A close without a button answers what the
// asker chose before the show: the answer that keeps the user's work.
class frmMessageBoxYN : public MessageBoxForm {
 public:
  explicit frmMessageBoxYN(App& app);
  std::uint8_t GetReturn() const { return answer_; }
  void GetReturn(std::uint8_t answer) { answer_ = answer; }
  void AnswerOnClose(std::uint8_t answer) { closeAnswer_ = answer; }

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_KeyPress(int keyAscii) override;

 private:
  void AnswerClosed() override { answer_ = closeAnswer_; }
  void imgOK_Click();
  void imgCancel_Click();
  std::uint8_t answer_ = 0;
  std::uint8_t closeAnswer_ = 0;
};

// Yes/No/Cancel: the answer byte is a YesNoCancelAnswer; a close without a button is Cancel.
class frmMessageBoxYNC : public MessageBoxForm {
 public:
  explicit frmMessageBoxYNC(App& app);
  std::uint8_t GetReturn() const { return answer_; }
  void GetReturn(std::uint8_t answer) { answer_ = answer; }

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_KeyPress(int keyAscii) override;

 private:
  void AnswerClosed() override { answer_ = 2; }
  void imgOK_Click();
  void imgNo_Click();
  void imgCancel_Click();
  std::uint8_t answer_ = 0;
};

// OK/Cancel with a Boolean answer; part of the family, though nothing shows it. A close is Cancel.
class frmMessageBox : public MessageBoxForm {
 public:
  explicit frmMessageBox(App& app);
  bool GetReturn() const { return answer_; }
  void GetReturn(bool answer) { answer_ = answer; }

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_KeyPress(int keyAscii) override;

 private:
  void AnswerClosed() override { answer_ = false; }
  void imgOK_Click();
  void imgCancel_Click();
  bool answer_ = false;
};

}  // namespace emblemora
