#pragma once
// One section of the formed accounts (the Format Contents entry under the page view's
// cursor) saved as a fixed-width text file (`SectionTextFile`): every page row of the
// section becomes one line, every cell stands at the character position of its column.
// The file is Windows-1252 with CR LF line ends and no header or trailer; it is built
// whole in memory and written beside the old one and renamed over it, so a failed save
// leaves no partial file. Failures are reported through the formatting dialogs and the
// path question is asked again.

#include <array>
#include <optional>
#include <string>

#include "formatting/AccountsScreens.h"
#include "formatting/LayoutLine.h"
#include "formatting/PageSettings.h"
#include "listwin/Contract.h"

namespace output {

inline constexpr int kSectionTextHelp = 1083;

// The columns of one layout in whole characters. The page view's tables (twips) are
// left alone; this is a table of its own.
struct CharColumnTable {
  int Count = 0;       // N: the columns in use
  int LineLength = 0;  // W(1) + ... + W(N)
  std::array<int, formatting::kLayoutColumns + 2> W{};
  std::array<int, formatting::kLayoutColumns + 2> F{};      // even columns 4..30
  std::array<int, formatting::kLayoutColumns + 2> Start{};  // P(n) - 1: the 0-based start

  // E(n): in an even column from 4 whose half is wider than its figure width, the
  // offset of the figure's other side; 0 elsewhere.
  int FigureOffset(int n) const;
};

// Twips widths as LoadPageSettings gives them, converted to characters: width /
// accountsCharWidth x 5 / 4, halves to even (a width code of 10 gives 12, of 14 gives 18).
CharColumnTable MakeCharColumnTable(const formatting::PageLayoutValues& page, int columnCount,
                                    int accountsCharWidth);

// What a line needs beyond its cells: the client's currency sign and the format's
// pound position for the figure mode in use.
struct TextLineOptions {
  std::string currencySign;
  int poundPosition = 0;
};

// The fixed-width text of one formed line of LineLength characters. `cells` must hold
// the currency sign already (ShowCurrencySign). Text that would fall before the first
// or after the last position of the line is cut off.
std::string FixedWidthLine(const formatting::LineCells& cells, formatting::CellAttrs attrs,
                           const CharColumnTable& columns, const TextLineOptions& options);

// The path proposed again after a failure: the file name (after the last "/") is cut
// at its first "."; folders keep their dots.
std::string ProposedTextPath(const std::string& path);
// A path answer names a file: it does not end in "/" and its file name holds no "."
// (the extension is added to it).
bool IsTextPathAnswer(const std::string& answer);

class SectionTextOutput {
 public:
  SectionTextOutput(formatting::AccountsContext& accounts, listwin::ListContext& ctx)
      : acc_(accounts), ctx_(ctx) {}

  // `SaveSectionToFile`: asks for the path (`extension` with its dot is added), writes
  // the page rows of the section at the page view's cursor and tells the user the
  // outcome.
  void SaveSectionToFile(const std::string& extension);

  // `WriteFormedLineToFile`: appends the line of page row r and its CR LF to `out`,
  // loading the columns of the row's entry when they are not loaded. Each cell is
  // written as the page shows it: its display text, without its tags or the marks of
  // its tagged passages. r outside the page map appends nothing.
  void WriteFormedLineToFile(int r, std::string& out);

  // The bytes of the file for entry `section`: its page rows in page order, the rows
  // repeated for it on later pages included; rows of other entries and filler rows are
  // left out.
  std::string SectionText(int section);

  const std::string& FullPath() const { return fullPath_; }  // the file last written

 private:
  bool AskPath(const std::string& extension, std::string& proposal, std::string& path);
  void LoadColumns(int contentsIndex);
  formatting::FieldCodeContext& FieldContext();

  formatting::AccountsContext& acc_;
  listwin::ListContext& ctx_;
  CharColumnTable columns_;
  int loadedContents_ = 0;  // the entry whose columns are in columns_; 0 = none
  std::optional<formatting::FieldCodeContext> fields_;  // of the pages being written
  std::string fullPath_;
};

}  // namespace output
