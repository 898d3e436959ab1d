/*
 * Checks the text helpers (field splitting, one-based positions, reading, rounding and writing
 * numbers, replacement, code-page conversion) and the file helpers (error numbers, atomic writes,
 * line splitting, recursive listing). Each test calls a helper with fixed inputs and compares the
 * result, and a failure is read as the number carried by the VbError it throws. The comma-locale
 * test first asserts that test::CommaLocale is active, so it stops early where no such locale can
 * be built.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ansi_text.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/bounded_wait.h"
#include "support/comma_locale.h"
#include "support/temp_folder.h"

using namespace platform;

// The separator is the two-byte UTF-8 æ. A trailing separator leaves a trailing empty field, and
// an empty text gives one empty field, not none.
TEST(Text, FieldsSplitAtEveryAeWithoutEscaping) {
  EXPECT_EQ(splitFields("a\xC3\xA6" "b\xC3\xA6"), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(splitFields(""), (std::vector<std::string>{""}));
  EXPECT_EQ(joinFields({"New", "New"}), "New\xC3\xA6New");
}

TEST(Text, PositionsAreOneBasedAsTheSystemCountsThem) {
  // '_' is the sixth character of "setup_abc.exe". instrRev finds the last ".exe", which starts at
  // character 6 of "a.exe.exe".
  EXPECT_EQ(instr("setup_abc.exe", "_"), 6u);
  EXPECT_EQ(instrRev("a.exe.exe", ".exe"), 6u);
  EXPECT_EQ(instr("abc", "x"), 0u);
  EXPECT_EQ(mid("setup_abc.exe", 7, 3), "abc");
  // A start past the end yields an empty text, while start 0 throws because positions count from
  // 1.
  EXPECT_EQ(mid("abc", 5, 2), "");
  EXPECT_THROW(mid("abc", 0, 1), VbError);
}

TEST(Text, ValReadsTheLeadingNumberOnly) {
  // val skips leading spaces and stops at the first character that cannot continue the number, so
  // "12.5.3" stops at its second point.
  EXPECT_DOUBLE_EQ(val("  150px"), 150);
  EXPECT_DOUBLE_EQ(val("12.5.3"), 12.5);
  EXPECT_DOUBLE_EQ(val("abc"), 0);
  EXPECT_DOUBLE_EQ(val("-3"), -3);
  EXPECT_EQ(decimalText(12.50), "12.5");
  EXPECT_EQ(decimalText(150), "150");
}

TEST(Text, ExplicitNumberConversionsRoundHalvesToEvenAndRefuseOtherText) {
  struct Case {
    std::string text;
    int expected;  // the whole number, or the error number
  };
  // Halves round to even: 2.5 gives 2 and 3.5 gives 4. Values outside -32768..32767 give error 6.
  // Non-numeric text, units, hex and "inf" give error 13, while exponent form "1e3" is accepted.
  for (const Case& c : {Case{"2.5", 2}, Case{"3.5", 4}, Case{" -7 ", -7}, Case{"32767", 32767}, Case{"-32768", -32768},
                        Case{"1e3", 1000}, Case{"32768", 6}, Case{"-40000", 6}, Case{"", 13}, Case{"12px", 13},
                        Case{"0x10", 13}, Case{"inf", 13}}) {
    int got = 0;
    try {
      got = toInteger(c.text);
    } catch (const VbError& error) {
      got = error.number();
    }
    EXPECT_EQ(got, c.expected) << "\"" << c.text << "\"";
  }
  EXPECT_EQ(generalNumberText(0.5), "0.5");
  EXPECT_EQ(generalNumberText(2), "2");
  EXPECT_EQ(generalNumberText(0.125), "0.125");
  // At most 15 significant digits are kept. Tiny values switch to the "1E-05" form, and negative
  // zero prints as "0".
  EXPECT_EQ(generalNumberText(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(generalNumberText(0.00001), "1E-05");
  EXPECT_EQ(generalNumberText(-0.0), "0");
}

// The editor, the stored files and the tools mean 12.5 by "12.5" whatever the user's locale.
TEST(Text, NumbersAreReadAndWrittenWithAPointUnderACommaLocale) {
  test::CommaLocale comma;
  ASSERT_TRUE(comma.active()) << "no comma locale could be built (localedef, package locales)";
  EXPECT_DOUBLE_EQ(val("50.5%"), 50.5);
  EXPECT_DOUBLE_EQ(val("60,75"), 60);
  EXPECT_DOUBLE_EQ(toDouble(" 60.75 "), 60.75);
  EXPECT_EQ(toInteger("40.5"), 40);
  EXPECT_EQ(toInteger("5.25"), 5);
  EXPECT_EQ(decimalText(10.5), "10.5");
  EXPECT_EQ(decimalText(12.345, 2), "12.35");
  EXPECT_EQ(generalNumberText(5.25), "5.25");
  EXPECT_EQ(generalNumberText(0.00001), "1E-05");
  int mismatch = 0;
  try {
    toDouble("12,5");
  } catch (const VbError& error) {
    mismatch = error.number();
  }
  EXPECT_EQ(mismatch, vbTypeMismatch);
}

TEST(Text, ReplaceAllReplacesEveryOccurrenceOnceFromLeftToRight) {
  EXPECT_EQ(replaceAll("a&b&&c", "&", "&amp;"), "a&amp;b&amp;&amp;c");
  // Replaced text is never rescanned: matches of "aa" in "aaaa" are found at 0 and 2, giving "aa".
  // An empty search text changes nothing.
  EXPECT_EQ(replaceAll("aaaa", "aa", "a"), "aa");
  EXPECT_EQ(replaceAll("0x10 0x20", "0x", "#"), "#10 #20");
  EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(replaceAll("", "a", "b"), "");
}

// One pass into a new text: a text of megabytes full of replacements takes well under the bound
// even on a loaded machine (shifting the rest of the text on each replacement would take hours).
TEST(Text, ReplaceAllOnAVeryLongTextEnds) {
  const std::string text(1500000, '&');
  std::string replaced;
  // Each '&' becomes five characters, so the result is exactly five times longer and holds only
  // characters of "&amp;".
  ASSERT_TRUE(test::finishesWithin(std::chrono::seconds(60), [&] { replaced = replaceAll(text, "&", "&amp;"); }));
  EXPECT_EQ(replaced.size(), text.size() * 5);
  EXPECT_EQ(replaced.find_first_not_of("&amp;"), std::string::npos);
}

TEST(AnsiText, RoundTripsTheCodePageAndRefusesWhatItLacks) {
  std::string text = "caf\xC3\xA9 \xE2\x82\xAC \xC3\xA6";  // café € æ
  EXPECT_EQ(toAnsi(text), std::string("caf\xE9 \x80 \xE6"));
  EXPECT_EQ(fromAnsi(toAnsi(text)), text);
  try {
    // A character with no byte in the code page raises error 5 rather than being replaced.
    toAnsi("\xE4\xB8\xAD");  // a CJK character
    FAIL() << "expected error 5";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), 5);
  }
}

TEST(Files, FailuresCarryTheNumbersTheSystemExpects) {
  test::TempFolder dir;
  // Returns the number of whatever op threw, read through currentVbError(), or 0 when op did not
  // throw.
  auto number = [](auto&& op) {
    try {
      op();
    } catch (...) {
      return currentVbError().number();
    }
    return 0;
  };
  EXPECT_EQ(number([&] { readAnsiFile(dir.path("missing.txt")); }), 53);
  EXPECT_EQ(number([&] { writeAnsiFile(dir.path("no/such/folder.txt"), "x"); }), 76);
  EXPECT_EQ(number([&] { deleteFolder(dir.path("nothing")); }), 76);
  EXPECT_EQ(number([&] { createFolder(dir.path("a/b")); }), 76);
  writeAnsiFile(dir.path("f.txt"), "x");
  // Copying a file onto itself without overwrite fails with 58.
  EXPECT_EQ(number([&] { copyFile(dir.path("f.txt"), dir.path("f.txt"), false); }), 58);
}

TEST(Files, AtomicWriteNeverLeavesAHalfFile) {
  test::TempFolder dir;
  std::string target = dir.path("project.kvp");
  writeFileAtomically(target, "first");
  writeFileAtomically(target, "second");
  EXPECT_EQ(readAnsiFile(target), "second");
  // Two atomic writes leave only the target in the folder, with no staging file behind.
  EXPECT_EQ(listFiles(dir.path("")), std::vector<std::string>{"project.kvp"});
}

TEST(Lines, EachBreakKindEndsALine) {
  // "\r\n" ends one line, not two, so no empty line appears between a and b.
  std::string_view text = "a\r\nb\nc\rd";
  std::vector<std::string> lines;
  while (!text.empty()) lines.emplace_back(nextLine(text));
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(Files, ListingBelowAFolderDescendsIntoSubfolders) {
  test::TempFolder dir;
  createFolders(dir.path("b/c"));
  writeFileAtomically(dir.path("z.txt"), "");
  writeFileAtomically(dir.path("b/a.ttf"), "");
  writeFileAtomically(dir.path("b/c/x.TTF"), "");
  // Paths are relative to the listed folder and sorted, and the extension's case is kept as found.
  EXPECT_EQ(listFilesBelow(dir.path("")), (std::vector<std::string>{"b/a.ttf", "b/c/x.TTF", "z.txt"}));
  try {
    listFilesBelow(dir.path("missing"));
    FAIL() << "no error";
  } catch (const VbError& error) {
    EXPECT_EQ(error.number(), vbPathNotFound);
  }
}
