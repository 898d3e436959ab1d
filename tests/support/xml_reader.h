// Another XML reader's judgement of a file the program wrote: xmllint (libxml2) takes only what XML
// allows, where the program's own reader may take more.
#pragma once

#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace test {

// True when xmllint reads the file as well-formed XML; what it said otherwise lands in `said`.
inline bool anotherReaderTakes(const std::string& path, std::string* said = nullptr) {
  const std::string command = "xmllint --noout --nonet '" + path + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return false;
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = ::pclose(pipe);
  if (said) *said = output;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace test
