// The splash window: the first object of the process. Its load prepares the working folder; its
// timer waits about half a second, then either hands over to a copy already running or shows the
// main window.
#pragma once

#include <cstdint>

#include "common/app.h"
#include "platform/form.h"

namespace emblemora {

class frmSplash : public platform::Form {
 public:
  explicit frmSplash(App& app);

  std::int16_t intPrgBar = 0;  // 10 per tick of Timer1; start-up runs once it passes 100

  void Timer1_Timer();

 protected:
  void Design() override;
  void Form_Load() override;

 private:
  void StartUp();
  std::int16_t IsAlreadyRunning();

  App& app_;
};

namespace mdlForAll {
// Whether the menu control's library can be created; tells the user when it cannot.
bool CheckSmartMenuDll(App& app);
}  // namespace mdlForAll

}  // namespace emblemora
