// The user's own printer options file (lpoptions), which is where the print system keeps a user's
// default printer: the one way to make every program's next print, the editor's too, go to another
// printer without the rights of an administrator. The program changes it only for the length of a
// publish and then puts it back exactly as it was.
// What it changed is kept in one record of the user's (in the program's data folder, under a lock),
// shared by every copy of the program the user runs: the first change keeps the user's own file,
// each copy that changes it joins, and the last to end gives the file back. A copy that ends without
// giving it back (killed) leaves the record to the next start, or to the copies still running.
// Every write is recorded, bytes and all, before it is made, so that a run killed in the middle of
// one leaves nothing the next start takes for the user's own: the file comes back whole.
// The file, its folder, the record and the data folder are trusted only as the user's own (see
// own_files.h); the program changes nothing that is not, and nothing through a link.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform::qt {

class UserPrinterOptions {
 public:
  UserPrinterOptions();
  // A run that ends holding the record lets go of it as a killed one would be let go of.
  ~UserPrinterOptions();
  UserPrinterOptions(const UserPrinterOptions&) = delete;
  UserPrinterOptions& operator=(const UserPrinterOptions&) = delete;

  // The file the print system writes a user's options to: ~/.cups/lpoptions (HOME, or the home
  // folder of the account when HOME is not set).
  static std::string path();
  // The user's record of the file as it was before the program changed it (VbError 70 when the data
  // folder is not the user's own).
  static std::string recordPath();

  // What keeps the program from changing the file (a link, not a regular file, another user's, one
  // the user made read-only or unreadable, a folder or a data folder not the user's own): the reason
  // in words for the user ("your printer options file ... but ..."); "" when nothing does.
  static std::string whyNotChangeable();

  // Changes the file to what `edit` makes of its text ("" when there is none). Before the first
  // change this run joins the user's record, or makes it with the file as it is; before each write
  // the bytes to come are recorded (synced). The write replaces the file by a twin renamed over it,
  // keeping its mode; a file with other names is written in place. Remembers the default printer this
  // run found. VbError with the reason, and nothing changed, when the file may not be changed.
  void write(const std::function<std::string(const std::string&)>& edit, const std::string& defaultFound);
  // Joins a change that another running copy made and has not given back yet (nothing otherwise):
  // the default printer it set is not this run's to keep, nor the user's.
  void joinRunningChange(const std::string& defaultPrinter);
  // When the default printer asked for is the one this run found ("" for none): this run lets go of
  // the record, and when no other running copy holds it, the file is put back byte for byte (or
  // removed when there was none) unless it changed since the program last wrote it. True when the
  // request is answered so (nothing else to write); false otherwise, and then nothing changed.
  bool giveBack(const std::string& defaultPrinter);
  bool held() const { return joinedDefault_.has_value(); }

  // At start: a record that no running copy holds any more is given back as above. VbError (to be
  // logged) when the record or its folder is not the user's own: nothing is changed then.
  static void recoverEndedRuns();

 private:
  std::string holder_;                        // this run and this object, as the record names its holders
  std::optional<std::string> joinedDefault_;  // the default this run found when it joined
};

}  // namespace platform::qt
