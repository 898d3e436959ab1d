/*
 * Checks composeDraft's unsent message: it starts with an X-Unsent header, has a text part, and
 * carries each attachment as a base64 part with a header-safe file name.
 */
#include <gtest/gtest.h>

#include "platform/mail_draft.h"
#include "platform/xml.h"

using namespace platform;

TEST(MailDraft, UnsentMessageCarriesTheAttachmentBytes) {
  std::string bytes("\xFF\xD8\x00\x01 picture", 12);
  std::string eml = composeDraft({"", {{"logo.jpg", bytes}}});

  // rfind at position 0 is a prefix test: the message must begin with this header.
  EXPECT_EQ(eml.rfind("X-Unsent: 1\r\n", 0), 0u);
  EXPECT_NE(eml.find("Content-Type: image/jpeg; name=\"logo.jpg\""), std::string::npos);
  EXPECT_NE(eml.find("Content-Disposition: attachment; filename=\"logo.jpg\""), std::string::npos);
  // 23 is the length of filename="logo.jpg" with its quotes (19) plus CRLF CRLF (4), so start
  // lands on the first base64 character.
  auto start = eml.find("filename=\"logo.jpg\"\r\n\r\n") + 23;
  auto end = eml.find("\r\n--", start);
  EXPECT_EQ(base64Decode(eml.substr(start, end - start)), bytes);
  EXPECT_NE(eml.find("Content-Type: text/plain"), std::string::npos);
}

TEST(MailDraft, LongAttachmentsAreWrappedAndNamesCannotBreakTheHeader) {
  std::string eml = composeDraft({"", {{"a\"b\r\nX-Evil: 1.png", std::string(200, 'x')}}});
  EXPECT_EQ(eml.find("\r\nX-Evil"), std::string::npos);
  // The quote, the CR and the LF each become '_', so the name cannot start a new header line.
  EXPECT_NE(eml.find("filename=\"a_b__X-Evil: 1.png\""), std::string::npos);
  auto start = eml.find("1.png\"\r\n\r\n") + 10;
  // Base64 lines wrap at 76 characters. 200 bytes encode to 268 characters, so the first line is
  // full. The 10 added above is 1.png" (6) plus CRLF CRLF (4).
  EXPECT_EQ(eml.find("\r\n", start) - start, 76u);
}
