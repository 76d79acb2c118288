#pragma once
// The line table and row map of the formed accounts: locating, removing and inserting
// one layout's formed lines, and emptying the work sections.
//
// Section 3 holds the formed lines of every entry, entry after entry in Format Contents
// order without gaps from SectionLimit[2] + 1; entry k occupies its LineCount lines.
// Rows of section 3 point at those lines in order, strictly increasing in absolute
// value. Inserting or removing one layout moves the later records in place, so the
// cost grows with the lines after it, not with the whole accounts.

#include <functional>

#include "formatting/FormattingState.h"

namespace formatting {

// Splits line Work.CurrentLine into Work.Cells / Work.Attrs (Work.LineText keeps the
// text); with a context the field codes are expanded as in the formed-page view.
// Returns false when a field code was malformed. Throws AppError 9 for a line outside
// the table.
bool SplitLayoutLine(FormattingState& state, const FieldCodeContext* context = nullptr);
// Rebuilds line Work.CurrentLine from Work.Cells / Work.Attrs.
void JoinLayoutLine(FormattingState& state);

// CurrentContents := k; LayoutStart := the first line of entry k in section 3.
void LayoutLineOffset(FormattingState& state, int k);

// Removes the formed lines and rows of entry CurrentContents (LayoutStart set by
// LayoutLineOffset); its LineCount becomes 0. Leaves RowStart at the row where its rows
// stood and RowCursor at the last row in use. Later rows keep their page-break sign.
void RemoveLayoutLines(FormattingState& state);

// Measures a formed line for its row (sets RowHeight); called for every new line that is
// neither empty nor a graph line.
using MeasureFormedLine = std::function<void(LineRecord& line)>;

// Moves the engine's output of `lineCount` lines (section 2 from SectionLimit[1] + 1)
// into section 3 at LayoutStart and their rows into the row map at RowStart, as entry
// CurrentContents. Returns false, changing nothing, when section 3 or the row map
// cannot hold them (the caller reports "Accounts display is full").
bool InsertFormedLayout(FormattingState& state, int lineCount, const MeasureFormedLine& measure);

// Before a whole-format forming: sections 2 and 3 and row section 3 emptied, every
// entry's LineCount 0, LayoutStart and RowStart at the start of section 3.
void ResetFormedAccounts(FormattingState& state);

// Before a layout is loaded into section 1: sections 1 and 2 emptied.
void EmptyWorkSections(FormattingState& state);

}  // namespace formatting
