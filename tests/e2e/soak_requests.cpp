/*
 * Builds the soak's random requests so that each depends only on the run's seed and its index:
 * drawRequest seeds a fresh Draw from the pair, and every helper below takes its values from that
 * one Draw in a fixed order. A request comes from the editor, the bitmap movie, the menu or
 * another window. Editor requests get a command word, sometimes bent in case or spacing, and
 * arguments either shaped for that word or any mix of numbers, paths, XML, words and raw bytes.
 * describe and visible turn a request into one printable line for replay.
 */
#include "e2e/soak_requests.h"

#include <cctype>
#include <cstdio>

#include "platform/text.h"

namespace soak {
namespace {

const std::string kSeparator(platform::kFieldSeparator);

// Scrambles a 64-bit value so that neighbouring inputs give unrelated outputs; Draw uses it both
// to seed its state and to turn each step of its counter into a number.
std::uint64_t mix(std::uint64_t value) {
  value += 0x9E3779B97F4A7C15ULL;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
  return value ^ (value >> 31);
}

// The separator goes only between fields: no fields give an empty string, one field gives itself,
// and {"a","b","c"} gives a, separator, b, separator, c.
std::string join(const std::vector<std::string>& fields) {
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? kSeparator : "") + fields[i];
  return text;
}

// Bytes of every kind, invalid UTF-8, control characters and now and then a NUL among them.
std::string randomBytes(Draw& draw) {
  // Two times in a hundred the text is long, 2000 to 15999 bytes; otherwise it is 0 to 39 bytes.
  const int length = draw.chance(2) ? 2000 + draw.below(14000) : draw.below(40);
  std::string bytes;
  for (int i = 0; i < length; ++i) {
    // Seven bytes in ten are printable ASCII, 32 to 126; the rest take any value, and a NUL drawn
    // there survives only three times in ten, being turned into '0' otherwise.
    int byte = draw.chance(70) ? 32 + draw.below(95) : draw.below(256);
    if (byte == 0 && !draw.chance(30)) byte = '0';
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

std::string number(Draw& draw) {
  static const std::vector<std::string> special = {
      "0",  "-1", "1",      "100",   "24723",    "990740", "1e308", "-1e308", "NaN", "0x10", "  12", "12abc",
      "3.5", "",  "65536",  "32767", "-32768",   "2147483648", "99999999999999999999", "&H7FFF", "1,5", "+4"};
  // Half the time one of the hand-picked edge texts; otherwise a decimal number below a range
  // picked from four, the largest still within int.
  if (draw.chance(50)) return draw.pick(special);
  const int range = draw.pick(std::vector<int>{10, 1000, 100000, 2000000000});
  return std::to_string(draw.below(range));
}

std::string someWord(Draw& draw) {
  static const std::vector<std::string> words = {
      "true",  "false", "True", "publish", "Publish", "New",  "null", "jpg",  "png", "gif",  "tiff",
      "bmp",   "pdf",   "dpi",  "size",    "Arial",   "Cat",  "pet",  "a b",  " ",   "FitToScreen", "é"};
  return draw.pick(words);
}

std::string outsidePath(Draw& draw, const Places& places) {
  static const std::vector<std::string> names = {"victim.kvp", "victim.png", "fresh.kvp", "fresh", "sub/deep.kvp",
                                                 ""};
  const std::string name = draw.pick(names);
  // Case 0 gives a name in the outside folder and case 1 the folder itself, both absolute; cases 2
  // and 3 both take the relative branch, so half the draws climb.
  switch (draw.below(4)) {
    case 0: return places.outside + "/" + name;
    case 1: return places.outside;
    default: {
      // A way out of the tree from wherever a relative name is resolved.
      std::string up;
      // One to five "../" steps; with three steps and the name "victim.kvp" this gives
      // "../../../victim.kvp".
      for (int i = 1 + draw.below(5); i > 0; --i) up += "../";
      return up + (draw.chance(50) ? "outside/" + name : name);
    }
  }
}

std::string anyField(Draw& draw, const Places& places) {
  // Numbers, inside paths, outside paths, XML and raw bytes come one time in seven each; plain
  // words come two times in seven through the default.
  switch (draw.below(7)) {
    case 0: return number(draw);
    case 1: return insidePath(draw, places);
    case 2: return outsidePath(draw, places);
    case 3: return projectXml(draw);
    case 4: return randomBytes(draw);
    default: return someWord(draw);
  }
}

std::string anyArgs(Draw& draw, const Places& places) {
  std::vector<std::string> fields;
  // Zero to eight fields; zero gives an empty argument text.
  for (int count = draw.below(9); count > 0; --count) fields.push_back(anyField(draw, places));
  return join(fields);
}

std::string flags(Draw& draw) {
  std::string list;
  // Mostly exactly nine entries, otherwise zero to eleven; each is "0" or "1" four times in five,
  // else a word, and they are joined with commas.
  const int count = draw.chance(85) ? 9 : draw.below(12);
  for (int i = 0; i < count; ++i) list += (i ? "," : "") + std::string(draw.chance(80) ? (draw.chance(50) ? "0" : "1") : someWord(draw));
  return list;
}

// Arguments shaped as the editor sends them with `word`, values still drawn at random.
std::string plausibleArgs(const std::string& word, Draw& draw, const Places& places) {
  // word arrives lowered by editorRequest, so a word padded with a space or an unknown one matches
  // no branch here and falls through to anyArgs.
  auto field = [&] { return anyField(draw, places); };
  if (word == "show save") {
    // The chances nest: "New" 10%, an inside path 90% of 85%, that is 76.5%, and any field the
    // remaining 13.5%. The path comes first, where the session's save check looks for it.
    const std::string path = draw.chance(10) ? "New" : draw.chance(85) ? insidePath(draw, places) : anyField(draw, places);
    return path + kSeparator + projectXml(draw);
  }
  if (word == "savetemplate") {
    const std::string name = draw.chance(70) ? "T" + std::to_string(draw.below(5)) : anyField(draw, places);
    return join({draw.chance(70) ? "thumb" : field(), projectXml(draw), name});
  }
  if (word == "markzoom") {
    return draw.pick(std::vector<std::string>{"100", "150", "200", "250", "300", "350", "400", "FitToScreen", "0", "75"});
  }
  if (word == "add keyword") {
    return join({draw.chance(70) ? "Animals" : field(), draw.chance(70) ? "Cat" : field(),
                 draw.chance(60) ? "pet" + std::to_string(draw.below(9)) : field()});
  }
  if (word == "datatosave") return join({draw.chance(80) ? (draw.chance(60) ? "true" : "false") : someWord(draw), flags(draw)});
  if (word == "wizard finish") return draw.chance(60) ? "publish" : someWord(draw);
  if (word == "istextedit" || word == "quick help" || word == "topmenuendisable") {
    return draw.chance(80) ? (draw.chance(50) ? "true" : "false") : field();
  }
  if (word == "importfonts") {
    const std::string face = draw.pick(std::vector<std::string>{"FreeSans", "DejaVu Sans", "Arial", "../x", "a&b<c>"});
    return join({draw.chance(70) ? face : field(), projectXml(draw)});
  }
  if (word == "fnsendxmlurl") {
    const std::string format = draw.pick(std::vector<std::string>{"png", "jpg", "bmp", "pdf", "tiff", "svg"});
    if (draw.chance(50)) return join({projectXml(draw), number(draw), format, "dpi"});
    return join({projectXml(draw), number(draw), format, number(draw), number(draw), "size", number(draw)});
  }
  if (word == "convertdata") {
    // Seven times in ten two whole numbers from 10 to 1509; otherwise two numbers that may be edge
    // texts.
    if (draw.chance(70)) return std::to_string(10 + draw.below(1500)) + kSeparator + std::to_string(10 + draw.below(1500));
    return join({number(draw), number(draw)});
  }
  if (word == "cropimage") {
    const std::string name = draw.pick(std::vector<std::string>{"seed.png", "", "missing.png", "../outside/victim.png"});
    return join({number(draw), number(draw), number(draw), number(draw), draw.chance(70) ? name : field(),
                 draw.chance(70) ? "100" : number(draw)});
  }
  return anyArgs(draw, places);
}

std::string oddCapitals(const std::string& word, Draw& draw) {
  std::string odd = word;
  for (char& c : odd) {
    // Each character has an even chance of upper case; the cast to unsigned char keeps bytes above
    // 127 valid input for toupper.
    if (draw.chance(50)) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return odd;
}

std::string editorWord(Draw& draw) {
  const std::vector<std::string>& words = editorWords();
  // The bound is one less than the list's size, so the last entry, "exit", is never picked here;
  // the next step swaps it in only one time in a hundred.
  std::string word = words[static_cast<std::size_t>(draw.below(static_cast<int>(words.size()) - 1))];
  if (draw.chance(1)) word = "exit";  // ends the session: rare, so sessions have some length
  return word;
}

Request editorRequest(Draw& draw, const Places& places) {
  Request request;
  request.source = Source::Editor;
  // kind splits a hundred: 0..77 the word as it is, 78..87 odd capitals, 88..90 one space before
  // or after, 91..99 an unknown word or raw bytes.
  const int kind = draw.below(100);
  // The word is drawn before the branch in every case, so each branch starts from the same point
  // of the draw sequence.
  const std::string word = editorWord(draw);
  if (kind < 78) {
    request.word = word;
  } else if (kind < 88) {
    request.word = oddCapitals(word, draw);
  } else if (kind < 91) {
    request.word = draw.chance(50) ? " " + word : word + " ";
  } else {
    static const std::vector<std::string> unknown = {"result open", "is selection", "show new onrelease", "",
                                                     "zoom", "loaduserfonts", "publishpng", "\xC3\xA6"};
    request.word = draw.chance(60) ? draw.pick(unknown) : randomBytes(draw);
  }
  // Six times in ten the arguments follow the lowered word's shape; otherwise they are anything.
  request.args = draw.chance(60) ? plausibleArgs(platform::lcase(request.word), draw, places) : anyArgs(draw, places);
  return request;
}

Request bitmapRequest(Draw& draw, const Places& places) {
  static const std::vector<std::string> words = {
      "dpipublishjpg", "onloadcomplete", "exitcournse", "dpipublishpdf", "dpipublishpng", "dpipublishbmp",
      "dpipublishtiff", "publishpng", "publishjpg", "publishtiff", "publishbmp", "publishpdf", "show alerto",
      "msgboxalert", "publisheps", "takescreenshot", "publishtransparentpng", "publishtransparentgif", "publishgif",
      "unknown"};
  Request request;
  request.source = Source::BitmapMovie;
  request.word = draw.pick(words);
  request.args = draw.chance(60) ? kPictureBase64 : anyArgs(draw, places);
  return request;
}

}  // namespace

const std::string kPictureBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

// Folds seed, index and stream into one starting state; a second stream gives another sequence for
// the same index without shifting the first, as the session does with stream 999 for its pauses.
Draw::Draw(std::uint64_t seed, std::uint64_t index, std::uint64_t stream)
    : state_(mix(mix(seed) ^ mix(index * 0x100000001B3ULL + stream))) {}

// Advances the state by a fixed step and scrambles the result, so the n-th number depends only on
// the starting state and n.
std::uint64_t Draw::next() {
  state_ += 0x9E3779B97F4A7C15ULL;
  return mix(state_);
}

// Yields 0 .. bound-1 by remainder, and 0 for a bound of zero or less.
int Draw::below(int bound) { return bound <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }

const std::vector<std::string>& editorWords() {
  static const std::vector<std::string> words = {
      "getcolor",      "show open",  "msgboxalert", "createfromtemplate", "show save", "savetemplate",
      "show new",      "markzoom",   "show publish", "add keyword",      "datatosave", "wizard finish",
      "isloaded",      "importfonts", "istextedit", "show startup",      "show alerto", "publish selection",
      "quick help",    "fnbrowseimage", "fnsendxmlurl", "getimagenameforfill", "getimagenameforbackground",
      "convertdata",   "publishtransparentimage", "fmloaded", "fmactivemenu", "enabledisable_menuitem",
      "templatecall",  "cropimage",  "vectoreps",   "topmenuendisable",   "exit"};
  return words;
}

std::string projectXml(Draw& draw) {
  static const std::vector<std::string> texts = {
      "<Logo/>",
      "<Logo><Text value=\"Caf\xC3\xA9\"/></Logo>",
      "<?xml version=\"1.0\"?>\n<Logo><!-- kept --><?editor x?><Shape id=\"1\"/></Logo>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Logo name=\"Caf\xC3\xA9\"/>",
      "<!DOCTYPE Logo><Logo/>",
      "<Logo><a></Logo>",
      "not xml at all",
      "",
      std::string("<Logo>\0</Logo>", 14),
      "<Logo>\xC3\xA6 inside</Logo>",
      "<Logo><![CDATA[<x>]]></Logo>",
  };
  // One time in ten raw bytes take the place of a project text.
  if (draw.chance(10)) return randomBytes(draw);
  return draw.pick(texts);
}

std::string insidePath(Draw& draw, const Places& places) {
  static const std::vector<std::string> names = {
      "docs/one.kvp", "docs/two.kvp", "docs/new.kvp", "docs/a b.kvp", "docs/no-extension", "docs",
      "docs/missing/x.kvp", "LogoImages/seed.png", "flash/x.kvp", "docs/q\"uote.kvp", "docs/caf\xC3\xA9.kvp",
      "Emblemora/App.Config", "docs/link.kvp"};
  std::string name = draw.pick(names);
  // One time in twenty a NUL and ".kvp" are appended; the explicit length 5 keeps the bytes after
  // the NUL in the string.
  if (draw.chance(5)) name += std::string("\0.kvp", 5);
  if (draw.chance(15)) return name;  // relative: resolved against the current folder, inside the tree
  return places.tree + "/" + name;
}

std::string anyPath(Draw& draw, const Places& places) {
  return draw.chance(75) ? insidePath(draw, places) : outsidePath(draw, places);
}

Request drawRequest(std::uint64_t seed, std::uint64_t index, const Places& places) {
  Draw draw(seed, index);
  // source splits a hundred: 0..83 editor, 84..89 bitmap movie, 90..95 menu, 96..99 another
  // window.
  const int source = draw.below(100);
  if (source < 84) return editorRequest(draw, places);
  if (source < 90) return bitmapRequest(draw, places);
  Request request;
  request.source = source < 96 ? Source::Menu : Source::Window;
  // Menu and window requests carry only a full 64-bit number; the session reduces it by remainder
  // over the items or windows there are when it runs.
  request.number = draw.next();
  return request;
}

std::string visible(const std::string& text, std::size_t limit) {
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Backslash is escaped too, so every "\x" in the output stands for one escaped byte; a byte
    // 0xC3 shows as \xC3.
    if (c >= 32 && c < 127 && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      // Four characters and the terminator fit in eight.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    }
  }
  // limit counts input bytes: a 500-byte text with the default limit shows its first 400 bytes,
  // each possibly as four characters, then "... (500 bytes)".
  if (text.size() > limit) shown += "... (" + std::to_string(text.size()) + " bytes)";
  return shown;
}

std::string Request::describe() const {
  switch (source) {
    case Source::Editor: return "editor \"" + visible(word) + "\" \"" + visible(args) + "\"";
    case Source::BitmapMovie: return "bitmap movie \"" + visible(word) + "\" \"" + visible(args) + "\"";
    case Source::Menu: return "menu choice " + std::to_string(number);
    case Source::Window: return "window click " + std::to_string(number);
  }
  // Reached only for a value outside the four enumerators.
  return "";
}

}  // namespace soak
