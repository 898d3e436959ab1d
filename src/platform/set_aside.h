// Moving a file out of its name for a while: to a short name of its own beside it, which nothing
// else has, with a record of both names written first, so that the file comes back even when the
// run that moved it ends before it could put it back. A record may also name a file a run makes for
// a moment only (a write probe), so that one left by a killed run does not stay for good.
// Records are trusted only as files of the user's own in a folder of the user's own (own_files.h),
// and only when they name what a run of the program makes: anything else is refused with its reason.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Moves `from` to `to` only when nothing stands at `to`: false, and nothing moved, when something
// does. Other failures: VbError.
bool moveToFreeName(const std::string& from, const std::string& to);

// What a record says: the file's own name, where it lies now, and the run that moved it.
struct SetAsideRecord {
  std::string record;  // the record's own path
  std::string run;     // as thisRun() names it
  std::string target;
  std::string aside;   // "": the target is a file the run made for a moment, to be removed
  bool made = false;   // the new file was made at the target: the file set aside is to go
};

// Writes the record (synced) in `recordFolder`, then moves `target` to a fresh name in its folder
// (".emblemora-previous-<pid>-<n>", short whatever the target's length). VbError when either fails:
// the file then stays at its name and no record is left.
SetAsideRecord moveAsideRecorded(const std::string& target, const std::string& recordFolder);
// Records, before it is made, a file that the run removes again at once (nothing is set aside).
SetAsideRecord recordPassingFile(const std::string& path, const std::string& recordFolder);
// Notes in the record that the new file is made, before the file set aside is removed, so that a
// run ended in between leaves the removal, not the old file's return, to the next start.
void markMade(SetAsideRecord& record);
// The record is done with: removed (a record already gone is no failure).
void dropRecord(const SetAsideRecord& record);

struct SetAsideRecords {
  std::vector<SetAsideRecord> trusted;
  std::vector<std::string> refused;  // "<record>: <why it is not believed>"; left as they are
};
// The records in `recordFolder`, a folder of the user's own.
SetAsideRecords setAsideRecords(const std::string& recordFolder);

}  // namespace platform
