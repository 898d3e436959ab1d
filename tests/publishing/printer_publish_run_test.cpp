// Which end is a printer publish's own, in each state it can be in: an end that is not its own
// changes nothing, one that is leaves it idle with the user's printer the default again (a publish
// stopped before it changed the default printer gives back its lock only). A report that leaves its
// publish running gives it back to the next report, and never touches a later publish.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/headless/headless_printers.h"
#include "publishing/printer_publish_run.h"

namespace {

using emblemora::PrinterPublishRun;
using State = PrinterPublishRun::State;
using End = PrinterPublishRun::End;

struct EndCase {
  State state;
  End how;
  bool ends;          // the end is the publish's own
  bool printerBack;   // the user's printer is made the default again
};

constexpr EndCase kEndCases[] = {
    {State::kIdle, End::kPictureMade, true, true},  // the end of a publish of another road
    {State::kChecking, End::kPictureMade, false, false},
    {State::kAsking, End::kPictureMade, false, false},
    {State::kPrinting, End::kPictureMade, true, true},
    {State::kConverting, End::kPictureMade, true, true},
    {State::kIdle, End::kNoPicture, true, true},
    {State::kChecking, End::kNoPicture, false, false},
    {State::kAsking, End::kNoPicture, false, false},
    {State::kPrinting, End::kNoPicture, true, true},
    {State::kConverting, End::kNoPicture, true, true},
    {State::kIdle, End::kTakenOver, false, false},
    {State::kChecking, End::kTakenOver, false, false},
    {State::kAsking, End::kTakenOver, false, false},
    {State::kPrinting, End::kTakenOver, true, true},
    {State::kConverting, End::kTakenOver, true, true},
    {State::kIdle, End::kStopped, false, false},
    {State::kChecking, End::kStopped, true, false},
    {State::kAsking, End::kStopped, true, true},
    {State::kIdle, End::kSessionEnd, false, false},
    {State::kChecking, End::kSessionEnd, true, true},
    {State::kAsking, End::kSessionEnd, true, true},
    {State::kPrinting, End::kSessionEnd, true, true},
    {State::kConverting, End::kSessionEnd, true, true},
};

class PrinterPublishRunTest : public ::testing::TestWithParam<EndCase> {
 protected:
  PrinterPublishRunTest() {
    printers_.addPrinter("Laser");
    printers_.addPrinter("Emblemora");
    printers_.setDefault("Laser");
    run_.rememberDefaultPrinter(std::string("Laser"));
  }

  // Brings the run into `state` as a publish does, the virtual printer the default from the asking on.
  void enter(State state) {
    if (state == State::kIdle) return;
    run_.beginChecking();
    if (state == State::kChecking) return;
    run_.beginAsking();
    printers_.setDefault("Emblemora");
    if (state == State::kAsking) return;
    run_.leaveQuestions();
    run_.beginPrinting();
    if (state == State::kConverting) converting_.emplace(std::move(run_.beginConverting().value()));
  }

  platform::headless::HeadlessPrinters printers_;
  PrinterPublishRun run_;
  std::optional<PrinterPublishRun::Converting> converting_;
};

TEST_P(PrinterPublishRunTest, AnEndThatIsThePublishsOwnLeavesItIdleWithThePrinterGivenBack) {
  const EndCase& c = GetParam();
  enter(c.state);
  ASSERT_EQ(run_.state(), c.state);
  printers_.defaultChanges.clear();
  EXPECT_EQ(run_.end(c.how, printers_), c.ends);
  EXPECT_EQ(run_.state(), c.ends ? State::kIdle : c.state);
  EXPECT_EQ(!printers_.defaultChanges.empty(), c.printerBack);
  if (c.printerBack) EXPECT_EQ(printers_.defaultName(), "Laser");
}

std::string caseName(const ::testing::TestParamInfo<EndCase>& info) {
  constexpr const char* kStates[] = {"Idle", "Checking", "Asking", "Printing", "Converting"};
  constexpr const char* kEnds[] = {"PictureMade", "NoPicture", "TakenOver", "Stopped", "SessionEnd"};
  return std::string(kStates[static_cast<int>(info.param.state)]) + "_" + kEnds[static_cast<int>(info.param.how)];
}

INSTANTIATE_TEST_SUITE_P(EveryStateAndEnd, PrinterPublishRunTest, ::testing::ValuesIn(kEndCases), caseName);

TEST(PrinterPublishRunConverting, AReportThatLeavesItsPublishRunningGivesItBackToTheNextReport) {
  PrinterPublishRun run;
  run.beginPrinting();
  {
    std::optional<PrinterPublishRun::Converting> first = run.beginConverting();
    ASSERT_TRUE(first);
    EXPECT_TRUE(run.converting());
    EXPECT_FALSE(run.beginConverting()) << "a second report while the first ends the publish";
  }
  EXPECT_EQ(run.state(), State::kPrinting);
  EXPECT_TRUE(run.beginConverting());
}

TEST(PrinterPublishRunConverting, AReportOfAnEndedPublishLeavesTheNextPublishAlone) {
  platform::headless::HeadlessPrinters printers;
  PrinterPublishRun run;
  run.beginPrinting();
  std::optional<PrinterPublishRun::Converting> late = run.beginConverting();
  const std::uint64_t first = late->run();
  ASSERT_TRUE(run.end(End::kTakenOver, printers));
  run.beginPrinting();
  std::optional<PrinterPublishRun::Converting> current = run.beginConverting();
  ASSERT_TRUE(current);
  late.reset();  // the first publish's report leaves
  EXPECT_TRUE(run.converting()) << "the report of the ended publish gave the later one back";
  EXPECT_FALSE(run.stillPrinting(first));
  EXPECT_TRUE(run.stillPrinting(current->run()));
}

}  // namespace
