#include "platform/qt/qt_menu_bar.h"

#include <QColor>
#include <QIcon>
#include <QMenu>
#include <QTimer>
#include <algorithm>

namespace platform::qt {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

// Menu colours are 0xRRGGBB.
QString cssColor(std::uint32_t rgb) { return QColor::fromRgb(rgb & 0xFFFFFF).name(); }

bool hasChildren(const MenuControl& model, const std::string& key) {
  return !key.empty() && !model.childrenOf(key).empty();
}

}  // namespace

QKeySequence menuShortcut(int modifiers, int virtualKey) {
  int key = 0;
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
    key = virtualKey;
  } else if (virtualKey >= 112 && virtualKey <= 123) {
    key = Qt::Key_F1 + (virtualKey - 112);
  } else if (virtualKey == 46) {
    key = Qt::Key_Delete;
  } else if (virtualKey == 45) {
    key = Qt::Key_Insert;
  } else {
    return {};  // 0 names no key
  }
  int mods = 0;
  if (modifiers & 1) mods |= Qt::SHIFT;
  if (modifiers & 2) mods |= Qt::CTRL;
  if (modifiers & 4) mods |= Qt::ALT;
  return QKeySequence(mods | key);
}

QtMenuBar::QtMenuBar(MenuControl& model, QWidget* parent) : QMenuBar(parent), model_(model) {
  setNativeMenuBar(false);
  // The stored font; the desktop substitutes its nearest face for one it lacks (Tahoma).
  QFont barFont(text(model_.style.fontName));
  barFont.setPointSizeF(model_.style.fontSize);
  barFont.setWeight(model_.style.fontWeight >= 700 ? QFont::Bold : QFont::Normal);
  setFont(barFont);
  model_.onChanged([this](const MenuChange& change) { modelChanged(change); });
  rebuild();
}

QtMenuBar::~QtMenuBar() { model_.onChanged(nullptr); }

void QtMenuBar::modelChanged(const MenuChange& change) {
  // While a rebuild is due, it draws the model as it then is.
  if (change.kind == MenuChange::Items) {
    scheduleRebuild();
  } else if (!rebuildPending_) {
    if (change.kind == MenuChange::Colors) applyColors();
    if (change.kind == MenuChange::Item) updateItem(change.id);
  }
}

void QtMenuBar::updateItem(std::int32_t id) {
  const auto& items = model_.items();
  const auto item = std::find_if(items.begin(), items.end(), [id](const MenuItem& i) { return i.id == id; });
  if (item == items.end()) return;
  for (const auto& [itemId, action] : actions_) {
    if (itemId != id || !action) continue;
    if (action->text() != text(item->caption)) action->setText(text(item->caption));
    if (action->isCheckable()) action->setChecked(item->checked != 0);
    action->setEnabled(item->enabled);
  }
}

void QtMenuBar::scheduleRebuild() {
  // A build adds a hundred items one by one, and a click changes the model while its menu is still
  // open: the bar follows once the current event is over.
  if (rebuildPending_) return;
  rebuildPending_ = true;
  QTimer::singleShot(0, this, [this] { rebuild(); });
}

void QtMenuBar::rebuild() {
  rebuildPending_ = false;
  clear();
  // The model gives a shortcut to the first item that carries it; so does the drawn bar.
  shortcutOwners_.clear();
  std::set<std::pair<int, int>> taken;
  for (const MenuItem& item : model_.items()) {
    if (taken.insert({item.modifiers, item.virtualKey}).second) shortcutOwners_.insert(item.id);
  }
  // The old menus may be delivering the click that led here, so they go later; their shortcuts go
  // now, or every key would be ambiguous until then.
  for (auto& [id, action] : actions_) {
    if (!action) continue;
    action->setShortcut(QKeySequence());
    if (action->parent() == this) action->deleteLater();  // an item of the bar itself
  }
  for (auto& menu : menus_) {
    if (menu) menu->deleteLater();
  }
  menus_.clear();
  actions_.clear();
  for (const MenuItem* top : model_.childrenOf("")) {
    if (!top->visible || top->kind == kMenuSeparator) continue;
    if (hasChildren(model_, top->key)) {
      auto* menu = new QMenu(text(top->caption), this);
      menus_.emplace_back(menu);
      menu->menuAction()->setEnabled(top->enabled);
      addMenu(menu);
      actions_.emplace_back(top->id, menu->menuAction());
      std::vector<std::string> openKeys;
      fill(menu, top->key, openKeys);
    } else {
      addAction(makeAction(*top, nullptr));
    }
  }
  applyColors();
}

void QtMenuBar::fill(QMenu* menu, const std::string& parentKey, std::vector<std::string>& openKeys) {
  openKeys.push_back(parentKey);
  for (const MenuItem* item : model_.childrenOf(parentKey)) {
    if (!item->visible) continue;
    // An item under a key of a menu it lies in would hold that menu again, without end: it is drawn
    // as a plain item instead.
    const bool holdsItsOwnMenu = std::find(openKeys.begin(), openKeys.end(), item->key) != openKeys.end();
    if (item->kind == kMenuSeparator) {
      menu->addSeparator();
    } else if (hasChildren(model_, item->key) && !holdsItsOwnMenu) {
      QMenu* sub = menu->addMenu(text(item->caption));
      menus_.emplace_back(sub);
      if (!item->iconPath.empty()) sub->setIcon(QIcon(text(item->iconPath)));
      sub->menuAction()->setEnabled(item->enabled);
      actions_.emplace_back(item->id, sub->menuAction());
      // Its shortcut is drawn beside it and chooses it, as an item's does; opening it with the
      // mouse or the keys only shows what it holds.
      sub->menuAction()->setShortcut(takeShortcut(*item));
      sub->menuAction()->setShortcutContext(Qt::WindowShortcut);
      connectClick(sub->menuAction(), item->id);
      fill(sub, item->key, openKeys);
    } else {
      menu->addAction(makeAction(*item, menu));
    }
  }
  openKeys.pop_back();
}

QAction* QtMenuBar::makeAction(const MenuItem& item, QMenu* menu) {
  auto* action = new QAction(text(item.caption), menu ? static_cast<QObject*>(menu) : this);
  if (!item.iconPath.empty()) action->setIcon(QIcon(text(item.iconPath)));
  action->setCheckable(item.kind == kMenuCheck);
  action->setChecked(item.checked != 0);
  action->setEnabled(item.enabled);
  action->setShortcut(takeShortcut(item));
  action->setShortcutContext(Qt::WindowShortcut);
  connectClick(action, item.id);
  actions_.emplace_back(item.id, action);
  return action;
}

void QtMenuBar::connectClick(QAction* action, std::int32_t id) {
  // The click runs once the menu has closed, so that a handler's modal window or a rebuild never
  // deletes the menu under its own signal. The model toggles the mark; the bar then redraws.
  QObject::connect(action, &QAction::triggered, this, [this, id] {
    QTimer::singleShot(0, this, [this, id] { model_.click(id); });
  });
}

QKeySequence QtMenuBar::takeShortcut(const MenuItem& item) {
  // Items under a key that two menus carry are drawn in both; the shortcut goes with the first.
  if (shortcutOwners_.erase(item.id) == 0) return {};
  return menuShortcut(item.modifiers, item.virtualKey);
}

QAction* QtMenuBar::actionFor(std::int32_t id) const {
  for (const auto& [itemId, action] : actions_) {
    if (itemId == id) return action;
  }
  return nullptr;
}

void QtMenuBar::applyColors() {
  // The five colours take the roles bar, menu, (unused third: the stored check colours rule), text
  // and frame; the stored look gives the selection, check marks and disabled text. Selected text keeps
  // the menu's text colour so that it stays readable on the selection.
  bool anySet = false;
  for (int i = 0; i < 5; ++i) anySet = anySet || model_.color(i) != 0;
  if (!anySet) {
    setStyleSheet(QString());
    return;
  }
  const MenuStyle& look = model_.style;
  setStyleSheet(QStringLiteral(
                    "QMenuBar { background: %1; color: %4; }"
                    "QMenuBar::item { background: transparent; color: %4; padding: %9px 8px 3px 8px; }"
                    "QMenuBar::item:selected { background: %3; border: 1px solid %6; }"
                    "QMenuBar::item:disabled { color: %7; }"
                    "QMenu { background: %2; color: %4; border: 1px solid %5; }"
                    "QMenu::item { padding: 3px 24px 3px 26px; }"
                    "QMenu::item:selected { background: %6; color: %4; }"
                    "QMenu::item:disabled { color: %7; }"
                    "QMenu::indicator:checked { background: %8; border: 1px solid %4; }"
                    "QMenu::separator { height: 1px; background: %5; margin: 3px 6px; }")
                    .arg(cssColor(model_.color(0)), cssColor(model_.color(1)), cssColor(model_.color(2)),
                         cssColor(model_.color(3)), cssColor(model_.color(4)), cssColor(look.selBackColor),
                         cssColor(look.disabledColor), cssColor(look.checkBackColor))
                    .arg(3 + look.offsetTop));
}

}  // namespace platform::qt
