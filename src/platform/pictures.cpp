/*
 * Checks that a file is a picture of an accepted format by comparing up to its first 44 bytes with
 * each format's signature. checkPictureFile reads the head and throws a VbError when none matches.
 * hasSignature compares prefixes, and substr clamps to the head's size, so a head shorter than a
 * signature never matches.
 */
#include "platform/pictures.h"

#include <fstream>
#include <string_view>

#include "platform/errors.h"
#include "platform/files.h"

namespace platform {
namespace {

bool hasSignature(std::string_view head, std::string_view signature) { return head.substr(0, signature.size()) == signature; }

bool isPictureHead(std::string_view head) {
  using namespace std::string_view_literals;
  if (hasSignature(head, "BM"sv)) return true;                                      // bitmap
  if (hasSignature(head, "GIF87a"sv) || hasSignature(head, "GIF89a"sv)) return true;  // GIF
  if (hasSignature(head, "\xFF\xD8\xFF"sv)) return true;                            // JPEG
  if (hasSignature(head, "\x00\x00\x01\x00"sv) || hasSignature(head, "\x00\x00\x02\x00"sv)) return true;  // icon, cursor
  if (hasSignature(head, "\xD7\xCD\xC6\x9A"sv)) return true;                        // placeable metafile
  if (hasSignature(head, "\x01\x00\x09\x00"sv) || hasSignature(head, "\x02\x00\x09\x00"sv)) return true;  // metafile
  // Enhanced metafile: record type 1, then the signature " EMF" at offset 40.
  return hasSignature(head, "\x01\x00\x00\x00"sv) && head.size() >= 44 && head.substr(40, 4) == " EMF"sv;
}

}  // namespace

void checkPictureFile(const std::string& path) {
  // A missing file and a file that exists but cannot be opened give different errors.
  if (!fileExists(path)) throw VbError(vbFileNotFound);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw VbError(vbPermissionDenied);
  char buffer[44] = {};
  in.read(buffer, sizeof buffer);
  // gcount limits the view to the bytes actually read, so the zero-filled rest of the buffer never
  // counts as content; a 10-byte file gives a 10-byte head, and the enhanced metafile test, which
  // needs 44, fails.
  if (!isPictureHead(std::string_view(buffer, static_cast<std::size_t>(in.gcount())))) {
    throw VbError(vbInvalidPicture);
  }
}

}  // namespace platform
