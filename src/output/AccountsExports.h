#pragma once
// The hand-offs of the formed accounts behind rows 7 to 12 of the Accounts Options
// popup: the self-assessment clipboard text, the trial balance as IMPORT.CSV, the save
// choices and the document portal. The outside programs (the filer, the corporation-tax
// bridge, the portal helper) are reached through `ExportsServices`.

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"
#include "formatting/FormattingState.h"
#include "output/AccountsOptions.h"
#include "platform/Ui.h"

namespace output {

inline constexpr int kExportsHelp = 1083;
inline constexpr int kSelfAssessmentHelp = 3039;
inline constexpr int kCheckTotalHelp = 7310;
inline constexpr int kDigitaSoftware = 10;

// A figure of the formed accounts as the tax software reads it: its digits and "-" in
// order, "(" starting again with "-", a lone "-" giving "0". A figure with pence is
// rounded to whole pounds (half away from zero) so that "1,234.56" is 1235, not 123456.
std::string SelfAssessmentValue(std::string_view figure);

struct SelfAssessmentResult {
  std::string text;         // the lines joined by CR LF, no line end after the last
  std::vector<std::string> lines;
  double checkTotal = 0;    // rounded to 2 decimals
};

// The open format's file name, trailing blanks removed ("" when none is open).
std::string OpenFormatName(const formatting::FormattingState& state);

// `SelfAssessmentText` from the formed lines' cells in LineTable order.
SelfAssessmentResult BuildSelfAssessmentText(const std::vector<formatting::LineCells>& formedLines,
                                             int taxSoftware, const std::string& formatName,
                                             const std::string& clientRef);

// The cells of every formed line of section 3, in order, text brought in from the
// Database as keyed.
std::vector<formatting::LineCells> FormedLineCells(const formatting::FormattingState& state);

// IMPORT.CSV's layouts, in the order the prompt bar offers them.
enum class ImportCsvLayout { EveryEntry = 1, Condensed = 2, TextCondensed = 3 };

// Code c's figure in whole rounding units: TbFigures / unit + the rounding correction,
// rounded away from zero with the 0.501 bias.
long long ImportCsvFigure(double tbFigure, double roundingUnit, int roundedCorrection);

// `ImportCsvFile`'s bytes for codes 1..lastCode (column `column` of the figures).
std::string ImportCsvText(ImportCsvLayout layout, int lastCode, const core::TbFigures& tb, int column,
                          const formatting::RoundedFigureTable& rounded, double roundingUnit,
                          const core::CodeList& codes);

// What the rows need of the program around them.
class ExportsServices {
 public:
  virtual ~ExportsServices() = default;
  // `ChooseOptionFirst`: the option's number from 1, 0 on Esc.
  virtual int ChooseOption(const std::string& prompt, const std::string& options, int helpId) = 0;
  // The pick list shown modally with `items`.
  virtual void ShowPickList(const std::vector<std::string>& items, const std::string& title) = 0;
  // Starts a program with one argument list; false when it cannot be started.
  virtual bool StartProgram(const std::string& program) = 0;
  virtual void ShowFiler() = 0;                 // the Companies House filer form
  virtual void ExportCorporationTax() = 0;      // the corporation-tax bridge
  virtual bool PortalHelperInstalled() = 0;
  // A value of the suite's registry settings ("" when absent).
  virtual std::string RegistryValue(const std::string& app, const std::string& section,
                                    const std::string& key) = 0;
  // The Word output in table or tab mode, handing the file to the portal when `portal`.
  virtual void WriteAccountsToWord(listwin::ListContext& ctx, bool tableMode, bool portal) = 0;
  virtual void SaveSectionToFile(listwin::ListContext& ctx, const std::string& extension) = 0;
  virtual void SaveAccounts(listwin::ListContext& ctx) = 0;  // the editor document
  virtual void WriteHtmlAccounts(listwin::ListContext& ctx) = 0;
};

// A program without the outside screens yet: they say so; the rest records.
class FakeExportsServices : public ExportsServices {
 public:
  int ChooseOption(const std::string& prompt, const std::string&, int) override;
  void ShowPickList(const std::vector<std::string>& items, const std::string&) override { picked = items; }
  bool StartProgram(const std::string& program) override {
    started.push_back(program);
    return startWorks;
  }
  void ShowFiler() override { calls.push_back("filer"); }
  void ExportCorporationTax() override { calls.push_back("corporation tax"); }
  bool PortalHelperInstalled() override { return portalHelper; }
  std::string RegistryValue(const std::string&, const std::string&, const std::string& key) override {
    return key == "TavoraExport" ? tavoraExport : "";
  }
  void WriteAccountsToWord(listwin::ListContext&, bool tableMode, bool portal) override {
    calls.push_back(std::string(tableMode ? "word tables" : "word tabs") + (portal ? " portal" : ""));
  }
  void SaveSectionToFile(listwin::ListContext&, const std::string& extension) override {
    calls.push_back("text " + extension);
  }
  void SaveAccounts(listwin::ListContext&) override { calls.push_back("editor"); }
  void WriteHtmlAccounts(listwin::ListContext&) override { calls.push_back("html"); }

  std::vector<int> answers;  // ChooseOption's answers in order; 0 when used up
  std::vector<std::string> prompts, picked, started, calls;
  bool startWorks = true, portalHelper = true;
  std::string tavoraExport;  // "" = absent
};

struct ExportsInputs {
  formatting::FormattingState& state;
  const core::TbFigures& tb;
  int tbColumn = 1;  // the current year
  const core::CodeList& codes;
  std::array<int, 5> accountRanges{};  // (2) last accounting code, (4) highest code
  int taxSoftware = 0;                 // SpecialCodes(4)
  std::string clientRef;
  std::string clientFolder;            // IMPORT.CSV goes here
  std::string programFolder;           // the link program lives here
};

// Rows 7 to 12 of the popup.
class AccountsExportRows : public AccountsExports {
 public:
  AccountsExportRows(ExportsInputs inputs, ExportsServices& services, platform::Clipboard& clipboard)
      : in_(std::move(inputs)), s_(services), clipboard_(clipboard) {}
  void Run(listwin::ListContext& ctx, int row, const std::string& rowText) override;
  void WriteHtmlAccounts(listwin::ListContext& ctx) override { s_.WriteHtmlAccounts(ctx); }

  void SelfAssessment(listwin::ListContext& ctx);
  void SaveAccountsChoice(listwin::ListContext& ctx);
  void ImportCsv(listwin::ListContext& ctx);
  void SendToPortal(listwin::ListContext& ctx);

 private:
  int Message(listwin::ListContext& ctx, const std::string& prompt, const std::string& title, int help);

  ExportsInputs in_;
  ExportsServices& s_;
  platform::Clipboard& clipboard_;
};

}  // namespace output
