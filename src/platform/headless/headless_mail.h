// The tests' mail program: an outbox that keeps every message prepared, with what was done to it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/mail.h"

namespace platform::headless {

// A message as the mail program holds it.
struct OutboxMessage {
  std::vector<std::string> steps;         // "BodyFormat 1", "Attachments.Add <path> 1", "Save", "Display"
  std::vector<std::string> attachments;   // attached paths, in order
  std::string draft;                      // the .eml text stored by the last save ("" before)
  bool saved = false;
  bool displayed = false;
};

class HeadlessMail : public Mail {
 public:
  std::string processName = "OUTLOOK.EXE";
  bool available = true;  // false: no mail program, items cannot be created
  // Every message created, in order.
  std::vector<std::shared_ptr<OutboxMessage>> outbox;

  std::string programProcessName() override { return processName; }
  std::unique_ptr<MailItem> createItem() override;
};

}  // namespace platform::headless
