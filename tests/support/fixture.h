// A fresh application on the headless platform, in its own program tree, for each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdlib.h>
#include <string>

#include "common/app.h"
#include "platform/ansi_text.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "support/temp_folder.h"

class AppTest : public ::testing::Test {
 protected:
  AppTest() {
    // The program's records (files set aside, printer settings) go to a data folder of the test's own.
    ::setenv("XDG_DATA_HOME", dataHome_.root().c_str(), 1);
    // The program folder sits one level below the root that holds the movies and data.
    platform::createFolders(programFolder());
    platform_.system().programFolder = programFolder();
    app_ = std::make_unique<emblemora::App>(platform_);
  }

  std::string root() const { return tree_.root(); }
  std::string dataHome() const { return dataHome_.root(); }
  std::string programFolder() const { return tree_.path("Emblemora"); }
  std::string inProgram(const std::string& relative) const { return programFolder() + "/" + relative; }

  emblemora::App& app() { return *app_; }
  platform::headless::HeadlessPlatform& platform() { return platform_; }
  platform::headless::HeadlessUi& ui() { return platform_.ui(); }

  std::string errorLog() const {
    std::string path = inProgram("Error.log");
    return platform::fileExists(path) ? platform::readAnsiFile(path) : "";
  }

 private:
  test::TempFolder tree_;
  test::TempFolder dataHome_;
  platform::headless::HeadlessPlatform platform_;
  std::unique_ptr<emblemora::App> app_;
};
