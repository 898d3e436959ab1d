// The menu control drawn as a real menu bar: it follows the item model (captions, icons, shortcuts,
// check marks, enabled states, colours) and reports every choice, by mouse or shortcut, to the model.
// Marks, states, captions and colours change on the drawn actions in place, so an open menu stays
// open; only added or cleared items rebuild the bar.
#pragma once

#include <QMenuBar>
#include <QPointer>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/menu_control.h"

class QMenu;

namespace platform::qt {

class QtMenuBar : public QMenuBar {
 public:
  QtMenuBar(MenuControl& model, QWidget* parent);
  ~QtMenuBar() override;

  // Rebuilds at once (normally the bar rebuilds from the event loop after the model changed).
  void rebuild();
  // The action drawn for an item, or none.
  QAction* actionFor(std::int32_t id) const;

 private:
  void modelChanged(const MenuChange& change);
  void scheduleRebuild();
  void updateItem(std::int32_t id);
  // `openKeys` are the keys of the menus `menu` lies in.
  void fill(QMenu* menu, const std::string& parentKey, std::vector<std::string>& openKeys);
  QAction* makeAction(const MenuItem& item, QMenu* menu);
  void connectClick(QAction* action, std::int32_t id);
  QKeySequence takeShortcut(const MenuItem& item);
  void applyColors();

  MenuControl& model_;
  bool rebuildPending_ = false;
  std::vector<QPointer<QMenu>> menus_;
  std::vector<std::pair<std::int32_t, QPointer<QAction>>> actions_;
  // Items whose shortcut no earlier item carries and that are not yet drawn with it: a key that two
  // actions held would fire neither.
  std::set<std::int32_t> shortcutOwners_;
};

// The Qt key sequence of a menu shortcut: modifier mask (1 Shift, 2 Ctrl, 4 Alt) and virtual-key code.
QKeySequence menuShortcut(int modifiers, int virtualKey);

}  // namespace platform::qt
