#include "platform/text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/errors.h"

namespace platform {
namespace {

// Numbers are read and written with a point, whatever the user's locale: the editor, the stored files
// and the tools all mean "12.5" by 12.5. Nothing when the whole text is not one decimal number.
std::optional<double> parseDecimal(std::string_view text) {
  // One leading '+' is taken off because from_chars accepts only '-'. A '+' alone leaves an empty
  // text, and a second '+' is refused, so "+" and "++1" give nothing.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string formatted(double value, std::chars_format format, int precision) {
  // In fixed form the largest double alone has 309 digits before the point, so the buffer leaves
  // room for those and some decimals.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::vector<std::string> splitFields(std::string_view text, std::string_view separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    // Each separator found closes one field, and what follows the last one is always the final
    // field: "a,,b," split at "," gives "a", "", "b", "", and joinFields gives the text back.
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      fields.emplace_back(text.substr(start));
      return fields;
    }
    fields.emplace_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

std::string joinFields(const std::vector<std::string>& fields, std::string_view separator) {
  std::string joined;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) joined += separator;
    joined += fields[i];
  }
  return joined;
}

// By the letters A-Z alone: the C library maps by the user's locale, where a Turkish "I" has no
// single-byte lower case and stays "I".
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string lcase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

std::string ucase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiUpper(c);
  return out;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

std::string trim(std::string_view text) {
  // Only spaces count, so a tab at either end stays: "\tx " gives "\tx".
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::size_t instr(std::string_view text, std::string_view needle) {
  std::size_t at = text.find(needle);
  // An empty needle is found at once, so instr gives 1 for it; instrRev gives the text's length
  // plus one.
  return at == std::string_view::npos ? 0 : at + 1;
}

std::size_t instrRev(std::string_view text, std::string_view needle) {
  std::size_t at = text.rfind(needle);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string mid(std::string_view text, long long start, long long length) {
  if (start < 1 || length < 0) throw VbError(vbInvalidProcedureCall);
  auto from = static_cast<std::size_t>(start - 1);
  // A start past the end gives an empty text rather than an error, and substr cuts a length that
  // runs over, so mid("abc", 2, 9) gives "bc".
  if (from >= text.size()) return "";
  return std::string(text.substr(from, static_cast<std::size_t>(length)));
}

std::string mid(std::string_view text, long long start) {
  if (start < 1) throw VbError(vbInvalidProcedureCall);
  auto from = static_cast<std::size_t>(start - 1);
  return from >= text.size() ? "" : std::string(text.substr(from));
}

std::string left(std::string_view text, std::size_t length) { return std::string(text.substr(0, length)); }

std::string right(std::string_view text, std::size_t length) {
  return length >= text.size() ? std::string(text) : std::string(text.substr(text.size() - length));
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  // One pass into a new text: replacing in place would move the rest of the text each time.
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  // The search resumes after each match, so matches never overlap and replaced text is never
  // searched again: replaceAll("aaa", "aa", "b") gives "ba".
  for (std::size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size()) {
    out.append(text.substr(start, at - start));
    out.append(to);
  }
  out.append(text.substr(start));
  return out;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

double val(std::string_view text) {
  std::string digits;
  bool seenPoint = false;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // A sign counts only before the first digit; a '+' kept here is taken off again by parseDecimal.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) digits += text[i++];
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ' || c == '\t') continue;  // Val ignores blanks inside the number
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
      digits += c;
    } else {
      // Anything else ends the number, including a second point or an exponent letter: " 1 2.5.3"
      // gives 12.5.
      break;
    }
  }
  return parseDecimal(digits).value_or(0.0);  // a sign or point alone is 0
}

std::string numberText(long long value) { return std::to_string(value); }

double toDouble(std::string_view text) {
  std::string number = trim(text);
  // Only digits, signs, point and exponent letters pass, so "1,5", "inf" or a tab next to the
  // number is a type mismatch, while "1e3" gives 1000.
  if (number.empty() || number.find_first_not_of("0123456789+-.eE") != std::string::npos) {
    throw VbError(vbTypeMismatch);
  }
  const std::optional<double> value = parseDecimal(number);
  if (!value || !std::isfinite(*value)) throw VbError(vbTypeMismatch);
  return *value;
}

std::int16_t toInteger(std::string_view text) {
  double rounded = std::nearbyint(toDouble(text));  // the default rounding mode rounds halves to even
  // The range is checked after rounding: 32767.5 rounds to the even 32768 and overflows, while
  // -32768.5 rounds to -32768 and is kept.
  if (rounded < INT16_MIN || rounded > INT16_MAX) throw VbError(vbOverflow);
  return static_cast<std::int16_t>(rounded);
}

std::string generalNumberText(double value) {
  // Precision 15 in the general form drops trailing zeros and uses an exponent from 1e15 upwards
  // or below 1e-4, so 1e15 gives "1E+15".
  std::string text = formatted(value, std::chars_format::general, 15);
  text = ucase(text);  // "1E-05", "INF"
  return text == "-0" ? "0" : text;
}

std::string decimalText(double value, int decimals) {
  std::string text = formatted(value, std::chars_format::fixed, decimals);
  // Zeros are trimmed only after a point, so decimalText(150, 0) keeps "150", and 12.499 with two
  // decimals goes from "12.50" to "12.5".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

}  // namespace platform
