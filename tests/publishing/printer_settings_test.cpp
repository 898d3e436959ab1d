/*
 * Checks clsPrint against a headless printer list. SetPrinterOrientation saves the default
 * printer's orientation and paper size, writes new ones and closes the printer again, and
 * ResetDeFaults writes the saved ones back once. The second fixture checks the dialog's
 * GetDefaultPrinter12 and RestorePrinter, which remember the user's default printer and give it
 * back with its own settings.
 */
#include <string>

#include "platform/headless/headless_platform.h"
#include "publishing/cls_print.h"
#include "publishing/publish_fixture.h"

using emblemora::clsPrint;

class PrinterSettingsTest : public ::testing::Test {
 protected:
  PrinterSettingsTest() {
    printers.addPrinter("Office Laser");
    printers.setDefault("Office Laser");
  }
  platform::headless::HeadlessPrinters printers;
};

// The stored fields 0xFFFF and values 2 and 9 make any copied field show up: the merge must carry
// only the two named field bits, 3, and the written mode must hold 1 and 8.
TEST_F(PrinterSettingsTest, PortraitA3IsWrittenWithExactlyTheseTwoFields) {
  platform::DeviceMode stored;
  stored.deviceName = "Office Laser";
  stored.fields = 0xFFFF;
  stored.orientation = 2;
  stored.paperSize = 9;
  printers.printer("Office Laser").stored = stored;

  clsPrint print(printers);
  bool ok = false;
  print.SetPrinterOrientation(platform::kPortrait, platform::kPaperA3, ok);

  EXPECT_TRUE(ok);
  ASSERT_EQ(printers.merged.size(), 1u);
  EXPECT_EQ(printers.merged[0].fields, 3u);
  ASSERT_EQ(printers.storedSettings.size(), 1u);
  EXPECT_EQ(printers.storedSettings[0].orientation, 1);
  EXPECT_EQ(printers.storedSettings[0].paperSize, 8);
  EXPECT_EQ(printers.currentPaperSize(), 8);
  EXPECT_EQ(printers.openHandles(), 0) << "the printer is closed again";
  EXPECT_EQ(print.PaperSize(), 8);
  EXPECT_EQ(print.PrinterOrientation(), 1);
}

// SetPrinterOrientation saves the current 2 and 9. The first reset writes them back; the second
// finds nothing saved and writes nothing.
TEST_F(PrinterSettingsTest, ResetPutsTheSavedSettingsBackOnce) {
  printers.setCurrentOrientation(2);
  printers.setCurrentPaperSize(9);
  clsPrint print(printers);
  bool ok = false;
  print.SetPrinterOrientation(1, 8, ok);
  print.ResetDeFaults();
  EXPECT_EQ(printers.printer("Office Laser").stored->orientation, 2);
  EXPECT_EQ(printers.printer("Office Laser").stored->paperSize, 9);

  const std::size_t writes = printers.storedSettings.size();
  print.ResetDeFaults();
  EXPECT_EQ(printers.storedSettings.size(), writes) << "nothing is saved any more";
}

// Nothing is saved at creation, so a reset opens no printer. A failed open gives ok false and -1
// from both getters, and keeps nothing for a later reset to restore.
TEST_F(PrinterSettingsTest, PrinterThatCannotBeOpenedReportsOnlyThroughOkAndMinusOne) {
  clsPrint fresh(printers);
  fresh.ResetDeFaults();
  EXPECT_TRUE(printers.openings.empty()) << "nothing is saved after creation";

  printers.printer("Office Laser").opens = false;
  clsPrint print(printers);
  bool ok = true;
  print.SetPrinterOrientation(1, 8, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(print.PaperSize(), -1);
  EXPECT_EQ(print.PrinterOrientation(), -1);
  const std::size_t openings = printers.openings.size();
  print.ResetDeFaults();
  EXPECT_EQ(printers.openings.size(), openings) << "the failed open forgot the saved settings";
}

class DefaultPrinterTest : public PublishTest {};

// Portrait A3 is the virtual printer's page: the user's printer comes back with its own settings.
TEST_F(DefaultPrinterTest, RememberedDefaultIsRestoredWithItsOwnSettings) {
  platform::DeviceMode own;
  own.deviceName = "Office Laser";
  own.fields = platform::kDmOrientation | platform::kDmPaperSize;
  own.orientation = 2;
  own.paperSize = 9;
  printers().printer("Office Laser").stored = own;
  // The default is remembered before Emblemora takes over; the restore brings Office Laser back
  // with its own 9 and 2 without writing settings to any printer.
  dialog().GetDefaultPrinter12();
  printers().setDefault("Emblemora");
  answerAlert();
  dialog().RestorePrinter();
  EXPECT_EQ(printers().defaultName(), "Office Laser");
  ASSERT_TRUE(printers().printer("Office Laser").stored.has_value());
  EXPECT_EQ(printers().printer("Office Laser").stored->paperSize, 9);
  EXPECT_EQ(printers().printer("Office Laser").stored->orientation, 2);
  EXPECT_TRUE(printers().storedSettings.empty()) << "no settings written to any printer";
  EXPECT_EQ(printers().currentPaperSize(), 9) << "the program's printer object keeps them too";
}

TEST_F(DefaultPrinterTest, NoDefaultPrinterRemembersNothing) {
  printers().setDefault("");
  // An empty remembered name makes the restore leave Emblemora as the default and record no
  // change.
  dialog().GetDefaultPrinter12();
  printers().setDefault("Emblemora");
  answerAlert();
  dialog().RestorePrinter();
  EXPECT_TRUE(printers().defaultChanges.empty());
  EXPECT_EQ(printers().defaultName(), "Emblemora");
}

TEST_F(DefaultPrinterTest, RefusedDefaultOrPaperSizeFailsSilently) {
  dialog().GetDefaultPrinter12();
  printers().setDefault("Emblemora");
  // A refused change stops the restore before the page settings, while a rejected paper size still
  // lets the default come back. Neither shows a standard box or logs an error; boxMessages counts
  // 2 over both restores.
  printers().mayChangeDefault = false;
  answerAlert();
  dialog().RestorePrinter();
  EXPECT_EQ(printers().defaultName(), "Emblemora");
  EXPECT_TRUE(printers().storedSettings.empty()) << "a refused default skips the page settings";

  printers().mayChangeDefault = true;
  printers().printer("Office Laser").rejectsPaperSize = true;
  answerAlert();
  dialog().RestorePrinter();
  EXPECT_EQ(printers().defaultName(), "Office Laser");
  EXPECT_EQ(ui().messageBoxes.size(), 0u) << "no standard box: only the published messages";
  EXPECT_EQ(boxMessages.size(), 2u);
  EXPECT_EQ(errorLog(), "");
}
