// Information windows opened from the Help menu: about, copyright and the logo-variation movie.
#pragma once

#include "common/app.h"
#include "platform/form.h"

namespace emblemora {

// Shows the about picture; its close image ends the window. A missing picture fails the show.
class frmAbout : public platform::Form {
 public:
  explicit frmAbout(App& app);

 protected:
  void Design() override;
  void Form_Load() override;

 private:
  void imgClose_Click();
  App& app_;
};

// Shows the copyright picture until the user closes the window. A missing picture fails the show.
class frmCopyright : public platform::Form {
 public:
  explicit frmCopyright(App& app);

 protected:
  void Form_Load() override;

 private:
  App& app_;
};

// Plays the logo-variation movie in a loop until the user closes the window.
class frmSeeVariation : public platform::Form {
 public:
  explicit frmSeeVariation(App& app);

 protected:
  void Design() override;
  void Form_Load() override;

 private:
  App& app_;
};

}  // namespace emblemora
