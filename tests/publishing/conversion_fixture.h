// A started main window whose program folder has the convert shim, with small pictures made by the
// real convert and helpers that read what a publish wrote.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/busy_windows.h"
#include "mainwindow/main_window_fixture.h"
#include "platform/process.h"
#include "platform/xml.h"
#include "publishing/frm_save_logo.h"
#include "support/shipped_tree.h"

class ConversionTest : public MainWindowTest {
 protected:
  ConversionTest() : previousFolder_(platform::currentDirectory()) {
    platform::createFolders(inProgram("bin"));
    std::filesystem::copy_file(test::shippedDataFolder() + "/Emblemora/bin/convert", inProgram("bin/convert"));
    // Intermediate files named without a folder land in the current directory.
    std::filesystem::current_path(root());
    start();
  }
  ~ConversionTest() override { std::filesystem::current_path(previousFolder_); }

  // A PNG of the given size made by convert; its bytes.
  std::string makePicture(int width, int height, const std::string& colour = "red") {
    const std::string path = root() + "/made-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    auto child = platform::startProcess("/usr/bin/convert -size " + std::to_string(width) + "x" +
                                        std::to_string(height) + " xc:" + colour + " " + platform::quotePath(path));
    EXPECT_TRUE(child && child->wait() == 0);
    return bytes(path);
  }

  static std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<none>";
  }

  // The picture's format by its first bytes.
  static std::string kind(const std::string& path) {
    const std::string head = bytes(path).substr(0, 12);
    if (head.rfind("\x89PNG", 0) == 0) return "PNG";
    if (head.rfind("\xFF\xD8", 0) == 0) return "JPEG";
    if (head.rfind("GIF8", 0) == 0) return "GIF";
    if (head.rfind("BM", 0) == 0) return "BMP";
    if (head.rfind(std::string("II*\0", 4), 0) == 0 || head.rfind(std::string("MM\0*", 4), 0) == 0) return "TIFF";
    if (head.rfind("%PDF", 0) == 0) return "PDF";
    if (head.rfind("%!PS-Adobe", 0) == 0) return "EPS";
    return head == "<none>" ? "<none>" : "unknown";
  }

  // "WIDTHxHEIGHT" as ImageMagick reads the picture.
  static std::string size(const std::string& path) {
    std::string command = "identify -format '%wx%h' '" + path + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "";
    char buffer[64] = {};
    std::string out = std::fgets(buffer, sizeof buffer, pipe) ? buffer : "";
    ::pclose(pipe);
    return out;
  }

  emblemora::frmSaveLogo& dialog() { return app().get<emblemora::frmSaveLogo>(); }
  void selectSize(const std::string& option) {
    dialog().load();
    dialog().control(option).setValue(1);
  }
  bool busyShown() { return app().has<emblemora::frmWait>() && app().get<emblemora::frmWait>().visible(); }
  void showBusy() { app().get<emblemora::frmWait>().show(false, &main()); }

 private:
  std::string previousFolder_;
};
