// The publish dialog: the user picks format and size and starts the printer publish. The same object
// holds the state of a running printer publish and the procedures that end every publish path.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/app.h"
#include "platform/form.h"
#include "platform/image_magick.h"
#include "platform/program_runs.h"
#include "platform/printed_page.h"
#include "publishing/publish_checks.h"
#include "publishing/publish_types.h"
#include "publishing/staged_picture.h"

namespace emblemora {

class frmSaveLogo : public platform::Form {
 public:
  explicit frmSaveLogo(App& app);

  bool bSave = false;            // the last publish got as far as the file question
  std::string strFormat;         // caption of the format option clicked last
  std::int16_t intWidth = 0;
  std::int16_t intHeight = 0;
  std::int16_t intScale = 0;
  bool bolPublishSelection = false;
  std::string strPrvSelFromat;   // key of the format published last: preselected at the next load
  std::string strWidthHeight;    // the logo's size from "convertdata": width, separator, height

  // The printer publish with the options now selected; returns when the publish has ended or stopped.
  void imgSave_Click();
  // Cuts the logo out of the printed EPS file into the target, resizes it, ends the publish.
  void CreateImage();
  // Answers the print-to-file dialog with the path the print must write (every timer tick).
  void CloseOutPutInputBox();
  // Records the default printer's name in the dialog; answers "".
  std::string GetDefaultPrinter12();
  // The end of every publish path: busy window closed, default printer restored, follow-up shown.
  void RestorePrinter();
  // "vectoreps": the print is the target itself; ends the publish once it is there.
  void endVectorPublish();
  // The end of a publish that made no file: the failure message, the busy window closed, the
  // default printer restored, and no follow-up.
  void FailPublish(const std::string& message = "Failed to publish logo.");
  // Whether a printer publish has asked the editor to print and has not ended yet.
  bool PublishRunning() const { return m_bolPrinting; }
  // Whether an editor report is ending the printer publish (it may be waiting for the print).
  bool PublishEnding() const { return m_bolPrinting && m_lngEndingRun == m_lngPrintRun; }
  // Ends whatever publish still waits for its picture, without a message or a follow-up, so that the
  // publish now starting alone owns the target, the busy window and the printer.
  void EndWaitingPublish();
  // The session ends: a printer publish that waits for its print or asks its questions ends as Cancel
  // would, the file it set aside back at its name and the user's printer given back; nothing is shown.
  void EndForSessionEnd();
  // Runs the printer installer and waits for it: its exit code, nothing when it could not run.
  std::optional<std::int32_t> InstallPrinter(std::string& commandLine);
  // Brings the window of the fixed title forward when one exists.
  void BringWindowFront();
  // Shows the Quarter and Thumbnail choices, or hides them and selects Full Size.
  void ShowSize(bool show);
  void EnableDisable();             // clears the seven format options
  void EnableDisableTransparent();  // clears the two transparent options

  // The selected format as the printer publish names the target, and as it picks the command word.
  PublishFormat FormatForName();
  PublishFormat FormatForCommand();
  // Quarter is tested first, Thumbnail second; Full otherwise.
  PublishSize SelectedSize();

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_KeyPress(int keyAscii) override;

 private:
  void designFormats();
  void designSizes();
  void lblPublish_Click();
  void imgCancel_Click();
  void optExtension_Click(int index);
  void transparent_Click(int index);
  void selectOption(const std::string& name);

  // Printer publish steps.
  bool takePublishLock();
  bool prepareToPrint();
  bool checkPrinter();
  bool printsCanReachVirtualPrinter();
  bool virtualPrinterIsTheDefault();
  bool askTarget();
  void formNames(const std::string& path);
  void removeStaleEps();
  bool confirmOverwrite();
  void startPrinting();
  bool CanWriteFile(std::string& path);

  // Print-dialog automation.
  void Timer1_Timer();
  void ClosePrintDialog();
  void answerSavePrintOutput(const std::string& printPath);
  std::string PrintPath();
  void takePrintedJob();
  bool awaitPrintedJob(std::uint64_t run);
  // Puts the print's copy at `copy` as PostScript: a PDF's first page within its CropBox, PostScript as
  // it was printed. False: a PDF Ghostscript cannot read. Ghostscript runs with the events running.
  bool printAsPostScript(const std::string& copy);
  bool stillPrinting(std::uint64_t run) const { return m_bolPrinting && m_lngPrintRun == run; }

  // Default printer.
  std::optional<std::string> GetDefaultPrinter();
  bool SetDefaultPrinter(std::string name);
  void restoreDefaultPrinter();
  static bool isVirtualPrinter(const std::string& deviceName);

  // The logo cut out of the print.
  struct LogoArea;
  LogoArea reportedArea(const std::string& widthHeight);
  std::shared_ptr<StagedPicture> stagePicture();
  std::string readPrint(const StagedPicture& picture, const LogoArea& area, std::uint64_t run,
                        platform::PrintedPage& page);
  std::string cropCommand(const StagedPicture& picture, const platform::PrintedPage& page, const std::string& geometry);
  bool runConvert(const std::string& commandLine, bool hidden, const std::string& folder);
  void resizePicture(const std::string& picture, const std::string& width, const std::string& height);
  void placePicture(StagedPicture& picture);
  platform::ChildAwait toolAwait();

  // End of a publish.
  void runFollowUp();
  void endFailedPublish();
  void failAndClose(const std::string& message = "Failed to publish logo.");
  bool releasePrinterPublish(bool pictureMade);
  void forgetTarget();
  std::string printedEpsPath();
  std::string targetPath() const { return m_strFolder + m_strFileTitle; }

  std::string m_strEpsName;        // the target's stem & ".eps": the printed intermediate file
  std::string m_strFileTitle;      // the target's file name with the format's extension
  std::string m_strFolder;         // the target's folder, ending in "/"
  std::string m_strDotlessI;       // U+0131 for the Turkish dialog captions
  std::string m_strDefaultPrinter;  // the default printer before the publish
  bool m_bolNoDefaultPrinter = false;  // the last printer publish found no default printer
  std::string m_strVirtualPrinter = "Emblemora";  // its device name as the printers list it
  std::optional<platform::ImageMagickObject> m_objMagick;
  bool m_bolAsking = false;        // a printer publish is asking its questions, before it prints
  bool m_bolPrinting = false;      // the editor was asked to print; cleared when the publish ends
  bool m_bolPrintTaken = false;    // this publish's print was taken from the virtual printer
  std::uint64_t m_lngPrintRun = 0;   // numbers each printing publish, so a report knows its own
  std::uint64_t m_lngEndingRun = 0;  // the run a report is ending (waiting for its print); 0: none
  std::optional<SetAsideTarget> m_previousTarget;  // the file the user agreed to replace
  std::shared_ptr<StagedPicture> m_stage;  // where the printer publish makes its picture, until it ends
  std::optional<platform::UserLock> m_publishLock;  // held from the start of a printer publish to its end

  // Gives a variable a value for as long as a scope runs, however it is left.
  template <typename T>
  struct ScopedValue {
    ScopedValue(T& variable, T value) : variable_(variable), previous_(variable) { variable_ = value; }
    ~ScopedValue() { variable_ = previous_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;
    T& variable_;
    T previous_;
  };

  App& app_;
};

}  // namespace emblemora
