// One backend as the shared user-interface suite drives it: how time passes and how the user acts are
// the only things that differ between the headless twin and the real Qt windows.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/form.h"
#include "platform/ui.h"

namespace uidriver {

class UiDriver {
 public:
  virtual ~UiDriver() = default;

  virtual platform::Ui& ui() = 0;

  // Lets `ms` of the backend's time pass with the event loop running.
  virtual void wait(int ms) = 0;
  // Runs the event loop until `done` holds or `limitMs` has passed; answers done().
  virtual bool runUntil(const std::function<bool()>& done, int limitMs = 2000) = 0;
  // Runs `action` on the user-interface thread `delayMs` from now, inside whatever loop then runs.
  // Actions still pending when the driver goes never run.
  virtual void later(std::function<void()> action, int delayMs) = 0;

  // --- the user, through what the backend shows ---
  virtual void clickControl(platform::Form& form, const std::string& control) = 0;
  // Presses the window's own close button.
  virtual void pressCloseButton(platform::Form& form) = 0;
  // Presses a key in the form's window: Tab, Space, Enter or Escape.
  enum class Key { Tab, Space, Enter, Escape };
  virtual void pressKey(platform::Form& form, Key key) = 0;
  // Chooses a menu item of the form's menu bar as drawn; a disabled item cannot be chosen.
  virtual void chooseMenuItem(platform::Form& form, const std::string& key) = 0;

  // --- what the user sees ---
  virtual bool windowShown(platform::Form& form) = 0;
  virtual std::string shownCaption(platform::Form& form, const std::string& control) = 0;
  // The check mark of an option button or a check box: 0 or 1.
  virtual int shownValue(platform::Form& form, const std::string& control) = 0;
};

std::unique_ptr<UiDriver> makeHeadlessDriver();
std::unique_ptr<UiDriver> makeQtDriver();

}  // namespace uidriver
