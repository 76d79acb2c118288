/*
 * Runs a print dialog without widgets, from the stored settings through the user's choices to the
 * printer, copies and page range a job will use. Open fills the lists and finds out which options
 * the current printer takes; the selecting methods then change the model and, for printer options,
 * the printer as well. Close settles the result in the shared PrintState and applies its rules
 * once, whichever way the dialog ends. Open has to run first, since it records the printer to
 * return to and fills the lists that the other methods index. FWprintDialog::Show goes through
 * this sequence for one job.
 */
#include "output/PrintDialogModel.h"

#include <cmath>
#include <utility>

#include "core/Error.h"
#include "core/FileLimits.h"
#include "core/Files.h"
#include "core/TextFile.h"
#include "listwin/Contract.h"

namespace output {

namespace {

// The settings file holds three short lines; anything much larger is not one.
constexpr std::uint64_t kPrinterSettingsLimit = 64 * core::kKilobyte;

struct DuplexEntry {
  int mode;
  const char* text;
};
// The modes are tried in this order, so it is also the order of the entries offered.
constexpr DuplexEntry kDuplexProbes[] = {
    {platform::kDuplexVertical, "Double, vertical page turn"},
    {platform::kDuplexHorizontal, "Double, horizontal page turn"},
    {platform::kDuplexSimplex, "Single sided"},
};

struct QualityEntry {
  int value;
  const char* text;
};
constexpr QualityEntry kQualityProbes[] = {
    {0, "Not selected"}, {-1, "Draft"}, {-2, "Low"},   {-3, "Medium"},  {-4, "High"},
    {300, "300"},        {600, "600"},  {1200, "1200"}, {2400, "2400"}, {4800, "4800"},
};

// The whole number a text begins with, rounded half to even; 0 when it has none.
double LeadingNumber(const std::string& text) { return std::nearbyint(core::Val(text)); }

// A list is worth offering only when there is a choice in it.
void EnableWhenChoice(PrintDialogModel::OptionList& list) {
  // A current value that is not among the entries leaves selected at -1 and so disables the list,
  // however many entries it has.
  list.enabled = list.selected >= 0 && list.entries.size() >= 2;
}

}  // namespace

std::vector<std::string> ReadPrinterSettings(const std::string& path) {
  std::vector<std::string> lines(1);
  try {
    core::TextFileReader reader = core::TextFileReader::FromFile(path, kPrinterSettingsLimit);
    lines.reserve(reader.LineCount() + 1);
    while (auto line = reader.Line()) lines.push_back(std::move(*line));
  } catch (const core::AppError&) {
    // A fresh vector is returned so that lines read before the error are dropped and no half-read
    // settings are used.
    return std::vector<std::string>(1);
  }
  return lines;
}

void WritePrinterSettings(const std::string& path, const std::vector<std::string>& lines, core::FileOps& ops) {
  core::TextFileWriter writer;
  // Element 0 is only a filler that makes index and line number agree, so it is not written. Empty
  // values still get their line, as the reader goes by position.
  for (size_t i = 1; i < lines.size(); ++i) writer.Line(lines[i]);
  core::WriteFileAtomically(path, writer.Bytes(), ops);
}

void WritePrinterSettings(const std::string& path, const std::vector<std::string>& lines) {
  core::SystemFileOps ops;
  WritePrinterSettings(path, lines, ops);
}

void RestoreDefaultPrinter(PrintState& state, platform::PrinterList& printers) {
  if (state.DefaultPrinterName.empty()) return;
  // Switching is skipped when the printer is already the right one, so calling this repeatedly
  // does no extra work.
  if (printers.Current().DeviceName() != state.DefaultPrinterName) printers.UsePrinter(state.DefaultPrinterName);
}

PrintDialogModel::PrintDialogModel(PrintState& state, platform::PrinterList& printers, listwin::Dialogs& dialogs,
                                   platform::Screen& screen, std::string programFolder, int pageCount,
                                   int currentPage)
    : state_(state),
      printers_(printers),
      dialogs_(dialogs),
      screen_(screen),
      programFolder_(std::move(programFolder)),
      pageCount_(pageCount),
      currentPage_(currentPage) {
  // There is nothing to choose from until Open fills this list, which it does only for a positive
  // page count.
  evenOdd_.enabled = false;
}

void PrintDialogModel::Report(const core::AppError& e) {
  // An error can interrupt ChoosePrinter before it resets the busy pointer, so that is done here
  // before the message appears.
  screen_.SetBusy(false);
  std::string title = "Error" + core::NumberText(static_cast<long long>(e.number())) + " Line" +
                      core::NumberText(static_cast<long long>(step_));
  dialogs_.ShowMessage(e.text(), platform::kButtonsOk, title, kPrintDialogHelpId);
}

void PrintDialogModel::Open() {
  // While this is set, ValidatePageRange returns at once. Otherwise ChoosePages below would check
  // the still empty text1_ and fall back to All.
  loading_ = true;
  prCancel_ = false;
  try {
    step_ = 3;
    state_.PrinterSettingsLines = ReadPrinterSettings(SettingsPath());
    if (state_.PrinterSettingsLines.size() < 4) settingsChanged_ = true;
    // Indexes 1 to 3 are read below without a check, so a short file is padded first. A file with
    // one line gives two elements and is extended to four.
    state_.PrinterSettingsLines.resize(std::max<size_t>(state_.PrinterSettingsLines.size(), 4));
    step_ = 4;
    prStd_ = state_.PrinterSettingsLines[1];
    check1_ = !state_.PrinterSettingsLines[2].empty();
    step_ = 5;
    // This must be recorded before a printer is selected below, because selecting one may switch
    // the current printer.
    state_.DefaultPrinterName = printers_.Current().DeviceName();
    check1Caption_ = "Return to Default printer (" + state_.DefaultPrinterName + ") after printing";
    step_ = 6;
    prDefaultOnly_ = state_.PrinterSettingsLines[3];
    step_ = 7;
    if (pageCount_ > 0) {
      evenOdd_.entries = {{"All", 0}, {"Uneven", 1}, {"Even", 2}};
      evenOdd_.selected = 0;
      evenOdd_.enabled = true;
      // Equal first and last pages open the dialog on the current page. That includes the 0 and 0
      // of a new PrintState, provided the job has more than one page.
      if (pageCount_ > 1 && state_.PrintFirstPage == state_.PrintLastPage) {
        ChooseCurrentPage();
      } else if (state_.PrintFirstPage > 1 && state_.PrintFirstPage < state_.PrintLastPage) {
        first_ = state_.PrintFirstPage;
        last_ = state_.PrintLastPage;
        ChoosePages();
      }
      // The text always runs to the last page.
      text1_ = std::to_string(state_.PrintFirstPage) + "-" + std::to_string(pageCount_);
    }
    step_ = 8;
    if (printers_.PrinterNames().empty()) {
      noPrinter_ = true;
      dialogs_.ShowMessage("No printer available", platform::kButtonsOk, listwin::kProductLabel, kPrintDialogHelpId);
      loading_ = false;
      return;
    }
    step_ = 9;
    check2_ = prDefaultOnly_ == "Y";
    if (check2_) {
      ListDefaultPrinterOnly();
    } else {
      ListAllPrinters();
    }
    step_ = 10;
    copies_.entries.clear();
    // The entry at index n - 1 stands for n copies. Errors from choosing a printer are caught in
    // SelectPrinter, so this list is still filled after them.
    for (int n = 1; n <= kMaxCopies; ++n) copies_.entries.push_back({core::NumberText(static_cast<long long>(n)), n});
    copies_.selected = 0;
  } catch (const core::AppError& e) {
    Report(e);
  }
  loading_ = false;
}

void PrintDialogModel::ListAllPrinters() {
  printerList_ = {};
  std::vector<std::string> names = printers_.PrinterNames();
  std::string current = printers_.Current().DeviceName();
  int byStd = -1, byCurrent = -1;
  for (size_t i = 0; i < names.size(); ++i) {
    printerList_.entries.push_back({names[i], static_cast<int>(i)});
    if (byStd < 0 && names[i] == prStd_) byStd = static_cast<int>(i);
    if (byCurrent < 0 && names[i] == current) byCurrent = static_cast<int>(i);
  }
  if (names.empty()) return;
  // The stored printer wins over the current one, and the first in the list is the last resort.
  // With A, B and C installed, C stored and B current, index 2 is chosen; if the stored name is no
  // longer installed, index 1 is.
  SelectPrinter(byStd >= 0 ? byStd : byCurrent >= 0 ? byCurrent : 0);
}

void PrintDialogModel::ListDefaultPrinterOnly() {
  // The default is made current before it is selected, so ChoosePrinter finds the names equal and
  // only probes the options.
  RestoreDefaultPrinter(state_, printers_);
  printerList_ = {};
  printerList_.entries.push_back({state_.DefaultPrinterName, 0});
  SelectPrinter(0);
  prStd_ = state_.DefaultPrinterName;
}

void PrintDialogModel::SelectPrinter(int index) {
  if (index < 0 || index >= static_cast<int>(printerList_.entries.size())) return;
  printerList_.selected = index;
  // ChoosePrinter counts its own steps from 1. The outer step is put back afterwards, so that a
  // later error in Open is reported under Open's numbering.
  int outer = step_;
  try {
    ChoosePrinter(index);
  } catch (const core::AppError& e) {
    Report(e);
  }
  step_ = outer;
}

void PrintDialogModel::ChoosePrinter(int index) {
  screen_.SetBusy(true);
  const std::string& name = printerList_.entries[static_cast<size_t>(index)].text;
  step_ = 1;
  // The probes below each ask for the current printer, so the switch has to come before them.
  if (printers_.Current().DeviceName() != name) printers_.UsePrinter(name);
  prStd_ = name;
  step_ = 2;
  ListPaperBins();
  step_ = 3;
  ListPrintQualities();
  step_ = 4;
  ListDuplexModes();
  settingsChanged_ = true;
  screen_.SetBusy(false);
}

void PrintDialogModel::ListDuplexModes() {
  platform::Printer& printer = printers_.Current();
  duplex_ = {};
  const int found = printer.Duplex();
  // A mode outside 1 to 3 is shown as single sided, so the list can still have a selection.
  const int preselect = found >= 1 && found <= 3 ? found : platform::kDuplexSimplex;
  for (const DuplexEntry& probe : kDuplexProbes) {
    bool accepted = false;
    try {
      // The only test of a mode is to set it, which changes the printer; the value found is
      // therefore set again after the loop.
      accepted = printer.SetDuplex(probe.mode);
    } catch (const core::AppError&) {
      // A mode the printer cannot take is simply not offered.
    }
    if (!accepted) continue;
    duplex_.entries.push_back({probe.text, probe.mode});
    if (probe.mode == preselect) duplex_.selected = static_cast<int>(duplex_.entries.size()) - 1;
  }
  EnableWhenChoice(duplex_);
  printer.SetDuplex(preselect);
  printer.SetDuplex(found);
}

void PrintDialogModel::ListPrintQualities() {
  platform::Printer& printer = printers_.Current();
  qualities_ = {};
  const int found = printer.PrintQuality();
  for (const QualityEntry& probe : kQualityProbes) {
    bool accepted = false;
    try {
      accepted = printer.SetPrintQuality(probe.value);
    } catch (const core::AppError&) {
      // Not offered.
    }
    if (!accepted) continue;
    qualities_.entries.push_back({probe.text, probe.value});
    // Unlike duplex there is no fallback: a found quality of 1000 matches no probe, so nothing is
    // selected and the list is disabled.
    if (probe.value == found) qualities_.selected = static_cast<int>(qualities_.entries.size()) - 1;
  }
  EnableWhenChoice(qualities_);
  printer.SetPrintQuality(found);
}

void PrintDialogModel::ListPaperBins() {
  platform::Printer& printer = printers_.Current();
  bins_ = {};
  const int current = printer.PaperBin();
  for (const platform::PaperBinInfo& bin : printer.PaperBins()) {
    if (bin.name.empty()) continue;
    bins_.entries.push_back({bin.name, bin.number});
    if (bin.number == current) bins_.selected = static_cast<int>(bins_.entries.size()) - 1;
  }
  // The number of named bins alone decides here, so the list stays usable even when the current
  // bin is not in it.
  bins_.enabled = bins_.entries.size() >= 2;
}

void PrintDialogModel::SetDefaultPrinterOnly(bool ticked) {
  check2_ = ticked;
  // The tick is kept in either case, but the list is left alone while Open is filling it or when
  // no printer exists.
  if (loading_ || noPrinter_) return;
  if (ticked) {
    ListDefaultPrinterOnly();
  } else {
    ListAllPrinters();
  }
}

void PrintDialogModel::SelectCopies(int index) {
  if (index >= 0 && index < static_cast<int>(copies_.entries.size())) copies_.selected = index;
}

void PrintDialogModel::SelectEvenOdd(int index) {
  if (index >= 0 && index < static_cast<int>(evenOdd_.entries.size())) evenOdd_.selected = index;
}

void PrintDialogModel::SelectDuplex(int index) {
  if (index < 0 || index >= static_cast<int>(duplex_.entries.size())) return;
  duplex_.selected = index;
  // Later choices go straight to the printer, not at closing; while loading, only the selection is
  // recorded.
  if (!loading_) printers_.Current().SetDuplex(duplex_.entries[static_cast<size_t>(index)].data);
}

void PrintDialogModel::SelectPrintQuality(int index) {
  if (index < 0 || index >= static_cast<int>(qualities_.entries.size())) return;
  qualities_.selected = index;
  if (!loading_) printers_.Current().SetPrintQuality(qualities_.entries[static_cast<size_t>(index)].data);
}

void PrintDialogModel::SelectPaperBin(int index) {
  if (index < 0 || index >= static_cast<int>(bins_.entries.size())) return;
  bins_.selected = index;
  if (!loading_) printers_.Current().SetPaperBin(bins_.entries[static_cast<size_t>(index)].data);
}

void PrintDialogModel::ChooseAll() {
  option_ = PageOption::All;
  first_ = 1;
  last_ = pageCount_;
  EnableEvenOdd(first_ < last_);
}

void PrintDialogModel::ChooseCurrentPage() {
  if (pageCount_ <= 0) return;
  option_ = PageOption::CurrentPage;
  first_ = last_ = currentPage_;
  EnableEvenOdd(false);
}

void PrintDialogModel::ChoosePages() {
  if (pageCount_ <= 0) return;
  option_ = PageOption::Pages;
  EnableEvenOdd(first_ < last_);
  // rangeCheck_ is set when the call comes from ValidatePageRange itself, and without this test
  // the two would call each other endlessly.
  if (!rangeCheck_) ValidatePageRange();
}

void PrintDialogModel::SetText1(const std::string& text) {
  text1_ = text;
  ValidatePageRange();
}

void PrintDialogModel::Refuse() {
  refused_ = true;
  screen_.Beep();
  // The request is only noted here; the form collects it through TakeFocusRequest.
  if (visible_) focusText1_ = true;
}

void PrintDialogModel::ValidatePageRange() {
  if (loading_ || pageCount_ <= 0) return;
  rangeCheck_ = true;
  refused_ = false;
  // Starting from All gives empty and refused texts their result: every page, with the option on
  // All.
  ChooseAll();
  if (!text1_.empty()) {
    const double a = LeadingNumber(text1_);
    const size_t dash = text1_.find('-');
    if (a < 1 || a > pageCount_) {
      Refuse();
    } else if (dash != std::string::npos && dash + 1 < text1_.size()) {
      const double b = LeadingNumber(text1_.substr(dash + 1));
      if (b < a || b > pageCount_) {
        Refuse();
      } else {
        first_ = static_cast<int>(a);
        last_ = static_cast<int>(b);
        // A single page typed is printed as typed, under "Pages:".
        if (a > 1 || b < pageCount_ || a == b) ChoosePages();
      }
    } else {
      first_ = last_ = static_cast<int>(a);
      ChoosePages();
    }
  }
  EnableEvenOdd(first_ < last_);
  rangeCheck_ = false;
}

bool PrintDialogModel::PushPrint() {
  if (closed_) return true;
  if (noPrinter_) {
    // Nothing to print on: the dialog closes as if cancelled.
    Close(Closing::Cancel);
    return true;
  }
  if (option_ == PageOption::Pages) {
    // The text is checked again at the last moment, and a refusal keeps the dialog open with
    // nothing written to the print state.
    ValidatePageRange();
    if (refused_) return false;
  }
  if (copies_.selected >= 0) printers_.Current().SetCopies(copies_.entries[static_cast<size_t>(copies_.selected)].data);
  // A choice made in the list before it was switched off no longer applies.
  state_.PrintEvenOdd = evenOdd_.enabled && evenOdd_.selected >= 0 ? evenOdd_.selected : 0;
  Close(Closing::Print);
  return true;
}

void PrintDialogModel::WriteSettings() {
  // The leading empty string keeps the values at indexes 1 to 3, where Open reads them back.
  state_.PrinterSettingsLines = {"", prStd_, check1_ ? "Y" : "", check2_ ? "Y" : ""};
  try {
    WritePrinterSettings(SettingsPath(), state_.PrinterSettingsLines);
    settingsChanged_ = false;
  } catch (const core::AppError& e) {
    // The job goes on; the settings are written at the next Print.
    Report(e);
  }
}

void PrintDialogModel::Close(Closing how) {
  if (closed_) return;
  closed_ = true;
  if (how != Closing::Print) prCancel_ = true;
  // This comes before the restore below, so with the box unticked a cancelled dialog keeps the
  // printer chosen in it. When ticked, the name survives for the return after the job.
  if (!check1_) state_.DefaultPrinterName.clear();
  if (prCancel_) {
    printingOn_ = 0;
    RestoreDefaultPrinter(state_, printers_);
  } else {
    printingOn_ = 1;
    if (copies_.selected >= 0)
      printers_.Current().SetCopies(copies_.entries[static_cast<size_t>(copies_.selected)].data);
    if (settingsChanged_) WriteSettings();
    if (pageCount_ > 0) {
      if (option_ == PageOption::All) {
        state_.PrintFirstPage = 1;
        state_.PrintLastPage = pageCount_;
      } else if (option_ == PageOption::CurrentPage) {
        state_.PrintFirstPage = state_.PrintLastPage = currentPage_;
      } else if (option_ == PageOption::Pages) {
        state_.PrintFirstPage = first_;
        state_.PrintLastPage = last_;
      }
    }
  }
  // The sign marks a job without a page range, so it is removed only after the page block above
  // has tested it. A count of -5 becomes 5 and leaves the shared page range untouched.
  if (pageCount_ < 0) pageCount_ = -pageCount_;
}

bool FWprintDialog::Show(listwin::ListContext& ctx, int pageCount, int currentPage) {
  listwin::ModalBox box(ctx);
  PrintDialogModel model(state_, printers_, *ctx.services.dialogs, *ctx.services.screen, ctx.program.ProgramFolder,
                         pageCount, currentPage);
  model.Open();
  view_.ShowModal(model);
  // This has no effect if Print or Cancel already closed the model; a window closed in another way
  // is treated as cancelled.
  model.Close(PrintDialogModel::Closing::Other);
  ctx.draw.PrintingOn = model.PrintingOn();
  return model.PrintingOn() == 1;
}

}  // namespace output
