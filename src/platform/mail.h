// The desktop's mail program: an unsent message with a picture attached, left open for the user.
#pragma once

#include <memory>
#include <string>

namespace platform {

enum MailBodyFormat : int { kMailPlainText = 1 };
enum MailAttachmentType : int { kAttachByValue = 1 };

// One message being prepared; nothing is sent by this interface.
class MailItem {
 public:
  virtual ~MailItem() = default;
  virtual void setBodyFormat(int format) = 0;  // 1: plain text
  // Attaches the file; type 1 stores a copy of its bytes as they are now. Missing file: error 53.
  virtual void addAttachment(const std::string& path, int type) = 0;
  // Stores the message as an unsent draft.
  virtual void save() = 0;
  // Opens the message for the user to complete and send; returns at once.
  virtual void display() = 0;
};

class Mail {
 public:
  virtual ~Mail() = default;
  // The name under which the mail program shows in the process list; a running process whose name
  // begins with it counts as the mail program.
  virtual std::string programProcessName() = 0;
  // A new empty message. No mail program to hand it to: error 429.
  virtual std::unique_ptr<MailItem> createItem() = 0;
};

}  // namespace platform
