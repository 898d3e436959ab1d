/*
 * Keeps menu items in one vector in the order they were added and finds them by id or by a
 * non-empty key with a linear scan. Each item gets a fresh id from a counter that clear() leaves
 * running. Setters compare first and report only real changes to the changed handler. click() and
 * pressShortcut() act as the user: they pass through choosable() before toggling a check mark and
 * calling the click handler.
 */
#include "platform/menu_control.h"

namespace platform {

void MenuControl::add(const std::string& parent, const std::string& key, int kind, const std::string& caption,
                      const std::string& iconPath, int modifiers, int virtualKey, int checked, bool enabled,
                      bool visible) {
  MenuItem item;
  // Ids start at 1 and are never reused, even after clear(), so 0 names no item.
  item.id = nextId_++;
  item.parentKey = parent;
  item.key = key;
  item.kind = kind;
  item.caption = caption;
  // setCaption changes only caption, so text() keeps returning the caption as added.
  item.addedText = caption;
  item.iconPath = iconPath;
  item.modifiers = modifiers;
  item.virtualKey = virtualKey;
  item.checked = checked;
  item.enabled = enabled;
  item.visible = visible;
  items_.push_back(item);
  changed({MenuChange::Items});
}

std::int32_t MenuControl::idOfKey(const std::string& key) const {
  for (const auto& item : items_) {
    // An empty key never matches, so an item added with "" is reachable only by its id. When keys
    // repeat, the first item wins.
    if (item.key == key && !key.empty()) return item.id;
  }
  return 0;  // names no item
}

MenuItem* MenuControl::find(const MenuRef& ref) {
  // This overload reuses the const search. Casting the constness away is sound because this object
  // is not const here.
  return const_cast<MenuItem*>(static_cast<const MenuControl*>(this)->find(ref));
}

const MenuItem* MenuControl::find(const MenuRef& ref) const {
  for (const auto& item : items_) {
    // A reference holding an empty string finds nothing.
    if (const auto* id = std::get_if<std::int32_t>(&ref)) {
      if (item.id == *id) return &item;
    } else if (!std::get<std::string>(ref).empty() && item.key == std::get<std::string>(ref)) {
      return &item;
    }
  }
  return nullptr;
}

std::string MenuControl::keyOf(const MenuRef& ref) const {
  const MenuItem* item = find(ref);
  return item ? item->key : "";
}

std::string MenuControl::caption(const MenuRef& ref) const {
  const MenuItem* item = find(ref);
  return item ? item->caption : "";
}

void MenuControl::setCaption(const MenuRef& ref, const std::string& caption) {
  MenuItem* item = find(ref);
  if (!item || item->caption == caption) return;
  item->caption = caption;
  // An Item change carries the id, so a drawn bar can redraw that one item.
  changed({MenuChange::Item, item->id});
}

std::string MenuControl::text(const MenuRef& ref) const {
  const MenuItem* item = find(ref);
  return item ? item->addedText : "";
}

void MenuControl::setEnabled(const MenuRef& ref, bool enabled) {
  MenuItem* item = find(ref);
  if (!item || item->enabled == enabled) return;
  item->enabled = enabled;
  changed({MenuChange::Item, item->id});
}

bool MenuControl::enabled(const MenuRef& ref) const {
  const MenuItem* item = find(ref);
  return item && item->enabled;
}

int MenuControl::checked(const MenuRef& ref) const {
  const MenuItem* item = find(ref);
  return item ? item->checked : 0;
}

void MenuControl::setChecked(const MenuRef& ref, int checked) {
  MenuItem* item = find(ref);
  if (!item || item->checked == checked) return;
  item->checked = checked;
  changed({MenuChange::Item, item->id});
}

void MenuControl::clear() {
  items_.clear();
  changed({MenuChange::Items});
}

void MenuControl::setColor(int index, std::uint32_t rgb) {
  // at() throws std::out_of_range for an index outside 0..4.
  std::uint32_t& color = colors_.at(static_cast<std::size_t>(index));
  if (color == rgb) return;
  color = rgb;
  changed({MenuChange::Colors});
}

std::vector<const MenuItem*> MenuControl::childrenOf(const std::string& parentKey) const {
  std::vector<const MenuItem*> out;
  for (const auto& item : items_) {
    // Passing "" gives the top menus; children come back in the order they were added.
    if (item.parentKey == parentKey) out.push_back(&item);
  }
  return out;
}

bool MenuControl::choosable(const MenuRef& ref) const {
  const MenuItem* item = find(ref);
  if (!item || item->kind == kMenuSeparator) return false;
  // A disabled menu cannot be opened, so nothing below it can be chosen. The walk is bounded in case
  // an item was added under its own key.
  const MenuItem* level = item;
  // The walk climbs through parent keys. A parent key that names no item ends the walk as
  // reachable. The depth bound stops a key cycle after items_.size() + 1 steps.
  for (std::size_t depth = 0; level && depth <= items_.size(); ++depth) {
    if (!level->enabled || !level->visible) return false;
    level = level->parentKey.empty() ? nullptr : find(level->parentKey);
  }
  return true;
}

void MenuControl::click(const MenuRef& ref) {
  if (!choosable(ref)) return;
  MenuItem* item = find(ref);
  // The id is kept because the handlers may change items_ and leave item dangling.
  std::int32_t id = item->id;
  if (item->kind == kMenuCheck) {
    // Any nonzero mark clears, so 2 becomes 0 and 0 becomes 1.
    item->checked = item->checked ? 0 : 1;
    changed({MenuChange::Item, id});
  }
  if (clickHandler_) clickHandler_(id);
}

bool MenuControl::pressShortcut(int modifiers, int virtualKey) {
  // 0 means an item has no shortcut, so it must never match.
  if (virtualKey == 0) return false;
  for (const auto& item : items_) {
    // The first matching item in order is clicked, and true is returned even when click() refuses
    // an item that is not choosable.
    if (item.virtualKey == virtualKey && item.modifiers == modifiers) {
      click(item.id);
      return true;
    }
  }
  return false;
}

void MenuControl::changed(const MenuChange& change) {
  // With no handler, changes pass silently.
  if (changedHandler_) changedHandler_(change);
}

}  // namespace platform
