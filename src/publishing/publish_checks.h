// What decides whether a publish made anything: its file written, and a reported logo size that a
// printed page can hold at all.
#pragma once

#include <optional>
#include <string>

#include "platform/set_aside.h"

namespace emblemora {

// The publish's file exists and holds something. An empty file is what a failed tool leaves.
bool publishedFileWritten(const std::string& path);

// Whether a logo of `width` by `height` (convert's pixels on the printed page, 72 to the inch) fits
// on the largest page the virtual printer prints, A3, either way round.
bool fitsPrintedPage(double width, double height);

// A file already under the publish's name, moved aside while the new picture is made: it cannot pass
// for the new picture, and it is put back when the publish makes none, so a failure loses nothing.
// Its two names are recorded in the user's data folder before it moves, so that the next start puts
// it back when this run ends before settling it.
class SetAsideTarget {
 public:
  // Nothing at `target`: nothing moves. VbError when the file cannot be recorded or moved (a full
  // disk, a folder that takes no new name): it then stays at its name.
  explicit SetAsideTarget(std::string target);
  ~SetAsideTarget() { settle(false); }
  SetAsideTarget(const SetAsideTarget&) = delete;
  SetAsideTarget& operator=(const SetAsideTarget&) = delete;

  // The new picture was made: the old file goes. Otherwise the old file comes back to its name, where
  // that is free: what another user put there meanwhile is never removed, and the old file then stays
  // aside, recorded: a start puts it back once the name is free, or logs where it lies. Runs once; never throws (a step
  // that fails leaves the record for the next start).
  void settle(bool newPictureMade);
  // Where the old file lies meanwhile; "" when nothing was set aside, or once settled.
  std::string asidePath() const { return record_ ? record_->aside : ""; }

 private:
  std::string target_;
  std::optional<platform::SetAsideRecord> record_;  // nothing when nothing stood at the name, or once settled
};

// A file a publish makes only for a moment (the write probe), recorded before it is made, so that the
// next start removes one that a run ended meanwhile left behind. The record goes with the file.
class PassingFileRecord {
 public:
  // A record that cannot be written leaves the file unrecorded (it is removed at once all the same).
  explicit PassingFileRecord(const std::string& path);
  // The record goes once the file is gone; one still there is left to the next start.
  ~PassingFileRecord();
  PassingFileRecord(const PassingFileRecord&) = delete;
  PassingFileRecord& operator=(const PassingFileRecord&) = delete;

 private:
  std::optional<platform::SetAsideRecord> record_;
};

// Whether a file name is one the write probe gives ("temp.txt", "temp1.txt", ...).
bool isProbeName(const std::string& name);

// The folder of the records of files set aside, in the user's data folder, which must be the user's
// own (made unless `create` is false; "" when missing then). VbError 70 with the reason otherwise.
std::string setAsideRecordFolder(bool create = true);

}  // namespace emblemora
