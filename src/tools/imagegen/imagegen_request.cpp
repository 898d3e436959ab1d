/*
 * Turns the generator's one comma-joined argument into a Request. The argument is split at every
 * comma, and the last five fields are read as the mode and four numbers. Everything before them is
 * joined back and cut into the two paths at the first ".xml,". A bad field throws
 * std::invalid_argument naming it.
 */
#include "tools/imagegen/imagegen_request.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace imagegen {
namespace {

constexpr double kTwipsPerInch = 1440;
// Larger pictures than this are no logo; the renderer would only exhaust its memory on them.
constexpr double kLargestSide = 16384;

// Keeps empty fields and always returns at least one: "a,,b" gives three fields, "" gives one
// empty field.
std::vector<std::string> splitAtCommas(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
    fields.push_back(text.substr(start, comma - start));
  }
  fields.push_back(text.substr(start));
  return fields;
}

double number(const std::string& text, const char* what) {
  // With a point whatever the locale, as the program writes it.
  double value = 0;
  // from_chars takes no leading spaces or plus sign; a trailing character, overflow, infinity or
  // NaN fails the check below.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || end != text.data() + text.size() || error != std::errc() || !std::isfinite(value)) {
    throw std::invalid_argument(std::string(what) + " is not a number: \"" + text + "\"");
  }
  return value;
}

int pixels(double value, const char* what) {
  // In the default rounding mode 0.6 becomes 1 and passes, while 0.4 becomes 0 and fails.
  const double rounded = std::nearbyint(value);
  if (rounded < 1 || rounded > kLargestSide) {
    std::ostringstream text;
    text << what << " of " << value << " pixels is outside 1 to 16384";
    throw std::invalid_argument(text.str());
  }
  return static_cast<int>(rounded);
}

}  // namespace

Request parseRequest(const std::string& argument) {
  std::vector<std::string> fields = splitAtCommas(argument);
  if (fields.size() < 7) {
    throw std::invalid_argument("expected input,output,mode and four numbers: \"" + argument + "\"");
  }
  // The two paths come first and may hold commas of their own; the last five fields are fixed.
  const std::size_t modeAt = fields.size() - 5;
  // With "a.xml,b,c.png,size,64,32,0,0" (eight fields, modeAt 3), paths is "a.xml,b,c.png", the
  // input is "a.xml" and the output is "b,c.png".
  std::string paths;
  for (std::size_t i = 0; i < modeAt; ++i) paths += (i ? "," : "") + fields[i];
  const std::size_t split = paths.find(".xml,");
  if (split == std::string::npos) throw std::invalid_argument("no logo XML file in \"" + paths + "\"");

  Request request;
  request.input = paths.substr(0, split + 4);
  request.output = paths.substr(split + 5);
  if (request.output.empty()) throw std::invalid_argument("no output file");
  const std::string& mode = fields[modeAt];
  if (mode == "dpi") {
    // The second resolution field is never read; both sides use the first.
    const double dpi = number(fields[modeAt + 1], "the resolution");
    const double editorWidth = number(fields[modeAt + 3], "the editor's width");
    const double editorHeight = number(fields[modeAt + 4], "the editor's height");
    // Twips to inches to pixels: 2880 twips at 96 dpi gives 2880 / 1440 * 96 = 192.
    request.width = pixels(editorWidth / kTwipsPerInch * dpi, "a width");
    request.height = pixels(editorHeight / kTwipsPerInch * dpi, "a height");
  } else if (mode == "size") {
    // The editor's size fields are not read in this mode.
    request.width = pixels(number(fields[modeAt + 1], "the width"), "a width");
    request.height = pixels(number(fields[modeAt + 2], "the height"), "a height");
  } else {
    throw std::invalid_argument("unknown mode \"" + mode + "\" (dpi or size)");
  }
  return request;
}

}  // namespace imagegen
