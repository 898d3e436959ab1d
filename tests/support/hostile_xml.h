// Texts made to crash or stall an XML parser, for the checks before a save.
#pragma once

#include <string>

namespace test {

// `length` entities, each defined by the one before: expanding the last sends a parser's recursion
// as deep as the chain.
inline std::string entityChain(int length) {
  std::string text = "<!DOCTYPE logo [<!ENTITY e0 \"x\">";
  for (int index = 1; index <= length; ++index) {
    text += "<!ENTITY e" + std::to_string(index) + " \"&e" + std::to_string(index - 1) + ";\">";
  }
  return text + "]><logo>&e" + std::to_string(length) + ";</logo>";
}

// Ten entities each holding ten of the one before: a few hundred bytes that expand to 10^10.
inline std::string billionLaughs() {
  std::string text = "<!DOCTYPE logo [<!ENTITY l0 \"lol\">";
  for (int index = 1; index <= 10; ++index) {
    text += "<!ENTITY l" + std::to_string(index) + " \"";
    for (int copy = 0; copy < 10; ++copy) text += "&l" + std::to_string(index - 1) + ";";
    text += "\">";
  }
  return text + "]><logo>&l10;</logo>";
}

}  // namespace test
