// The template browser: the thumbnails of AppPath/templates, nine to a page, to page through, select
// and open as a new untitled project in the main window, or leave for a new logo.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/app.h"
#include "platform/form.h"

namespace emblemora {

class frmMain;

class frmSearchTemplate : public platform::Form {
 public:
  explicit frmSearchTemplate(App& app);

  // The main window that opens the chosen template; the application's main window until set.
  frmMain& frmParent();
  void setFrmParent(frmMain& parent) { parent_ = &parent; }
  std::string strSelectedTemplate;  // kept for callers; the browser does not use it

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  void GetTemplates();
  bool IsPictureFile(const std::string& path);
  void LoadImage();
  void imgNext_Click();
  void imgPrev_Click();
  void imgTemplate_Click(int index);
  void imgSelection_DblClick();
  void lblStartNewLogo_Click();

  platform::Control& thumbnail(int index);  // 1 to 9
  void showThumbnail(int index, const std::string& path);
  void hideThumbnails();
  // The list's entry / last index; no list yet is a subscript failure, as an unmade array is.
  const std::string& listEntry(std::int32_t index) const;
  std::int32_t lastIndex() const;
  void showRange(std::int32_t from, std::int32_t to, const std::string& ending = "");

  App& app_;
  frmMain* parent_ = nullptr;
  std::optional<std::vector<std::string>> arrFiles;  // picture paths; none while the folder is missing
  std::optional<std::int32_t> varUBound;             // last index of arrFiles once the list exists
  std::int16_t intFirst = 0;                         // list index of the page's first thumbnail
  std::int16_t intNext = 0;                          // list index after the page's last thumbnail
  std::string strSelected;                           // path of the selected thumbnail
};

}  // namespace emblemora
