/*
 * Checks the Error.log format and the trap helpers: WriteErrorLog appends fixed six-line entries,
 * and logAndLeave, leaveSilently and ContinueTrap decide whether a thrown VbError is logged and
 * whether later code runs.
 */
#include <gtest/gtest.h>

#include "common/error_log.h"
#include "platform/ansi_text.h"
#include "support/fixture.h"

using namespace emblemora;
using platform::VbError;

namespace {

// Each expected entry starts with CRLF and a dash line and ends with a dash line, six CRLF line
// ends in all.
std::string entry(const std::string& tag, const std::string& description) {
  const std::string dashes(62, '-');
  return "\r\n" + dashes + "\r\nDate : 2026-12-13 14:05:09\r\nForm : " + tag + "\r\nDescription :" + description +
         "\r\n" + dashes + "\r\n";
}

}  // namespace

TEST_F(AppTest, ErrorLogEntriesAreSixLinesByteForByte) {
  WriteErrorLog(app(), VbError(9), "frmSplash\\Timer1_Timer");
  WriteErrorLog(app(), VbError(0, ""), "frmMain\\SaveIt");
  // 0x80004005 is negative as a 32-bit integer and is written as -2147467259.
  WriteErrorLog(app(), VbError(static_cast<std::int32_t>(0x80004005), "Unspecified error"), "frmMain\\toFlash");
  EXPECT_EQ(errorLog(), entry("frmSplash\\Timer1_Timer", "9 : Subscript out of range") +
                            entry("frmMain\\SaveIt", "0 : ") +
                            entry("frmMain\\toFlash", "-2147467259 : Unspecified error"));
}

TEST_F(AppTest, TrapStylesDecideWhatIsLoggedAndWhatRuns) {
  std::vector<int> ran;
  // The throw stops the lambda, so 2 is never pushed; logAndLeave returns false and logs under
  // "m\\a".
  EXPECT_FALSE(logAndLeave(app(), "m\\a", [&] {
    ran.push_back(1);
    throw VbError(53);
    ran.push_back(2);
  }));
  EXPECT_TRUE(logAndLeave(app(), "m\\b", [&] { ran.push_back(3); }));
  EXPECT_FALSE(leaveSilently([&] { throw VbError(5); }));
  ContinueTrap logged(app(), "m\\c");
  // A ContinueTrap with a tag logs a throw and still lets its next call run; one with an empty tag
  // logs nothing.
  logged([&] { throw VbError(76); });
  logged([&] { ran.push_back(4); });
  ContinueTrap silent(app(), "");
  silent([&] { throw VbError(76); });
  silent([&] { ran.push_back(5); });
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 4, 5}));
  std::string log = errorLog();
  EXPECT_NE(log.find("Form : m\\a\r\nDescription :53 : File not found"), std::string::npos);
  EXPECT_NE(log.find("Form : m\\c\r\nDescription :76 : Path not found"), std::string::npos);
  EXPECT_EQ(log.find("m\\b"), std::string::npos);
  // Two entries at six line ends each make 12: "m\\b", leaveSilently and the silent trap wrote
  // nothing.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 12);
}

TEST_F(AppTest, ACharacterOutsideTheCodePageBecomesOneQuestionMark) {
  WriteErrorLog(app(), VbError(53, "Ficher \xC5\x81\xC3\xB3" "d\xC5\xBA.kvp not found"), "frmMain\\mnuFile");
  // Each of the two characters outside the code page takes two bytes in the input but becomes a
  // single '?'.
  EXPECT_NE(errorLog().find("Description :53 : Ficher ?\xC3\xB3" "d?.kvp not found\r\n"), std::string::npos);
}

TEST_F(AppTest, ALogThatCannotBeWrittenLeavesTheTrapQuietly) {
  // A folder at the log's path makes every write fail; the failure must not escape either trap.
  platform::createFolders(inProgram("Error.log"));  // a folder where the file should be
  bool left = true;
  EXPECT_NO_THROW(left = logAndLeave(app(), "frmMain\\SaveIt", [] { throw VbError(70); }));
  EXPECT_FALSE(left);
  ContinueTrap next(app(), "modXml\\CheckXMLExists");
  int ran = 0;
  EXPECT_NO_THROW(next([] { throw VbError(53); }));
  next([&] { ++ran; });
  EXPECT_EQ(ran, 1);
}
