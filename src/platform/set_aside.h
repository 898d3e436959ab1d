// Moving a file out of its name for a while: to a short name of its own beside it, which nothing
// else has, with a record of both names written first, so that the file comes back even when the
// run that moved it ends before it could put it back.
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
  std::string aside;
};

// Writes the record (synced) in `recordFolder`, then moves `target` to a fresh name in its folder
// (".emblemora-previous-<pid>-<n>", short whatever the target's length). VbError when either fails:
// the file then stays at its name and no record is left.
SetAsideRecord moveAsideRecorded(const std::string& target, const std::string& recordFolder);
// The record is done with: removed (a record already gone is no failure).
void dropRecord(const SetAsideRecord& record);
// The records in `recordFolder` (one that cannot be read is skipped).
std::vector<SetAsideRecord> setAsideRecords(const std::string& recordFolder);

}  // namespace platform
