#pragma once
// The print dialog `FWprint` as a model without widgets: the printer chosen and its
// options probed, the page range checked, the printer settings file read and written,
// and the shared print state set on closing. The form in forms/ shows the model and
// passes the user's actions to it; tests drive the model directly.
//
// "Printer Info.cbt" in the program folder: one value a line, CR LF:
//   1  the printer last chosen (`PrStd`)
//   2  "Y" when "Return to Default" was ticked (any text on this line ticks it)
//   3  "Y" when "Use Default printer only" was ticked (only exactly "Y" ticks it)
// A missing or short file reads as empty lines.

#include <string>
#include <vector>

#include "core/Error.h"
#include "core/FileOps.h"
#include "listwin/Dialogs.h"
#include "listwin/ListPrinting.h"
#include "platform/Printer.h"
#include "platform/Ui.h"

namespace output {

inline constexpr const char* kPrinterSettingsFileName = "Printer Info.cbt";
inline constexpr int kPrintDialogHelpId = 8000;
inline constexpr int kMaxCopies = 50;

// The program's shared print state: set by the print dialog, read by the print jobs.
// The program keeps one for its whole run.
struct PrintState {
  int PrintFirstPage = 0;
  int PrintLastPage = 0;
  int PrintEvenOdd = 0;  // 0 all pages, 1 uneven pages only, 2 even pages only
  // The printer in use when the dialog opened, to return to after the job; empty when
  // nothing is to be restored.
  std::string DefaultPrinterName;
  // The settings file's lines as last read or to be written, from index 1.
  std::vector<std::string> PrinterSettingsLines = std::vector<std::string>(1);
};

// The lines of the settings file from index 1 (element 0 empty); a missing or
// unreadable file gives the single empty element.
std::vector<std::string> ReadPrinterSettings(const std::string& path);
// Writes lines 1 onward, one a line, beside the file and renamed over it, so that a
// failed write leaves the old file whole. Throws core::AppError when it cannot.
void WritePrinterSettings(const std::string& path, const std::vector<std::string>& lines);
void WritePrinterSettings(const std::string& path, const std::vector<std::string>& lines, core::FileOps& ops);
// The program's printer is DefaultPrinterName again; nothing when that is empty.
void RestoreDefaultPrinter(PrintState& state, platform::PrinterList& printers);

class PrintDialogModel {
 public:
  // An entry of a list: its text and its item data.
  struct Entry {
    std::string text;
    int data = 0;
    bool operator==(const Entry&) const = default;
  };
  struct OptionList {
    std::vector<Entry> entries;
    int selected = -1;  // -1 none
    bool enabled = true;
  };
  enum class PageOption { None, All, CurrentPage, Pages };
  enum class Closing { Print, Cancel, Other };

  // pageCount 0 or less offers no page range (list printing passes its count negated);
  // currentPage is the page "Current page" prints. Messages go to `dialogs`, the beep
  // and the busy pointer to `screen`.
  PrintDialogModel(PrintState& state, platform::PrinterList& printers, listwin::Dialogs& dialogs,
                   platform::Screen& screen, std::string programFolder, int pageCount, int currentPage);

  // The dialog's opening: settings read, printer chosen and probed, lists filled. An
  // error is reported as a message and leaves the dialog open.
  void Open();
  // The form tells when it is on the screen: a refused range then returns the focus.
  void SetVisible(bool visible) { visible_ = visible; }

  // What the form shows.
  const OptionList& PrinterList() const { return printerList_; }  // Combo0
  const OptionList& Copies() const { return copies_; }            // Combo1
  const OptionList& EvenOdd() const { return evenOdd_; }          // Combo5
  const OptionList& DuplexModes() const { return duplex_; }       // Combo4
  const OptionList& PrintQualities() const { return qualities_; } // Combo6
  const OptionList& PaperBins() const { return bins_; }           // Combo3
  bool ReturnToDefault() const { return check1_; }                // Check1
  const std::string& ReturnToDefaultCaption() const { return check1Caption_; }
  bool DefaultPrinterOnly() const { return check2_; }             // Check2
  PageOption Option() const { return option_; }
  bool PageRangeEnabled() const { return pageCount_ > 0; }  // "Current page", "Pages:", the text, the hint
  const std::string& Text1() const { return text1_; }
  int FirstPage() const { return first_; }
  int LastPage() const { return last_; }
  // Set when a refused range wants the focus back in the text box; the form clears it.
  bool TakeFocusRequest() {
    bool asked = focusText1_;
    focusText1_ = false;
    return asked;
  }

  // The user's actions.
  void SelectPrinter(int index);
  void SetReturnToDefault(bool ticked) { check1_ = ticked; }
  void SetDefaultPrinterOnly(bool ticked);
  void SelectCopies(int index);
  void SelectEvenOdd(int index);
  void SelectDuplex(int index);
  void SelectPrintQuality(int index);
  void SelectPaperBin(int index);
  void ChooseAll();
  void ChooseCurrentPage();
  void ChoosePages();
  void SetText1(const std::string& text);
  // `ValidatePageRange`: the typed range checked; a refused one beeps and leaves 1 to
  // PageCount with "All". Nothing while the dialog opens.
  void ValidatePageRange();
  // Print: true when the dialog closes (with printing when a printer is installed);
  // false when the typed range was refused and the dialog stays open.
  bool PushPrint();
  void PushCancel() { Close(Closing::Cancel); }
  // The closing rules, run once however the dialog closes.
  void Close(Closing how);

  // Results.
  bool Closed() const { return closed_; }
  bool PrCancel() const { return prCancel_; }
  int PrintingOn() const { return printingOn_; }
  const std::string& PrStd() const { return prStd_; }
  const std::string& PrDefaultOnly() const { return prDefaultOnly_; }
  int PageCount() const { return pageCount_ < 0 ? -pageCount_ : pageCount_; }

 private:
  std::string SettingsPath() const { return programFolder_ + kPrinterSettingsFileName; }
  void ListAllPrinters();
  void ListDefaultPrinterOnly();
  void ChoosePrinter(int index);
  void ListDuplexModes();
  void ListPrintQualities();
  void ListPaperBins();
  void EnableEvenOdd(bool enabled) { evenOdd_.enabled = enabled && !evenOdd_.entries.empty(); }
  void Refuse();
  void Report(const core::AppError& e);
  void WriteSettings();

  PrintState& state_;
  platform::PrinterList& printers_;
  listwin::Dialogs& dialogs_;
  platform::Screen& screen_;
  std::string programFolder_;
  int pageCount_;
  int currentPage_;

  OptionList printerList_, copies_, evenOdd_, duplex_, qualities_, bins_;
  bool check1_ = false, check2_ = false;
  std::string check1Caption_ = "Return to Default";
  PageOption option_ = PageOption::None;
  std::string text1_;
  int first_ = 0, last_ = 0;
  bool focusText1_ = false;
  bool refused_ = false;

  bool prCancel_ = false;
  std::string prStd_, prDefaultOnly_;
  int printingOn_ = 0;
  bool loading_ = false, settingsChanged_ = false, rangeCheck_ = false;
  bool visible_ = false, closed_ = false, noPrinter_ = false;
  int step_ = 0;  // the step of the opening or the selection now running, for an error's title
};

// The view of the dialog: shows the model modally and returns when it has closed.
class PrintDialogView {
 public:
  virtual ~PrintDialogView() = default;
  virtual void ShowModal(PrintDialogModel& model) = 0;
};

// `FWprint` behind the list printing's dialog interface, and the accounts printing's
// call with a page range. The program keeps one, with its print state and printers.
class FWprintDialog : public listwin::PrintDialog {
 public:
  FWprintDialog(PrintState& state, platform::PrinterList& printers, PrintDialogView& view)
      : state_(state), printers_(printers), view_(view) {}
  bool FWprint(listwin::ListContext& ctx, int pageCount) override { return Show(ctx, pageCount, 0); }
  bool FWprintPages(listwin::ListContext& ctx, int pageCount, int currentPage) override {
    return Show(ctx, pageCount, currentPage);
  }
  void RestoreDefaultPrinter(listwin::ListContext&) override { output::RestoreDefaultPrinter(state_, printers_); }
  // Shows the dialog for a job of pageCount pages (0 or less: no range); PrintingOn
  // is left at 1 when it closed with Print, 0 otherwise. True when printing is to start.
  bool Show(listwin::ListContext& ctx, int pageCount, int currentPage);

 private:
  PrintState& state_;
  platform::PrinterList& printers_;
  PrintDialogView& view_;
};

}  // namespace output
