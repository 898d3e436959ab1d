/*
 * Translates page settings by searching the one kPapers table in both directions, with fixed pairs
 * for orientation. A name read in may be PWG or legacy, but a number written out always becomes
 * the PWG name, so "letter" comes back as "na_letter_8.5x11in".
 */
#include "platform/cups/linux_printer_settings.h"

#include "platform/text.h"

namespace platform::cups {
namespace {

struct Paper {
  std::int16_t number;
  const char* pwg;
  const char* legacy;
};

// The DMPAPER numbers the print system has a standard size for.
constexpr Paper kPapers[] = {
    {1, "na_letter_8.5x11in", "letter"},         {3, "na_ledger_11x17in", "tabloid"},
    {5, "na_legal_8.5x14in", "legal"},           {7, "na_executive_7.25x10.5in", "executive"},
    {8, "iso_a3_297x420mm", "a3"},               {9, "iso_a4_210x297mm", "a4"},
    {11, "iso_a5_148x210mm", "a5"},              {12, "jis_b4_257x364mm", "b4"},
    {13, "jis_b5_182x257mm", "b5"},              {20, "na_number-10_4.125x9.5in", "env10"},
    {27, "iso_dl_110x220mm", "envdl"},           {66, "iso_a2_420x594mm", "a2"},
};

}  // namespace

// Only the part before the first comma is lowercased and compared, so "A4,tray1" becomes "a4" and
// answers 9. With no comma, find gives npos and substr keeps the whole string.
std::int16_t paperSizeOfMedia(const std::string& media) {
  const std::string name = lcase(media.substr(0, media.find(',')));
  for (const Paper& paper : kPapers) {
    if (name == paper.pwg || name == paper.legacy) return paper.number;
  }
  return kPaperUser;
}

std::optional<std::string> mediaOfPaperSize(std::int16_t paperSize) {
  for (const Paper& paper : kPapers) {
    if (paper.number == paperSize) return paper.pwg;
  }
  return std::nullopt;
}

// Reverse values fold into their plain ones, so a stored "6" read back and written again becomes
// "3".
std::optional<std::int16_t> orientationOfRequested(const std::string& requested) {
  if (requested == "3" || requested == "6") return std::int16_t{1};  // portrait, reverse portrait
  if (requested == "4" || requested == "5") return std::int16_t{2};  // landscape, reverse landscape
  return std::nullopt;
}

std::optional<std::string> requestedOfOrientation(std::int16_t orientation) {
  if (orientation == 1) return "3";
  if (orientation == 2) return "4";
  return std::nullopt;
}

}  // namespace platform::cups
