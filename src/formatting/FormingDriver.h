#pragma once
// The forming driver (`FormAccounts`): forms the open format into the formed accounts
// (rounding pass, then every Format Contents entry's layout through the forming engine
// into section 3 and the row map), re-forms one layout, evaluates a test formula, and
// handles missing layout files and layouts that do not form. The mode it is asked to
// run in, and the mode it leaves for the Pages screen, are in FormingMode.
//
// The progress panel, the measuring of formed lines and the window slots belong to
// other parts of the program; the driver reaches them through the two interfaces below.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/ProgramState.h"
#include "formatting/FormatFiles.h"
#include "formatting/FormingEngine.h"

namespace formatting {

// FormingMode: the request ...
inline constexpr int kFormWholeFormat = 131;
inline constexpr int kFormEditedLayout = 20000;
inline constexpr int kFormTestFormula = 3110;
inline constexpr int kFormInsertedLayout = 123;
// ... and the result.
inline constexpr int kFormInsertedLoaded = 132;
inline constexpr int kFormNotFormed = 130;
inline constexpr int kFormNewLayout = 3043;
inline constexpr int kFormStoppedAtStart = 12000;
inline constexpr int kFormStoppedAtLine = 12046;

// The progress panel of the main window.
class FormingProgress {
 public:
  virtual ~FormingProgress() = default;
  // Shows the panel with the text (`ProgressText`, `ShowProgress`).
  virtual void ShowProgress(const std::string& text) = 0;
  // `UpdateProgressBar` with `ProgressFraction` 0..1.
  virtual void UpdateProgressBar(double fraction) = 0;
  // `EndProgress`: hides the panel and restores the default pointer.
  virtual void EndProgress() = 0;
};

// What the driver needs of the accounts output and of the windows.
class FormingOutput {
 public:
  virtual ~FormingOutput() = default;
  // `MeasureLineHeight` of a formed line (through `ParseFormedLine`) in the layout's
  // font set and widths: its height in twips.
  virtual int MeasureLineHeight(const std::string& lineText, const PageLayoutValues& page,
                                int layoutFontSet) = 0;
  // `CheckLayoutWidths`: fits the column and figure widths to the texts of the formed
  // lines `first`..`last` of the line table, formed in `layoutFontSet`; may warn the
  // user. Returns the font set the layout is to be shown in (a smaller one when the
  // texts did not fit).
  virtual int CheckLayoutWidths(PageLayoutValues& page, int columnCount, const FormattingState& state, int first,
                                int last, int layoutNumber, int layoutFontSet) = 0;
  // `SetToolbarFont` with `ActiveFontSet`.
  virtual void SetToolbarFont(int fontSet) = 0;
  // The page view (slot 13) is marked closed, to be laid out afresh.
  virtual void MarkPageViewClosed() = 0;
  // The layout editor (slot 12) is unloaded when it is open.
  virtual void UnloadLayoutEditor() = 0;
};

// One call of the driver: the engine's inputs, the client folder, the services, the
// program state (the usable page width comes from it), and the shared values the driver
// reads and leaves.
struct FormingRun {
  FormingRun(FormingInputs& inputs, ClientFolder folder, FormingProgress& progress, FormingOutput& output,
             const core::ProgramState& program)
      : Inputs(inputs), Folder(std::move(folder)), Progress(progress), Output(output), Program(program) {}
  FormingInputs& Inputs;
  ClientFolder Folder;
  FormingProgress& Progress;
  FormingOutput& Output;
  const core::ProgramState& Program;

  int FormingMode = kFormWholeFormat;
  std::string ScreenText;    // the test formula in, its text as the engine left it out
  int TestFormulaOk = 0;
  double Amount = 0;         // value of the last test formula
  std::string LayoutSource;  // another master client's folder, or "*" for a chosen file
  int CurRow = 0;            // where the layout editor opens after a stop
  int ActiveFontSet = 2;
  int LayoutFontSet = 2;
  int FontSetCount = 9;
  int ErrNumber = 0;
  int ErrLine = 0;
};

// Runs the driver in run.FormingMode and leaves its result there.
void FormAccounts(FormingRun& run);

// `LoadAccountsPageSettings`: the working values of a layout's page settings as forming
// places its lines, in state.CurrentSection (a standard width is the usable page width,
// and no width is wider than it).
// Throws AppError (damaged) for settings shorter than 57 characters.
PageLayoutValues LoadAccountsPageSettings(std::string_view settings, int accountsCharWidth, int maxPageWidth,
                                          const FormattingState& state);
// `LayoutFontSet` of an entry: its FontSetCode, or font set 2 when that is out of range.
int EntryFontSet(int fontSetCode, int fontSetCount);
// `SetColumnCount`: the standard columns, and the comparative ones when they are shown.
int AccountsColumnCount(const PageLayoutValues& page, int comparativeMode);
// The width of every column but the text column (2): column 1 and columns 3 to
// columnCount. Column 2 takes what the page leaves of it.
int OtherColumnsWidth(const PageLayoutValues& page, int columnCount);

// `MeasureLineHeight` of a formed line in the layout's font set and widths (twips).
using MeasureLine = std::function<int(const std::string& lineText, const PageLayoutValues& page, int fontSet)>;
// Sets the row height of a formed line as placing does; graph lines and empty lines
// keep theirs (a graph line's height is its own, an empty line takes the font's).
void MeasureFormedRow(LineRecord& line, const PageLayoutValues& page, int fontSet, const MeasureLine& measure);

// Fits the formed accounts to another page size without forming them again: for every
// entry with formed lines its page settings are loaded in section 3, column 2 takes the
// usable width the other columns leave (when they overflow the page, or when the layout
// spans the whole usable width; never below 0) and is written into character 14 of the
// entry's page settings, and the rows of section 3 are built again in order, each line
// measured in the entry's font set. Enforced page breaks stay on their lines. One pass
// over the entries and lines. Throws AppError 9 when the entries' line counts pass the
// formed lines, and AppError 5 when column 2 cannot be held in one character.
void RefitFormedLines(FormattingState& state, int accountsCharWidth, int maxPageWidth, int fontSetCount,
                      const MeasureLine& measure, const std::function<void(int fontSet)>& setToolbarFont);

// `CheckDateText`: a text of 4 characters or fewer, or one that is not a date, becomes
// empty and leaves dateValue as it was; otherwise dateValue takes the date.
void CheckDateText(const FormingClient& client, std::string& dateText, double& dateValue);

}  // namespace formatting
