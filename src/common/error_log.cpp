#include "common/error_log.h"

#include <chrono>
#include <ctime>

#include "platform/ansi_text.h"

namespace emblemora {

namespace {
constexpr std::string_view kDashes = "--------------------------------------------------------------";
constexpr std::string_view kLineEnd = "\r\n";

// A description may hold characters outside the code page; each becomes one "?" so that the
// entry still reaches the log.
std::string ansiSafe(const std::string& text) {
  std::string safe;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
    std::string character = text.substr(i, length);
    try {
      (void)platform::toAnsi(character);
      safe += character;
    } catch (const platform::VbError&) {
      safe += '?';
    }
    i += length;
  }
  return safe;
}

}  // namespace

std::string logDateText(App& app) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(app.ui().now());
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

void WriteErrorLog(App& app, const platform::VbError& error, std::string_view tag) {
  std::string entry;
  entry += kLineEnd;
  entry += kDashes;
  entry += kLineEnd;
  entry += "Date : " + logDateText(app);
  entry += kLineEnd;
  entry += "Form : ";
  entry += tag;
  entry += kLineEnd;
  entry += "Description :" + std::to_string(error.number()) + " : " + error.description();
  entry += kLineEnd;
  entry += kDashes;
  entry += kLineEnd;
  // The log is written from inside a trap: a log that cannot be written (a read-only program
  // folder, a full disk) must not turn the trapped failure into one that escapes every trap.
  try {
    platform::appendAnsiFile(app.state.AppPath + "/Error.log", ansiSafe(entry));
  } catch (const platform::VbError&) {
  }
}

}  // namespace emblemora
