/*
 * Checks which key presses and releases the guest-key filter passes to the player's send callback,
 * by replaying scripted steps at a child widget of a shown window. Each step becomes a QKeyEvent
 * of the matching type and goes to the filter's offered, pressed or released entry, or to
 * keyboardLost. The callback records "press N" or "release N" for each key it is sent, so a whole
 * sequence is compared in one check. The table test builds a fresh filter for each case, so no
 * held-key state carries over, while the modal test uses the fixture's filter.
 */
#include "platform/qt/qt_guest_keys.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>
#include <string>
#include <vector>

using platform::qt::QtGuestKeys;

namespace {

// A key as the X server names it (its key code) and Qt knows it.
struct Key {
  int qtKey;
  std::uint32_t keycode;
};
// The codes travel as native scan codes and come back in the recorded strings, so a change here
// must be matched in the expected strings below.
constexpr Key kAlt{Qt::Key_Alt, 64}, kShift{Qt::Key_Shift, 50}, kControl{Qt::Key_Control, 37};
constexpr Key kV{Qt::Key_V, 55}, kA{Qt::Key_A, 38}, kZ{Qt::Key_Z, 52}, kCapsLock{Qt::Key_CapsLock, 66};

// What reaches the place holding the player's window, in order.
struct Step {
  // A KeyboardLost step carries no key, so its key stays zero-initialised.
  enum { Offered, Pressed, Released, KeyboardLost } what;
  Key key{};
};
Step offered(Key key) { return {Step::Offered, key}; }
Step pressed(Key key) { return {Step::Pressed, key}; }
Step released(Key key) { return {Step::Released, key}; }
Step keyboardLost() { return {Step::KeyboardLost}; }
// A key the program's shortcuts or menus take: offered, never pressed at the place, then released.
std::vector<Step> taken(Key key) { return {offered(key), released(key)}; }
// A key the program leaves alone.
std::vector<Step> typed(Key key) { return {offered(key), pressed(key), released(key)}; }

// The left vector is taken by value, so a chain such as a + b + c builds a new list and leaves
// every operand unchanged.
std::vector<Step> operator+(std::vector<Step> steps, const std::vector<Step>& more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

class QtGuestKeysTest : public ::testing::Test {
 protected:
  QtGuestKeysTest() {
    window.resize(200, 100);
    window.show();
  }

  // Offered maps to ShortcutOverride, the event Qt sends before it checks shortcuts. KeyboardLost
  // also builds a KeyPress event, but its branch never passes it on.
  void run(QtGuestKeys& keys, const Step& step) {
    const auto type = step.what == Step::Released ? QEvent::KeyRelease
                      : step.what == Step::Offered ? QEvent::ShortcutOverride
                                                   : QEvent::KeyPress;
    // The event carries no modifier flags, so any held modifier is known only from earlier steps.
    // The last three arguments are the native scan code, virtual key and modifiers.
    const QKeyEvent event(type, step.key.qtKey, Qt::NoModifier, step.key.keycode, 0, 0);
    switch (step.what) {
      case Step::Offered: keys.offered(event); break;
      case Step::Pressed: keys.pressed(event); break;
      case Step::Released: keys.released(event); break;
      case Step::KeyboardLost: keys.keyboardLost(); break;
    }
  }

  QWidget window;
  // The child is owned by window and is deleted with it.
  QWidget* place = new QWidget(&window);
  std::vector<std::string> sent;
  // The last two callback arguments are ignored, so only direction and key code are checked.
  QtGuestKeys keys{place, [this](bool press, std::uint32_t keycode, std::uint32_t, std::uint32_t) {
                     sent.push_back((press ? "press " : "release ") + std::to_string(keycode));
                   }};
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> sent;
};

TEST_F(QtGuestKeysTest, AChordTheProgramTakesReachesThePlayerNeitherInPartNorAsAModifierTap) {
  // The expectations require a modifier press to be held back: when the next key is taken by the
  // program, neither the modifier nor the taken key is sent. When a key the program leaves
  // follows, the held modifier is sent first. When the modifier is released alone, it is sent as a
  // tap. A repeated modifier press is sent once, and Caps Lock is passed straight through.
  const std::vector<Case> cases = {
      {"a letter", typed(kA), {"press 38", "release 38"}},
      {"a menu's letter", std::vector<Step>{pressed(kAlt)} + taken(kV) + std::vector<Step>{released(kAlt)}, {}},
      {"a shortcut", std::vector<Step>{pressed(kControl)} + taken(kZ) + std::vector<Step>{released(kControl)}, {}},
      {"a capital letter",
       std::vector<Step>{pressed(kShift)} + typed(kA) + std::vector<Step>{released(kShift)},
       {"press 50", "press 38", "release 38", "release 50"}},
      {"a modifier tapped alone", {pressed(kAlt), released(kAlt)}, {"press 64", "release 64"}},
      {"a shortcut, then a chord the program leaves",
       std::vector<Step>{pressed(kControl)} + taken(kZ) + typed(kA) + std::vector<Step>{released(kControl)},
       {"press 37", "press 38", "release 38", "release 37"}},
      {"a modifier held down repeats",
       std::vector<Step>{pressed(kShift), pressed(kShift)} + typed(kA) + std::vector<Step>{released(kShift)},
       {"press 50", "press 38", "release 38", "release 50"}},
      {"a menu opens while a letter is down", {pressed(kA), keyboardLost(), released(kA)}, {"press 38", "release 38"}},
      {"a menu opens while a modifier waits", {pressed(kAlt), keyboardLost(), released(kAlt)}, {}},
      {"a lock key is no modifier", {pressed(kCapsLock), released(kCapsLock)}, {"press 66", "release 66"}},
  };
  // A new filter per case keeps held keys from one case out of the next. It writes into the same
  // sent vector, so that vector is cleared first.
  for (const Case& c : cases) {
    QtGuestKeys fresh(place, [this](bool press, std::uint32_t keycode, std::uint32_t, std::uint32_t) {
      sent.push_back((press ? "press " : "release ") + std::to_string(keycode));
    });
    sent.clear();
    for (const Step& step : c.steps) run(fresh, step);
    EXPECT_EQ(sent, c.sent) << c.name;
  }
}

TEST_F(QtGuestKeysTest, NoKeyReachesThePlayerWhileAModalWindowIsUpAndTheFirstOneAfterItDoes) {
  QWidget box;
  box.setWindowModality(Qt::ApplicationModal);
  box.show();
  // While an application-modal box is shown, both the press and the release of A must be dropped.
  run(keys, pressed(kA));
  run(keys, released(kA));
  EXPECT_TRUE(sent.empty());
  // The box closes and the user types at once: no turn of the event loop comes between.
  box.hide();
  // V is pressed straight after hide with no event processing in between, and its press must still
  // be sent.
  run(keys, pressed(kV));
  EXPECT_EQ(sent, (std::vector<std::string>{"press 55"}));
}

}  // namespace
