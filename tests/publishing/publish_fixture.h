// A started main window with a program folder that can publish: bin/ with the convert shim, the
// KvEPS folder, a default office printer and the virtual printer, administrator rights.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "mainwindow/main_window_fixture.h"
#include "platform/headless/headless_printers.h"
#include "platform/process.h"
#include "publishing/frm_save_logo.h"
#include "support/shipped_tree.h"

class PublishTest : public MainWindowTest {
 protected:
  PublishTest() {
    platform::createFolders(inProgram("bin/KvEPS"));
    platform::copyFile(test::shippedDataFolder() + "/Emblemora/bin/convert", inProgram("bin/convert"));
    platform::createFolders(root() + "/tmpEPS");
    printers().addPrinter("Office Laser");
    printers().addPrinter("Emblemora").keepsJobs = true;
    printers().setDefault("Office Laser");
    app().state.bolAdminRights = true;
    start();
  }

  platform::headless::HeadlessPrinters& printers() { return platform().printers(); }
  emblemora::frmSaveLogo& dialog() { return app().get<emblemora::frmSaveLogo>(); }
  platform::Control& option(const std::string& name) { return dialog().control(name); }
  bool selected(const std::string& name) { return option(name).value() != 0; }

  // A program beside the program, written as a shell script.
  void writeScript(const std::string& path, const std::string& body) {
    platform::writeAnsiFile(path, "#!/bin/sh\n" + body);
    std::string mode = "chmod +x " + platform::quotePath(path);
    ASSERT_EQ(std::system(mode.c_str()), 0);
  }

  // Runs a shell line and answers its output.
  static std::string shell(const std::string& line) {
    std::string output;
    if (FILE* pipe = popen(line.c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
      pclose(pipe);
    }
    return output;
  }
  static std::string imageSize(const std::string& path) {
    return shell("identify -format '%wx%h' " + platform::quotePath(path) + " 2>/dev/null");
  }
  // A printed page as the virtual printer would write it: an EPS of 700 by 500 points.
  static void printPage(const std::string& eps) {
    ASSERT_EQ(std::system(("convert -size 700x500 xc:white -fill black -draw 'rectangle 60,60 600,400' eps:" +
                           platform::quotePath(eps))
                              .c_str()),
              0);
  }
  // PostScript as a program prints a logo of `width` by `height` points on portrait A3 at the
  // virtual printer's printable origin (33 points in, 68 down): no comments say where its page is.
  static std::string logoPage(int width, int height) {
    return "%!PS\n<< /PageSize [842 1191] >> setpagedevice\n0 0 1 setrgbcolor\n33 " +
           std::to_string(1191 - 68 - height) + " moveto " + std::to_string(width) + " 0 rlineto 0 " +
           std::to_string(height) + " rlineto " + std::to_string(-width) + " 0 rlineto closepath fill\nshowpage\n";
  }
  // The editor prints that page to the default printer.
  void printToDefaultPrinter() {
    const std::string page = root() + "/page-to-print.eps";
    printPage(page);
    std::ifstream in(page, std::ios::binary);
    printers().print(std::string(std::istreambuf_iterator<char>(in), {}));
    platform::deleteFile(page);
  }
};
