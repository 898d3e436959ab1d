#include "common/web_links.h"

#include "platform/ansi_text.h"
#include "platform/files.h"
#include "platform/text.h"

namespace emblemora::mdlForAll {
namespace {

// The code comes from a file name that the installer chose; encoded, it can only ever be a value
// and never adds parameters of its own to the link.
std::string encodeQueryValue(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : text) {
    bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0xF];
    }
  }
  return encoded;
}

// The log may name the installer by a Windows path or by a Linux one. A line with a backslash is a
// Windows record, whose switches ("/s") must not be taken for a folder.
std::size_t lastPathSeparator(const std::string& text) {
  std::size_t backslash = platform::instrRev(text, "\\");
  return backslash > 0 ? backslash : platform::instrRev(text, "/");
}

}  // namespace

std::string GetWebLink(App& app, const std::string& page) {
  std::string code = encodeQueryValue(GetCampaignCode(app));
  std::string pageWord = platform::lcase(page) == "logotaglinessamples" ? "logotaglinessamples" : "homepage";
  return std::string(kWebSiteDirectPage) + "?utm_source=" + code + "&utm_medium=PPD&utm_campaign=" + code +
         "&gotopg=" + pageWord;
}

std::string GetCampaignCode(App& app) {
  std::string name = platform::lcase(GetInstallInfo(app, "filename"));
  std::size_t exe = platform::instrRev(name, ".exe");
  std::size_t underscore = platform::instrRev(name, "_");
  if (exe > 0 && underscore > 0) {
    // An "_" after the ".exe" gives a negative length, which fails (error 5) as the caller expects.
    return platform::mid(name, static_cast<long long>(underscore) + 1,
                         static_cast<long long>(exe) - static_cast<long long>(underscore) - 1);
  }
  return "default";
}

std::string GetInstallInfo(App& app, const std::string& key) {
  std::string log = platform::joinPath(platform::parentFolder(app.state.AppPath), "install.log");
  if (!platform::fileExists(log)) return "";
  std::string text = platform::readAnsiFile(log);
  std::string_view rest = text;
  std::string result;
  while (!rest.empty()) {
    std::string line(platform::nextLine(rest));
    if (key != "filename") continue;
    std::string value = ParseInstallLogLine("2", line);
    if (value.size() > 1) result = value;
  }
  return result;
}

std::string ParseInstallLogLine(const std::string& kind, const std::string& line) {
  if (kind != "2") return "";
  std::string lower = platform::lcase(line);
  std::size_t source = platform::instr(lower, "source:");
  std::size_t exe = platform::instrRev(lower, ".exe");
  std::size_t separator = lastPathSeparator(lower);
  if (source == 0 || exe == 0 || separator == 0) return "";
  // The name with its ".exe" and the one character after it, where the line has one.
  return platform::mid(lower, static_cast<long long>(separator) + 1,
                       static_cast<long long>(exe) - static_cast<long long>(separator) + 4);
}

}  // namespace emblemora::mdlForAll
