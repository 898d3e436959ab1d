// The page a print is read at before its logo is cut out: the page the print states, so that the
// printable origin lies where the crop expects it on every paper size.
#pragma once

#include <string>

namespace platform {

// The page of the PostScript or PDF print at `path` as ImageMagick's page geometry: "<width>x<height>"
// in points for the size its first page states (the page its PostScript sets, else the media its
// comments name), "A3" where it states none or cannot be read. Runs Ghostscript, bounded in time.
std::string printedPageGeometry(const std::string& path);

}  // namespace platform
