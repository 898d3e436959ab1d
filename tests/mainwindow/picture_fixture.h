// A started main window with the picture folder "LogoImages", the shipped convert behind a wrapper
// that records each command line, and helpers to make small pictures and read their sizes.
#pragma once

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "main_window_fixture.h"
#include "platform/image_magick.h"
#include "platform/process.h"
#include "support/shipped_tree.h"

class PictureTest : public MainWindowTest {
 protected:
  void SetUp() override {
    start();
    platform::createFolders(pictures());
    platform::createFolders(inProgram("bin"));
    // Each run leaves its arguments, one per line, then an empty line; the shipped shim does the work.
    writeScript(inProgram("bin/convert"), "printf '%s\\n' \"$@\" '' >> '" + convertLog() + "'\nexec '" +
                                              test::shippedDataFolder() + "/Emblemora/bin/convert' \"$@\"\n");
  }

  std::string pictures() const { return root() + "/LogoImages"; }
  std::string picture(const std::string& name) const { return pictures() + "/" + name; }
  std::string convertLog() const { return root() + "/convert.log"; }

  // The argument lists convert was started with, in order.
  std::vector<std::vector<std::string>> convertRuns() {
    std::vector<std::vector<std::string>> runs;
    if (!platform::fileExists(convertLog())) return runs;
    std::ifstream log(convertLog());
    std::vector<std::string> run;
    for (std::string line; std::getline(log, line);) {
      if (line.empty()) {
        runs.push_back(run);
        run.clear();
      } else {
        run.push_back(line);
      }
    }
    return runs;
  }

  static void writeScript(const std::string& path, const std::string& body) {
    platform::writeFileAtomically(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  }

  // A plain picture of one colour made by ImageMagick; the format follows the extension.
  static void makePicture(const std::string& path, int width, int height) {
    std::string format = platform::lcase(path.substr(path.rfind('.') + 1));
    if (format == "tif") format = "tiff";
    auto child = platform::startProcess("/usr/bin/convert -size " + std::to_string(width) + "x" +
                                        std::to_string(height) + " xc:red " + format + ":" +
                                        platform::quotePath(platform::magickOutputName(path)));
    ASSERT_TRUE(child.has_value());
    ASSERT_EQ(child->wait(), 0);
  }

  static std::string bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  static bool isJpeg(const std::string& path) { return bytes(path).rfind("\xFF\xD8\xFF", 0) == 0; }
  // Width and height from a PNG's header.
  static std::pair<int, int> pngSize(const std::string& path) {
    std::string b = bytes(path);
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    auto at = [&](std::size_t i) {
      return (static_cast<unsigned char>(b[i]) << 24) | (static_cast<unsigned char>(b[i + 1]) << 16) |
             (static_cast<unsigned char>(b[i + 2]) << 8) | static_cast<unsigned char>(b[i + 3]);
    };
    return {at(16), at(20)};
  }

  // Makes the wall clock read this local date and time now.
  void setNow(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
    t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second, t.tm_isdst = -1;
    ui().setWallClockStart(std::chrono::system_clock::from_time_t(std::mktime(&t)) -
                           std::chrono::milliseconds(ui().tickCount()));
  }
};
