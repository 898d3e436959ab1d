// The fixture of the suite that runs the same user-interface contract against both backends.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "qt/qt_test_support.h"
#include "qt/ui_driver.h"

namespace uidriver {

struct Backend {
  std::string name;
  std::unique_ptr<UiDriver> (*make)();
};

inline const Backend kBackends[] = {{"Headless", &makeHeadlessDriver}, {"Qt", &makeQtDriver}};

inline void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

inline std::string backendName(const ::testing::TestParamInfo<Backend>& info) { return info.param.name; }

class SharedUiTest : public ::testing::TestWithParam<Backend> {
 protected:
  std::unique_ptr<UiDriver> driver = GetParam().make();
  platform::Ui& ui = driver->ui();

  // A modal show that the backend never ends would hang the run: it is hidden at the latest then.
  void giveUpOn(platform::Form& form) {
    driver->later([&form] { form.hide(); }, kGiveUpMs);
  }
  static constexpr int kGiveUpMs = 3000;
};

}  // namespace uidriver
