// Facts about the operating system that the publish path asks for: the version name and locale texts.
#pragma once

#include <cstdint>
#include <string>

#include "common/app.h"

namespace emblemora {

namespace modGetOS {
// The Windows version name of the version record ("Vista" for every NT 6.x, "Failed" for an
// unknown platform id, "" for a version the table does not name).
std::string GetOSVersionName(App& app);
}  // namespace modGetOS

namespace Module1 {
// A locale text (type 2: the localised language name); "" when the locale has none.
std::string GetLocaleString(App& app, std::uint32_t locale, std::uint32_t type);
}  // namespace Module1

}  // namespace emblemora
