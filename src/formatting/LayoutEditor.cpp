/*
 * Brings one contents entry into a work area, shows it as an editable grid and feeds that grid's
 * cells, heights and drawing. Contents[0] is the working copy of the entry, and the shared
 * LineTable holds its lines, with one section for layouts and one for text. OpenLayout first saves
 * the entry edited before, then fills the work area and passes "open" to Editor, which dispatches
 * the later keys too. OpenEditor sets the page, font and column values that measuring and drawing
 * rely on, so it must run before them. Lines are held as joined text and are split into cells only
 * while a cell is read or changed.
 */
#include "formatting/LayoutEditor.h"

#include <algorithm>

#include "core/Error.h"
#include "core/FileOps.h"
#include "core/Files.h"
#include "core/FixedRecord.h"
#include "core/TextFile.h"
#include "formatting/FormatContentsScreen.h"
#include "formatting/FormingDriver.h"
#include "formatting/LineTable.h"
#include "listwin/CellEditing.h"
#include "listwin/ListPrinting.h"
#include "listwin/RowPainter.h"
#include "listwin/ListWindow.h"

namespace formatting {
namespace {

constexpr int kSlot = kLayoutEditorSlot;
constexpr int kOpeningLayout = 3044;
constexpr int kOpeningAbandoned = 3045;
constexpr int kHelpNotFound = 5300;
constexpr int kHelpWrongFormat = 7060;


// An empty line is not an empty string: it holds the line mark alone. The height is clamped
// because the record keeps it in 16 bits.
void SetEmptyLine(LineRecord& line, int height) {
  line.Text.assign(1, kLineMark);
  line.Spare = 0;
  line.RowHeight = static_cast<int16_t>(std::clamp(height, 0, 32767));
}

}  // namespace

ClientFolder LayoutEditing::Folder(const listwin::ListContext& ctx) const {
  return ClientFolder{ctx.program.settings.ClientDataPath, a_.client.ClientRef};
}

// Entry 0 is the working copy and the listed entries start at 1, so k may be 0. An index outside
// the list raises the subscript error, which OpenLayout and Editor report.
ContentsRecord& LayoutEditing::Entry(int k) {
  if (k < 0 || static_cast<size_t>(k) >= a_.state.Contents.size()) throw core::AppError(core::kErrSubscript);
  return a_.state.Contents[static_cast<size_t>(k)];
}

int LayoutEditing::FirstLine() const {
  return a_.state.SectionLimit[static_cast<size_t>(std::clamp(Section() - 1, 0, 2))] + 1;
}

// The height of a line with nothing measurable in it: the font set's own height, or 240 when the
// set is not in the table or has no height.
int LayoutEditing::LineHeight(const listwin::ListContext& ctx) const {
  const auto& sets = ctx.program.fonts.FontSets;
  if (layoutFontSet_ >= 1 && static_cast<size_t>(layoutFontSet_) < sets.size() &&
      sets[static_cast<size_t>(layoutFontSet_)].LineHeight > 0)
    return sets[static_cast<size_t>(layoutFontSet_)].LineHeight;
  return 240;
}

// Works with page_ and layoutFontSet_, so both must belong to the layout in hand. A measured
// height of 0 or less gives way to the default, so that the row cannot vanish from the grid.
void LayoutEditing::MeasureLine(listwin::ListContext& ctx, int line) {
  LineRecord& record = a_.state.LineTable.at(static_cast<size_t>(line));
  int height = links_.MeasureLineHeight(record.Text, page_, layoutFontSet_);
  if (height <= 0) height = LineHeight(ctx);
  record.RowHeight = static_cast<int16_t>(std::clamp(height, 0, 32767));
}

// ---- Opening a layout ----

void LayoutEditing::OpenLayout(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  try {
    const int choice = ctx.Choice;
    if (choice < 1 || choice > s.ContentsCount) return;
    // Choosing the entry already in the editor skips the save and keeps its unsaved lines.
    if (choice != s.EditedContents) {
      // Typed text of another entry reaches the formed accounts before it is saved.
      if (s.ProductionMode == kProductionText && s.LayoutChanged[2] == 1 && s.EditedContents >= 1)
        services_.PlaceEditedText(ctx);
      // No layout is opened over accounts the answer left out of date.
      if (!SaveLayoutKeepingAccounts(links_, s, ctx)) return;
      // The calls above work through the same ctx, so the choice read at the start is put back.
      ctx.Choice = choice;
    }
    LayoutLineOffset(s, choice);
    if (s.ProductionMode == kProductionText) {
      if (!OpenTextEntry(ctx)) return;
    } else {
      s.CurrentSection = kProductionLayout;
      s.FormingMode = kOpeningLayout;
      // The file is read only when the entry differs from the one edited, as reading again would
      // replace the lines being worked on. A false result means the opening was abandoned, and no
      // editor is shown.
      if (s.CurrentContents != s.EditedContents && !ReadLayoutOfEntry(ctx)) return;
    }
    ContentsRecord& work = Entry(0);
    ctx.ScreenId = 0;
    s.LayoutTitle = core::TrimFixed(work.LayoutFileName);
    // Set only now that the lines are in place. ReadLayoutOfEntry has put 0 here meanwhile, so a
    // failed reading does not pass for an entry in the editor.
    s.EditedContents = s.CurrentContents;
    work.PageSettings = s.LayoutPageSettings;
    if (ctx.Slot(kSlot).SlotOpen == -1) ctx.Slot(kSlot).SlotOpen = 1;
    ctx.ScreenKey = "open";
    Editor(ctx);
  } catch (const core::AppError& e) {
    a_.ui.Beep();
    a_.ui.ReportError(e);
    // After a failure the user is taken back to the contents list, not left on a half-opened
    // editor.
    ctx.ScreenKey = "open";
    listwin::OpenScreen(ctx, kFormatContentsScreen);
  }
}

bool LayoutEditing::OpenTextEntry(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  const ContentsRecord& entry = Entry(s.CurrentContents);
  // The lines between the two limits are all that the text section has. Limits of 1000 and 1500
  // give room for 500 lines, and a longer entry is refused before anything is overwritten.
  const int room = s.SectionLimit[2] - s.SectionLimit[1];
  if (entry.LineCount > room) {
    a_.ui.ShowMessage("Too many lines to edit as text: " + std::to_string(entry.LineCount) + " of at most" +
                          core::NumberText(static_cast<long long>(room)),
                      "0", core::TrimFixed(entry.LayoutFileName), 1020);
    s.FormingMode = kOpeningAbandoned;
    return false;
  }
  // The entry already in the editor keeps its typed text; any other is copied afresh.
  const bool keep = s.CurrentContents == s.EditedContents && s.LayoutChanged[2] == 1;
  if (!keep) {
    for (int j = 1; j <= s.SectionEnd[2]; ++j) s.LineTable[static_cast<size_t>(j)] = LineRecord{};
    s.SectionEnd[1] = 0;
    // Copies the formed lines, which start at LayoutStart, into the text section. With
    // SectionLimit[1] at 1000 and LayoutStart at 2000, three lines go from 2000-2002 to 1001-1003,
    // and SectionEnd[2] becomes 1003.
    const int first = s.SectionLimit[1] + 1;
    for (int i = 0; i < entry.LineCount; ++i)
      s.LineTable.at(static_cast<size_t>(first + i)) = s.LineTable.at(static_cast<size_t>(s.LayoutStart + i));
    // An entry without lines leaves the end at SectionLimit[1], one below the section's first
    // line, which is how an empty section is held.
    s.SectionEnd[2] = s.SectionLimit[1] + std::max<int>(entry.LineCount, 0);
    Entry(0) = entry;
  }
  s.CurrentSection = kProductionText;
  s.FormingMode = kOpeningLayout;
  // Taken from the working copy and not from the listed entry, so that kept text also keeps the
  // page settings it was edited with.
  s.LayoutPageSettings = Entry(0).PageSettings;
  return true;
}

// Finds and reads the layout file of the current entry, asking the user when it is not there.
// Returns false, with FormingMode at kOpeningAbandoned, when the user cancels or the file has the
// wrong format. A new file counts as success.
bool LayoutEditing::ReadLayoutOfEntry(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  ContentsRecord& work = Entry(0);
  work = Entry(s.CurrentContents);
  // The working copy now describes another entry than the lines in the work sections, so no entry
  // counts as edited until the opening is complete.
  s.EditedContents = 0;
  // An open editor window shows the lines that are about to be replaced, so it is closed first.
  if (ctx.Slot(kSlot).SlotOpen == -1) listwin::CloseListWindow(ctx, kSlot);
  // The mark belongs to the listed entry and not to the layout file, so it is held here and put
  // back after the file is read.
  const char excludeMark = work.ExcludeMark;
  const ClientFolder folder = Folder(ctx);
  const std::string master = core::TrimFixed(s.Formats.at(static_cast<size_t>(s.CurrentFormat)).MasterClient);
  // A further round is made only after the answer "Master", which changes the status and with it
  // the path that is tried.
  for (;;) {
    const char status = work.LayoutStatus == kStatusMaster ? kStatusMaster : kStatusOwn;
    std::string path;
    core::ProbeResult probe;
    try {
      path = LayoutFilePath(s, folder, 0);
      probe = core::ProbeFile(path);
    } catch (const core::AppError& e) {
      // A name or reference that is not fit for a path is a layout that is not there.
      path = folder.ClientDataPath + (status == kStatusMaster ? master : folder.ClientRef) + "/" +
             core::TrimFixed(work.LayoutFileName) + ".L";
      probe = core::ProbeResult{false, core::kErrFileNotFound, e.text()};
    }
    if (!probe.found) {
      std::string reason;
      if (probe.errNumber == core::kErrPathNotFound) {
        reason = "(No Client Directory)";
      } else if (probe.errNumber != core::kErrFileNotFound) {
        a_.ui.Beep();
        reason = probe.errorText + core::NumberText(static_cast<long long>(probe.errNumber));
      }
      std::string options = "Cancel,New-file,";
      // The master's layout is offered only where a master is named and it is another client than
      // this one; otherwise the same folder would be searched again.
      if (!master.empty() && master != folder.ClientRef) options += "Master,";
      int answer = 0;
      while (answer == 0) answer = a_.ui.ChooseOption(path + " Not found " + reason, options, 1, kHelpNotFound);
      // Answers count the options from 1: Cancel is 1, New-file is 2, and what remains is Master.
      if (answer == 1) {
        s.FormingMode = kOpeningAbandoned;
        return false;
      }
      if (answer == 2) {
        NewFile(ctx);
        return true;
      }
      // Both records change: the working copy steers the next round of the loop, and the listed
      // entry keeps the choice after this opening.
      work.LayoutStatus = kStatusMaster;
      Entry(s.CurrentContents).LayoutStatus = kStatusMaster;
      s.EditedContents = 0;
      continue;
    }
    LayoutFile file;
    try {
      file = ReadLayoutFile(path, s.SectionLimit[1]);
    } catch (const core::AppError& e) {
      // This one error is answered with a message and an abandoned opening. Others pass on to
      // OpenLayout, which reports them and returns to the contents list.
      if (e.text() != "Wrong file format") throw;
      a_.ui.ShowMessage("Wrong file format", "0", path, kHelpWrongFormat);
      s.FormingMode = kOpeningAbandoned;
      return false;
    }
    // Copied by value, since work refers to the record inside the state that the next calls
    // change.
    const std::string name = work.LayoutFileName;
    // The old lines are dropped only after the file has been read, so a file refused above leaves
    // them in place.
    EmptyWorkSections(s);
    s.CurrentSection = kProductionLayout;
    ReadLayoutBody(s, file, status, ctx.program.fonts.FontSetCount());
    Entry(0).LayoutFileName = name;
    Entry(0).ExcludeMark = excludeMark;
    return true;
  }
}

// Sets up both sections as empty: section 1 ends at 0 and section 2 at SectionLimit[1], each one
// below its first line.
void LayoutEditing::NewFile(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  EmptyWorkSections(s);
  s.SectionEnd[1] = 0;
  s.SectionEnd[2] = s.SectionLimit[1];
  s.LayoutChanged[1] = s.LayoutChanged[2] = 0;
  // A new layout counts as changed from the start, before any line is typed.
  s.LayoutChanged[1] = 1;
  // Starts from the default settings for a new file. When the settings in hand are shorter than
  // these, no position is carried over and the defaults stand whole.
  std::string settings = NewLayoutPageSettings(kNewFileFirstColumn);
  // The reserved positions keep what the settings in hand held.
  if (s.LayoutPageSettings.size() >= settings.size())
    for (int position : {1, 2, 3, 4, 12, 57})
      settings[static_cast<size_t>(position - 1)] = s.LayoutPageSettings[static_cast<size_t>(position - 1)];
  s.LayoutPageSettings = settings;
  // A new layout follows its format's roundings.
  s.LayoutRoundingUnit = 0;
  s.LayoutRoundingFactor = 0;
  s.CurrentSection = kProductionLayout;
  // WinSlot may name no slot at this point, so it is checked before the cursor is sent to the
  // first column.
  if (ctx.WinSlot >= 1 && ctx.WinSlot <= listwin::WinSlotCount) ctx.Slot(ctx.WinSlot).SlotCol = 1;
}

// ---- The editor ----

void LayoutEditing::Editor(listwin::ListContext& ctx) {
  ctx.ScreenId = kLayoutEditorScreen;
  ctx.WinSlot = kSlot;
  // A copy, because the branches change ctx.ScreenKey: F4 sets it to "open" so that the options
  // screen starts afresh.
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      OpenEditor(ctx);
    } else if (key == "rtn") {
      AddLine(ctx, true);
    } else if (key == "ins") {
      AddLine(ctx, false);
    } else if (key == "del") {
      RemoveLine(ctx);
    } else if (key == "f2") {
      listwin::FocusEntryLine(ctx, kSlot);
    } else if (key == "f4") {
      ctx.ScreenKey = "open";
      Options(ctx);
    } else if (key == "esc") {
      LeaveEditor(ctx);
    } else if (key == "print") {
      listwin::PrintCurrentList(ctx);
    }
  } catch (const core::AppError& e) {
    a_.ui.ReportError(e);
  }
}

// Prepares the grid in a fixed order. The page settings give the column widths and the font set
// gives the text size; both are needed to measure the lines, and the measured heights must be
// there when the window opens.
void LayoutEditing::OpenEditor(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  const int section = s.ProductionMode == kProductionText ? kProductionText : kProductionLayout;
  const ContentsRecord& work = Entry(0);
  s.LayoutTitle = core::TrimFixed(work.LayoutFileName) + ": " + core::TrimFixed(work.LayoutDescription);
  ctx.WinCaption = s.LayoutTitle + ":  " + (section == kProductionLayout ? "Layout" : "Text");
  listwin::ClearSubHeadings(ctx);
  listwin::SlotTables& t = ctx.Slot(kSlot);
  t.SlotKeys = "PHIU42EPEDRDLR";
  s.CurrentSection = section;

  // Kept at 1 or more because the column widths are divided by it below.
  charWidth_ = std::max<int>(ctx.program.fonts.AccountsCharWidth, 1);
  PageSettingsLoad load = LoadPageSettings(s.LayoutPageSettings, charWidth_, ctx.program.MaxPageWidth,
                                           s.ComparativeMode, section);
  page_ = load.Values;
  columnCount_ = std::clamp(load.SlotColCount, 1, kLayoutColumns);
  // Describes the grid's columns, with widths turned from twips into characters. With a character
  // width of 100, a first column of 1000 twips adds "C,1,10,".
  std::string spec = "L, ,1,";
  for (int i = 1; i <= columnCount_; ++i)
    spec += "C," + std::to_string(i) + "," + std::to_string(page_.ColumnWidths[static_cast<size_t>(i)] / charWidth_) +
            ",";
  ctx.ColumnSpec = spec;

  layoutFontSet_ = EntryFontSet(work.FontSetCode, ctx.program.fonts.FontSetCount());
  links_.SetToolbarFont(layoutFontSet_);
  const auto& names = ctx.program.fonts.FontSetNames;
  fontSetName_ = static_cast<size_t>(layoutFontSet_) < names.size()
                     ? core::TrimFixed(names[static_cast<size_t>(layoutFontSet_)])
                     : std::string();
  ctx.draw.MarkFontSet = 0;  // the sign widths are measured again in the layout's font
  s.FormingMode = 0;
  ctx.draw.DrawnContents = 0;

  // Each row of the grid shows the line of the same number, so the map is filled with the line
  // numbers themselves.
  const int first = FirstLine();
  for (int line = first; line <= s.SectionEnd[static_cast<size_t>(section)]; ++line) {
    MeasureLine(ctx, line);
    s.RowMap.at(static_cast<size_t>(line)) = line;
  }
  // The blank row below the last line needs a height too. In a full section the next line lies
  // beyond the limit, so it is left alone.
  const int spare = s.SectionEnd[static_cast<size_t>(section)] + 1;
  if (static_cast<size_t>(spare) < s.LineTable.size() && spare <= s.SectionLimit[static_cast<size_t>(section)])
    s.LineTable[static_cast<size_t>(spare)].RowHeight = static_cast<int16_t>(LineHeight(ctx));
  s.LineTable[0].RowHeight = static_cast<int16_t>(LineHeight(ctx));
  s.RowSectionEnd[static_cast<size_t>(section)] = s.SectionEnd[static_cast<size_t>(section)];

  // Rows carry line numbers, so SlotRowCount holds the number of the last row and not a count:
  // three text lines from 1001 give 1003.
  t.SlotFirstRow = first;
  t.SlotRowCount = s.RowSectionEnd[static_cast<size_t>(section)];
  t.SlotSpareRow = 1;
  t.SlotMode = 1;
  ctx.ScreenId = kLayoutEditorScreen;
  ctx.WinSlot = kSlot;
  listwin::OpenListWindow(ctx);
}

bool LayoutEditing::CheckEditable(listwin::ListContext& ctx) {
  return CheckLayoutEditable(a_.state, Folder(ctx), a_.ui);
}

void LayoutEditing::AddLine(listwin::ListContext& ctx, bool afterCursor) {
  FormattingState& s = a_.state;
  const size_t sec = static_cast<size_t>(Section());
  if (s.SectionEnd[sec] >= s.SectionLimit[sec] || s.RowSectionEnd[sec] >= s.RowSectionLimit[sec]) {
    if (afterCursor)
      a_.ui.ShowMessage("Too many lines", "0", "Cannot Insert", 1020);
    else
      a_.ui.ShowMessage("Too many rows", "0", "Insert", 7160);
    return;
  }
  if (!CheckEditable(ctx)) return;
  listwin::SlotTables& t = ctx.Slot(kSlot);
  if (afterCursor) t.SlotRow += 1;
  // The cursor may stand outside the lines, as in an empty section. The clamp allows one place
  // past the end, so that a line can be added there.
  const int r = std::clamp(t.SlotRow, FirstLine(), s.SectionEnd[sec] + 1);
  t.SlotRow = r;
  t.SlotScrollRow = r;
  s.RowSectionEnd[sec] += 1;
  s.SectionEnd[sec] += 1;
  t.SlotRowCount = s.RowSectionEnd[sec];
  // The lines from r on move one place down; one pass over the lines moved.
  for (int j = s.SectionEnd[sec]; j > r; --j)
    s.LineTable[static_cast<size_t>(j)] = std::move(s.LineTable[static_cast<size_t>(j - 1)]);
  // The rows from r on are mapped to their own numbers again, including the one just added.
  for (int i = r; i <= s.RowSectionEnd[sec]; ++i) s.RowMap[static_cast<size_t>(i)] = i;
  SetEmptyLine(s.LineTable[static_cast<size_t>(r)], LineHeight(ctx));
  listwin::RefreshRowCount(ctx);
  listwin::SetVScroll(ctx, r);
}

void LayoutEditing::RemoveLine(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  const size_t sec = static_cast<size_t>(Section());
  listwin::SlotTables& t = ctx.Slot(kSlot);
  const int r = t.SlotRow;
  // The blank row below the last line can hold the cursor but is not a line, so there is nothing
  // to delete.
  if (r < FirstLine() || r > s.SectionEnd[sec]) return;
  if (!CheckEditable(ctx)) return;
  const int answer = a_.ui.ShowMessage("Delete row", "4", "Layout", 7340);
  // The focus goes back to the grid before the answer is looked at, so that it returns whether or
  // not the row is deleted.
  listwin::FocusListWindow(ctx);
  if (answer != 6) return;
  s.SectionEnd[sec] -= 1;
  for (int j = r; j <= s.SectionEnd[sec]; ++j)
    s.LineTable[static_cast<size_t>(j)] = std::move(s.LineTable[static_cast<size_t>(j + 1)]);
  s.LineTable[static_cast<size_t>(s.SectionEnd[sec] + 1)] = LineRecord{};
  s.RowSectionEnd[sec] -= 1;
  t.SlotRowCount = s.RowSectionEnd[sec];
  for (int i = r; i <= s.RowSectionEnd[sec]; ++i) s.RowMap[static_cast<size_t>(i)] = i;
  listwin::RefreshRowCount(ctx);
}

// The edited layout is formed and paged before the screen is left; the section is then set to the
// one that belongs to the production mode.
void LayoutEditing::LeaveEditor(listwin::ListContext& ctx) {
  links_.FormAndPage(ctx, kFormEditedLayout);
  a_.state.CurrentSection = a_.state.ProductionMode;
}

// ---- The slot-12 hooks ----

std::string LayoutEditing::CellText(listwin::ListContext&, int row, int col) {
  FormattingState& s = a_.state;
  // Columns count from 1, and a request outside the table or the columns gives an empty text.
  if (row < 1 || static_cast<size_t>(row) >= s.LineTable.size() || col < 1 || col > kLayoutColumns) return {};
  LineCells cells;
  CellAttrs attrs{};
  SplitLayoutLine(s.LineTable[static_cast<size_t>(row)].Text, cells, attrs);
  return cells[static_cast<size_t>(col)];
}

// Replaces one cell by splitting the line, changing that cell and joining it again, so the other
// cells and the attributes survive. The blank row below the last line is not stored to. The line
// is measured again because its new text may need another height.
void LayoutEditing::StoreCell(listwin::ListContext& ctx, int row, int col, const std::string& text) {
  FormattingState& s = a_.state;
  if (row < FirstLine() || row > s.SectionEnd[static_cast<size_t>(Section())] || col < 1 || col > kLayoutColumns)
    return;
  LineRecord& line = s.LineTable[static_cast<size_t>(row)];
  LineCells cells;
  CellAttrs attrs{};
  SplitLayoutLine(line.Text, cells, attrs);
  cells[static_cast<size_t>(col)] = text;
  line.Text = JoinLayoutLine(cells, attrs);
  s.LayoutChanged.at(static_cast<size_t>(Section())) = 1;
  MeasureLine(ctx, row);
}

int LayoutEditing::RowHeight(int row) const {
  const FormattingState& s = a_.state;
  if (row < 0 || static_cast<size_t>(row) >= s.LineTable.size()) return 0;
  return s.LineTable[static_cast<size_t>(row)].RowHeight;
}

void LayoutEditing::DrawLine(listwin::ListContext& ctx, FormedLineDrawer& drawer) {
  const FormattingState& s = a_.state;
  const int row = ctx.CurRow;
  const int last = s.SectionEnd[static_cast<size_t>(Section())];
  // One row past the last line is still drawn, with empty text; anything further is skipped.
  if (row < FirstLine() || row > last + 1) return;
  listwin::DrawState& d = ctx.draw;
  platform::Surface* target = listwin::PictureSurface(ctx, d.DrawPicIndex);
  if (!target) return;
  const listwin::SlotTables& t = ctx.Slot(kSlot);
  // The row starts below the heights of the rows from the top one to the row before it, moved up
  // by one pixel.
  d.DrawY = listwin::RowsHeight(ctx, t.SlotTopRow, row - 1) - ctx.program.TwipsPerPixelY;
  d.DrawnRow = row;
  // Columns scrolled off to the left move the line with them.
  d.DrawOriginX = t.SlotLeftCol > 1 ? t.Left(1) - t.Left(t.SlotLeftCol) : 0;
  FormedRowDrawing drawing;
  drawing.PageRow = row;
  drawing.ContentsIndex = s.EditedContents;
  if (row <= last) drawing.LineText = s.LineTable[static_cast<size_t>(row)].Text;
  drawing.Y = d.DrawY;
  drawing.Height = RowHeight(row);
  drawing.Page = &page_;
  drawing.ColumnCount = columnCount_;
  drawing.FontSet = layoutFontSet_;
  drawing.Editor = true;
  drawing.LayoutEnd = row == last;
  drawing.FigureMode = s.FigureMode == 2 ? 2 : 1;
  drawing.PoundPosition = PoundPosition(s, drawing.FigureMode);
  drawer.DrawFormedLine(ctx, *target, drawing);
}

void LayoutEditing::MeasureSection(listwin::ListContext& ctx) {
  for (int line = FirstLine(); line <= a_.state.SectionEnd[static_cast<size_t>(Section())]; ++line)
    MeasureLine(ctx, line);
}

// Work.CurrentLine records whose attributes are in hand, so that JoinFromCells can tell whether
// they fit its line. The cell list has one element more than there are columns, as element 0 is
// not used. A line outside the table gives empty cells.
void LayoutEditing::SplitToCells(listwin::ListContext& ctx, int line) {
  LineWork& w = a_.state.Work;
  w.CurrentLine = line;
  w.Cells = LineCells{};
  w.Attrs = CellAttrs{};
  if (line >= 0 && static_cast<size_t>(line) < a_.state.LineTable.size())
    SplitLayoutLine(a_.state.LineTable[static_cast<size_t>(line)].Text, w.Cells, w.Attrs);
  ctx.LineCells.resize(kLayoutColumns + 1);
  for (int c = 1; c <= kLayoutColumns; ++c) ctx.LineCells[static_cast<size_t>(c)] = w.Cells[static_cast<size_t>(c)];
}

// Stores only the text. The height stays as it was until SetRowHeight or a measuring call changes
// it.
void LayoutEditing::JoinFromCells(listwin::ListContext& ctx, int line) {
  LineWork& w = a_.state.Work;
  if (line < 0 || static_cast<size_t>(line) >= a_.state.LineTable.size()) return;
  // The attributes are the line's own, whatever line was split last.
  if (w.CurrentLine != line) {
    LineCells unused;
    w.Attrs = CellAttrs{};
    SplitLayoutLine(a_.state.LineTable[static_cast<size_t>(line)].Text, unused, w.Attrs);
    w.CurrentLine = line;
  }
  for (int c = 1; c <= kLayoutColumns && static_cast<size_t>(c) < ctx.LineCells.size(); ++c)
    w.Cells[static_cast<size_t>(c)] = ctx.LineCells[static_cast<size_t>(c)];
  a_.state.LineTable[static_cast<size_t>(line)].Text = JoinLayoutLine(w.Cells, w.Attrs);
}

// Measures cells that are still being typed, without storing them. The attributes come from Work,
// so SplitToCells must have been called for the same line before.
int LayoutEditing::MeasureCells(listwin::ListContext& ctx) {
  LineCells cells;
  for (int c = 1; c <= kLayoutColumns && static_cast<size_t>(c) < ctx.LineCells.size(); ++c)
    cells[static_cast<size_t>(c)] = ctx.LineCells[static_cast<size_t>(c)];
  const int height = links_.MeasureLineHeight(JoinLayoutLine(cells, a_.state.Work.Attrs), page_, layoutFontSet_);
  return height > 0 ? height : LineHeight(ctx);
}

void LayoutEditing::SetRowHeight(int line, int height) {
  if (line >= 0 && static_cast<size_t>(line) < a_.state.LineTable.size())
    a_.state.LineTable[static_cast<size_t>(line)].RowHeight = static_cast<int16_t>(std::clamp(height, 0, 32767));
}

// The handlers keep a reference to editing, so it must outlive the screens registered in ctx.
void RegisterLayoutEditing(listwin::ListContext& ctx, LayoutEditing& editing) {
  ctx.RegisterScreen(kLayoutEditorScreen, [&editing](listwin::ListContext& c) { editing.Editor(c); });
  ctx.RegisterScreen(kLayoutOptionsScreen, [&editing](listwin::ListContext& c) { editing.Options(c); });
  ctx.RegisterScreen(kColumnWidthsScreen, [&editing](listwin::ListContext& c) { editing.ColumnWidths(c); });
}

}  // namespace formatting
