// Windows shown while the system works: saving a project, publishing a logo or saving a template,
// gathering information. Other code shows and closes them; they only set their texts.
#pragma once

#include <cstdint>

#include "common/app.h"
#include "platform/form.h"

namespace emblemora {

// "Saving File", in the current language.
class frmSaving : public platform::Form {
 public:
  explicit frmSaving(App& app);

 protected:
  void Design() override;
  void Form_Load() override;

 private:
  App& app_;
};

// The busy window of a publish or a template save; plays the busy movie and counts seconds.
class frmWait : public platform::Form {
 public:
  explicit frmWait(App& app);

  std::int16_t intPrgBar = 0;  // seconds since the load
  std::int16_t inttime = 0;
  bool bolTemp = false;

 protected:
  void Design() override;
  void Form_Load() override;

 private:
  void Timer1_Timer();
  App& app_;
};

class frmGatherInformation : public platform::Form {
 public:
  explicit frmGatherInformation(App& app);

  bool bolTemp = false;  // gathering for a template rather than a logo

 protected:
  void Design() override;
  void Form_Load() override;
};

}  // namespace emblemora
