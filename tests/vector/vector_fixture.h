// The vector components on a fresh application: the shipped program tree (SvgTemplate.xml and the
// tool shims) and helpers to count error-log entries by tag.
#pragma once

#include <string>

#include "support/fixture.h"
#include "support/shipped_tree.h"

class VectorTest : public AppTest {
 protected:
  VectorTest() { test::installShippedTree(root()); }

  // How many entries the error log holds under `tag`.
  int logEntries(const std::string& tag) const {
    std::string log = errorLog(), needle = "Form : " + tag + "\r\n";
    int count = 0;
    for (auto at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++count;
    return count;
  }
  void clearLog() {
    if (platform::fileExists(inProgram("Error.log"))) platform::deleteFile(inProgram("Error.log"));
  }
  void writeFile(const std::string& path, const std::string& text) {
    platform::createFolders(platform::parentFolder(path));
    platform::writeFileAtomically(path, text);
  }
};
