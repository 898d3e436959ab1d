// The real platform object hands out its Linux facilities: here with no CUPS server, no X display
// and a stand-in for the desktop's opener (xdg-open) on the PATH. The mail draft it writes is read
// back as a mail client would: headers, MIME parts, the Base64 attachment.
#include "platform/qt/qt_platform.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "platform/errors.h"

namespace {

// Reads the whole file in binary, so CR LF pairs stay intact. A file that cannot be opened gives
// an empty string.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One MIME entity: its header fields (names in lower case) and its body.
struct Entity {
  std::map<std::string, std::string> headers;
  std::string body;
};

// Header lines run up to the first blank line. Each line is split at its first colon, the name is
// lower-cased, and spaces after the colon are skipped. A repeated name keeps its last value, and
// folded continuation lines are not joined.
Entity parseEntity(const std::string& text) {
  Entity entity;
  const std::size_t end = text.find("\r\n\r\n");
  std::size_t at = 0;
  while (at < end) {
    const std::size_t eol = text.find("\r\n", at);
    const std::string line = text.substr(at, eol - at);
    const std::size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    entity.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    at = eol + 2;
  }
  // Without a blank line the body is empty.
  entity.body = end == std::string::npos ? "" : text.substr(end + 4);
  return entity;
}

// The parts between the boundaries of a multipart body.
std::vector<Entity> parts(const std::string& body, const std::string& boundary) {
  std::vector<Entity> out;
  const std::string delimiter = "--" + boundary;
  std::size_t at = body.find(delimiter);
  // The loop stops at the closing delimiter, which has "--" straight after the boundary.
  while (at != std::string::npos && body.compare(at + delimiter.size(), 2, "--") != 0) {
    // The part starts after the delimiter and its CR LF.
    const std::size_t start = at + delimiter.size() + 2;
    // The CR LF before the next delimiter belongs to that delimiter, so it is left out of the
    // part. Stepping two past it puts the loop on the next delimiter.
    const std::size_t next = body.find("\r\n" + delimiter, start);
    if (next == std::string::npos) break;
    out.push_back(parseEntity(body.substr(start, next - start)));
    at = next + 2;
  }
  return out;
}

class QtPlatformFacilities : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(home.isValid());
    // Drafts are written under this data folder, which drafts() names.
    setenv("XDG_DATA_HOME", (home.path() + "/data").toStdString().c_str(), 1);
    // The opener records the file it was given.
    QDir(home.path()).mkpath("bin");
    std::ofstream(opener()) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << opened() << ".part\" && mv \"" << opened()
                            << ".part\" \"" << opened() << "\"\n";
    std::system(("chmod +x '" + opener() + "'").c_str());
    // The temporary bin folder is put first on PATH, so its xdg-open is found before any real one.
    setenv("PATH", (home.path().toStdString() + "/bin:" + std::getenv("PATH")).c_str(), 1);
    // The platform is built only after the environment is set.
    platform = new platform::qt::QtPlatform(argc, argv, "Emblemora");
  }
  static void TearDownTestSuite() { delete platform; }
  static std::string opener() { return home.path().toStdString() + "/bin/xdg-open"; }
  static std::string opened() { return home.path().toStdString() + "/opened.txt"; }
  static std::string drafts() { return home.path().toStdString() + "/data/Emblemora/drafts"; }

  static inline QTemporaryDir home;
  // These are static so they outlive the platform object that receives them. The name is a
  // writable array because argv is char**.
  static inline int argc = 1;
  static inline char name[] = "qt_facility_tests";
  static inline char* argv[] = {name, nullptr};
  static inline platform::qt::QtPlatform* platform = nullptr;
};

}  // namespace

TEST_F(QtPlatformFacilities, ScreenAndPrintersWithoutDisplayOrPrintServer) {
  try {
    platform->screen();
    ADD_FAILURE() << "a screen without an X display";
  } catch (const platform::VbError& error) {
    // With no X display, screen() must throw a VbError numbered 429.
    EXPECT_EQ(error.number(), 429);
  }
  EXPECT_TRUE(platform->printers().deviceNames().empty());
  EXPECT_FALSE(platform->printers().defaultDeviceEntry());
}

TEST_F(QtPlatformFacilities, MailIsAnUnsentDraftWithThePictureAttached) {
  // Every byte value, so that the attachment must come back exactly.
  std::string picture;
  // The 1000 bytes repeat every value from 0 to 255. Since 1000 is not a multiple of 3, the Base64
  // ends in padding.
  for (int i = 0; i < 1000; ++i) picture += static_cast<char>(i % 256);
  const std::string path = home.path().toStdString() + "/logo.jpg";
  std::ofstream(path, std::ios::binary) << picture;

  auto item = platform->mail().createItem();
  item->setBodyFormat(platform::kMailPlainText);
  item->addAttachment(path, platform::kAttachByValue);
  item->save();
  item->display();

  // The first draft saved is expected to be numbered 1.
  const std::string draft = drafts() + "/Emblemora draft 1.eml";
  // The opener runs apart from the test, so its file is polled for up to 250 × 20 ms, which is 5
  // seconds.
  for (int i = 0; i < 250 && !QFile::exists(QString::fromStdString(opened())); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(fileText(opened()), draft);  // handed to the desktop's opener

  const std::string eml = fileText(draft);
  ASSERT_FALSE(eml.empty());
  for (std::size_t at = eml.find('\n'); at != std::string::npos; at = eml.find('\n', at + 1)) {
    ASSERT_EQ(eml[at - 1], '\r') << "a line must end in CR LF at " << at;
  }
  const Entity message = parseEntity(eml);
  EXPECT_EQ(message.headers.at("x-unsent"), "1");
  EXPECT_EQ(message.headers.at("mime-version"), "1.0");
  const std::string type = message.headers.at("content-type");
  ASSERT_EQ(type.rfind("multipart/mixed;", 0), 0u) << type;
  // Ten is the length of boundary=" before the value.
  const std::size_t quote = type.find("boundary=\"") + 10;
  const std::string boundary = type.substr(quote, type.find('"', quote) - quote);

  const std::vector<Entity> entities = parts(message.body, boundary);
  ASSERT_EQ(entities.size(), 2u);
  EXPECT_EQ(entities[0].headers.at("content-type").rfind("text/plain", 0), 0u);
  const Entity& attachment = entities[1];
  EXPECT_EQ(attachment.headers.at("content-type"), "image/jpeg; name=\"logo.jpg\"");
  EXPECT_EQ(attachment.headers.at("content-transfer-encoding"), "base64");
  EXPECT_EQ(attachment.headers.at("content-disposition"), "attachment; filename=\"logo.jpg\"");
  // Each Base64 line must be at most 76 characters. A last line with no CR LF after it is not
  // measured.
  for (std::size_t at = 0, eol; (eol = attachment.body.find("\r\n", at)) != std::string::npos; at = eol + 2) {
    EXPECT_LE(eol - at, 76u);
  }
  // The whole body is decoded, line breaks included, and must give back the picture byte for byte.
  const QByteArray decoded = QByteArray::fromBase64(QByteArray::fromStdString(attachment.body));
  EXPECT_EQ(decoded.toStdString(), picture);
}
