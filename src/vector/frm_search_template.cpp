/*
 * Shows the picture files of AppPath/templates as a grid of nine thumbnails, pages through them,
 * and hands the chosen one to the main window as a template to load. Form_Load clears the
 * selection and calls GetTemplates, which builds arrFiles, fills the first page and sets intFirst
 * and intNext. imgNext_Click and imgPrev_Click move both indices by a page, and showRange rebuilds
 * the caption from them and the list length. A thumbnail click moves the selection frame over it
 * and copies its tag path into strSelected, which LoadImage turns into the data file path the main
 * window opens. Form_Unload drops the list, so the next load rebuilds it.
 */
#include "vector/frm_search_template.h"

#include <algorithm>

#include "common/error_log.h"
#include "common/message_boxes.h"
#include "common/stored_pictures.h"
#include "mainwindow/frm_main.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/pictures.h"
#include "platform/text.h"

namespace emblemora {
namespace {

// Thumbnail controls are numbered 1 to 9, and each takes its position from entry index − 1 of the
// two tables below.
constexpr int kThumbnails = 9;
// The grid, row by row; the last thumbnail stands a little further left.
constexpr int kThumbnailLefts[kThumbnails] = {390, 4170, 7935, 390, 4170, 7935, 390, 4170, 7920};
constexpr int kThumbnailTops[kThumbnails] = {720, 720, 720, 3150, 3150, 3150, 5625, 5625, 5625};

// Gives the names that Design creates and thumbnail looks up; for example, index 3 gives
// "imgTemplate(3)".
std::string thumbnailName(int index) { return "imgTemplate(" + std::to_string(index) + ")"; }

// Loads a picture as the picture control does: an empty path gives an empty picture, a file that is
// no picture fails.
void loadPicture(platform::Control& control, const std::string& path) {
  if (!path.empty()) platform::checkPictureFile(path);
  control.setPicture(path);
}

// Sets all four bounds and returns the same control, so Design can chain setPicture or verdana
// onto it.
platform::Control& place(platform::Control& control, int left, int top, int width, int height) {
  control.left = left, control.top = top, control.width = width, control.height = height;
  return control;
}

// The labels' font: Verdana 8.25 pt.
platform::Control& verdana(platform::Control& control) {
  control.setFontName("Verdana");
  control.fontSize = 8.25;
  return control;
}

}  // namespace

frmSearchTemplate::frmSearchTemplate(App& app) : Form(app.ui(), "frmSearchTemplate", "Emblemora   "), app_(app) {
  escapeCloses = true;
}

// While no parent is set, the application's main window is looked up anew on each call.
frmMain& frmSearchTemplate::frmParent() { return parent_ ? *parent_ : app_.get<frmMain>(); }

void frmSearchTemplate::Design() {
  using platform::ControlKind;
  setDesignSize(12120, 8790);
  const platform::MouseIcon hand = handPointer(app_);
  place(addControl("imgBG", ControlKind::Image), 15, 0, 12000, 8355)
      .setPicture(storedPicture(app_, "template_background.gif"));
  place(addControl("Image1", ControlKind::Image), 405, 375, 1785, 255)
      .setPicture(storedPicture(app_, "template_heading.bmp"));
  verdana(place(addControl("Label1", ControlKind::Label, "Click on a template to edit or "), 2295, 420, 2565, 195));
  platform::Control& startNew = addControl("lblStartNewLogo", ControlKind::Label, "Start New Logo");
  verdana(place(startNew, 4875, 420, 1470, 195));
  startNew.fontBold = true;
  startNew.fontUnderline = true;
  startNew.foreColor = 0x800000;  // dark blue, RGB(0,0,128) as 0xBBGGRR
  startNew.mouseIcon = hand;
  startNew.onClick = [this] { lblStartNewLogo_Click(); };
  startNew.tabStop = true;
  verdana(place(addControl("lblResultsShowing", ControlKind::Label, "Showing Templates from 10 to 20 of 20"), 7515, 420,
                3390, 195));

  platform::Control& previous = place(addControl("imgPrev", ControlKind::Image), 11055, 420, 255, 255);
  previous.setPicture(storedPicture(app_, "template_previous.bmp"));
  previous.toolTipText = "Previous";
  previous.mouseIcon = hand;
  previous.onClick = [this] { imgPrev_Click(); };
  previous.tabStop = true;
  platform::Control& next = place(addControl("imgNext", ControlKind::Image), 11385, 420, 255, 255);
  next.setPicture(storedPicture(app_, "template_next.bmp"));
  next.toolTipText = "Next";
  next.mouseIcon = hand;
  next.onClick = [this] { imgNext_Click(); };
  next.tabStop = true;

  // Thumbnails start hidden and showThumbnail reveals those of the current page; the index each
  // click handler captures is the same number that thumbnail resolves.
  for (int index = 1; index <= kThumbnails; ++index) {
    platform::Control& picture = place(addControl(thumbnailName(index), ControlKind::Image),
                                       kThumbnailLefts[index - 1], kThumbnailTops[index - 1], 3705, 2370);
    picture.setVisible(false);
    picture.stretch = true;
    picture.onClick = [this, index] { imgTemplate_Click(index); };
    picture.tabStop = true;
  }
  // Added after the thumbnails, so it lies in front of them.
  platform::Control& selection = place(addControl("imgSelection", ControlKind::Image), 405, 720, 3705, 2370);
  selection.setPicture(storedPicture(app_, "template_selection.gif"));
  selection.stretch = true;
  selection.mouseIcon = hand;
  selection.onDblClick = [this] { imgSelection_DblClick(); };
  // imgTest stays hidden: IsPictureFile loads candidates into it only to learn whether they load.
  place(addControl("imgTest", ControlKind::Image), 90, 30, 705, 225).setVisible(false);
}

void frmSearchTemplate::Form_Load() {
  logAndLeave(app_, "frmSearchTemplate\\Form_Load", [this] {
    // Cleared first, so that when the templates folder is missing and GetTemplates returns early,
    // LoadImage asks for a selection instead of using an old one.
    strSelected.clear();
    GetTemplates();
  });
}

// Closing destroys the window: a later show starts with no list, as a new window would.
void frmSearchTemplate::Form_Unload(int& cancel) {
  (void)cancel;
  logAndLeave(app_, "frmSearchTemplate\\Form_Unload", [this] {
    // With arrFiles unset, listEntry and lastIndex raise the subscript error until GetTemplates
    // runs again, and imgNext_Click reads the unset bound as 0.
    arrFiles.reset();
    varUBound.reset();
    intFirst = 0;
    intNext = 0;
    strSelected.clear();
  });
}

void frmSearchTemplate::GetTemplates() {
  logAndLeave(app_, "frmSearchTemplate\\GetTemplates", [this] {
    const std::string folder = app_.state.AppPath + "/templates";
    // A missing folder leaves the list, both indices and the caption as they were.
    if (!platform::folderExists(folder)) return;

    // Starts with one empty entry that the first picture overwrites; if no picture is found, that
    // empty entry stays and becomes the only thumbnail.
    arrFiles = std::vector<std::string>{""};
    std::size_t count = 0;
    for (const std::string& name : platform::listFiles(folder)) {
      const std::string path = folder + "/" + name;
      if (!IsPictureFile(path)) continue;
      // The list grows to count + 1 before each store, so once a picture is found it holds exactly
      // the pictures, in listing order.
      arrFiles->resize(count + 1);
      (*arrFiles)[count++] = path;
    }

    varUBound = static_cast<std::int32_t>(arrFiles->size()) - 1;
    // The first page holds at most nine entries. With 20 pictures, varUBound is 19 and last is 8,
    // so indices 0 to 8 fill thumbnails 1 to 9, intNext becomes 9 and the caption reads from 1 to
    // 9 of 20.
    const std::int32_t last = std::min<std::int32_t>(*varUBound, kThumbnails - 1);
    for (std::int32_t i = 0; i <= last; ++i) showThumbnail(i + 1, (*arrFiles)[i]);
    intFirst = 0;
    intNext = static_cast<std::int16_t>(last + 1);
    // The first entry counts as selected before any click, matching the selection frame that
    // Design places over the first grid cell.
    strSelected = (*arrFiles)[0];
    // A single entry may be no picture at all (an empty folder), and reads differently.
    showRange(1, last + 1, *varUBound == 0 ? "." : "");
  });
}

bool frmSearchTemplate::IsPictureFile(const std::string& path) {
  // Loading into the hidden imgTest control reuses loadPicture's check; the result is true when
  // that load raises no error.
  return leaveSilently([&] { loadPicture(control("imgTest"), path); });
}

void frmSearchTemplate::imgNext_Click() {
  logAndLeave(app_, "frmSearchTemplate\\imgNext_Click", [this] {
    const std::int32_t last = varUBound.value_or(0);  // before any list the bound reads as 0
    // Stops once the list is exhausted. With 20 entries the pages are 0–8, 9–17 and 18–19; after
    // the last page intNext is 20, above the bound 19, so further clicks change nothing.
    if (intNext > last || intFirst > last) return;
    hideThumbnails();
    intFirst = intNext;
    for (int index = 1; index <= kThumbnails; ++index) {
      // Thumbnails past the list's end stay hidden, so the last page may show fewer than nine.
      if (intNext > last) continue;
      showThumbnail(index, listEntry(intNext));
      ++intNext;
    }
    // intFirst + 1 is the page's first entry counted from one, and intNext is how many entries
    // have been shown; the second page of 20 reads from 10 to 18.
    showRange(intFirst + 1, intNext);
  });
}

void frmSearchTemplate::imgPrev_Click() {
  logAndLeave(app_, "frmSearchTemplate\\imgPrev_Click", [this] {
    // Only pages after the first step back. intFirst is a multiple of nine whenever it is set, so
    // the lowest index shown here is never below 0.
    if (intFirst != 0) {
      hideThumbnails();
      // The page before always holds nine entries. From intFirst 18 and intNext 20, it shows
      // entries 9 to 17 and sets intFirst to 9 and intNext to 18.
      intNext = intFirst;
      for (int index = 1; index <= kThumbnails; ++index) showThumbnail(index, listEntry(intFirst - kThumbnails + index - 1));
      intFirst = static_cast<std::int16_t>(intFirst - kThumbnails);
    }
    // Runs on the first page too, where it only refreshes the caption.
    showRange(intFirst + 1, intNext);
  });
}

void frmSearchTemplate::imgTemplate_Click(int index) {
  logAndLeave(app_, "frmSearchTemplate\\imgTemplate_Click", [this, index] {
    platform::Control& picture = thumbnail(index);
    platform::Control& selection = control("imgSelection");
    // The frame takes only the thumbnail's top-left corner, because both share the size 3705 by
    // 2370.
    selection.left = picture.left;
    selection.top = picture.top;
    selection.setVisible(true);
    // The tag is the path that showThumbnail stored for this page's entry.
    strSelected = picture.tag;
  });
}

void frmSearchTemplate::imgSelection_DblClick() { LoadImage(); }

void frmSearchTemplate::LoadImage() {
  logAndLeave(app_, "frmSearchTemplate\\LoadImage", [this] {
    // strSelected is empty after a load with no templates folder, and also when the list held only
    // its empty entry.
    if (strSelected.empty()) {
      mdlForAll::Alert(app_, "Select a template.", this);
      return;
    }
    // The template's data file lies beside its thumbnail.
    for (const char* extension : {".jpg", ".gif", ".jpeg", ".bmp"}) {
      // Each picture extension in the path becomes .lst, so templates/shield.gif gives
      // templates/shield.lst; strSelected keeps the changed path.
      strSelected = platform::replaceAll(strSelected, extension, ".lst");
    }
    // The path is placed in the application state before LoadFromTemplate runs, and the browser
    // unloads only after that call returns.
    app_.state.strCurrentProject = strSelected;
    frmParent().LoadFromTemplate();
    unload();
  });
}

void frmSearchTemplate::lblStartNewLogo_Click() {
  // Leaves without choosing a template: the main window is shown and enabled again instead.
  unload();
  frmMain& main = app_.get<frmMain>();
  main.show(false);
  main.setEnabled(true);
}

platform::Control& frmSearchTemplate::thumbnail(int index) { return control(thumbnailName(index)); }

void frmSearchTemplate::showThumbnail(int index, const std::string& path) {
  platform::Control& picture = thumbnail(index);
  loadPicture(picture, path);
  // The tag carries the path on to imgTemplate_Click.
  picture.tag = path;
  picture.setVisible(true);
}

void frmSearchTemplate::hideThumbnails() {
  for (int index = 1; index <= kThumbnails; ++index) thumbnail(index).setVisible(false);
}

const std::string& frmSearchTemplate::listEntry(std::int32_t index) const {
  // Checked by hand, so an index outside the list, or no list at all, raises the subscript error
  // instead of reading past the vector.
  if (!arrFiles || index < 0 || index >= static_cast<std::int32_t>(arrFiles->size())) {
    throw platform::VbError(platform::vbSubscriptOutOfRange);
  }
  return (*arrFiles)[static_cast<std::size_t>(index)];
}

std::int32_t frmSearchTemplate::lastIndex() const {
  if (!arrFiles) throw platform::VbError(platform::vbSubscriptOutOfRange);
  // The length comes from the list itself, so an empty folder's single empty entry counts as one,
  // giving "of 1.".
  return static_cast<std::int32_t>(arrFiles->size()) - 1;
}

void frmSearchTemplate::showRange(std::int32_t from, std::int32_t to, const std::string& ending) {
  control("lblResultsShowing")
      .setCaption("Showing Templates from " + std::to_string(from) + " to " + std::to_string(to) + " of " +
                  std::to_string(lastIndex() + 1) + ending);
}

}  // namespace emblemora
