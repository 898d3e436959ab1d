// The print as the crop reads it: its first page only, on the page that page states, so that the
// printable origin lies where the crop expects it on every paper size. Ghostscript reads it.
#pragma once

#include <functional>
#include <string>

#include "platform/process.h"

namespace platform {

// How a Ghostscript run is awaited: at most `milliseconds`, true once the child has ended. The
// publish awaits with its events running, so that the window stays alive meanwhile.
using ChildAwait = std::function<bool(ChildProcess& child, int milliseconds)>;

// The largest side a printed page may have, in points: 200 inches, the largest page a PDF can
// describe. No paper comes near it; a page beyond it is refused before anything is drawn, since
// drawing it would take ImageMagick minutes and gigabytes.
inline constexpr double kLargestPagePoints = 14400;

// The first page's size in points, as the print states it: the page its PostScript sets, a PDF's
// CropBox (its MediaBox where it has none), else the first medium its "%%DocumentMedia" comment names.
// A print that states none is read on A3, the virtual printer's default.
struct PrintedPage {
  double width = 842;
  double height = 1191;
  bool stated = false;

  // As ImageMagick's -page takes it: "<width>x<height>", or "A3" for a page not stated.
  std::string geometry() const;
  bool tooLarge() const { return width > kLargestPagePoints || height > kLargestPagePoints; }
  // Whether a rectangle `left` and `top` points from the page's top left corner lies wholly on it.
  bool holds(double left, double top, double width, double height) const;
};

// Reads the page of the PostScript or PDF print at `path` (Ghostscript, at most 30 s).
PrintedPage readPrintedPage(const std::string& path, const ChildAwait& await);

// Whether the file at `path` is a PDF document.
bool isPdf(const std::string& path);

// Writes the first page of the PDF at `pdf` as PostScript to `output`, a name in a folder no one else
// may write in: its CropBox as the page where it has one, as viewers and printers show it. False when
// Ghostscript finds errors in it (it is not repaired into some other page) or takes more than 30 s.
bool pdfFirstPageAsPostScript(const std::string& pdf, const std::string& output, const ChildAwait& await);

}  // namespace platform
