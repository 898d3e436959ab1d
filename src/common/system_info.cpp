#include "common/system_info.h"

#include "platform/system_info.h"

namespace emblemora {

namespace modGetOS {
namespace {

constexpr int kPlatformWin9x = 1;
constexpr int kPlatformNt = 2;

std::string win9xName(int minor) {
  switch (minor) {
    case 0: return "95";
    case 10: return "98";
    case 90: return "ME";
    default: return "";
  }
}

std::string ntName(int major, int minor) {
  switch (major) {
    case 3: return "3.51";
    case 4: return "4.0";
    case 5: return minor == 0 ? "2000" : minor == 1 ? "WinXP/NT Server" : "";
    case 6: return "Vista";
    default: return "";
  }
}

}  // namespace

std::string GetOSVersionName(App& app) {
  platform::OsVersion version = app.platform().system().osVersion();
  if (version.platformId == kPlatformWin9x) return win9xName(version.minor);
  if (version.platformId == kPlatformNt) return ntName(version.major, version.minor);
  return "Failed";
}

}  // namespace modGetOS

namespace Module1 {

std::string GetLocaleString(App& app, std::uint32_t locale, std::uint32_t type) {
  std::string text = app.platform().system().localeInfo(locale, type);
  // The answer is a C string: whatever follows a terminating zero is not part of it.
  return text.substr(0, text.find('\0'));
}

}  // namespace Module1

}  // namespace emblemora
