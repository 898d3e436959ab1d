// Windows ("forms") and their controls as the system drives them. A form is a model the backend
// renders: the logic sets properties and handles events; the backend shows, closes and clicks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/flash_control.h"
#include "platform/menu_control.h"

namespace platform {

class Form;
class Ui;

enum class ControlKind { Label, Image, OptionButton, CheckBox, Frame, TextBox };

// A cursor picture shown while the mouse is over a control; the hot spot is the pixel that points.
struct MouseIcon {
  std::string picture;  // "" for the usual pointer
  int hotX = 0, hotY = 0;
};

// Geometry is in twips (15 to a pixel on a 96 dpi screen).
inline constexpr int kTwipsPerPixel = 15;

class Control {
 public:
  Control(Form& form, std::string name, ControlKind kind);

  const std::string& name() const { return name_; }
  ControlKind kind() const { return kind_; }
  Form& form() { return form_; }

  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& caption);
  const std::string& picture() const { return picture_; }
  // Loads a picture file; a missing file throws error 53 and leaves the picture as it was.
  void setPicture(const std::string& path);
  bool visible() const { return visible_; }
  void setVisible(bool visible);
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  int value() const { return value_; }  // option button / check box: 0 or 1
  // Selecting an option button clears the others of its container and, when that changes the
  // selection, runs its click handler (as code setting the value does in the toolkit).
  void setValue(int value);
  // The frame that holds the control ("": the form); option buttons of one container are one group.
  std::string container;
  const std::string& fontName() const { return fontName_; }
  void setFontName(const std::string& font) { fontName_ = font; }
  int left = 0, top = 0, width = 1200, height = 300;
  std::string tag;          // free text the window's code keeps with the control
  std::string toolTipText;  // shown while the mouse rests on the control
  // The look set at design time.
  bool stretch = false;  // a picture fills the control instead of keeping its own size
  bool fontBold = false, fontUnderline = false;
  double fontSize = 0;          // points; 0 keeps the usual size
  std::uint32_t foreColor = 0;  // text colour as 0xBBGGRR, like the form's backColor; 0 keeps the usual
  MouseIcon mouseIcon;
  // A label or picture that acts as a push button: the Tab key reaches it, Space and Enter click it.
  // Option buttons, check boxes and text boxes are reached by Tab without it.
  bool tabStop = false;
  // Controls are stacked in the order the design adds them: a later one lies in front.
  int designOrder() const { return designOrder_; }

  // The click and double-click handlers the window's code installs.
  std::function<void()> onClick;
  std::function<void()> onDblClick;
  // As the user: clicks an enabled, visible control (an option button is selected first).
  void click();
  // As the user: double-clicks an enabled, visible control.
  void dblClick();

 private:
  void changed();
  Form& form_;
  std::string name_;
  ControlKind kind_;
  std::string caption_, picture_, fontName_;
  bool visible_ = true, enabled_ = true;
  int value_ = 0;
  int designOrder_ = 0;
  friend class Form;
};

class Timer {
 public:
  Timer(Form& form, std::string name, int intervalMs, bool enabled);
  ~Timer();

  const std::string& name() const { return name_; }
  Form& form() { return form_; }
  int interval() const { return interval_; }
  void setInterval(int ms);
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Ticks only while enabled, with an interval above 0, on a loaded form.
  bool active() const;

  std::function<void()> onTick;
  void tick();  // runs the handler (the backend calls this)

 private:
  Form& form_;
  std::string name_;
  int interval_;
  bool enabled_;
};

enum WindowState : int { kWindowNormal = 0, kWindowMinimized = 1, kWindowMaximized = 2 };

class Form {
 public:
  Form(Ui& ui, std::string name, std::string caption);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& name() const { return name_; }
  Ui& ui() { return ui_; }

  // Loads the form when it is not loaded: controls take their design values, then Form_Load runs.
  void load();
  // Shows the form (loading it first). A modal show returns when the form has closed.
  // Showing a form that is already shown modally throws error 400.
  void show(bool modal = false, Form* owner = nullptr);
  void hide();
  // Unloads: Form_Unload may cancel; otherwise the form closes, its timers stop and its controls go.
  void unload();
  // As the user: the window's own close command.
  void requestClose() { unload(); }
  // As the user: a key press with this character code. Tab (9) moves the keyboard to the next
  // control it reaches (tabBack: the one before); Space (32) clicks the control that has the
  // keyboard, and so does Enter (13) on a push button; Escape (27) closes a window that
  // escapeCloses. Every other key goes to Form_KeyPress.
  void keyPress(int keyAscii);
  void tabBack() { moveFocus(false); }
  // The control that has the keyboard: "" while none has it (a load starts with none).
  const std::string& focusedControl() const { return focused_; }
  // As the user or the window manager: a new outer size or state, followed by the resize event.
  void userResize(int widthTwips, int heightTwips, int state = kWindowNormal);

  bool loaded() const { return loaded_; }
  bool visible() const { return visible_; }
  bool modal() const { return modal_; }
  Form* owner() const { return owner_; }

  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& caption);
  const std::string& picture() const { return picture_; }
  void setPicture(const std::string& path);  // missing file: error 53
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // System menu with minimize and maximize buttons on the caption bar.
  bool controlBox() const { return controlBox_; }
  void setControlBox(bool shown);
  std::uint32_t backColor = 0xFFFFFF;
  // The border, set at design time: the user may resize and maximize a sizable window; any other
  // keeps the size its form gives it.
  bool sizable = false;

  // Outer geometry in twips. Setting width or height raises the resize event, as the toolkit does.
  int width() const { return width_; }
  int height() const { return height_; }
  int left() const { return left_; }
  int top() const { return top_; }
  void setWidth(int twips);
  void setHeight(int twips);
  void setLeft(int twips);
  void setTop(int twips);
  int windowState() const { return windowState_; }
  void setWindowState(int state);

  Control& control(const std::string& name);  // unknown name: error 9 (as an unknown control would)
  Timer& timer(const std::string& name);
  FlashControl& movie(const std::string& name);
  const std::map<std::string, std::unique_ptr<Control>>& controls() const { return controls_; }

  // Escape closes the window as its close button does (dialogs and boxes; not the main window).
  bool escapeCloses = false;

  // The menu bar the window carries, if any (the backend draws it above the client area).
  MenuControl* menuBar = nullptr;

  // Backend bookkeeping: the backend's own object for this form.
  void* backendData = nullptr;
  void notifyChanged();

 protected:
  // Design time: a subclass creates its controls here; runs at every load.
  virtual void Design() {}
  virtual void Form_Load() {}
  virtual void Form_Unload(int& cancel) { (void)cancel; }
  virtual void Form_Resize() {}
  virtual void Form_KeyPress(int keyAscii) { (void)keyAscii; }

  Control& addControl(const std::string& name, ControlKind kind, const std::string& caption = "");
  Timer& addTimer(const std::string& name, int intervalMs, bool enabled);
  FlashControl& addMovie(const std::string& name);
  void setDesignSize(int widthTwips, int heightTwips) { width_ = widthTwips, height_ = heightTwips; }

 private:
  friend class Ui;
  void closeWindow();
  void moveFocus(bool forward);
  bool reachedByTab(const Control& control) const;

  Ui& ui_;
  std::string name_, caption_, designCaption_, picture_, focused_;
  bool loaded_ = false, shownSinceLoad_ = false, visible_ = false, modal_ = false, enabled_ = true, controlBox_ = true;
  Form* owner_ = nullptr;
  int width_ = 6000, height_ = 4000, left_ = 0, top_ = 0, windowState_ = kWindowNormal;
  std::map<std::string, std::unique_ptr<Control>> controls_;
  std::map<std::string, std::unique_ptr<Timer>> timers_;
  std::map<std::string, std::unique_ptr<FlashControl>> movies_;
};

}  // namespace platform
