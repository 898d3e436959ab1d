// The menu bar's item model: items with keys, kinds, captions, icons, shortcuts and check marks.
// Both backends share it; the real one draws it and reports clicks back through click().
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

enum MenuItemKind : int { kMenuCommand = 0, kMenuCommand2 = 1, kMenuCheck = 2, kMenuSeparator = 3 };
inline constexpr int kModifierCtrl = 2;

// An item reference: the id the control gave an item, or the item's key.
using MenuRef = std::variant<std::int32_t, std::string>;

struct MenuItem {
  std::int32_t id = 0;
  std::string parentKey;  // "" for a top menu
  std::string key;
  int kind = kMenuCommand;
  std::string caption;
  std::string addedText;  // the caption the item was added with
  std::string iconPath;   // "" for none
  int modifiers = 0;
  int virtualKey = 0;
  int checked = 0;
  bool enabled = true;
  bool visible = true;
};

// The control's stored look, read when its window loads; colours are 0xRRGGBB.
struct MenuStyle {
  std::uint32_t fontForeColor = 0x000000;
  std::uint32_t checkMarkColor = 0x000000;
  std::uint32_t checkBackColor = 0xFFFFFF;
  std::uint32_t checkBoxColor = 0x000000;
  std::uint32_t selBoxColor = 0x000080;
  std::uint32_t selBackColor = 0x000080;
  std::uint32_t selForeColor = 0xFFFFFF;
  std::uint32_t arrowColor = 0x000000;
  std::uint32_t disabledColor = 0x808080;
  bool smoothPictureArea = true;
  std::string fontName = "Tahoma";
  double fontSize = 8.25;
  int fontWeight = 400;
  int fontCharset = 0;
  int offsetTop = 0;
  bool shadow = true;
};

// What a change of the model touched: the items themselves (added, cleared), one item's caption,
// mark or enabled state, or the colours.
struct MenuChange {
  enum Kind { Items, Item, Colors } kind;
  std::int32_t id = 0;  // the item, for Item
};

class MenuControl {
 public:
  MenuStyle style;

  // Adds an item at the end. `parent` is "" for a top menu.
  void add(const std::string& parent, const std::string& key, int kind, const std::string& caption,
           const std::string& iconPath, int modifiers, int virtualKey, int checked, bool enabled, bool visible);
  // The id of the first item with this key; an id that names no item when none has it.
  std::int32_t idOfKey(const std::string& key) const;
  std::string keyOf(const MenuRef& ref) const;
  std::string caption(const MenuRef& ref) const;
  void setCaption(const MenuRef& ref, const std::string& caption);
  std::string text(const MenuRef& ref) const;
  void setEnabled(const MenuRef& ref, bool enabled);
  bool enabled(const MenuRef& ref) const;
  int checked(const MenuRef& ref) const;
  void setChecked(const MenuRef& ref, int checked);
  void clear();
  void setColor(int index, std::uint32_t rgb);  // index 0..4
  std::uint32_t color(int index) const { return colors_.at(static_cast<std::size_t>(index)); }

  const std::vector<MenuItem>& items() const { return items_; }
  std::vector<const MenuItem*> childrenOf(const std::string& parentKey) const;

  // As the user: choosing an item toggles a check item's mark, then raises the click event. Only an
  // enabled item whose menus are all enabled can be chosen; anything else does nothing.
  void click(const MenuRef& ref);
  // As the user: a shortcut chooses the item that carries it, as click() does; false when none does.
  bool pressShortcut(int modifiers, int virtualKey);
  // Whether the user can reach and choose the item: it and every menu above it are enabled.
  bool choosable(const MenuRef& ref) const;

  void onItemClick(std::function<void(std::int32_t id)> handler) { clickHandler_ = std::move(handler); }
  // Told after every change, so a drawn menu bar can follow the model. Writing the value a property
  // already holds is no change.
  void onChanged(std::function<void(const MenuChange&)> handler) { changedHandler_ = std::move(handler); }

 private:
  MenuItem* find(const MenuRef& ref);
  const MenuItem* find(const MenuRef& ref) const;
  void changed(const MenuChange& change);

  std::vector<MenuItem> items_;
  std::int32_t nextId_ = 1;
  std::array<std::uint32_t, 5> colors_{};
  std::function<void(std::int32_t)> clickHandler_;
  std::function<void(const MenuChange&)> changedHandler_;
};

}  // namespace platform
