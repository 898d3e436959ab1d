// The real window of one form: draws the form's caption, colour, picture, controls, menu bar and movie
// places, and hands the user's clicks, keys, closes and resizes back to the form.
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "platform/form.h"

namespace platform::qt {

class QtFlash;
class QtGuestKeyboard;
class QtGuestModality;
class QtMenuBar;
class QtMovieHost;

class QtFormWindow : public QWidget {
 public:
  explicit QtFormWindow(Form& form);
  ~QtFormWindow() override;

  Form& form() { return form_; }
  // Brings the window in line with the form's properties and controls.
  void sync();
  // Shows the window for a show of the form; a first show places it.
  void present(bool modal, Form* owner);

  // A modal show waits here until the form closes.
  void waitUntilClosed();
  // The form was hidden or unloaded: ends every modal wait on it.
  void closed();

  void addMovie(QtFlash* movie);
  void removeMovie(QtFlash* movie);
  // Movies lie behind the controls, a later one behind the earlier ones (the bitmap movie behind the
  // editor); again after a player's own window was embedded, which comes up on top.
  void stackMovies();
  // A movie took a player's window in or let one go: the keyboard follows the frontmost one, and a
  // modal window of the program keeps the user away from them all.
  void guestsChanged();
  QtMenuBar* menuBar() const { return menuBar_; }
  int menuHeight() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Tab and Shift+Tab go round the form's controls as the form orders them.
  bool focusNextPrevChild(bool next) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct ModalWait {
    QEventLoop loop;
    bool done = false;
  };
  void syncWindowFlags();
  void syncGeometry();
  void syncControls();
  void stackControls();
  void layoutMovies();
  void reportUserResize();
  int windowStateOfWidget() const;
  QSize frameExtra() const;
  // The movie place whose player window takes the keys: the frontmost that holds one.
  QtMovieHost* keyboardPlace() const;

  Form& form_;
  QtMenuBar* menuBar_ = nullptr;
  QtGuestKeyboard* keyboard_ = nullptr;
  QtGuestModality* modality_ = nullptr;
  std::map<std::string, QPointer<QWidget>> controls_;
  std::vector<QtFlash*> movies_;
  std::vector<ModalWait*> modalWaits_;
  bool placed_ = false;
  bool presenting_ = false;
  int appliedLeft_ = -1, appliedTop_ = -1;
  QPixmap picture_;
  std::string picturePath_;
  std::string focused_;  // the control the keyboard was last given
};

}  // namespace platform::qt
