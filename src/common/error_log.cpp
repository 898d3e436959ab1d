#include "common/error_log.h"

#include <ctime>

#include "platform/ansi_text.h"

namespace emblemora {

namespace {
constexpr std::string_view kDashes = "--------------------------------------------------------------";
constexpr std::string_view kLineEnd = "\r\n";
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
  // A description outside the code page must not keep the entry out of the log.
  std::string safe;
  try {
    (void)platform::toAnsi(entry);
    safe = entry;
  } catch (const platform::VbError&) {
    for (unsigned char c : entry) safe += c < 0x80 ? static_cast<char>(c) : '?';
  }
  platform::appendAnsiFile(app.state.AppPath + "/Error.log", safe);
}

}  // namespace emblemora
