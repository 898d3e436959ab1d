// Temporary stand-ins for the shared windows and modules that other branches build; removed when
// they are merged.
#pragma once

#include <cstdint>
#include <string>

#include "common/app.h"
#include "platform/form.h"

namespace emblemora {

namespace mdlForAll {
void Alert(App& app, const std::string& text, platform::Form* owner);
std::uint8_t AlertOk(App& app, const std::string& text, platform::Form* owner);
bool MessageBoxYN(App& app, const std::string& text, platform::Form* owner);
std::uint8_t MessageBoxYNCancel(App& app, const std::string& text, platform::Form* owner);
void DeleteTempFolder(App& app);
}  // namespace mdlForAll

namespace modXml {
std::string GetControlCaptions(App& app, const std::string& key);
}  // namespace modXml

class frmSaving : public platform::Form {
 public:
  explicit frmSaving(App& app) : Form(app.ui(), "frmSaving", "Emblemora  ") {}
};

class frmSplash : public platform::Form {
 public:
  explicit frmSplash(App& app) : Form(app.ui(), "frmSplash", "Emblemora") {}
};

}  // namespace emblemora
