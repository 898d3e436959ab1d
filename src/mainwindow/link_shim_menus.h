// TEMPORARY: stand-ins for pieces other branches are building, so this branch links on its own.
// Removed as soon as the real ones are merged.
#pragma once

#include <cstdint>
#include <string>

#include "common/app.h"
#include "platform/form.h"

namespace emblemora {

namespace modXml {
void LoadLanguage(App& app, std::int16_t& language);
void LoadMenuCaptions(App& app);
std::string GetMenuCaption(App& app, const std::string& key);
}  // namespace modXml

namespace mdlForAll {
void Alert(App& app, const std::string& text, platform::Form* owner);
std::string GetWebLink(App& app, const std::string& page);
}  // namespace mdlForAll

class frmAbout : public platform::Form {
 public:
  explicit frmAbout(App& app);
 protected:
  void Form_Load() override;
 private:
  App& app_;
};

class frmCopyright : public platform::Form {
 public:
  explicit frmCopyright(App& app);
 protected:
  void Form_Load() override;
 private:
  App& app_;
};

class frmSeeVariation : public platform::Form {
 public:
  explicit frmSeeVariation(App& app);
};

}  // namespace emblemora
