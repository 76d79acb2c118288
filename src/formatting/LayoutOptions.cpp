// Layout (or Text) Options and Column Widths: the settings of the layout in the editor.
#include <algorithm>
#include <cmath>

#include "core/Ascii.h"
#include "core/Error.h"
#include "core/FixedRecord.h"
#include "core/TextFile.h"
#include "formatting/FormatContentsScreen.h"
#include "formatting/FormingDriver.h"
#include "formatting/LayoutEditor.h"
#include "listwin/ListWindow.h"

namespace formatting {
namespace {

// The options window and the column widths window share this slot, so opening one takes the place
// of the other.
constexpr int kOptionsSlot = 1;
constexpr int kOptionRows = 12;
constexpr int kMaxWidthChars = 78;

// Element 0 is blank so that the window's row number, counted from 1, is the index. The row
// numbers are also the case labels in OptionText and EditOption, so all three must change
// together.
const char* const kOptionLabels[kOptionRows + 1] = {
    "",           "No. of header lines", "Standard columns", "Comparative columns", "Page width",
    "Column widths", "Last column",      "General font",     "Control",             "Insert column",
    "Delete column", "Change Description", "Roundings"};
const char* const kLastColumnNames[] = {"", "Normal", "Total", "Difference", "Percentage"};

// A number put into a text: one leading blank unless negative.
std::string Num(int n) { return core::NumberText(static_cast<long long>(n)); }
// Removes leading blanks only; trailing ones stay, which is why stored fields go through
// core::TrimFixed first.
std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}
// Cuts off the fraction towards zero: 12.9 becomes 12, and -0.5 becomes 0.
int WholeNumber(const std::string& text) { return static_cast<int>(std::trunc(core::Val(text))); }
// Returns exactly `width` characters, cutting longer text and filling shorter text with blanks, as
// the fixed-width record fields need.
std::string Padded(const std::string& text, size_t width) {
  std::string s = text.substr(0, width);
  s.resize(width, ' ');
  return s;
}

// The slot's row settings have to be in place before OpenListWindow is called. Callers set the
// caption, column specification and WinSlot before coming here.
void OpenSmallWindow(listwin::ListContext& ctx, int rows) {
  listwin::SlotTables& t = ctx.Slot(kOptionsSlot);
  ctx.StartRow = 1;
  t.SlotMode = 2;
  t.SlotRowCount = rows;
  t.SlotSpareRow = 0;
  t.SlotFirstRow = 1;
  listwin::OpenListWindow(ctx);
}

}  // namespace

int LayoutEditing::CharWidth(const listwin::ListContext& ctx) const {
  // At least 1, so that a font without a width cannot turn the widths computed from it into zero.
  return std::max<int>(ctx.program.fonts.AccountsCharWidth, 1);
}

// ---- Layout Options ----

void LayoutEditing::Options(listwin::ListContext& ctx) {
  ctx.ScreenId = kLayoutOptionsScreen;
  ctx.WinSlot = kOptionsSlot;
  // A copy, because ctx.ScreenKey is overwritten below when control passes to another screen.
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      OpenOptions(ctx);
    } else if (key.empty()) {
      // An empty key is a request for the text of one cell, answered through ScreenText.
      ctx.ScreenText = OptionText(ctx.CurRow, ctx.CurCol);
    } else if (key == "rtn" || key == "f2") {
      EditOption(ctx);
    } else if (key == "esc") {
      // Widths changed in the Column Widths window leave -2 here without reopening the editor, so
      // the pending rebuild is picked up when the user leaves the options.
      if (std::abs(editorRebuild_) == 1 || std::abs(editorRebuild_) == 2)
        if (ctx.Slot(kLayoutEditorSlot).SlotOpen == -1) ctx.Slot(kLayoutEditorSlot).SlotOpen = 1;
      ctx.EditorStartColumn = ctx.Slot(kLayoutEditorSlot).SlotCol;
      ctx.ScreenKey = "open";
      Editor(ctx);
    }
  } catch (const core::AppError& e) {
    a_.ui.ReportError(e);
  }
}

void LayoutEditing::OpenOptions(listwin::ListContext& ctx) {
  ctx.WinCaption = std::string(a_.state.ProductionMode == kProductionLayout ? "Layout" : "Text") + " Options";
  listwin::ClearSubHeadings(ctx);
  ctx.ColumnSpec = "L,,1,L,,18,L,,25,";
  ctx.ScreenId = kLayoutOptionsScreen;
  ctx.WinSlot = kOptionsSlot;
  OpenSmallWindow(ctx, kOptionRows);
}

// Supplies the label in column 1 and the current value in column 2. Entry 0 of Contents is the
// working copy of the layout being edited. Rows 5, 9, 10 and 11 start an action and have no value
// to show.
std::string LayoutEditing::OptionText(int row, int col) const {
  if (row < 1 || row > kOptionRows) return {};
  if (col == 1) return kOptionLabels[row];
  if (col != 2) return {};
  const FormattingState& s = a_.state;
  const ContentsRecord& work = s.Contents.at(0);
  switch (row) {
    case 1: return std::to_string(work.HeaderLines);
    case 2: return std::to_string(page_.StandardColumns);
    case 3: return std::to_string(page_.ComparativeColumns);
    case 4:
      if (page_.PageWidthKind == 'S') return "Standard";
      // Widths are held multiplied by the character width and shown in characters: 640 at a
      // character width of 8 reads as 80.
      if (page_.PageWidth != 0) return std::to_string(page_.PageWidth / charWidth_);
      return "n/a";
    case 6:
      // A stored code with no name shows as its number.
      if (page_.LastColumnType >= 1 && page_.LastColumnType <= 4) return kLastColumnNames[page_.LastColumnType];
      return std::to_string(page_.LastColumnType);
    case 7: {
      // Set 2 is the standard font and is shown without its number, in line with the first choice
      // offered by EditOption.
      if (layoutFontSet_ == 2) return "Standard";
      return std::to_string(layoutFontSet_) + " " + fontSetName_;
    }
    case 8: return Trimmed(core::TrimFixed(work.TestFormula));
    case 12: return RoundingsText(s.LayoutRoundingUnit, s.LayoutRoundingFactor);
    default: return {};
  }
}

// Asks for the new value of the current row and stores it. Rows 2, 3, 9 and 10 change the column
// count and break out to the shared tail, which rebuilds the editor; the other rows finish inside
// their own case. A cancelled prompt returns before anything is stored.
void LayoutEditing::EditOption(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  editorRebuild_ = 0;
  if (!CheckEditable(ctx)) return;
  ContentsRecord& work = Entry(0);
  const int row = ctx.CurRow;
  // Sections after the first hold text, so the last column type and the test formula cannot be
  // edited there.
  const bool textMode = s.CurrentSection > 1;
  // Insert and delete work on the column where the editor's cursor stands, not on a column of this
  // window.
  const int editorCol = ctx.Slot(kLayoutEditorSlot).SlotCol;
  switch (row) {
    case 1: {
      // Menu positions start at 1 while the count starts at 0: 3 header lines is position 4, and
      // position 4 is stored as 3. A stored count outside 0 to 20 preselects the first choice.
      int initial = work.HeaderLines + 1;
      if (initial < 1 || initial > 21) initial = 1;
      const int choice = a_.ui.ChooseOption("Number of Header Lines",
                                            "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,", initial, 1091);
      if (choice == 0 || choice == initial) return;
      work.HeaderLines = static_cast<int16_t>(choice - 1);
      s.LayoutChanged.at(static_cast<size_t>(s.CurrentSection)) = 1;
      listwin::RefreshCurrentRow(ctx);
      return;
    }
    case 2: {
      const std::string current = page_.StandardColumns == 0 ? "" : std::to_string(page_.StandardColumns);
      auto answer = a_.ui.AskLine("Number of Columns (max.=30. Less 2 if simple comparatives required)", 3, current,
                                  1092);
      if (!answer) return;
      const int n = WholeNumber(*answer);
      // An unchanged or out-of-range count is dropped without a message.
      if (n == page_.StandardColumns || n < 1 || n > kLayoutColumns) return;
      page_.StandardColumns = n;
      break;
    }
    case 3: {
      // The stored count doubles as the menu position: 0 preselects "No" at position 1, and 2
      // preselects "Yes" at position 2.
      const int initial = page_.ComparativeColumns == 0 ? 1 : page_.ComparativeColumns;
      const int choice = a_.ui.ChooseOption("Add 2 Columns if Comparative Figures", "No,Yes,", initial, 1093);
      if (choice == 0) return;
      page_.ComparativeColumns = choice == 2 ? 2 : 0;
      break;
    }
    case 4: {
      auto answer = a_.ui.AskLine("Page Width: Adjusts Col 2. Unrequired(0) Standard(S)", 5,
                                  std::to_string(page_.PageWidth / charWidth_), 1094);
      if (!answer) return;
      std::string text = *answer;
      for (char& c : text) c = core::AsciiUpper(c);
      if (Trimmed(text) == "S") {
        // PageWidth keeps its last number; while the kind is 'S', OptionText shows "Standard" and
        // StoreSettings works out the width itself.
        page_.PageWidthKind = 'S';
      } else {
        const int n = WholeNumber(text);
        if (n < 0 || n > 132) {
          a_.ui.Beep();
          return;
        }
        page_.PageWidthKind = ' ';
        // Stored multiplied by the character width, so 80 at a character width of 8 becomes 640.
        // Zero is accepted and shows as "n/a".
        page_.PageWidth = n * charWidth_;
      }
      listwin::RefreshCurrentRow(ctx);
      editorRebuild_ = 2;
      Apply(ctx);
      return;
    }
    case 5:
      // The widths window is about to reuse this slot, so its open state is set before control
      // passes on.
      ctx.Slot(kOptionsSlot).SlotOpen = 1;
      ctx.ScreenKey = "open";
      ColumnWidths(ctx);
      return;
    case 6: {
      if (textMode) return;
      // Types 1 to 4 are also the menu positions, so no conversion is needed here.
      const int choice = a_.ui.ChooseOption("Last Column", "Normal,Total,Difference,Percentage,",
                                            page_.LastColumnType, 1096);
      if (choice == 0 || choice == page_.LastColumnType) return;
      page_.LastColumnType = choice;
      listwin::RefreshCurrentRow(ctx);
      editorRebuild_ = 2;
      Apply(ctx);
      return;
    }
    case 7: {
      std::string options = "Standard,";
      const auto& names = ctx.program.fonts.FontSetNames;
      // Named sets are offered from 3 upwards because "Standard" already stands for set 2. The
      // position is therefore the set number less 1: set 3 is position 2, and choosing position 2
      // gives set 3 again.
      for (int f = 3; f < static_cast<int>(names.size()); ++f)
        options += core::TrimFixed(names[static_cast<size_t>(f)]) + ",";
      const int initial = layoutFontSet_ - 1;
      const int choice = a_.ui.ChooseOption("General font", options, initial, 1097);
      if (choice == 0 || choice == initial) return;
      layoutFontSet_ = choice + 1;
      work.FontSetCode = static_cast<uint8_t>(layoutFontSet_);
      // The font goes into the section's own contents entry as well as the working copy, so that
      // the two agree.
      Entry(s.CurrentContents).FontSetCode = work.FontSetCode;
      fontSetName_ = static_cast<size_t>(layoutFontSet_) < names.size()
                         ? core::TrimFixed(names[static_cast<size_t>(layoutFontSet_)])
                         : std::string();
      Apply(ctx);
      return;
    }
    case 8: {
      if (textMode) return;
      std::string text = core::TrimFixed(work.TestFormula);
      for (;;) {
        auto answer = a_.ui.AskLine("Test formula, zero result excludes Layout", 18, text, 10990);
        if (!answer) return;
        text = *answer;
        // A blank formula is accepted and removes the test. A refused one is offered again in the
        // prompt, so the user can correct it instead of retyping it.
        if (core::TrimFixed(text).empty() || services_.TestFormula(text)) break;
      }
      work.TestFormula = Padded(text, 18);
      listwin::RefreshCurrentRow(ctx);
      s.LayoutChanged.at(static_cast<size_t>(s.CurrentSection)) = 1;
      return;
    }
    case 9: {
      const int c = editorCol;
      // Columns are inserted in pairs and the cursor has to stand on the even one, from 4 to 28.
      // Odd positions are ignored without a message.
      if (c < 3 || c > 28 || c % 2 != 0 || page_.StandardColumns > 28) return;
      // The column tables hold 30 columns, comparatives included.
      if (page_.StandardColumns + page_.ComparativeColumns + 2 > kLayoutColumns) return;
      if (a_.ui.ShowMessage("Confirm", "4", "Insert column" + Num(c), 1090) != 6) return;
      // The cells are moved before the count grows. When InsertColumn refuses it has changed
      // nothing, so returning here leaves the layout as it was.
      if (!InsertColumn(c)) {
        a_.ui.ShowMessage("Columns 29 and 30 hold text that the insertion would lose", "0", "Insert column" + Num(c),
                          1090);
        return;
      }
      page_.StandardColumns += 2;
      break;
    }
    case 10: {
      const int c = editorCol;
      // With a Total, Difference or Percentage column the last pair is protected: of 12 columns,
      // 10 is then the highest that can be deleted.
      const int m = page_.LastColumnType > 1 ? columnCount_ - 2 : columnCount_;
      if (c < 3 || c > m || c % 2 != 0) return;
      if (a_.ui.ShowMessage("Confirm", "4", "Delete column" + Num(c), 1090) != 6) return;
      // Kept at 1 or more, the same lower limit as the column count prompt.
      page_.StandardColumns = std::max(page_.StandardColumns - 2, 1);
      DeleteColumn(c);
      break;
    }
    case 11: {
      auto answer = a_.ui.AskLine("Description", 45, core::TrimFixed(work.LayoutDescription), 10993);
      // An empty answer is treated like a cancelled one, so this prompt cannot blank the
      // description.
      if (!answer || answer->empty()) return;
      if (ctx.Slot(kFormatContentsSlot).SlotOpen == -1) ctx.Slot(kFormatContentsSlot).SlotOpen = 1;
      work.LayoutDescription = Padded(*answer, 45);
      // The contents entry being edited gets the same description as the working copy. This
      // changes the format as well as the layout, hence both flags below.
      if (s.EditedContents >= 1) Entry(s.EditedContents).LayoutDescription = work.LayoutDescription;
      s.FormatChanged = 1;
      s.LayoutChanged.at(static_cast<size_t>(s.CurrentSection)) = 1;
      return;
    }
    case 12:
      ChooseLayoutRoundings(services_.Roundings(), s.LayoutRoundingUnit, s.LayoutRoundingFactor);
      listwin::RefreshCurrentRow(ctx);
      Apply(ctx);
      return;
    default: return;
  }
  // Tail A of the column counts.
  if (page_.StandardColumns > 28) page_.ComparativeColumns = 0;
  listwin::RefreshCurrentRow(ctx);
  editorRebuild_ = 2;
  Apply(ctx);
}

// Packs the page values into the settings string and mirrors it in the working contents entry. It
// changes a copy, so the clamped cursor and the computed standard width do not find their way back
// into page_.
void LayoutEditing::StoreSettings(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  const listwin::SlotTables& editor = ctx.Slot(kLayoutEditorSlot);
  PageLayoutValues values = page_;
  // The editor's position is saved with the layout, held within 1 to 30 to stay a valid column.
  values.ScrollColumn = std::clamp(editor.SlotScrollCol, 1, kLayoutColumns);
  values.CursorColumn = std::clamp(editor.SlotCol, 1, kLayoutColumns);
  // A standard width is the usable page width while it is worked on; the stored
  // character stays as it was.
  if (values.PageWidthKind == 'S' && s.LayoutPageSettings.size() > 5)
    values.PageWidth = static_cast<unsigned char>(s.LayoutPageSettings[5]) * CharWidth(ctx);
  s.LayoutPageSettings = StorePageSettings(s.LayoutPageSettings, values, CharWidth(ctx));
  Entry(0).PageSettings = s.LayoutPageSettings;
  if (editor.SlotOpen == -1) ctx.Slot(kLayoutEditorSlot).SlotOpen = 1;
}

// Marks the section as changed, stores the settings and reopens the editor at the column it was
// on. Set editorRebuild_ and finish the changes to page_ before calling, because the settings are
// stored here. Control has passed to the editor screen, so callers do no more work on this window
// afterwards.
void LayoutEditing::Apply(listwin::ListContext& ctx) {
  a_.state.LayoutChanged.at(static_cast<size_t>(a_.state.CurrentSection)) = 1;
  StoreSettings(ctx);
  ctx.EditorStartColumn = ctx.Slot(kLayoutEditorSlot).SlotCol;
  ctx.ScreenKey = "open";
  Editor(ctx);
}

// Moves columns two places to the right in the section's lines and in the width tables. Expects an
// even c from 4 to 28, which EditOption checks. Returns false, with lines and widths untouched,
// when text stands in column 29 or 30.
bool LayoutEditing::InsertColumn(int c) {
  FormattingState& s = a_.state;
  const int first = FirstLine();
  const int last = s.SectionEnd[static_cast<size_t>(Section())];
  LineWork& w = s.Work;
  // Text in the last pair would be pushed off the line: refuse before anything moves.
  for (int j = first; j <= last; ++j) {
    const std::string& text = s.LineTable[static_cast<size_t>(j)].Text;
    // A line without a Chr(1) is not divided into columns and is left alone.
    if (text.find(kLineMark) == std::string::npos) continue;
    SplitLayoutLine(text, w.Cells, w.Attrs);
    if (!w.Cells[29].empty() || !w.Cells[30].empty()) return false;
  }
  for (int j = first; j <= last; ++j) {
    std::string& text = s.LineTable[static_cast<size_t>(j)].Text;
    if (text.find(kLineMark) == std::string::npos) continue;
    // Split without a context, so field codes stay as typed and JoinLayoutLine writes them back
    // unchanged.
    SplitLayoutLine(text, w.Cells, w.Attrs);
    // Runs from the right so that each column is read before it is overwritten: 30 takes 28, then
    // 29 takes 27, down to c + 1.
    for (int k = kLayoutColumns; k >= c + 1; --k) {
      w.Cells[static_cast<size_t>(k)] = w.Cells[static_cast<size_t>(k - 2)];
      w.Attrs[static_cast<size_t>(k)] = w.Attrs[static_cast<size_t>(k - 2)];
    }
    text = JoinLayoutLine(w.Cells, w.Attrs);
  }
  // Widths belong to the section and not to a line, so they move once, after the lines are done.
  for (int k = kLayoutColumns; k >= c + 1; --k) {
    page_.ColumnWidths[static_cast<size_t>(k)] = page_.ColumnWidths[static_cast<size_t>(k - 2)];
    page_.FigureWidths[static_cast<size_t>(k)] = page_.FigureWidths[static_cast<size_t>(k - 2)];
  }
  return true;
}

// Removes columns c - 1 and c by moving the later ones two places to the left. For c = 6, columns
// 7 and 8 land in 5 and 6, and so on up to 30 into 28. Expects an even c of 4 or more, which
// EditOption checks.
void LayoutEditing::DeleteColumn(int c) {
  FormattingState& s = a_.state;
  LineWork& w = s.Work;
  for (int j = FirstLine(); j <= s.SectionEnd[static_cast<size_t>(Section())]; ++j) {
    std::string& text = s.LineTable[static_cast<size_t>(j)].Text;
    if (text.find(kLineMark) == std::string::npos) continue;
    SplitLayoutLine(text, w.Cells, w.Attrs);
    // Runs from the left, opposite to InsertColumn, so that a source column has not yet been
    // overwritten when it is read.
    for (int k = c - 1; k <= kLayoutColumns - 2; ++k) {
      w.Cells[static_cast<size_t>(k)] = w.Cells[static_cast<size_t>(k + 2)];
      w.Attrs[static_cast<size_t>(k)] = w.Attrs[static_cast<size_t>(k + 2)];
    }
    // The last pair moved left: it must not stay behind as a copy.
    for (int k = kLayoutColumns - 1; k <= kLayoutColumns; ++k) {
      w.Cells[static_cast<size_t>(k)].clear();
      w.Attrs[static_cast<size_t>(k)] = {};
    }
    text = JoinLayoutLine(w.Cells, w.Attrs);
  }
  for (int k = c - 1; k <= kLayoutColumns - 2; ++k) {
    page_.ColumnWidths[static_cast<size_t>(k)] = page_.ColumnWidths[static_cast<size_t>(k + 2)];
    page_.FigureWidths[static_cast<size_t>(k)] = page_.FigureWidths[static_cast<size_t>(k + 2)];
  }
}

// ---- Column Widths ----

void LayoutEditing::ColumnWidths(listwin::ListContext& ctx) {
  ctx.ScreenId = kColumnWidthsScreen;
  ctx.WinSlot = kOptionsSlot;
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      OpenColumnWidths(ctx);
    } else if (key.empty()) {
      ctx.ScreenText = WidthText(ctx.CurRow, ctx.CurCol);
    } else if (key == "rtn" || key == "f2") {
      if (ctx.CurCol == 2) EditWidth(ctx);
      if (ctx.CurCol == 3) EditFigureWidth(ctx);
    } else if (key == "esc") {
      ctx.Slot(kOptionsSlot).SlotOpen = 1;
      // Settings are stored only when the section is marked as changed, so looking at the widths
      // alone does not rewrite them. This comes before Options takes over the slot.
      if (a_.state.LayoutChanged.at(static_cast<size_t>(a_.state.CurrentSection)) == 1) StoreSettings(ctx);
      ctx.ScreenKey = "open";
      Options(ctx);
    }
  } catch (const core::AppError& e) {
    a_.ui.ReportError(e);
  }
}

void LayoutEditing::OpenColumnWidths(listwin::ListContext& ctx) {
  ctx.WinCaption = "Column Widths";
  listwin::ClearSubHeadings(ctx);
  ctx.ColumnSpec = "L, ,1,L,Column,7,L,Width,9,L,Fig-width,9,";
  ctx.Slot(kOptionsSlot).SlotKeys = "PH0U02EPE0RDLR";
  ctx.ScreenId = kColumnWidthsScreen;
  ctx.WinSlot = kOptionsSlot;
  OpenSmallWindow(ctx, kLayoutColumns);
}

std::string LayoutEditing::WidthText(int row, int col) const {
  if (row < 1 || row > kLayoutColumns) return {};
  switch (col) {
    case 1: return Num(row);
    case 2: return Num(page_.ColumnWidths[static_cast<size_t>(row)] / charWidth_);
    case 3:
      // Figure widths exist in the first section only; other sections show an empty cell.
      if (a_.state.CurrentSection != 1) return {};
      // Figures stand in the even columns from 4 on, so the remaining rows show a dash and
      // EditFigureWidth refuses them.
      if (row % 2 == 1 || row < 4) return " -";
      return Num(page_.FigureWidths[static_cast<size_t>(row)] / charWidth_);
    default: return {};
  }
}

// Asks until the width is accepted, left unchanged or cancelled. Comparisons are made in
// characters, and the result is multiplied by charWidth_ when stored.
void LayoutEditing::EditWidth(listwin::ListContext& ctx) {
  const int r = ctx.CurRow;
  if (r < 1 || r > kLayoutColumns) return;
  const int current = page_.ColumnWidths[static_cast<size_t>(r)] / charWidth_;
  const int figure = page_.FigureWidths[static_cast<size_t>(r)] / charWidth_;
  for (;;) {
    auto answer = a_.ui.AskLine("Column Width: Enter number of characters (0-" + std::to_string(kMaxWidthChars) + ")",
                                3, current == 0 ? "" : std::to_string(current), 1105);
    if (!answer) return;
    const int v = WholeNumber(*answer);
    // Tested before the limits, so confirming the present value ends the prompt without marking
    // the layout as changed.
    if (v == current) return;
    if (v < 0 || v > kMaxWidthChars) {
      a_.ui.Beep();
      a_.ui.ShowMessage("Out of range", "0", "Column width", 1100);
      ctx.PromptTextRefused = true;
      continue;
    }
    // A figure column may not become narrower than its figure width: with a figure width of 12, 12
    // is accepted and 11 is refused.
    if (r >= 4 && r % 2 == 0 && figure > v) {
      a_.ui.Beep();
      a_.ui.ShowMessage("Must be greater than fig-width", "0", "Column width", 1100);
      ctx.PromptTextRefused = true;
      continue;
    }
    page_.ColumnWidths[static_cast<size_t>(r)] = v * charWidth_;
    a_.state.LayoutChanged.at(static_cast<size_t>(a_.state.CurrentSection)) = 1;
    listwin::RefreshCurrentRow(ctx);
    // Leaves the rebuild pending instead of calling Apply, so several widths can be changed before
    // the editor is opened again.
    editorRebuild_ = -2;
    return;
  }
}

// Checks the limit of EditWidth from the other side, so that a figure width does not exceed its
// column. To widen both, the column width has to be raised first.
void LayoutEditing::EditFigureWidth(listwin::ListContext& ctx) {
  const int r = ctx.CurRow;
  if (a_.state.CurrentSection != 1 || r < 4 || r > kLayoutColumns || r % 2 != 0) return;
  const int current = page_.FigureWidths[static_cast<size_t>(r)] / charWidth_;
  const int width = page_.ColumnWidths[static_cast<size_t>(r)] / charWidth_;
  for (;;) {
    auto answer = a_.ui.AskLine("Figure Width: Number of digits for display within column (1-15)", 3,
                                current == 0 ? "" : std::to_string(current), 1110);
    if (!answer) return;
    const int v = WholeNumber(*answer);
    if (v == current) return;
    if (v >= 0 && v <= width) {
      page_.FigureWidths[static_cast<size_t>(r)] = v * charWidth_;
      a_.state.LayoutChanged.at(static_cast<size_t>(a_.state.CurrentSection)) = 1;
      listwin::RefreshCurrentRow(ctx);
      editorRebuild_ = -2;
      return;
    }
    a_.ui.Beep();
    a_.ui.ShowMessage("Must be less than column width", "0", "Fig-width", 1100);
    ctx.PromptTextRefused = true;
  }
}

}  // namespace formatting
