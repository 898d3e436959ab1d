// "ANSI" text files: Windows-1252 on disk, UTF-8 in the program.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Encodes UTF-8 text as Windows-1252; a character outside the code page throws error 5.
std::string toAnsi(std::string_view utf8);
// Decodes Windows-1252 bytes to UTF-8 (the five unassigned bytes map to themselves as U+0081 etc.).
std::string fromAnsi(std::string_view ansi);

// Reads a whole ANSI text file. Missing file: error 53.
std::string readAnsiFile(const std::string& path);
// Writes (replaces) a whole ANSI text file, safely (writeFileAtomically). Missing folder: error 76.
void writeAnsiFile(const std::string& path, std::string_view utf8);
// Appends to an ANSI text file, creating it when missing.
void appendAnsiFile(const std::string& path, std::string_view utf8);

// The file's lines without their line breaks (CR LF, LF or CR each end a line).
std::string_view nextLine(std::string_view& text);

}  // namespace platform
