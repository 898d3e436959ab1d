// The request a movie's CallFunction takes: one named function with one text argument.
#pragma once

#include <string>
#include <string_view>

namespace emblemora {

// The argument goes in as it is, unescaped: the movies read it back the same way.
inline std::string InvokeRequest(std::string_view function, std::string_view argument) {
  return "<invoke name='" + std::string(function) + "'><arguments><string>" + std::string(argument) +
         "</string></arguments></invoke>";
}

}  // namespace emblemora
