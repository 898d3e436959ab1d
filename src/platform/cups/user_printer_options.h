// The user's own printer options file (lpoptions), which is where the print system keeps a user's
// default printer: the one way to make every program's next print, the editor's too, go to another
// printer without the rights of an administrator. The program changes it only for the length of a
// publish and then puts it back exactly as it was.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

namespace platform::qt {

class UserPrinterOptions {
 public:
  // The file the print system writes a user's options to: ~/.cups/lpoptions (HOME, or the home
  // folder of the account when HOME is not set).
  static std::string path();

  // Called before the program first writes the file: keeps it (bytes, mode, or its absence) with the
  // default printer it gives. Nothing when it is held already.
  void holdBeforeWriting(const std::string& defaultPrinter);
  // After each write: what the program wrote, so that a file changed since by anyone else is left alone.
  void wrote();
  // When the default printer asked for is the one the held file gave ("" for none), and the file is
  // still as the program left it: the file is put back byte for byte (or removed when there was none)
  // and no longer held. False otherwise; then nothing changed.
  bool giveBack(const std::string& defaultPrinter);
  bool held() const { return held_.has_value(); }

 private:
  struct Held {
    std::optional<std::string> bytes;  // nothing: there was no file
    mode_t mode = 0;
    bool folderExisted = false;
    std::string defaultPrinter;           // the default it gave, "" for none
    std::optional<std::string> written;   // the file as the program last wrote it
  };
  std::optional<Held> held_;
};

}  // namespace platform::qt
