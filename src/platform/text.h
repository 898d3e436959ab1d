// Text helpers with the semantics the system's string handling expects (1-based positions, "æ" fields).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The separator between the fields of a movie command's argument text: U+00E6 in UTF-8.
inline constexpr std::string_view kFieldSeparator = "\xC3\xA6";

// Splits at every separator; an empty text gives one empty field.
std::vector<std::string> splitFields(std::string_view text, std::string_view separator = kFieldSeparator);
std::string joinFields(const std::vector<std::string>& fields, std::string_view separator = kFieldSeparator);

// Case mapping of the letters A-Z alone, the same in every locale (the texts compared this way are
// command words, file extensions and printer names); every other byte stays as it is.
std::string lcase(std::string_view text);
std::string ucase(std::string_view text);
char asciiLower(char c);
char asciiUpper(char c);
// Equal but for the case of A-Z.
bool sameIgnoringCase(std::string_view a, std::string_view b);
// Removes leading and trailing blanks (spaces only, as the system's Trim does).
std::string trim(std::string_view text);

// Position (1-based) of the first / last occurrence of `needle`, 0 when absent.
std::size_t instr(std::string_view text, std::string_view needle);
std::size_t instrRev(std::string_view text, std::string_view needle);
// `length` bytes from 1-based `start`; throws error 5 when start < 1.
std::string mid(std::string_view text, long long start, long long length);
std::string mid(std::string_view text, long long start);
std::string left(std::string_view text, std::size_t length);
std::string right(std::string_view text, std::size_t length);
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);

// The numeric value of a text: leading blanks skipped, digits read up to the first that does not fit,
// 0 when there is none (as Val does).
double val(std::string_view text);
// A text converted to a number as the system's explicit conversions do it: blanks around it allowed;
// anything else than a decimal number is a type mismatch (error 13).
double toDouble(std::string_view text);
// As toDouble, then rounded to a 16-bit whole number (halves to even); out of range: overflow (error 6).
std::int16_t toInteger(std::string_view text);
// A number in the general format: at most 15 significant digits, no trailing zeros ("0.5", "1E-05").
std::string generalNumberText(double value);
// A whole number as decimal text.
std::string numberText(long long value);
// A number with up to `decimals` decimals, trailing zeros dropped ("150", "12.5").
std::string decimalText(double value, int decimals = 2);

}  // namespace platform
