// A run of the program as far as the user's printer options go, for the tests that end it at an
// exact step (strace's fault injection): each mode ends as a killed run would, without giving back.
//   lpoptions_change publish TEXT   the options made TEXT, as a publish makes the virtual printer the
//                                   default, then given back, as its end does
//   lpoptions_change change TEXT    the options made TEXT only, as a run killed while it prints
//   lpoptions_change start          what a start does: what ended runs left is given back
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "platform/cups/user_printer_options.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  try {
    if (mode == "start" && argc == 2) {
      platform::qt::UserPrinterOptions::recoverEndedRuns();
      return 0;
    }
    if ((mode == "publish" || mode == "change") && argc == 3) {
      const std::string text = argv[2];
      platform::qt::UserPrinterOptions options;
      options.write([&](const std::string&) { return text; }, "Office");
      if (mode == "publish" && !options.giveBack("Office")) return 3;
      std::fflush(nullptr);
      ::_exit(0);  // as a killed run: nothing more is given back
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lpoptions_change: %s\n", error.what());
    return 2;
  }
  std::fprintf(stderr, "usage: lpoptions_change publish|change TEXT | start\n");
  return 1;
}
