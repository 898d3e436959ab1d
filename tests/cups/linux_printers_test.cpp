// The CUPS printers: with no server (none), and against a private CUPS server (under_private_cupsd)
// whose queues Office (A3 landscape, the server's default), Plotter (Letter portrait) and Emblemora
// (nothing of its own) are checked through the CUPS tools as well.
#include "platform/cups/linux_printers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/errors.h"

using platform::DeviceMode;
using platform::VbError;
using platform::qt::LinuxPrinters;

namespace {

int errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const VbError& error) {
    return error.number();
  }
  return 0;
}

// The standard output of a CUPS tool.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    std::array<char, 512> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    ::pclose(pipe);
  }
  return out;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Portrait A3 stored on the virtual printer, as a publish sets it before the editor prints.
bool storePortraitA3(LinuxPrinters& printers) {
  const platform::PrinterHandle handle = printers.openPrinter("Emblemora", 0);
  DeviceMode a3;
  a3.fields = platform::kDmOrientation | platform::kDmPaperSize;
  a3.orientation = platform::kPortrait;
  a3.paperSize = platform::kPaperA3;
  const bool stored = printers.storeDeviceMode(handle, printers.mergeDeviceMode(handle, a3));
  printers.closePrinter(handle);
  return stored;
}

}  // namespace

TEST(NoCupsServer, NoPrintersAndNoDefault) {
  LinuxPrinters printers;
  EXPECT_TRUE(printers.deviceNames().empty());
  EXPECT_FALSE(printers.defaultDeviceEntry());
  EXPECT_EQ(printers.openPrinter("Office", 0), 0u);
  EXPECT_EQ(errorOf([&] { printers.setDefaultPrinter("Office"); }), 5);
  EXPECT_EQ(errorOf([&] { printers.currentDeviceName(); }), 484);
  EXPECT_EQ(errorOf([&] { printers.currentPaperSize(); }), 484);
  EXPECT_EQ(errorOf([&] { printers.setCurrentPaperSize(8); }), 484);
}

class PrivateCups : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* server = std::getenv("CUPS_SERVER");
    ASSERT_TRUE(server && has(server, "cups.sock")) << "run under under_private_cupsd";
  }
  void TearDown() override {
    // Back to the server's default and no options of the user's own.
    std::remove((std::string(std::getenv("HOME")) + "/.cups/lpoptions").c_str());
  }
  LinuxPrinters printers;
};

TEST_F(PrivateCups, TheQueuesAndTheServersDefault) {
  EXPECT_EQ(printers.deviceNames(), (std::vector<std::string>{"Emblemora", "Office", "Plotter"}));
  EXPECT_EQ(printers.defaultDeviceEntry(), "Office,Local Raw Printer,file:/dev/null");
  EXPECT_EQ(printers.currentDeviceName(), "Office");
}

// The default set by the program is the user's own (lpoptions), as the CUPS tools see it too.
TEST_F(PrivateCups, MakingAPrinterTheDefault) {
  printers.setDefaultPrinter("Emblemora");
  EXPECT_EQ(printers.defaultDeviceEntry(), "Emblemora,Local Raw Printer,file:/dev/null");
  EXPECT_EQ(LinuxPrinters().currentDeviceName(), "Emblemora");
  EXPECT_TRUE(has(run("lpstat -d"), "destination: Emblemora")) << run("lpstat -d");

  EXPECT_EQ(errorOf([&] { printers.setDefaultPrinter("Nowhere"); }), 5);
  EXPECT_EQ(printers.currentDeviceName(), "Emblemora");

  // Names compare without regard to case, as CUPS compares them; the queue keeps its own spelling.
  printers.setDefaultPrinter("office");
  EXPECT_TRUE(has(run("lpstat -d"), "destination: Office")) << run("lpstat -d");
  printers.setDefaultPrinter("EMBLEMORA");
  EXPECT_EQ(printers.currentDeviceName(), "Emblemora");
  EXPECT_NE(printers.openPrinter("eMbLeMoRa", 0), 0u);

  printers.setDefaultPrinter("Office");
  EXPECT_TRUE(has(run("lpstat -d"), "destination: Office"));

  // No default of the user's own: the server's default applies again.
  printers.setDefaultPrinter("Plotter");
  printers.clearDefaultPrinter();
  EXPECT_TRUE(has(run("lpstat -d"), "destination: Office")) << run("lpstat -d");
}

// A publish sets portrait A3 on the virtual printer and gives the default back: the user's printer
// keeps its own settings, and nothing about it lands in the user's lpoptions.
TEST_F(PrivateCups, TheUsersPrinterComesBackWithItsOwnSettings) {
  printers.setDefaultPrinter("Plotter");
  printers.setDefaultPrinter("Emblemora");
  ASSERT_TRUE(storePortraitA3(printers));
  printers.setDefaultPrinter("Plotter");

  const std::string plotter = run("lpoptions -p Plotter");
  EXPECT_TRUE(has(plotter, "media=na_letter_8.5x11in")) << plotter;
  EXPECT_FALSE(has(plotter, "iso_a3")) << plotter;
  std::string lpoptions;
  if (FILE* file = std::fopen((std::string(std::getenv("HOME")) + "/.cups/lpoptions").c_str(), "r")) {
    std::array<char, 512> line;
    while (std::fgets(line.data(), line.size(), file)) lpoptions += line.data();
    std::fclose(file);
  }
  EXPECT_TRUE(has(lpoptions, "Default Plotter")) << lpoptions;
  EXPECT_FALSE(has(lpoptions, "Plotter media") || has(lpoptions, "Plotter orientation")) << lpoptions;
}

// What a publish does to the printers: the virtual printer made the default with portrait A3 (so the
// editor's print goes there), then the default found before made the default again. The user's
// lpoptions is then byte for byte what it was, or absent if it was absent; making the default what it
// is already writes nothing.
TEST_F(PrivateCups, APublishLeavesTheUsersOptionsAsTheyWere) {
  const std::string folder = std::string(std::getenv("HOME")) + "/.cups";
  const std::string file = folder + "/lpoptions";
  struct Case {
    const char* what;
    std::optional<std::string> own;  // the user's file; nothing: none, nor its folder
    std::string defaultPrinter;      // "" for none: the print system names none for a user whose
                                     // options name the default queue without making it the default
  };
  const Case cases[] = {
      {"no file", std::nullopt, "Office"},
      {"the user's own file", "# mine\nDest Plotter sides=two-sided-long-edge\n\nDefault Plotter\n", "Plotter"},
      {"a file without a default", "Dest Office copies=2\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    if (c.own) {
      std::filesystem::create_directories(folder);
      std::ofstream(file, std::ios::binary) << *c.own;
      std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    LinuxPrinters publish;
    // The default found made the default again, as the end of a publish does.
    auto restore = [&] {
      c.defaultPrinter.empty() ? publish.clearDefaultPrinter() : publish.setDefaultPrinter(c.defaultPrinter);
    };
    const std::string found = publish.defaultDeviceEntry().value_or("");
    ASSERT_EQ(found.substr(0, found.find(',')), c.defaultPrinter);
    restore();
    EXPECT_EQ(std::filesystem::exists(file), c.own.has_value()) << "the default it is already: nothing written";

    publish.setDefaultPrinter("Emblemora");
    ASSERT_TRUE(storePortraitA3(publish));
    EXPECT_TRUE(has(run("lpstat -d"), "destination: Emblemora")) << "the editor's print goes there";
    EXPECT_TRUE(has(run("lpoptions -p Emblemora"), "media=iso_a3_297x420mm"));

    restore();
    if (c.own) {
      std::ifstream in(file, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), *c.own);
      EXPECT_EQ(std::filesystem::status(file).permissions(),
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    } else {
      EXPECT_FALSE(std::filesystem::exists(folder)) << "no lpoptions, and no folder for one";
    }
    EXPECT_EQ(publish.defaultDeviceEntry().value_or(""), found);
  }
}

TEST_F(PrivateCups, PageSettingsOfEachQueue) {
  struct Case {
    std::string queue;
    bool stored;
    std::int16_t orientation, paper;
  };
  for (const Case& c : {Case{"Office", true, 2, 8}, Case{"Plotter", true, 1, 1}, Case{"Emblemora", false, 1, 9}}) {
    const platform::PrinterHandle handle = printers.openPrinter(c.queue, 0);
    ASSERT_NE(handle, 0u) << c.queue;
    auto stored = printers.storedDeviceMode(handle);
    EXPECT_EQ(stored.has_value(), c.stored) << c.queue;
    if (stored) {
      EXPECT_EQ(stored->fields, 3u);
      EXPECT_EQ(stored->orientation, c.orientation) << c.queue;
      EXPECT_EQ(stored->paperSize, c.paper) << c.queue;
    }
    const DeviceMode driver = printers.driverDeviceMode(handle);
    EXPECT_EQ(driver.orientation, c.orientation) << c.queue;
    EXPECT_EQ(driver.paperSize, c.paper) << c.queue;
    printers.closePrinter(handle);
    EXPECT_EQ(errorOf([&] { printers.driverDeviceMode(handle); }), 5) << "closed";
  }
  EXPECT_EQ(printers.openPrinter("Nowhere", 0), 0u);
  EXPECT_EQ(printers.currentOrientation(), 2);  // the default queue's own settings
  EXPECT_EQ(printers.currentPaperSize(), 8);
}

// Settings stored with a queue become the user's options for it; the server's queue is untouched.
TEST_F(PrivateCups, StoringSettingsWritesTheUsersOptions) {
  const platform::PrinterHandle handle = printers.openPrinter("Emblemora", 0);
  DeviceMode changes;
  changes.fields = platform::kDmOrientation | platform::kDmPaperSize;
  changes.orientation = 2;
  changes.paperSize = 8;
  const DeviceMode merged = printers.mergeDeviceMode(handle, changes);
  EXPECT_EQ(merged.orientation, 2);
  EXPECT_EQ(merged.paperSize, 8);
  ASSERT_TRUE(printers.storeDeviceMode(handle, merged));

  const std::string options = run("lpoptions -p Emblemora");
  EXPECT_TRUE(has(options, "media=iso_a3_297x420mm")) << options;
  EXPECT_TRUE(has(options, "orientation-requested=4")) << options;
  auto stored = printers.storedDeviceMode(handle);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->orientation, 2);
  EXPECT_EQ(stored->paperSize, 8);

  // Only the orientation: the media stays; a paper with no name is refused and changes nothing.
  changes.fields = platform::kDmOrientation;
  changes.orientation = 1;
  ASSERT_TRUE(printers.storeDeviceMode(handle, changes));
  EXPECT_EQ(printers.storedDeviceMode(handle)->orientation, 1);
  EXPECT_EQ(printers.storedDeviceMode(handle)->paperSize, 8);
  changes.fields = platform::kDmPaperSize;
  changes.paperSize = 999;
  EXPECT_FALSE(printers.storeDeviceMode(handle, changes));
  EXPECT_EQ(printers.storedDeviceMode(handle)->paperSize, 8);
  printers.closePrinter(handle);

  EXPECT_TRUE(has(run("lpstat -d"), "destination: Office"));  // the default was not moved
}

// The program's printer object follows the default queue; what the program sets is its own.
TEST_F(PrivateCups, TheProgramsPrinterObject) {
  printers.setCurrentPaperSize(9);
  printers.setCurrentOrientation(1);
  EXPECT_EQ(printers.currentPaperSize(), 9);
  EXPECT_EQ(printers.currentOrientation(), 1);
  EXPECT_EQ(errorOf([&] { printers.setCurrentPaperSize(999); }), 380);
  EXPECT_EQ(errorOf([&] { printers.setCurrentOrientation(7); }), 380);
  EXPECT_TRUE(has(run("lpoptions -p Office"), "media=iso_a3_297x420mm"));  // the queue keeps its own

  printers.setDefaultPrinter("Plotter");
  EXPECT_EQ(printers.currentDeviceName(), "Plotter");
  EXPECT_EQ(printers.currentPaperSize(), 1);
}

namespace {

// Sets an environment variable for a scope (nullptr: unset), as the program's environment would be.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~Variable() { before_ ? ::setenv(name_, before_->c_str(), 1) : ::unsetenv(name_); }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

}  // namespace

// What keeps the prints of programs started by this one (which take its environment, as the editor
// does) from the virtual printer: a variable naming another printer (LPDEST before PRINTER, and
// PRINTER=lp names none, as the print system reads them), or lpoptions the program may not change
// while the printer is not the default already.
TEST_F(PrivateCups, WhatKeepsOtherProgramsPrintsFromThePrinter) {
  const std::string file = std::string(std::getenv("HOME")) + "/.cups/lpoptions";
  struct Case {
    const char* what;
    const char* lpdest;
    const char* printer;
    const char* options;  // the user's lpoptions, read-only; nullptr: none
    const char* says;     // a part of the answer; "": nothing stands in the way
  };
  const Case cases[] = {
      {"nothing", nullptr, nullptr, nullptr, ""},
      {"PRINTER naming another printer", nullptr, "Plotter", nullptr, "variable PRINTER names the printer \"Plotter\""},
      {"LPDEST naming another printer", "Plotter", nullptr, nullptr, "variable LPDEST names the printer \"Plotter\""},
      {"LPDEST before PRINTER", "Office", "Emblemora", nullptr, "LPDEST names the printer \"Office\""},
      {"PRINTER=lp, which names none", nullptr, "lp", nullptr, ""},
      {"a variable naming the printer itself", "emblemora", nullptr, nullptr, ""},
      {"read-only lpoptions", nullptr, nullptr, "Default Plotter\n", "you made it read-only"},
      {"read-only lpoptions that make it the default", nullptr, nullptr, "Default Emblemora\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
    if (c.options) {
      std::filesystem::create_directories(std::filesystem::path(file).parent_path());
      std::ofstream(file) << c.options;
      std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    }
    Variable lpdest("LPDEST", c.lpdest), printer("PRINTER", c.printer);
    const std::string why = printers.whyPrintsGoElsewhere("Emblemora");
    if (*c.says) {
      EXPECT_TRUE(has(why, c.says)) << why;
    } else {
      EXPECT_EQ(why, "");
    }
  }
}

// The system-wide lpoptions and "Dest name/instance" lines of the user's hold as before: the virtual
// printer is the default for the publish, then the user's file is theirs again, byte for byte, and
// the system-wide default applies again.
TEST_F(PrivateCups, SystemWideOptionsAndInstancesHold) {
  const std::string file = std::string(std::getenv("HOME")) + "/.cups/lpoptions";
  const std::string systemWide = std::string(std::getenv("CUPS_SERVERROOT")) + "/lpoptions";
  const std::string own = "Dest Plotter/duplex sides=two-sided-long-edge\nDest Office copies=2\n";
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream(file) << own;
  std::ofstream(systemWide) << "Default Plotter\n";
  EXPECT_TRUE(has(run("lpstat -d"), "destination: Plotter")) << run("lpstat -d");

  printers.setDefaultPrinter("Emblemora");
  EXPECT_TRUE(has(run("lpstat -d"), "destination: Emblemora")) << run("lpstat -d");
  EXPECT_TRUE(has(run("lpoptions -p Plotter/duplex"), "sides=two-sided-long-edge"));
  printers.setDefaultPrinter("Plotter");
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), own);
  EXPECT_TRUE(has(run("lpstat -d"), "destination: Plotter")) << run("lpstat -d");
  std::filesystem::remove(systemWide);
}
