// What decides whether a publish made anything: its file written, and a reported logo size that a
// printed page can hold at all.
#pragma once

#include <string>

namespace emblemora {

// The publish's file exists and holds something. An empty file is what a failed tool leaves.
bool publishedFileWritten(const std::string& path);

// Whether a logo of `width` by `height` (convert's pixels on the printed page, 72 to the inch) fits
// on the largest page the virtual printer prints, A3, either way round.
bool fitsPrintedPage(double width, double height);

// A file already under the publish's name, moved aside while the new picture is made: it cannot pass
// for the new picture, and it is put back when the publish makes none, so a failure loses nothing.
class SetAsideTarget {
 public:
  explicit SetAsideTarget(std::string target);
  ~SetAsideTarget() { settle(false); }
  SetAsideTarget(const SetAsideTarget&) = delete;
  SetAsideTarget& operator=(const SetAsideTarget&) = delete;

  // The new picture was made: the old file goes. Otherwise whatever stands at the name is replaced by
  // the old file again. Runs once; never throws.
  void settle(bool newPictureMade);

 private:
  std::string target_;
  std::string aside_;  // "" when nothing stood at the name, or once settled
};

}  // namespace emblemora
