#pragma once
// The state of accounts formatting shared by its procedures: the formats and Format
// Contents of the open client, the flags that say what must be saved, the line table
// and row map of the formed accounts, the line work area of the codec and the rounding
// corrections. Owned by the App object and handed by reference.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formatting/FormatRecords.h"
#include "formatting/LayoutLine.h"

namespace formatting {

inline constexpr int kProductionLayout = 1;
inline constexpr int kProductionText = 2;

struct LineRecord {
  std::string Text;       // a LayoutLine, or a graph line when its first code is above 1
  int16_t Spare = 0;      // in Text production: the formed line's own index
  int16_t RowHeight = 0;  // twips

  bool operator==(const LineRecord&) const = default;
};

// The line being split or joined and its cells.
struct LineWork {
  int CurrentLine = 0;
  std::string LineText;  // copy of the line last split
  LineCells Cells;
  CellAttrs Attrs{};
};

// Rounding corrections in rounding units, by account code 0..highest code and
// trial-balance column 0..TBColumns.
class RoundedFigureTable {
 public:
  void Resize(int highestCode, int lastColumn) {
    codes_ = highestCode + 1;
    columns_ = lastColumn + 1;
    values_.assign(static_cast<size_t>(codes_) * static_cast<size_t>(columns_), 0);
  }
  int HighestCode() const { return codes_ - 1; }
  int LastColumn() const { return columns_ - 1; }
  bool Contains(int code, int column) const {
    return code >= 0 && code < codes_ && column >= 0 && column < columns_;
  }
  // Outside the table reads as 0.
  int16_t At(int code, int column) const {
    return Contains(code, column) ? values_[Index(code, column)] : int16_t(0);
  }
  // Throws AppError 9 outside the table.
  int16_t& Ref(int code, int column);

 private:
  size_t Index(int code, int column) const {
    return static_cast<size_t>(code) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
  }
  int codes_ = 0;
  int columns_ = 0;
  std::vector<int16_t> values_;
};

struct FormattingState {
  // Formats: rows 1..FormatCount; row 0 is a scratch and template record.
  std::vector<FormatRecord> Formats;
  int FormatCount = 0;
  int CurrentFormat = 0;  // 0 = none (or a saved-accounts document)
  int LastFormat = 0;     // the row the List of Formats opens on when none is open
  // What the forming driver is asked to form, and afterwards what it formed: the Pages
  // screen reads it to choose the screen that follows.
  int FormingMode = 131;
  // Format Contents: entries 1..ContentsCount; entry 0 is the work copy of the layout
  // being formed or edited.
  std::vector<ContentsRecord> Contents;
  int ContentsCount = 0;
  int CurrentContents = 0;
  int EditedContents = 0;  // the entry whose layout is in section 1; 0 = none
  std::string LayoutPageSettings = std::string(kPageSettingsSize, ' ');  // of section 1
  double LayoutRoundingUnit = 0;  // 0 = the format's unit
  int LayoutRoundingFactor = 0;   // 0 = the format's factor
  std::string FormatName;         // name of the saved-accounts document
  // The accounts standard of the open format, from the first letter of its file name
  // ("CA1", "ABBR", "DORM", "FRS102", "S444" or empty).
  std::string AccountsStandardCode;
  std::string LayoutTitle;

  // Working options of the open format.
  int ProductionMode = kProductionLayout;
  int CurrentSection = 1;
  // The forming's working copy: the client's ComparativeMode (clientstore::ClientState)
  // is the one owner, taken over at the start of every forming run and every save of
  // the format.
  int ComparativeMode = 1;
  int FigureMode = 1;
  int NarrowUnderlines = 0;
  int JustifyText = 0;

  // Change and permission flags.
  int FormatChanged = 0;
  std::array<int, 4> LayoutChanged{};  // by line-table section 1 to 3
  int AccountsChanged = 0;
  int AutoSaveOff = 0;
  int FormatReadOnly = 0;
  int EditAllowed = 0;
  int ReformNeeded = 1;
  // 1 while the formed accounts hold lines formed from the layout in section 1 with
  // changes not yet saved (the editor's forming of its one layout); should the changes
  // be refused at the save question, those accounts no longer match any layout file.
  int ChangedLayoutFormed = 0;

  // Lines 0..SectionLimit[3]: section 1 the layout in hand, 2 the engine's output for
  // one layout, 3 the formed accounts.
  std::vector<LineRecord> LineTable;
  std::array<int, 4> SectionLimit{0, 250, 1500, 3500};
  std::array<int, 4> SectionEnd{0, 0, 250, 1500};
  // Display rows 0..RowSectionLimit[3] + 300; a negative entry -i shows line i and marks
  // an enforced page break.
  std::vector<int> RowMap;
  std::array<int, 4> RowSectionLimit{0, 250, 1500, 3500};
  std::array<int, 4> RowSectionEnd{0, 0, 250, 1500};
  int LayoutStart = 0;
  int LineCursor = 0;
  int RowStart = 0;
  int RowCursor = 0;
  LineWork Work;

  // Rounding pass. Only the pass and ClearRoundedColumn(s) (Rounding.h) write these.
  RoundedFigureTable RoundedFigures;
  std::vector<int> RoundedColumns;  // per column 0..TBColumns: 1 = corrections up to date
  // Per column, the unit and factor its corrections were worked out in: corrections
  // are counts of that unit and mean nothing in another.
  std::vector<double> RoundedColumnUnits;
  std::vector<int> RoundedColumnFactors;
  double RoundingUnit = 1;
  int RoundingFactor = 1;
};

// Sizes the tables as on every client opening: formats 0..maxFormats, contents
// 0..maxContents, lines and rows by the section limits, all empty.
void SizeFormattingTables(FormattingState& state, int maxFormats, int maxContents,
                          const std::array<int, 4>& sectionLimit,
                          const std::array<int, 4>& rowSectionLimit);

}  // namespace formatting
