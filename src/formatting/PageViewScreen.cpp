#include "formatting/PageViewScreen.h"

#include <algorithm>
#include <cstdlib>

#include "core/Error.h"
#include "core/Text.h"
#include "formatting/FormingDriver.h"
#include "listwin/ListWindow.h"
#include "listwin/RowPainter.h"

namespace formatting {

namespace {

// The formed line of a page-map row, through RowMap; null for a filler row or a row
// that points outside the tables.
const LineRecord* RowLine(const FormattingState& s, const PageMapRow& row) {
  if (row.DisplayRow < 1 || static_cast<size_t>(row.DisplayRow) >= s.RowMap.size()) return nullptr;
  const int line = std::abs(s.RowMap[static_cast<size_t>(row.DisplayRow)]);
  if (line < 1 || static_cast<size_t>(line) >= s.LineTable.size()) return nullptr;
  return &s.LineTable[static_cast<size_t>(line)];
}

const ContentsRecord* Entry(const FormattingState& s, int index) {
  if (index < 1 || index > s.ContentsCount || static_cast<size_t>(index) >= s.Contents.size()) return nullptr;
  return &s.Contents[static_cast<size_t>(index)];
}

// The page view's column table: the entry's columns where the drawer places them, the
// first at the page's left edge. Columns past the row's own have no width and sit at
// its right end, so that a press can only land on a drawn column.
void ShowColumns(listwin::SlotTables& t, const PageLayoutValues& page, int count) {
  const int n = std::clamp(count, 0, listwin::kMaxColumns);
  t.SlotColumns = {};
  for (int c = 1; c <= listwin::kMaxColumns; ++c) {
    const size_t k = static_cast<size_t>(c);
    const int width = c <= n ? std::max(page.ColumnWidths[k], 0) : 0;
    t.SlotColumns[0][k] = width;
    t.SlotColumns[1][k + 1] = t.SlotColumns[1][k] + width;
  }
}

}  // namespace

// ---- PageViewHooks ----

listwin::ListWindowHooks::PageRow PageViewHooks::PageRowInfo(int row) const {
  listwin::ListWindowHooks::PageRow info;
  const PageMapRow* m = PageMapRowAt(acc_.pages, row);
  if (!m) return info;
  info.contentsIndex = m->ContentsIndex;
  if (const ContentsRecord* e = Entry(acc_.state, std::abs(m->ContentsIndex))) {
    info.fileName = e->LayoutFileName;
    info.description = e->LayoutDescription;
  }
  if (m->ContentsIndex != 0)
    if (const LineRecord* line = RowLine(acc_.state, *m)) info.lineText = line->Text;
  return info;
}

int PageViewHooks::FormedRowHeight(listwin::ListContext& ctx, int row) const {
  const PageMapRow* m = PageMapRowAt(acc_.pages, row);
  if (!m || m->RowHeight < 1) return ctx.Slot(kPageViewSlot).SlotRowHeight;
  return m->RowHeight;
}

int PageViewHooks::PageLastRow(int page) const {
  if (page < 0 || page > acc_.pages.PageCount || page > kMaxPages) return 0;
  return acc_.pages.PageTable[0][static_cast<size_t>(page)];
}

void PageViewHooks::LoadPageSettings(listwin::ListContext& ctx, int contentsIndex) {
  FormattingState& s = acc_.state;
  const ContentsRecord* e = Entry(s, contentsIndex);
  if (!e) return;
  s.CurrentContents = contentsIndex;
  ctx.draw.DrawnContents = contentsIndex;
  const int fontSets = ctx.program.fonts.FontSetCount();
  LayoutFontSet = e->FontSetCode >= 1 && e->FontSetCode <= fontSets ? e->FontSetCode : 2;
  int correction = 1000;
  const auto& sets = ctx.program.fonts.FontSets;
  if (static_cast<size_t>(LayoutFontSet) < sets.size() && sets[static_cast<size_t>(LayoutFontSet)].PrinterCorrection > 0)
    correction = sets[static_cast<size_t>(LayoutFontSet)].PrinterCorrection;
  try {
    PageSettingsLoad load = formatting::LoadFormedPageSettings(e->PageSettings, ctx.program.fonts.AccountsCharWidth,
                                                               ctx.program.MaxPageWidth, s.ComparativeMode, 3,
                                                               correction);
    Page = load.Values;
    ColumnCount = load.SlotColCount;
  } catch (const core::AppError& error) {
    Page = PageLayoutValues{};
    ColumnCount = 0;
    acc_.ui.ReportError(error);
  }
  ShowColumns(ctx.Slot(kPageViewSlot), Page, ColumnCount);
}

const FieldCodeContext& PageViewHooks::Fields() {
  const FormedPages& p = acc_.pages;
  const int count = std::clamp<int>(p.PageCount, 0, kMaxPages);
  const int lastRow = p.PageTable[0][static_cast<size_t>(count)];
  if (count != fieldsPages_ || p.PageRowCount != fieldsRows_ || lastRow != fieldsLastRow_) {
    fields_.Pages.assign(1, PageEntry{});
    for (int page = 1; page <= count; ++page)
      fields_.Pages.push_back({p.PageTable[0][static_cast<size_t>(page)], p.PageTable[1][static_cast<size_t>(page)]});
    fieldsPages_ = count;
    fieldsRows_ = p.PageRowCount;
    fieldsLastRow_ = lastRow;
  }
  const FormattingState& s = acc_.state;
  fields_.Contents = &s.Contents;
  fields_.ContentsCount = s.ContentsCount;
  fields_.ContinuationText.clear();
  if (s.CurrentFormat >= 1 && static_cast<size_t>(s.CurrentFormat) < s.Formats.size())
    fields_.ContinuationText = s.Formats[static_cast<size_t>(s.CurrentFormat)].ContinuationText;
  return fields_;
}

bool PageViewHooks::IsPageEnd(int row) const {
  const FormedPages& p = acc_.pages;
  const int count = std::clamp<int>(p.PageCount, 0, kMaxPages);
  // The pages' last rows rise page by page.
  const auto first = p.PageTable[0].begin() + 1, last = p.PageTable[0].begin() + 1 + count;
  const auto at = std::lower_bound(first, last, row);
  return at != last && *at == row;
}

int PoundPosition(const FormattingState& s, int figureMode) {
  if (s.CurrentFormat < 1 || static_cast<size_t>(s.CurrentFormat) >= s.Formats.size()) return 0;
  const std::string& options = s.Formats[static_cast<size_t>(s.CurrentFormat)].OptionCodes;
  const size_t at = figureMode == 2 ? 4 : 3;
  const char c = at < options.size() ? options[at] : ' ';
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

void PageViewHooks::DrawFormedLine(listwin::ListContext& ctx) {
  const int row = ctx.CurRow;
  FormattingState& s = acc_.state;
  const PageMapRow* m = PageMapRowAt(acc_.pages, row);
  if (!m) return;
  const int entry = std::abs(m->ContentsIndex);
  if (m->ContentsIndex != 0 && entry != ctx.draw.DrawnContents) LoadPageSettings(ctx, entry);

  listwin::DrawState& d = ctx.draw;
  const bool printing = d.PrintingOn == 1 && ctx.Printer;
  platform::Surface* target = printing ? ctx.Printer : listwin::PictureSurface(ctx, d.DrawPicIndex);
  if (!target) return;
  const listwin::SlotTables& t = ctx.Slot(kPageViewSlot);
  // The print job puts DrawY at the top of the row before; the screen adds the rows
  // above from the top row shown, one pixel up.
  if (printing) {
    const PageMapRow* before = PageMapRowAt(acc_.pages, row - 1);
    d.DrawY += before ? before->RowHeight : 0;
  } else {
    d.DrawY = listwin::RowsHeight(ctx, t.SlotTopRow, row - 1) - ctx.program.TwipsPerPixelY;
  }
  d.DrawnRow = row;
  // The printer starts at the accounts margin; the screen scrolls the page by twips
  // (the scroll bar's least value, 1, is the unscrolled page).
  const int scrollX = ctx.Window(kPageViewSlot).hscl1.value;
  d.DrawOriginX = printing ? ctx.program.settings.LeftMargins[3] : -(scrollX > 1 ? scrollX : 0);

  FormedRowDrawing drawing;
  drawing.PageRow = row;
  drawing.ContentsIndex = m->ContentsIndex;
  if (m->ContentsIndex != 0)
    if (const LineRecord* line = RowLine(acc_.state, *m)) drawing.LineText = line->Text;
  drawing.Y = d.DrawY;
  drawing.Height = m->RowHeight;
  drawing.Page = &Page;
  drawing.ColumnCount = ColumnCount;
  drawing.FontSet = LayoutFontSet >= 1 ? LayoutFontSet : 2;
  // The field codes of the row read the page row being drawn.
  const FieldCodeContext& fields = Fields();
  fields_.DrawnRow = row;
  fields_.DrawnContentsIndex = m->ContentsIndex;
  drawing.Fields = &fields;
  drawing.PageEnd = IsPageEnd(row);
  drawing.FigureMode = s.FigureMode == 2 ? 2 : 1;
  drawing.PoundPosition = PoundPosition(s, drawing.FigureMode);
  drawer_.DrawFormedLine(ctx, *target, drawing);
}

// ---- AccountsPageView ----

int AccountsPageView::PageOfRow(int row) const {
  const FormedPages& p = acc_.pages;
  const int count = std::min<int>(p.PageCount, kMaxPages);
  for (int page = 1; page <= count; ++page)
    if (p.PageTable[0][static_cast<size_t>(page)] >= row) return page;
  // A row past the last page belongs to the last: a page after it has no rows to show.
  return std::max(count, 1);
}

void AccountsPageView::operator()(listwin::ListContext& ctx) {
  ctx.ScreenId = kPageViewScreen;
  ctx.WinSlot = kPageViewSlot;
  try {
    const std::string key = ctx.ScreenKey;
    if (key == "open") {
      Open(ctx);
    } else if (key == "esc") {
      listwin::OpenScreen(ctx, kFormatContentsScreen);
    } else if (key == "f4" || key == "print") {
      acc_.view.CurrentPage = PageOfRow(ctx.CurRow);
      listwin::OpenScreen(ctx, kAccountsOptionsScreen);
    } else if (key == "f9" || key == "f2") {
      EditLayout(ctx);
    }
  } catch (const core::AppError& error) {
    acc_.ui.ReportError(error);
  }
}

void AccountsPageView::Open(listwin::ListContext& ctx) {
  FormattingState& s = acc_.state;
  FormedPages& p = acc_.pages;
  std::string name = s.FormatName;
  if (name.empty() && s.CurrentFormat >= 1 && static_cast<size_t>(s.CurrentFormat) < s.Formats.size())
    name = core::Trim(s.Formats[static_cast<size_t>(s.CurrentFormat)].FormatFileName);
  ctx.WinCaption = (s.CurrentFormat < 1 ? "Editor: " : "Accounts: ") + name;
  listwin::ClearSubHeadings(ctx);
  ctx.WinLabel1 = " ";
  ctx.WinLabel2 = " ";
  listwin::SlotTables& t = ctx.Slot(kPageViewSlot);
  t.SlotKeys = "PHiU42EPEdRDLr";
  ctx.draw.DrawnContents = 0;
  hooks_.LayoutFontSet = 0;

  const int pageCount = std::min<int>(p.PageCount, kMaxPages);
  if (p.PageRowCount < 1 || pageCount < 1) {
    listwin::OpenScreen(ctx, kFormatContentsScreen);
    return;
  }
  // The page last shown may come from an earlier, longer paging, or lie one past the
  // last page: it is brought within the pages before the page table is read.
  int& page = acc_.view.CurrentPage;
  page = std::clamp(page, 1, pageCount);
  const int lastRow = std::min<int>(p.PageTable[0][static_cast<size_t>(page)], p.PageRowCount);
  int start = p.PageTable[0][static_cast<size_t>(page - 1)] + 1;
  // A filler row (entry 0) is no entry's row.
  for (int r = start; r <= lastRow && s.CurrentContents != 0; ++r)
    if (p.PageMap[static_cast<size_t>(r)].ContentsIndex == s.CurrentContents) {
      start = r;
      break;
    }
  ctx.StartRow = start;

  t.SlotRowCount = p.PageRowCount;
  if (t.SlotOpen == -1) {
    listwin::ListWindow& w = ctx.Window(kPageViewSlot);
    w.Vscl1.max = t.LastRow();
    t.SlotScrollRow = ctx.StartRow;
    w.Vscl1.value = ctx.StartRow;
    ctx.hooks->ScrollWindow(ctx);
    listwin::PaintListWindow(ctx);
  }
  t.SlotMode = 1;
  t.SlotSpareRow = 0;
  t.SlotFirstRow = 1;
  listwin::OpenListWindow(ctx);

  if (formingMode_ == kFormEditedLayout) {
    // After only the edited layout was formed again: the first of its rows made by the
    // editor's cursor line or a later one, wherever it lies.
    const listwin::SlotTables& editor = ctx.Slot(kLayoutEditorSlot);
    int cursorLine = 0;
    if (editor.SlotRow >= 0 && static_cast<size_t>(editor.SlotRow) < s.RowMap.size())
      cursorLine = std::abs(s.RowMap[static_cast<size_t>(editor.SlotRow)]);
    for (int r = ctx.StartRow; r <= p.PageRowCount; ++r) {
      const PageMapRow& m = p.PageMap[static_cast<size_t>(r)];
      if (m.ContentsIndex != s.EditedContents) continue;
      const LineRecord* line = RowLine(s, m);
      if (line && line->Spare >= cursorLine) {
        listwin::SetVScroll(ctx, r);
        break;
      }
    }
    formingMode_ = 0;
  }
}

void AccountsPageView::EditLayout(listwin::ListContext& ctx) {
  FormattingState& s = acc_.state;
  const FormedPages& p = acc_.pages;
  if (s.FormatReadOnly == 1) {
    acc_.ui.Beep();
    return;
  }
  // The window's own cursor row: the Tag detail window's Layout sends "f2" straight to
  // the screen, without the cursor row a key of the window brings in CurRow.
  const int row = ctx.Slot(kPageViewSlot).SlotRow;
  const PageMapRow* m = PageMapRowAt(p, row);
  if (!m || m->ContentsIndex == 0) {
    acc_.ui.Beep();
    return;
  }
  const int entry = std::abs(m->ContentsIndex);
  const LineRecord* line = RowLine(s, *m);
  if (!line || !Entry(s, entry)) {
    acc_.ui.Beep();
    return;
  }
  if (s.ProductionMode == kProductionText) {
    // The same formed line in section 2: its place among the lines of its entry.
    const int lineIndex = static_cast<int>(line - s.LineTable.data());
    int before = 0;
    for (int k = 1; k < entry; ++k) before += s.Contents[static_cast<size_t>(k)].LineCount;
    ctx.StartRow = s.SectionLimit[1] + (lineIndex - s.SectionLimit[2] - before);
  } else {
    ctx.StartRow = line->Spare;
  }
  acc_.view.CurrentPage = PageOfRow(row);
  // OpenLayout opens the entry named by Choice, whatever the Format Contents left there.
  ctx.Choice = entry;
  s.CurrentContents = entry;
  links_.OpenLayout(ctx);
}

void RegisterAccountsPageView(listwin::ListContext& ctx, AccountsPageView& screen) {
  ctx.RegisterScreen(kPageViewScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

void PageViewListHooks::DrawFormedLine(listwin::ListContext& ctx) {
  // The layout editor (slot 12) shares this hook; its lines are not the page view's.
  if (ctx.WinSlot == kPageViewSlot) pages_.DrawFormedLine(ctx);
}

int PageViewListHooks::FormedRowHeight(listwin::ListContext& ctx, int slot, int row) {
  if (slot == kPageViewSlot) return pages_.FormedRowHeight(ctx, row);
  return listwin::ListWindowHooks::FormedRowHeight(ctx, slot, row);
}

}  // namespace formatting
