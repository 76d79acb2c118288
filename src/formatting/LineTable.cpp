/*
 * Keeps the formed lines of all entries packed in one table, with a row map whose values are line
 * numbers, negative for a page break. To replace a layout, LayoutLineOffset finds its first line,
 * RemoveLayoutLines closes the gap and InsertFormedLayout opens a new one, in that order, because
 * each relies on the LayoutStart, RowStart and section ends left in the shared state. Index access
 * is checked and throws AppError rather than reading outside a table.
 */
#include "formatting/LineTable.h"

#include <cstdlib>
#include <utility>

#include "core/Error.h"

namespace formatting {

int16_t& RoundedFigureTable::Ref(int code, int column) {
  if (!Contains(code, column)) throw core::AppError(core::kErrSubscript);
  return values_[Index(code, column)];
}

void SizeFormattingTables(FormattingState& state, int maxFormats, int maxContents,
                          const std::array<int, 4>& sectionLimit,
                          const std::array<int, 4>& rowSectionLimit) {
  // Entries count from 1, so each table gets one extra element for index 0.
  state.Formats.assign(static_cast<size_t>(maxFormats) + 1, FormatRecord{});
  state.Contents.assign(static_cast<size_t>(maxContents) + 1, ContentsRecord{});
  state.FormatCount = state.CurrentFormat = 0;
  state.ContentsCount = state.CurrentContents = state.EditedContents = 0;
  state.SectionLimit = sectionLimit;
  state.RowSectionLimit = rowSectionLimit;
  state.LineTable.assign(static_cast<size_t>(sectionLimit[3]) + 1, LineRecord{});
  // Index 0 plus 300 spare rows beyond the last section limit.
  state.RowMap.assign(static_cast<size_t>(rowSectionLimit[3]) + 301, 0);
  for (int s = 0; s < 4; ++s) {
    // A section is empty when its end equals the limit of the section before. Limits 0, 10, 20, 40
    // give ends 0, 0, 10, 20, and LayoutStart 21.
    state.SectionEnd[static_cast<size_t>(s)] = s == 0 ? 0 : sectionLimit[static_cast<size_t>(s - 1)];
    state.RowSectionEnd[static_cast<size_t>(s)] = s == 0 ? 0 : rowSectionLimit[static_cast<size_t>(s - 1)];
  }
  state.LayoutStart = sectionLimit[2] + 1;
  state.RowStart = rowSectionLimit[2] + 1;
  state.LineCursor = state.RowCursor = 0;
}

namespace {

LineRecord& Line(FormattingState& state, int index) {
  // The negative test comes first, since the cast would turn -1 into a huge index.
  if (index < 0 || static_cast<size_t>(index) >= state.LineTable.size())
    throw core::AppError(core::kErrSubscript);
  return state.LineTable[static_cast<size_t>(index)];
}

int& Row(FormattingState& state, int index) {
  if (index < 0 || static_cast<size_t>(index) >= state.RowMap.size())
    throw core::AppError(core::kErrSubscript);
  return state.RowMap[static_cast<size_t>(index)];
}

ContentsRecord& Entry(FormattingState& state, int k) {
  if (k < 0 || static_cast<size_t>(k) >= state.Contents.size()) throw core::AppError(core::kErrSubscript);
  return state.Contents[static_cast<size_t>(k)];
}

}  // namespace

bool SplitLayoutLine(FormattingState& state, const FieldCodeContext* context) {
  LineWork& w = state.Work;
  w.LineText = Line(state, w.CurrentLine).Text;
  return SplitLayoutLine(w.LineText, w.Cells, w.Attrs, context);
}

void JoinLayoutLine(FormattingState& state) {
  LineWork& w = state.Work;
  // Only Text is replaced; the record's other fields stay.
  Line(state, w.CurrentLine).Text = JoinLayoutLine(w.Cells, w.Attrs);
}

void LayoutLineOffset(FormattingState& state, int k) {
  state.CurrentContents = k;
  int start = state.SectionLimit[2] + 1;
  // With section 3 starting at 21 and line counts 4 and 3 before it, entry 3 starts at 28.
  for (int i = 1; i < k; ++i) start += Entry(state, i).LineCount;
  state.LayoutStart = start;
}

void RemoveLayoutLines(FormattingState& state) {
  ContentsRecord& entry = Entry(state, state.CurrentContents);
  const int n = entry.LineCount;
  entry.LineCount = 0;
  int& end = state.SectionEnd[3];
  end -= n;
  if (n > 0) {
    for (int j = state.LayoutStart; j <= end; ++j) Line(state, j) = std::move(Line(state, j + n));
    for (int j = end + 1; j <= end + n; ++j) Line(state, j) = LineRecord{};
  }

  // Compact the rows in place: rows of earlier entries stay, the removed entry's rows
  // go, later rows move n lines down keeping their page-break sign.
  const int oldRowEnd = state.RowSectionEnd[3];
  state.RowCursor = state.RowSectionLimit[2];
  state.RowStart = state.RowCursor + 1;
  for (int j = state.RowSectionLimit[2]; j <= oldRowEnd; ++j) {
    int value = Row(state, j);
    // The sign is only the page-break mark, so positions are compared by absolute value. With
    // LayoutStart 21 and n 2, rows 21 and -22 match neither branch and drop out, while -23 becomes
    // -21.
    int a = std::abs(value);
    if (a < state.LayoutStart) {
      state.RowCursor = j;
      state.RowStart = j + 1;
    } else if (a >= state.LayoutStart + n) {
      ++state.RowCursor;
      Row(state, state.RowCursor) = value < 0 ? -(a - n) : a - n;
    }
  }
  // Needs the old row end, so it runs before RowSectionEnd is lowered.
  for (int j = state.RowCursor + 1; j <= oldRowEnd; ++j) Row(state, j) = 0;
  state.RowSectionEnd[3] = state.RowCursor;
}

bool InsertFormedLayout(FormattingState& state, int lineCount, const MeasureFormedLine& measure) {
  const int c = lineCount;
  const int source = state.SectionLimit[1];
  // The formed lines must lie wholly within section 2.
  if (c < 0 || source + c > state.SectionLimit[2]) throw core::AppError(core::kErrSubscript);
  // One row per line: check both tables before anything moves.
  if (state.SectionEnd[3] + c > state.SectionLimit[3]) return false;
  // The bound is the size of the map, so rows may run on into the spare ones past the section
  // limit.
  if (static_cast<size_t>(state.RowSectionEnd[3] + c) >= state.RowMap.size()) return false;

  // With c 0 each line would be moved onto itself and then blanked.
  if (c > 0) {
    // Runs downwards so that no line is overwritten before it has moved.
    for (int j = state.SectionEnd[3]; j >= state.LayoutStart; --j) {
      Line(state, j + c) = std::move(Line(state, j));
      Line(state, j) = LineRecord{};
    }
  }
  for (int i = 1; i <= c; ++i) {
    Line(state, state.LayoutStart + i - 1) = std::move(Line(state, source + i));
    Line(state, source + i) = LineRecord{};
  }

  std::vector<int> newRows;
  newRows.reserve(static_cast<size_t>(c));
  for (int line = state.LayoutStart; line < state.LayoutStart + c; ++line) {
    state.LineCursor = line;
    newRows.push_back(line);
    LineRecord& record = Line(state, line);
    // A first byte above 1 marks a graph line; the unsigned cast keeps bytes from 128 up from
    // counting as negative.
    bool graphOrEmpty = record.Text.empty() || static_cast<unsigned char>(record.Text[0]) > 1;
    if (!graphOrEmpty && measure) measure(record);
  }
  const int d = static_cast<int>(newRows.size());
  for (int j = state.RowSectionEnd[3]; j >= state.RowStart; --j) {
    int value = Row(state, j);
    // The row moves d places and its line number grows by c in absolute value: with c 2, -23
    // becomes -25 and 0 stays 0.
    Row(state, j + d) = value > 0 ? value + c : value < 0 ? value - c : 0;
  }
  for (int i = 0; i < d; ++i) Row(state, state.RowStart + i) = newRows[static_cast<size_t>(i)];

  // Both starts move past the new layout, ready for the entry that follows it.
  state.LayoutStart += c;
  state.SectionEnd[3] += c;
  state.RowCursor = state.RowStart + d - 1;
  state.RowStart += d;
  state.RowSectionEnd[3] += d;
  // LayoutLineOffset sums these counts, so this one must match the lines just placed.
  Entry(state, state.CurrentContents).LineCount = static_cast<int16_t>(c);
  return true;
}

void ResetFormedAccounts(FormattingState& state) {
  for (int j = state.SectionLimit[1] + 1; j <= state.SectionLimit[3]; ++j) Line(state, j) = LineRecord{};
  // Clears up to the old row end, so it must precede the reset of RowSectionEnd below.
  for (int j = state.RowSectionLimit[2] + 1; j <= state.RowSectionEnd[3]; ++j) Row(state, j) = 0;
  state.SectionEnd[2] = state.SectionLimit[1];
  state.SectionEnd[3] = state.SectionLimit[2];
  state.LayoutStart = state.SectionLimit[2] + 1;
  state.RowSectionEnd[3] = state.RowSectionLimit[2];
  state.RowStart = state.RowSectionLimit[2] + 1;
  for (size_t k = 1; k < state.Contents.size(); ++k) state.Contents[k].LineCount = 0;
  state.ChangedLayoutFormed = 0;
}

// Clears only the text of the lines in use, leaving their other fields, and reads both section
// ends before resetting them.
void EmptyWorkSections(FormattingState& state) {
  for (int j = 1; j <= state.SectionEnd[1]; ++j) Line(state, j).Text.clear();
  for (int j = state.SectionLimit[1]; j <= state.SectionEnd[2]; ++j) Line(state, j).Text.clear();
  state.SectionEnd[1] = 0;
  state.SectionEnd[2] = state.SectionLimit[1];
}

}  // namespace formatting
