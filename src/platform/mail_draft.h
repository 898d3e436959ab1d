// An unsent message as a MIME document (.eml marked unsent), the form in which a draft is handed to
// the desktop's mail client.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct DraftAttachment {
  std::string fileName;  // the name the recipient sees
  std::string bytes;     // a copy of the file's content
};

struct DraftMessage {
  std::string body;  // plain text
  std::vector<DraftAttachment> attachments;
};

// The message as RFC 5322/MIME text with CR LF line ends; attachments in Base64.
std::string composeDraft(const DraftMessage& message);

// The MIME type of a file by its extension ("application/octet-stream" when unknown).
std::string mimeTypeOf(const std::string& fileName);

}  // namespace platform
