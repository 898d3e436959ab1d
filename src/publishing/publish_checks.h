// What decides whether a publish made anything: its file written, and a reported logo size that a
// printed page can hold at all.
#pragma once

#include <string>

namespace emblemora {

// The publish's file exists and holds something. An empty file is what a failed tool leaves.
bool publishedFileWritten(const std::string& path);

// Whether a logo of `width` by `height` (convert's pixels on the printed page, 72 to the inch) fits
// on the largest page the virtual printer prints, A3, either way round.
bool fitsPrintedPage(double width, double height);

}  // namespace emblemora
