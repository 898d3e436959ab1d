/*
 * Gives the tests a mail program whose messages they can inspect afterwards. createItem adds a
 * fresh OutboxMessage to the outbox and returns an item that shares it, so whatever the program
 * does to the item shows in the outbox. Each item call appends a step string to that record.
 * Attached files are read into a DraftMessage held by the item, and each save composes it into the
 * record's draft text.
 */
#include "platform/headless/headless_mail.h"

#include <fstream>
#include <iterator>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/mail_draft.h"

namespace platform::headless {
namespace {

class HeadlessMailItem : public MailItem {
 public:
  explicit HeadlessMailItem(std::shared_ptr<OutboxMessage> record) : record_(std::move(record)) {}

  void setBodyFormat(int format) override {
    record_->steps.push_back("BodyFormat " + std::to_string(format));
  }

  void addAttachment(const std::string& path, int type) override {
    std::ifstream file(path, std::ios::binary);
    // The path must both pass fileExists and open for reading; otherwise it fails with
    // file-not-found, and nothing is recorded.
    if (!fileExists(path) || !file) throw VbError(vbFileNotFound);
    // By value: the message keeps the bytes as they are now, whatever happens to the file later.
    message_.attachments.push_back({fileName(path), std::string(std::istreambuf_iterator<char>(file), {})});
    record_->attachments.push_back(path);
    record_->steps.push_back("Attachments.Add " + path + " " + std::to_string(type));
  }

  void save() override {
    // Each save composes the draft from every attachment added so far and replaces the text stored
    // by any earlier save.
    record_->draft = composeDraft(message_);
    record_->saved = true;
    record_->steps.push_back("Save");
  }

  void display() override {
    record_->displayed = true;
    record_->steps.push_back("Display");
  }

 private:
  std::shared_ptr<OutboxMessage> record_;
  DraftMessage message_;
};

}  // namespace

std::unique_ptr<MailItem> HeadlessMail::createItem() {
  // When no mail program is set, the outbox stays unchanged and the call fails with the
  // cannot-create error.
  if (!available) throw VbError(vbCantCreateObject);
  outbox.push_back(std::make_shared<OutboxMessage>());
  // The item and the outbox hold the same record, so the record outlives the item and can still be
  // checked after the program drops it.
  return std::make_unique<HeadlessMailItem>(outbox.back());
}

}  // namespace platform::headless
