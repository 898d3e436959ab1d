/*
 * Tests MenuControl against a fixture bar: Edit holds Copy (Ctrl+C) and an Align submenu with Left
 * (Ctrl+L), and View holds a checked Grid item. The fixture's click handler records the keys of
 * clicked items. The cases cover reachability through disabled ancestors, ids left stale by clear,
 * an item that is its own parent, and which writes notify change listeners.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/menu_control.h"

using namespace platform;

namespace {

class MenuControlTest : public ::testing::Test {
 protected:
  MenuControlTest() {
    // Each clicked id is mapped back to its key, so the expectations read as keys.
    menu.onItemClick([this](std::int32_t id) { clicks.push_back(menu.keyOf(id)); });
    menu.add("", "mnuEdit", kMenuCommand, "Edit", "", 0, 0, 0, true, true);
    menu.add("mnuEdit", "mnuCopy", kMenuCommand2, "Copy", "", kModifierCtrl, 'C', 0, true, true);
    menu.add("mnuEdit", "mnuAlign", kMenuCommand, "Align", "", 0, 0, 0, true, true);
    menu.add("mnuAlign", "mnuLeft", kMenuCommand, "Left", "", kModifierCtrl, 'L', 0, true, true);
    menu.add("", "mnuView", kMenuCommand, "View", "", 0, 0, 0, true, true);
    // Grid is added already checked; the tests read it as 1.
    menu.add("mnuView", "mnuGrid", kMenuCheck, "Grid", "", 0, 0, 1, true, true);
  }
  MenuControl menu;
  std::vector<std::string> clicks;
};

}  // namespace

TEST_F(MenuControlTest, NothingBelowADisabledMenuCanBeChosenByClickOrShortcut) {
  // Disabling mnuEdit makes everything under it unchoosable, even mnuLeft two levels down. Ctrl+C
  // still reports a match, yet no click is raised.
  menu.setEnabled(std::string("mnuEdit"), false);
  menu.click(std::string("mnuCopy"));
  menu.click(std::string("mnuLeft"));  // two levels down
  EXPECT_TRUE(menu.pressShortcut(kModifierCtrl, 'C'));
  EXPECT_TRUE(clicks.empty());

  menu.setEnabled(std::string("mnuView"), false);
  menu.click(std::string("mnuGrid"));
  // A click on an unreachable check item does not toggle its mark.
  EXPECT_EQ(menu.checked(std::string("mnuGrid")), 1) << "an unreachable check item keeps its mark";

  menu.setEnabled(std::string("mnuEdit"), true);
  // With Edit enabled again but Align disabled, Copy is choosable and Left is not, so only mnuCopy
  // is recorded.
  menu.setEnabled(std::string("mnuAlign"), false);
  menu.click(std::string("mnuCopy"));
  menu.pressShortcut(kModifierCtrl, 'L');
  EXPECT_EQ(clicks, std::vector<std::string>{"mnuCopy"});
  EXPECT_FALSE(menu.choosable(std::string("mnuLeft")));
  EXPECT_TRUE(menu.choosable(std::string("mnuCopy")));
}

TEST_F(MenuControlTest, AnIdFromBeforeAClearNamesNoItemOfTheNewBar) {
  // After clear, the bar is rebuilt with the same keys, but the old id names none of the new
  // items. Writes through it touch no mark or caption.
  std::int32_t oldGrid = menu.idOfKey("mnuGrid");
  menu.clear();
  menu.add("", "mnuView", kMenuCommand, "View", "", 0, 0, 0, true, true);
  menu.add("mnuView", "mnuGrid", kMenuCheck, "Grid", "", 0, 0, 1, true, true);
  menu.add("mnuView", "mnuRuler", kMenuCheck, "Ruler", "", 0, 0, 1, true, true);
  menu.setChecked(oldGrid, 0);
  menu.setCaption(oldGrid, "stale");
  EXPECT_EQ(menu.keyOf(oldGrid), "");
  for (const auto& item : menu.items()) {
    if (item.kind == kMenuCheck) {
      EXPECT_EQ(item.checked, 1) << item.key;
    }
    EXPECT_NE(item.caption, "stale");
  }
}

TEST_F(MenuControlTest, AnItemAddedUnderItsOwnKeyDoesNotHangTheReachabilityWalk) {
  // The item's parent key is its own key. The walk up its ancestors must stop, and the item still
  // counts as reachable, so its click is recorded.
  menu.add("mnuLoop", "mnuLoop", kMenuCommand, "Loop", "", 0, 0, 0, true, true);
  menu.click(std::string("mnuLoop"));
  EXPECT_EQ(clicks, std::vector<std::string>{"mnuLoop"});
}

TEST_F(MenuControlTest, ChangesAreToldByWhatTheyTouchAndWritingTheHeldValueIsNoChange) {
  std::vector<std::pair<MenuChange::Kind, std::int32_t>> told;
  // Each notice carries a kind and an id: Item notices carry the item's id, while Colors and Items
  // notices carry 0.
  menu.onChanged([&](const MenuChange& change) { told.emplace_back(change.kind, change.id); });
  const std::int32_t grid = menu.idOfKey("mnuGrid");
  const std::int32_t copy = menu.idOfKey("mnuCopy");
  struct Case {
    const char* what;
    std::function<void()> write;
    std::vector<std::pair<MenuChange::Kind, std::int32_t>> expected;
  };
  // Writing a value the item already holds tells nothing, and neither does a key no item has.
  // Colour slot 2 already holds 0 here, so writing 0 is no change.
  const std::vector<Case> cases = {
      {"the mark it has", [&] { menu.setChecked("mnuGrid", 1); }, {}},
      {"a new mark", [&] { menu.setChecked("mnuGrid", 0); }, {{MenuChange::Item, grid}}},
      {"the state it has", [&] { menu.setEnabled("mnuCopy", true); }, {}},
      {"a new state", [&] { menu.setEnabled("mnuCopy", false); }, {{MenuChange::Item, copy}}},
      {"the caption it has", [&] { menu.setCaption("mnuCopy", "Copy"); }, {}},
      {"a new caption", [&] { menu.setCaption(copy, "Copier"); }, {{MenuChange::Item, copy}}},
      {"a key no item has", [&] { menu.setChecked("mnuNone", 1); }, {}},
      {"the colour it has", [&] { menu.setColor(2, 0); }, {}},
      {"a new colour", [&] { menu.setColor(2, 0xAF7400); }, {{MenuChange::Colors, 0}}},
      {"a click on a check item", [&] { menu.click("mnuGrid"); }, {{MenuChange::Item, grid}}},
      {"an added item", [&] { menu.add("mnuEdit", "mnuCut", kMenuCommand, "Cut", "", 0, 0, 0, true, true); },
       {{MenuChange::Items, 0}}},
      {"clear", [&] { menu.clear(); }, {{MenuChange::Items, 0}}},
  };
  for (const Case& c : cases) {
    // The cases run in order on one menu, so each starts from the state left by the case before
    // it. For example, Grid's mark is 0 when it is clicked.
    told.clear();
    c.write();
    EXPECT_EQ(told, c.expected) << c.what;
  }
}
