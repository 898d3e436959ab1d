// Font import: the editor names an installed TrueType face; the host compiles it with swfmill into a
// font library and an import movie beside the editor, then stores the editor's user-font list.
#include "common/process_runner.h"
#include "mainwindow/frm_main.h"
#include "platform/errors.h"
#include "platform/file_name_text.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/xml.h"

namespace emblemora {

namespace {

constexpr std::int32_t kRunHidden = 0;
constexpr std::int32_t kHighPriorityClass = 128;

void appendGlyphs(std::string& list, int from, int to) {
  for (int code = from; code <= to; ++code) list += "&#" + std::to_string(code) + ";";
}

// The characters every font library carries: Latin-1 first, then the Latin Extended letters the
// editor's languages need.
std::string glyphList() {
  static const int kExtended[] = {
      260, 274, 290, 298, 296, 310, 315, 272, 352, 358, 381, 362, 330, 261, 275, 291, 299, 297, 311, 316, 273, 353, 359,
      382, 8213, 363, 331, 256, 302, 268, 280, 278, 325, 332, 360, 370, 257, 303, 269, 281, 279, 326, 333, 361, 371,
      312, 728, 321, 317, 346, 350, 356, 377, 379, 731, 322, 318, 347, 711, 351, 357, 378, 733, 380, 340, 258, 313,
      262, 282, 270, 323, 327, 336, 344, 366, 368, 354, 341, 259, 314, 263, 283, 271, 324, 328, 337, 345, 367, 369,
      355, 729, 294, 292, 304, 286, 308, 295, 293, 305, 287, 309, 266, 264, 288, 284, 364, 348, 267, 265, 289, 285,
      365, 349, 342, 343};
  std::string list;
  appendGlyphs(list, 32, 126);
  appendGlyphs(list, 160, 243);
  appendGlyphs(list, 127, 159);
  for (int code : kExtended) appendGlyphs(list, code, code);
  appendGlyphs(list, 244, 255);
  return list;
}

// A font name becomes part of file names in the flash folder: it must not lead out of it.
void requireNameInFlashFolder(const std::string& fontName) {
  if (fontName.find('/') != std::string::npos || fontName.find("..") != std::string::npos ||
      fontName.find('\0') != std::string::npos) {
    throw platform::VbError(platform::vbBadFileName, "A font name may not name another folder");
  }
}

// How plainly a face is its family's regular style: named so, or at least neither bold nor italic.
int regularRank(const platform::FontStyle& style) {
  static const char* const kRegularNames[] = {"regular", "book", "normal", "roman", "standard"};
  const std::string name = platform::lcase(style.name);
  for (const char* regular : kRegularNames) {
    if (name == regular) return 2;
  }
  return style.name.empty() || style.bold || style.italic ? 0 : 1;
}

const char* const kMovieHead =
    "<?xml version='1.0' encoding='utf-8'?><movie width='200' height='70' framerate='30'>"
    "<background color='#ffffff'/><frame>";

std::string libraryInput(const std::string& fontName, const std::string& fontPath) {
  const std::string name = platform::escapedAttribute(fontName);
  return kMovieHead + std::string("<library><font name='") + name + "' id='" + name + "' glyphs='" + glyphList() +
         "' import='" + platform::escapedAttribute(platform::fileNameAsText(fontPath)) + "'/></library></frame></movie>";
}

std::string importInput(const std::string& fontName) {
  const std::string library = platform::escapedAttribute(fontName + ".swf");
  return kMovieHead + std::string("<Import url='") + library + "' file='" + library + "'></Import></frame></movie>";
}

// Writes `stem`.txt and copies it over `stem`.xml, which is replaced only once the text is written.
// The inputs declare UTF-8, and swfmill reads them so: a face name XML cannot hold writes nothing.
void writeSwfmillInput(const std::string& stem, const std::string& document) {
  platform::writeXmlText(stem + ".txt", document);
  platform::copyFile(stem + ".txt", stem + ".xml", true);
}

}  // namespace

void frmMain::importSelectedFont(std::string& arguments) {
  std::vector<std::string> fields = platform::splitFields(arguments);
  if (fields.size() < 2) throw platform::VbError(platform::vbSubscriptOutOfRange, "The font request has no font list");
  const std::string& fontName = fields[0];
  requireNameInFlashFolder(fontName);
  if (!bolFontTableBuilt_) SaveFontSwf();
  const std::string& appPath = app_.state.AppPath;
  strBasePath = appPath.substr(0, appPath.rfind('/') + 1);
  const std::string fontPath = fontFileOf(fontName);

  const std::string flashFolder = strBasePath + "flash/";
  writeSwfmillInput(flashFolder + "test", libraryInput(fontName, fontPath));
  // The import movie names its library without a folder: swfmill runs in the flash folder.
  runSwfmill(flashFolder + "test.xml", flashFolder + fontName + ".swf");
  writeSwfmillInput(flashFolder + "test_lib", importInput(fontName));
  runSwfmill(flashFolder + "test_lib.xml", flashFolder + fontName + "_lib.swf");
  WriteUserFontXML(fields[1]);
}

// The file of the face the user chose: the family's regular style, the last of equal ones; none
// leaves the library without a font file.
std::string frmMain::fontFileOf(const std::string& fontName) {
  std::string fontPath;
  int chosenRank = -1;
  for (std::size_t i = 0; i < arrFontNames.size(); ++i) {
    if (arrFontNames[i] != fontName || arrFontRegular[i] < chosenRank) continue;
    chosenRank = arrFontRegular[i];
    fontPath = platform::systemFontsFolder(app_.platform().system()) + "/" + arrFontFiles[i];
  }
  return fontPath;
}

// swfmill's result is not examined: the editor reloads its font list either way.
void frmMain::runSwfmill(const std::string& input, const std::string& output) {
  const std::string commandLine = platform::quotePath(app_.state.AppPath + "/swfmill") + " simple " +
                                  platform::quotePath(input) + " " + platform::quotePath(output);
  bool flag = false;
  mdlPublishImage::RunAndWait(app_, commandLine, platform::parentFolder(input), flag, kRunHidden, kHighPriorityClass);
}

void frmMain::WriteUserFontXML(const std::string& xml) {
  const std::string list = strBasePath + "datasrc/Font_user";
  // Written first, so a text that cannot be stored leaves the old list in place. In the encoding the
  // list declares, as the editor reads it.
  platform::writeXmlText(list + ".txt", xml);
  platform::copyFile(list + ".txt", list + ".xml", true);
  toFlash("loaduserfonts", "True");
}

void frmMain::SaveFontSwf() {
  const std::string folder = platform::systemFontsFolder(app_.platform().system());
  strFontList.clear();
  arrFontFiles.clear();
  arrFontNames.clear();
  arrFontRegular.clear();
  for (const std::string& file : platform::listFilesBelow(folder)) {
    if (platform::lcase(platform::right(file, 3)) == "ttf") arrFontFiles.push_back(file);
  }
  for (const std::string& file : arrFontFiles) {
    const std::string face = GetFontName(folder + "/" + file, platform::fileName(file));
    const std::string name = platform::replaceAll(face, "&", "And");
    strFontList += name + ",";
    arrFontNames.push_back(name);
    arrFontRegular.push_back(regularRank(platform::FontFaceReader().style(folder + "/" + file)));
  }
  bolFontTableBuilt_ = true;
}

std::string frmMain::GetFontName(const std::string& fontPath, const std::string& fontFile) {
  // FreeType reads the name straight from the file: no temporary font resource is made.
  (void)fontFile;
  return platform::FontFaceReader().faceName(fontPath);
}

}  // namespace emblemora
