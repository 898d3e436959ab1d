/*
 * Implements the form model that the backend renders. Each form owns its controls, timers and
 * movie controls in maps keyed by name. A load discards the previous ones, runs Design and then
 * Form_Load. Property setters report every change through notifyChanged to Ui::formChanged. Timers
 * report to timerChanged and timerGone so the backend can schedule ticks. An unload asks
 * Form_Unload, which may cancel, and then closeWindow marks the form unloaded. Its controls are
 * kept until the next load.
 */
#include "platform/form.h"

#include <algorithm>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace platform {

Control::Control(Form& form, std::string name, ControlKind kind)
    : form_(form), name_(std::move(name)), kind_(kind) {}

void Control::changed() { form_.notifyChanged(); }

void Control::setCaption(const std::string& caption) {
  caption_ = caption;
  changed();
}

void Control::setPicture(const std::string& path) {
  if (!path.empty() && !fileExists(path)) throw VbError(vbFileNotFound);
  picture_ = path;
  changed();
}

void Control::setVisible(bool visible) {
  visible_ = visible;
  changed();
}

void Control::setEnabled(bool enabled) {
  enabled_ = enabled;
  changed();
}

void Control::setValue(int value) {
  // Worked out before value_ changes: true only when an option button goes from 0 to nonzero.
  bool selects = kind_ == ControlKind::OptionButton && value != 0 && value_ == 0;
  value_ = value;
  if (kind_ == ControlKind::OptionButton && value != 0) {
    // The other buttons are cleared through value_ directly, so they raise no change and run no
    // handler of their own.
    for (const auto& [name, other] : form_.controls()) {
      if (other.get() != this && other->kind() == ControlKind::OptionButton && other->container == container) {
        other->value_ = 0;
      }
    }
  }
  changed();
  // The handler runs after the change is reported, and only for a real new selection.
  if (selects && onClick) onClick();
}

void Control::click() {
  if (!enabled_ || !visible_ || !form_.enabled()) return;
  // Selecting an option runs its handler itself; a selected one is clicked again.
  if (kind_ == ControlKind::OptionButton && value_ == 0) return setValue(1);
  // A check box toggles first. setValue runs no handler for it, so onClick below runs exactly
  // once.
  if (kind_ == ControlKind::CheckBox) setValue(value_ ? 0 : 1);
  if (onClick) onClick();
}

void Control::dblClick() {
  if (!enabled_ || !visible_ || !form_.enabled()) return;
  if (onDblClick) onDblClick();
}

Timer::Timer(Form& form, std::string name, int intervalMs, bool enabled)
    : form_(form), name_(std::move(name)), interval_(intervalMs), enabled_(enabled) {}

Timer::~Timer() = default;

void Timer::setInterval(int ms) {
  interval_ = ms;
  // Each change is reported so the backend can restart or stop the timer's schedule.
  form_.ui().timerChanged(*this);
}

void Timer::setEnabled(bool enabled) {
  enabled_ = enabled;
  form_.ui().timerChanged(*this);
}

bool Timer::active() const { return enabled_ && interval_ > 0 && form_.loaded(); }

void Timer::tick() {
  // active is checked again because the backend may tick a timer that was disabled or whose form
  // was unloaded meanwhile.
  if (active() && onTick) onTick();
}

// caption_ is declared before designCaption_, so the copy is taken before the move empties the
// argument.
Form::Form(Ui& ui, std::string name, std::string caption)
    : ui_(ui), name_(std::move(name)), caption_(caption), designCaption_(std::move(caption)) {}

Form::~Form() {
  // Timers are reported gone while they still exist, before the maps destroy them.
  for (auto& [name, timer] : timers_) ui_.timerGone(*timer);
  movies_.clear();  // movie controls may belong to the backend's window of this form
  ui_.formGone(*this);
}

void Form::load() {
  // Loading an already loaded form does nothing, so its controls keep their current values.
  if (loaded_) return;
  // Controls of an earlier load may still be on the call stack (a button that unloaded its own
  // window), so they are released only now.
  for (auto& [name, timer] : timers_) ui_.timerGone(*timer);
  timers_.clear();
  controls_.clear();
  movies_.clear();
  caption_ = designCaption_;
  focused_.clear();
  enabled_ = true;
  shownSinceLoad_ = false;
  Design();
  // loaded_ is set before the timers are reported, so active() is true for enabled timers with an
  // interval above 0, and they can tick during Form_Load.
  loaded_ = true;
  for (auto& [name, timer] : timers_) ui_.timerChanged(*timer);
  Form_Load();
}

void Form::show(bool modal, Form* owner) {
  load();
  // A Form_Load that unloaded its own form leaves loaded_ false, and the form is then not shown.
  if (!loaded_) return;
  // Error 400 is raised when the form is already visible and either this show or the current one
  // is modal. Showing a visible form again modelessly passes.
  if (visible_ && (modal || modal_)) throw VbError(400);
  visible_ = true;
  modal_ = modal;
  owner_ = owner;
  // A form hears its first resize when it is first shown after a load, as the toolkit always did.
  if (!shownSinceLoad_) {
    shownSinceLoad_ = true;
    Form_Resize();
  }
  ui_.showForm(*this, modal, owner);
}

void Form::hide() {
  if (!visible_) return;
  visible_ = false;
  modal_ = false;
  ui_.formClosed(*this);
}

void Form::unload() {
  if (!loaded_) return;
  int cancel = 0;
  Form_Unload(cancel);
  // Any nonzero cancel keeps the form loaded and visible.
  if (cancel != 0) return;
  closeWindow();
}

void Form::keyPress(int keyAscii) {
  constexpr int kTab = 9, kEnter = 13, kEscape = 27, kSpace = 32;
  if (keyAscii == kTab) return moveFocus(true);
  if (keyAscii == kEscape && escapeCloses) return requestClose();
  auto focused = controls_.find(focused_);
  if (focused != controls_.end() && reachedByTab(*focused->second)) {
    Control& control = *focused->second;
    const bool typed = control.kind() == ControlKind::TextBox;  // a text box takes Space as a letter
    // Enter clicks only push buttons (tabStop). Space clicks any reachable control but a text box.
    // Every other case, including having no focused control, falls through to Form_KeyPress.
    if ((keyAscii == kSpace && !typed) || (keyAscii == kEnter && control.tabStop)) return control.click();
  }
  Form_KeyPress(keyAscii);
}

bool Form::reachedByTab(const Control& control) const {
  const bool reachable = control.tabStop || control.kind() == ControlKind::OptionButton ||
                         control.kind() == ControlKind::CheckBox || control.kind() == ControlKind::TextBox;
  return reachable && control.visible() && control.enabled();
}

// The keyboard goes round the reachable controls in the order the design added them.
void Form::moveFocus(bool forward) {
  std::vector<const Control*> order;
  for (const auto& [name, control] : controls_) {
    if (reachedByTab(*control)) order.push_back(control.get());
  }
  if (order.empty()) return;
  // The map iterates by name, so the design order is restored by sorting.
  std::sort(order.begin(), order.end(),
            [](const Control* a, const Control* b) { return a->designOrder() < b->designOrder(); });
  auto at = std::find_if(order.begin(), order.end(), [this](const Control* c) { return c->name() == focused_; });
  std::size_t next = 0;
  if (at == order.end()) {
    // With no focus, or a focused control no longer reachable, Tab starts at the first control and
    // tabBack at the last.
    next = forward ? 0 : order.size() - 1;
  } else {
    const std::size_t here = static_cast<std::size_t>(at - order.begin());
    // The index wraps in both directions. For example, with 3 controls, going back from index 0
    // gives (0 + 3 - 1) % 3 = 2.
    next = forward ? (here + 1) % order.size() : (here + order.size() - 1) % order.size();
  }
  focused_ = order[next]->name();
  notifyChanged();
}

void Form::closeWindow() {
  loaded_ = false;
  visible_ = false;
  modal_ = false;
  // loaded_ is already false, so every timer reports inactive to the backend.
  for (auto& [name, timer] : timers_) ui_.timerChanged(*timer);
  ui_.formClosed(*this);
}

void Form::userResize(int widthTwips, int heightTwips, int state) {
  width_ = widthTwips;
  height_ = heightTwips;
  windowState_ = state;
  // Unlike setWidth and setHeight, this does not call notifyChanged; it only raises the resize
  // event.
  if (loaded_) Form_Resize();
}

void Form::setCaption(const std::string& caption) {
  caption_ = caption;
  notifyChanged();
}

void Form::setPicture(const std::string& path) {
  if (!path.empty() && !fileExists(path)) throw VbError(vbFileNotFound);
  picture_ = path;
  notifyChanged();
}

void Form::setEnabled(bool enabled) {
  enabled_ = enabled;
  notifyChanged();
}

void Form::setControlBox(bool shown) {
  controlBox_ = shown;
  notifyChanged();
}

void Form::setWidth(int twips) {
  width_ = twips;
  notifyChanged();
  if (loaded_) Form_Resize();
}

void Form::setHeight(int twips) {
  height_ = twips;
  notifyChanged();
  if (loaded_) Form_Resize();
}

void Form::setLeft(int twips) {
  left_ = twips;
  notifyChanged();
}

void Form::setTop(int twips) {
  top_ = twips;
  notifyChanged();
}

void Form::setWindowState(int state) {
  windowState_ = state;
  notifyChanged();
  if (loaded_) Form_Resize();
}

Control& Form::control(const std::string& name) {
  auto it = controls_.find(name);
  if (it == controls_.end()) throw VbError(vbSubscriptOutOfRange, "No control named " + name);
  return *it->second;
}

Timer& Form::timer(const std::string& name) {
  auto it = timers_.find(name);
  if (it == timers_.end()) throw VbError(vbSubscriptOutOfRange, "No timer named " + name);
  return *it->second;
}

FlashControl& Form::movie(const std::string& name) {
  auto it = movies_.find(name);
  if (it == movies_.end()) throw VbError(vbSubscriptOutOfRange, "No movie control named " + name);
  return *it->second;
}

Control& Form::addControl(const std::string& name, ControlKind kind, const std::string& caption) {
  auto control = std::make_unique<Control>(*this, name, kind);
  control->setCaption(caption);
  // The order is the map size before insertion. A repeated name replaces and destroys the earlier
  // control without growing the map, so later controls can share an order.
  control->designOrder_ = static_cast<int>(controls_.size());
  Control& ref = *control;
  controls_[name] = std::move(control);
  return ref;
}

Timer& Form::addTimer(const std::string& name, int intervalMs, bool enabled) {
  auto timer = std::make_unique<Timer>(*this, name, intervalMs, enabled);
  Timer& ref = *timer;
  timers_[name] = std::move(timer);
  return ref;
}

FlashControl& Form::addMovie(const std::string& name) {
  // The backend creates the movie control; the form owns it until its next load or its
  // destruction.
  auto movie = ui_.createFlash(*this, name);
  FlashControl& ref = *movie;
  movies_[name] = std::move(movie);
  return ref;
}

void Form::notifyChanged() { ui_.formChanged(*this); }

}  // namespace platform
