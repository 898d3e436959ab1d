// The main window's menu bar: its stored look, the build of all its items, the menu icons and the
// filter check marks that follow the editor.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/error_log.h"
#include "common/language.h"
#include "mainwindow/frm_main.h"
#include "platform/errors.h"
#include "platform/pictures.h"
#include "platform/text.h"

namespace emblemora {

namespace {

using platform::kMenuCheck;
using platform::kMenuCommand;
using platform::kMenuCommand2;
using platform::kMenuSeparator;

// Packs the channels as 0xRRGGBB with red in the high byte. For example, rgb(175, 116, 0) gives
// 0xAF7400. Each channel is expected to lie in 0 to 255; a larger value would spill into the next
// channel.
constexpr std::uint32_t rgb(int r, int g, int b) {
  return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// Virtual-key codes of the shortcuts.
constexpr int kCtrl = platform::kModifierCtrl;
// The letter shortcuts use the upper-case ASCII code of their letter, for example 78 for N.
constexpr int vkN = 78, vkO = 79, vkS = 83, vkL = 76, vkP = 80, vkZ = 90, vkX = 88, vkC = 67, vkV = 86;
// These are the standard virtual-key codes of Delete and F1.
constexpr int vkDelete = 46, vkF1 = 112;

// One item as it is added. A null caption means the language caption of the item's own key;
// a null icon means none.
struct BarItem {
  // This is the key of the menu the item goes under. Its row must be added before the item's own
  // row.
  const char* parent;  // "" for a top menu
  const char* key;
  // This is one of the platform menu kinds: command, second command style, check item or
  // separator.
  int kind;
  // The item's initial check state, 1 or 0, is passed straight to add.
  const char* caption;
  const char* icon;
  int modifiers;
  int virtualKey;
  int checked;
};

// Both markers are null. LoadMenus reads a null caption as a language lookup by the item's key,
// and a null icon as no picture.
constexpr const char* kLanguage = nullptr;
constexpr const char* kNoIcon = nullptr;

// A separator's caption is "" rather than null, so no language lookup is made for it.
BarItem separator(const char* parent) { return {parent, "", kMenuSeparator, "", kNoIcon, 0, 0, 0}; }
// The empty parent places the menu on the bar itself. Its caption comes from the language file
// under its own key.
BarItem topMenu(const char* key) { return {"", key, kMenuCommand, kLanguage, kNoIcon, 0, 0, 0}; }

// Top menus, their items and the empty submenu holders, in the order they are added.
std::vector<BarItem> mainItems() {
  // These short names are only parent keys for the rows below. Each topMenu row comes before the
  // items that name it as parent.
  const char* p = "mnuProject";
  const char* e = "mnuEdit";
  const char* o = "mnuObject";
  const char* v = "mnuView";
  const char* a = "mnuArrange";
  const char* h = "mnuMHelp";
  // Row order is the order of the add calls. mnuFilters is left empty here; filterItems fills it
  // later.
  return {
      topMenu(p),
      {p, "mnuNewProject", kMenuCommand2, kLanguage, "new", kCtrl, vkN, 0},
      {p, "mnuNewTemplate", kMenuCommand, kLanguage, "newtemplate", 0, 0, 0},
      {p, "mnuOpenProject", kMenuCommand2, kLanguage, "open", kCtrl, vkO, 0},
      separator(p),
      {p, "mnuSave", kMenuCommand2, kLanguage, "save", kCtrl, vkS, 0},
      {p, "mnuSaveAs", kMenuCommand, kLanguage, "saveas", kCtrl, 0, 0},
      {p, "mnuSaveAsTemplate", kMenuCommand, kLanguage, "saveastemplate", 0, 0, 0},
      {p, "mnuSendAsEmail", kMenuCommand, kLanguage, "email", 0, 0, 0},
      separator(p),
      {p, "mnuPublishLogo", kMenuCommand, kLanguage, "publish", kCtrl, vkL, 0},
      {p, "mnuPrintLogo", kMenuCommand, kLanguage, "print", kCtrl, vkP, 0},
      {p, "mnuPublishPrinting", kMenuCommand, kLanguage, "publishprint", 0, 0, 0},
      {p, "mnuScaleOutput", kMenuCommand, kLanguage, "scale", 0, 0, 0},
      separator(p),
      {p, "mnuRecent", kMenuCommand, kLanguage, "recent", 0, 0, 0},
      separator(p),
      {p, "mnuExit", kMenuCommand, kLanguage, kNoIcon, 0, 0, 0},

      topMenu(e),
      {e, "mnuUndo", kMenuCommand, kLanguage, "undo", kCtrl, vkZ, 0},
      {e, "mnuRedo", kMenuCommand, kLanguage, "redo", 0, 0, 0},
      separator(e),
      {e, "mnuCut", kMenuCommand2, kLanguage, "cut", kCtrl, vkX, 0},
      {e, "mnuCopy", kMenuCommand2, kLanguage, "copy", kCtrl, vkC, 0},
      {e, "mnuPaste", kMenuCommand2, kLanguage, "paste", kCtrl, vkV, 0},
      {e, "mnuDelete", kMenuCommand2, kLanguage, "delete", 0, vkDelete, 0},
      separator(e),
      {e, "mnuCopyEffects", kMenuCommand, kLanguage, "copyeffects", 0, 0, 0},
      {e, "mnuColorPicker", kMenuCommand, kLanguage, "colorpic", 0, 0, 0},
      {e, "mnuColorAdjustments", kMenuCommand, kLanguage, "coloradst", 0, 0, 0},

      topMenu(o),
      {o, "mnuAddText", kMenuCommand, kLanguage, "addtext", 0, 0, 0},
      {o, "mnuAddSymbol", kMenuCommand, kLanguage, "addsymbol", 0, 0, 0},
      {o, "mnuAddShape", kMenuCommand, kLanguage, "addshape", 0, 0, 0},
      {o, "mnuAddImage", kMenuCommand, kLanguage, "addimage", 0, 0, 0},
      {o, "mnuAddLine", kMenuCommand, kLanguage, "addline", 0, 0, 0},
      separator(o),
      {o, "mnuBondingObjects", kMenuCheck, kLanguage, kNoIcon, 0, 0, 1},

      topMenu(v),
      {v, "mnuShowGrid", kMenuCheck, kLanguage, kNoIcon, 0, 0, 1},
      {v, "mnuShowRuler", kMenuCheck, kLanguage, kNoIcon, 0, 0, 1},
      {v, "mnuSnapToGrid", kMenuCheck, kLanguage, kNoIcon, 0, 0, 0},
      {v, "mnuZoom", kMenuCommand, kLanguage, kNoIcon, 0, 0, 0},

      topMenu(a),
      {a, "mnuGroupAll", kMenuCommand, kLanguage, "groupall", 0, 0, 0},
      {a, "mnuGroup", kMenuCommand, kLanguage, "group", 0, 0, 0},
      {a, "mnuUngroup", kMenuCommand, kLanguage, "ungroup", 0, 0, 0},
      {a, "mnuLock", kMenuCommand, kLanguage, "lock", 0, 0, 0},
      {a, "mnuHide", kMenuCommand, kLanguage, "hide", 0, 0, 0},
      {a, "mnuAlignment", kMenuCommand, kLanguage, "alignment", 0, 0, 0},
      {a, "mnuSendbackbyonelayer", kMenuCommand, kLanguage, "sendbackone", 0, 0, 0},
      {a, "mnuMoveForwardbyonelayer", kMenuCommand, kLanguage, "moveforwardone", 0, 0, 0},
      {a, "mnuSendToBack", kMenuCommand, kLanguage, "sendback", 0, 0, 0},
      {a, "mnuBringToFront", kMenuCommand, kLanguage, "moveforward", 0, 0, 0},

      topMenu("mnuFilters"),

      topMenu(h),
      {h, "mnuHelp", kMenuCommand, kLanguage, "help", 0, vkF1, 0},
      {h, "mnuQuick", kMenuCommand, kLanguage, "quick", 0, 0, 0},
      {h, "mnuKestrovaneWeb", kMenuCommand, kLanguage, "website", 0, 0, 0},
      {h, "mnuResourceTagline", kMenuCommand, kLanguage, "tagline", 0, 0, 0},
      {h, "mnuAboutUS", kMenuCommand, kLanguage, "aboutus", 0, 0, 0},
  };
}

// The one-click publish, zoom and alignment submenus, with their fixed English captions.
std::vector<BarItem> submenuItems() {
  // These parents are items of mainItems, so this list must be added after that one. Its captions
  // are fixed text, and the language caption refresh lists none of these keys, so a language
  // switch leaves them as they are. Fit to Screen starts as the only checked zoom item.
  const char* pub = "mnuPublishLogo";
  const char* z = "mnuZoom";
  const char* al = "mnuAlignment";
  return {
      {pub, "mnuPublishPNG100%", kMenuCommand, "PNG (100%)", kNoIcon, 0, 0, 0},
      {pub, "mnuPublishPNG25%", kMenuCommand, "PNG (25%)", kNoIcon, 0, 0, 0},
      {pub, "mnuPublishPNGThumbnail", kMenuCommand, "PNG Thumbnail", kNoIcon, 0, 0, 0},
      {pub, "mnuPublishtransparentPNG", kMenuCommand, "24 bit/Transparent PNG", kNoIcon, 0, 0, 0},
      {pub, "mnuPublishtransparentGIF", kMenuCommand, "Transparent GIF", kNoIcon, 0, 0, 0},
      {pub, "mnuPublishJPG100%", kMenuCommand, "JPG (100%)", kNoIcon, 0, 0, 0},
      {pub, "mnuPublishJPG25%", kMenuCommand, "JPG (25%)", kNoIcon, 0, 0, 0},
      {pub, "mnuPublishJPGThumbnail", kMenuCommand, "JPG Thumbnail", kNoIcon, 0, 0, 0},
      {pub, "mnuPublishTIFF100%", kMenuCommand, "TIFF (100%)", kNoIcon, 0, 0, 0},
      {pub, "mnuPublishTIFF25%", kMenuCommand, "TIFF (25%)", kNoIcon, 0, 0, 0},
      {pub, "mnuPublishTIFFThumbnail", kMenuCommand, "TIFF Thumbnail", kNoIcon, 0, 0, 0},
      {pub, "mnuPublishEPS", kMenuCommand, "PDF", kNoIcon, 0, 0, 0},
      {pub, "mnuPublishGIF100%", kMenuCommand, "GIF (100%)", kNoIcon, 0, 0, 0},
      {pub, "mnuPublishGIF25%", kMenuCommand, "GIF (25%)", kNoIcon, 0, 0, 0},
      {pub, "mnuPublishGIFThumbnail", kMenuCommand, "GIF Thumbnail", kNoIcon, 0, 0, 0},
      {pub, "mnuPublishVEPS", kMenuCommand, "Vector EPS", kNoIcon, 0, 0, 0},

      {z, "mnu100", kMenuCheck, "100 %", kNoIcon, 0, 0, 0},
      {z, "mnu150", kMenuCheck, "150 %", kNoIcon, 0, 0, 0},
      {z, "mnu200", kMenuCheck, "200 %", kNoIcon, 0, 0, 0},
      {z, "mnu250", kMenuCheck, "250 %", kNoIcon, 0, 0, 0},
      {z, "mnu300", kMenuCheck, "300 %", kNoIcon, 0, 0, 0},
      {z, "mnu350", kMenuCheck, "350 %", kNoIcon, 0, 0, 0},
      {z, "mnu400", kMenuCheck, "400 %", kNoIcon, 0, 0, 0},
      {z, "mnuFitToScreen", kMenuCheck, "Fit to Screen", kNoIcon, 0, 0, 1},

      {al, "HorizontalLeftAlign", kMenuCommand, "Horizontal Left Align", "alignleft", 0, 0, 0},
      {al, "HorizontalCenterAlign", kMenuCommand, "Horizontal Center Align", "alignhcenter", 0, 0, 0},
      {al, "HorizontalRightAlign", kMenuCommand, "Horizontal Right Align", "alignright", 0, 0, 0},
      {al, "VerticalTopAlign", kMenuCommand, "Vertical Top Align", "aligntop", 0, 0, 0},
      {al, "VerticalCenterAlign", kMenuCommand, "Vertical Center Align", "alignvcenter", 0, 0, 0},
      {al, "VerticalBottomAlign", kMenuCommand, "Vertical Bottom Align", "alignbottom", 0, 0, 0},
  };
}

// The filter check items, added after the colours.
std::vector<BarItem> filterItems() {
  // These are the eight filter items on the bar. The mirror position of the editor's list has no
  // item here.
  std::vector<BarItem> items;
  for (const char* key : {"mnuGrayScale", "mnuInvert", "mnuSharpen", "mnuEdge", "mnuWater", "mnuEmboss",
                          "mnuPixelate", "mnuMetallic"}) {
    items.push_back({"mnuFilters", key, kMenuCheck, kLanguage, kNoIcon, 0, 0, 0});
  }
  return items;
}

// The five colours of the bar, in the order the control takes them.
constexpr std::uint32_t kBarColors[5] = {rgb(175, 116, 0), rgb(129, 77, 20), rgb(197, 133, 6), rgb(255, 226, 191),
                                         rgb(167, 129, 54)};

// The filter item of each position of the editor's filter list; "mnuMirror" has no item on the bar.
constexpr const char* kFilterKeysByPosition[9] = {"mnuGrayScale", "mnuInvert", "mnuSharpen", "mnuEdge", "mnuWater",
                                                  "mnuEmboss", "mnuMirror", "mnuPixelate", "mnuMetallic"};

// A text as a 32-bit whole number: blanks around it allowed, halves rounded to even; anything else
// is a type mismatch, a number out of range an overflow.
std::int32_t toLong(const std::string& text) {
  // The parse gives a double, and nearbyint rounds it with the current rounding mode. For example,
  // "2.5" becomes 2 and "3.5" becomes 4.
  double rounded = std::nearbyint(platform::toDouble(text));  // the default rounding mode rounds halves to even
  // The range is checked before the cast, because converting an out-of-range double to an integer
  // is undefined. For example, "3000000000" raises an overflow error.
  if (rounded < INT32_MIN || rounded > INT32_MAX) throw platform::VbError(platform::vbOverflow);
  return static_cast<std::int32_t>(rounded);
}

}  // namespace

// Only the look and the click route are set here; LoadMenus builds the items. The selection box,
// background and text all share one colour.
void frmMain::DesignSmartMenu() {
  platform::MenuStyle& look = SmartMenu.style;
  look.fontForeColor = rgb(255, 226, 191);
  look.checkMarkColor = rgb(255, 226, 191);
  look.checkBackColor = rgb(197, 133, 6);
  look.checkBoxColor = rgb(255, 226, 191);
  look.selBoxColor = rgb(175, 116, 0);
  look.selBackColor = rgb(175, 116, 0);
  look.selForeColor = rgb(175, 116, 0);
  look.arrowColor = rgb(255, 226, 191);
  look.disabledColor = rgb(255, 255, 255);
  look.smoothPictureArea = false;
  look.fontName = "Tahoma";
  look.fontSize = 8.25;
  look.fontWeight = 400;
  look.fontCharset = 0;
  look.offsetTop = 2;
  look.shadow = false;
  // Clicks reach SmartMenu_Click with the numeric id of the item clicked.
  SmartMenu.onItemClick([this](std::int32_t id) { SmartMenu_Click(id); });
}

void frmMain::LoadMenus() {
  logAndLeave(app_, "frmMain\\LoadMenus", [&] {
    // A second build (an editor that reloaded reports "fmloaded" again) would add every key twice.
    if (!SmartMenu.items().empty()) SmartMenu.clear();
    // A caption lookup needs the language captions loaded first. A key with no caption gets an
    // empty one. An icon name becomes a path through pGetPicture, and an empty result means no
    // icon.
    auto addAll = [&](const std::vector<BarItem>& items) {
      for (const BarItem& item : items) {
        std::string caption = item.caption ? item.caption : app_.get<modXml>().GetMenuCaption(item.key);
        std::string icon;
        if (item.icon) {
          std::string name = item.icon;
          icon = pGetPicture(name);
        }
        SmartMenu.add(item.parent, item.key, item.kind, caption, icon, item.modifiers, item.virtualKey, item.checked,
                      true, true);
      }
    };
    // The order is main items, then submenus, then the five colours, then filters, as the earlier
    // lists require.
    addAll(mainItems());
    addAll(submenuItems());
    // Colour index i of the control takes kBarColors[i], from 0 to 4.
    for (int i = 0; i < 5; ++i) SmartMenu.setColor(i, kBarColors[i]);
    addAll(filterItems());
  });
}

// The path is assigned only after the picture check passes, so a failed check leaves the result
// empty.
std::string frmMain::pGetPicture(std::string& name) {
  std::string picture;
  logAndLeave(app_, "frmMain\\pGetPicture", [&] {
    std::string path = app_.state.AppPath + "/Images/" + name + ".bmp";
    // Loaded as the toolkit would: a missing file or one that holds no picture gives no icon.
    platform::checkPictureFile(path);
    picture = path;
  });
  return picture;
}

// Position i of the comma list sets the check of kFilterKeysByPosition[i]. Parts beyond the ninth
// are ignored.
void frmMain::SetFilterChecks(std::string& list) {
  std::vector<std::string> parts = platform::splitFields(list, ",");
  for (std::size_t position = 0; position < 9; ++position) {
    std::int32_t id = SmartMenu.idOfKey(kFilterKeysByPosition[position]);
    // The check runs after earlier positions are already set. A list of "1,0,1" updates three
    // items and then raises subscript out of range at position 3.
    if (position >= parts.size()) throw platform::VbError(platform::vbSubscriptOutOfRange);
    // Each part goes through toLong, so " 1 " checks the item, while a part that is not a number
    // raises a type mismatch partway through the loop.
    SmartMenu.setChecked(id, toLong(parts[position]));
  }
}

}  // namespace emblemora
