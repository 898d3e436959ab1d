/*
 * Builds the text of an unsent MIME message. composeDraft writes a multipart/mixed document: its
 * first part is the plain-text body, and each further part is one attachment. An attachment's name
 * is first stripped of characters that could end its quoted header value, its type is guessed from
 * that name by mimeTypeOf, and its bytes are Base64-encoded and wrapped.
 */
#include "platform/mail_draft.h"

#include "platform/text.h"
#include "platform/xml.h"

namespace platform {
namespace {

constexpr const char* kBoundary = "----=_EmblemoraDraft_0001";
// MIME limits Base64 lines to 76 characters; each line here ends in CR LF.
constexpr std::size_t kBase64LineLength = 76;

std::string wrapped(const std::string& base64) {
  std::string out;
  // For example, 200 characters give lines of 76, 76 and 48, while an empty input gives no lines
  // at all.
  for (std::size_t at = 0; at < base64.size(); at += kBase64LineLength) {
    out += base64.substr(at, kBase64LineLength) + "\r\n";
  }
  return out;
}

// A file name that cannot break out of its header parameter.
std::string headerSafe(std::string name) {
  for (char& c : name) {
    // These four characters could close the quoted value or start a new header line, so "a\"b"
    // becomes "a_b".
    if (c == '"' || c == '\\' || c == '\r' || c == '\n') c = '_';
  }
  return name;
}

}  // namespace

std::string mimeTypeOf(const std::string& fileName) {
  // The name is lowercased first, so "PHOTO.JPG" matches ".jpg".
  const std::string name = lcase(fileName);
  if (endsWith(name, ".jpg") || endsWith(name, ".jpeg")) return "image/jpeg";
  if (endsWith(name, ".png")) return "image/png";
  if (endsWith(name, ".gif")) return "image/gif";
  if (endsWith(name, ".bmp")) return "image/bmp";
  if (endsWith(name, ".tif") || endsWith(name, ".tiff")) return "image/tiff";
  if (endsWith(name, ".pdf")) return "application/pdf";
  return "application/octet-stream";
}

std::string composeDraft(const DraftMessage& message) {
  // "X-Unsent: 1" makes mail clients open the file as a message to edit and send.
  std::string eml =
      "X-Unsent: 1\r\n"
      "MIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=\"" + std::string(kBoundary) + "\"\r\n"
      "\r\n";
  eml += "--" + std::string(kBoundary) + "\r\n";
  eml += "Content-Type: text/plain; charset=utf-8\r\n"
         "Content-Transfer-Encoding: 8bit\r\n"
         "\r\n" + message.body + "\r\n";
  for (const DraftAttachment& attachment : message.attachments) {
    // The cleaned name serves both the type lookup and the two name parameters.
    const std::string name = headerSafe(attachment.fileName);
    eml += "--" + std::string(kBoundary) + "\r\n";
    eml += "Content-Type: " + mimeTypeOf(name) + "; name=\"" + name + "\"\r\n";
    eml += "Content-Transfer-Encoding: base64\r\n";
    eml += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
    eml += wrapped(base64Encode(attachment.bytes));
  }
  // The delimiter with a trailing "--" closes the multipart body; with no attachments the message
  // has just the body part.
  eml += "--" + std::string(kBoundary) + "--\r\n";
  return eml;
}

}  // namespace platform
