// What a publish produces: the format (which of the dialog's nine format options is set) and the size.
#pragma once

#include <array>
#include <string_view>

namespace emblemora {

enum class PublishFormat { Png, Pdf, Jpg, Gif, Tiff, VectorEps, Bmp, TransparentPng, TransparentGif, None };

// One format: its option on the publish dialog, the key remembered for the next opening, the target's
// extension, the word the editor prints it with, and what the printer publish does with it.
struct PublishFormatRow {
  PublishFormat format;
  std::string_view option;       // control name on frmSaveLogo; "" for None
  std::string_view caption;
  std::string_view key;          // stored in strPrvSelFromat
  std::string_view extension;    // given to the target file
  std::string_view commandWord;  // sent to the editor movie
  bool showsSizes;
  bool setsPublishTarget;
};

inline constexpr std::array<PublishFormatRow, 10> kPublishFormats{{
    {PublishFormat::Png, "optExtension(0)", "PNG", "png", ".png", "png", true, true},
    {PublishFormat::Pdf, "optExtension(1)", "PDF", "pdf", ".pdf", "pdf", false, true},
    {PublishFormat::Jpg, "optExtension(2)", "JPG", "jpg", ".jpg", "jpg", true, true},
    {PublishFormat::Gif, "optExtension(3)", "GIF", "gif", ".gif", "gif", true, true},
    {PublishFormat::Tiff, "optExtension(4)", "TIFF", "tiff", ".tiff", "tiff", true, true},
    {PublishFormat::VectorEps, "optExtension(5)", "Vector EPS", "veps", ".eps", "dovector", false, false},
    {PublishFormat::Bmp, "optExtension(6)", "BMP", "bmp", ".bmp", "bmp", true, true},
    {PublishFormat::TransparentPng, "transparent(6)", "Transparent PNG", "png", ".png", "transparentpng", false, true},
    {PublishFormat::TransparentGif, "transparent(7)", "Transparent GIF", "gif", ".gif", "transparentgif", false, true},
    {PublishFormat::None, "", "", "jpg", ".jpg", "doPublish", true, false},
}};

inline const PublishFormatRow& publishFormatRow(PublishFormat format) {
  for (const PublishFormatRow& row : kPublishFormats) {
    if (row.format == format) return row;
  }
  return kPublishFormats.back();
}

// Full leaves the picture as printed; what Quarter and Thumbnail do is each publish path's own.
enum class PublishSize { Full, Quarter, Thumbnail };

}  // namespace emblemora
