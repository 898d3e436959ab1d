// Answers the operating system's Print and print-to-file dialogs while the editor prints a publish:
// found by class and localised title, closed, filled with the print path and confirmed, every tick.
#include <array>

#include "common/error_log.h"
#include "common/system_info.h"
#include "platform/text.h"
#include "publishing/frm_save_logo.h"

namespace emblemora {
namespace {

constexpr unsigned kWmClose = 16;
constexpr unsigned kWmSetText = 12;
constexpr unsigned kBmClick = 245;
constexpr std::uint32_t kLocaleLanguageName = 2;
constexpr const char* kDotlessI = "\xC4\xB1";  // U+0131

struct PrintDialog {
  std::string title, button;
};

struct PrintToFileDialog {
  std::string language, title, confirm;
};

}  // namespace

void frmSaveLogo::Timer1_Timer() {
  ClosePrintDialog();
  // An unexpected failure skips the rest of this tick; the next tick tries again.
  leaveSilently([this] { CloseOutPutInputBox(); });
  leaveSilently([this] { takePrintedJob(); });
}

// Closes the Print dialog and clicks its print button; the first row whose dialog exists ends the tick.
void frmSaveLogo::ClosePrintDialog() {
  try {
    m_strDotlessI = kDotlessI;
    // Built once: the tick comes every 10 ms.
    static const std::array<PrintDialog, 11> kDialogs{{
        {"Print", "&Print"},
        {"Afdrukken", "Af&drukken"},
        {"Imprimer", "&Imprimer"},
        {"Skriv ut", "Skriv &ut"},
        {"Udskriv", "&Udskriv"},
        {"Drucken", "&Drucken"},
        {"Stampa", "&Stampa"},
        {"Drukuj", "&Drukuj"},
        {"Imprimir", "I&mprimir"},
        {"Yazd" + std::string(kDotlessI) + "r", "&Yazd" + std::string(kDotlessI) + "r"},
        {"Nyomtat\xC3\xA1s", "&Nyomtat\xC3\xA1s"},
    }};
    platform::Desktop& desktop = app_.platform().desktop();
    // Without any dialog of the class no row can find one: the usual tick then costs one search,
    // not one per row.
    const bool anyDialog = desktop.findWindow(std::string("#32770"), std::nullopt) != 0;
    for (const PrintDialog& row : kDialogs) {
      platform::WindowHandle dialog = anyDialog ? desktop.findWindow(std::string("#32770"), row.title) : 0;
      if (dialog != 0) {
        desktop.sendMessage(dialog, kWmClose, 0, 0);
        dialog = desktop.findWindow(std::string("#32770"), row.title);  // closing may have taken it away
      }
      platform::WindowHandle button = desktop.findChildWindow(dialog, 0, std::string("BUTTON"), row.button);
      desktop.sendMessage(button, kBmClick, 0, 0);
      if (dialog != 0) return;
    }
  } catch (...) {
    (void)platform::currentVbError();
    app_.ui().msgBox("Close Printer", platform::vbOKOnly, "");
  }
}

// The file the print must write: the target itself for vector EPS, else the intermediate EPS file.
std::string frmSaveLogo::PrintPath() {
  if (control("optExtension(5)").value() != 0) return targetPath();
  return printedEpsPath();
}

void frmSaveLogo::CloseOutPutInputBox() {
  const std::string language =
      Module1::GetLocaleString(app_, app_.platform().system().systemDefaultLocale(), kLocaleLanguageName);
  const std::string printPath = PrintPath();
  m_strDotlessI = kDotlessI;
  static const std::array<PrintToFileDialog, 11> kDialogs{{
      {"English (United States)", "Print to File", "OK"},
      {"Italiano (Italia)", "Stampa su file", "OK"},
      {"Dansk", "Skriv til fil", "OK"},
      {"Nederlands (Nederland)", "Afdrukken naar bestand", "OK"},
      {"Deutsch (Deutschland)", "Ausgabe in Datei Umleiten", "OK"},
      {"Polski", "Drukowanie do pliku", "OK"},
      {"Portugu\xC3\xAAs (Brasil)", "Imprimir em arquivo", "OK"},
      {"Espa\xC3\xB1ol (alfabetizaci\xC3\xB3n internacional)", "Imprimir a un archivo", "Aceptar"},
      {"Fran\xC3\xA7" "ais (France)", "Imprimer dans un fichier", "OK"},
      {"T\xC3\xBCrk\xC3\xA7" "e", "Dosyaya Yazd" + std::string(kDotlessI) + "r", "Tamam"},
      {"magyar", "Nyomtat\xC3\xA1s f\xC3\xA1jlba", "OK"},
  }};
  platform::Desktop& desktop = app_.platform().desktop();
  for (std::size_t row = 0; row < kDialogs.size(); ++row) {
    const PrintToFileDialog& entry = kDialogs[row];
    if (language != entry.language) continue;
    platform::WindowHandle dialog = desktop.findWindow(std::nullopt, entry.title);
    if (dialog == 0) {
      if (row == 0) answerSavePrintOutput(printPath);  // the newer English dialog
      continue;
    }
    platform::WindowHandle field = desktop.findChildWindow(dialog, 0, std::string("Edit"), std::string());
    desktop.sendMessage(field, kWmSetText, 0, 0, printPath);
    platform::WindowHandle confirm = desktop.findChildWindow(dialog, 0, std::string("Button"), entry.confirm);
    desktop.sendMessage(confirm, kBmClick, 0, 0);
    app_.ui().doEvents();
  }
}

// "Save Print Output As": the file name sits deep in the dialog's view; the button says "Save".
void frmSaveLogo::answerSavePrintOutput(const std::string& printPath) {
  platform::Desktop& desktop = app_.platform().desktop();
  platform::WindowHandle dialog = desktop.findWindow(std::nullopt, std::string("Save Print Output As"));
  if (dialog == 0) return;
  platform::WindowHandle field = dialog;
  for (const char* className : {"DUIViewWndClassName", "DirectUIHWND", "FloatNotifySink", "ComboBox", "Edit"}) {
    field = desktop.findChildWindow(field, 0, std::string(className), std::string());
  }
  desktop.sendMessage(field, kWmSetText, 0, 0, printPath);
  app_.ui().doEvents();

  platform::WindowHandle button = desktop.findChildWindow(dialog, 0, std::string("Button"), std::nullopt);
  while (button != 0) {
    if (desktop.windowText(button).find("Save") != std::string::npos) {
      desktop.sendMessage(button, kBmClick, 0, 0);
      break;
    }
    button = desktop.findChildWindow(dialog, button, std::string("Button"), std::nullopt);
  }
  app_.ui().doEvents();
}

}  // namespace emblemora
