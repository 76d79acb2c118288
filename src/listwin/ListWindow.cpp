#include "listwin/ListWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "listwin/RowPainter.h"

namespace listwin {
namespace {

constexpr platform::Rgb kButtonFace = platform::MakeRgb(240, 240, 240);
constexpr platform::Rgb kButtonShadow = platform::MakeRgb(160, 160, 160);
constexpr platform::Rgb kDarkShadow = platform::MakeRgb(105, 105, 105);
constexpr platform::Rgb kActiveTitle = platform::MakeRgb(153, 180, 209);
constexpr int kMinMainHeight = 4070;
constexpr int kPageAllowance = 350;
constexpr int kRowCounterWidth = 1500;

int Round(double value) { return static_cast<int>(std::nearbyint(value)); }
void RepaintSubtitleRows(ListContext& ctx, int s);
int Px(const ListContext& ctx) { return ctx.services.host->TwipsPerPixelX(); }
int Py(const ListContext& ctx) { return ctx.services.host->TwipsPerPixelY(); }

// Text with a leading blank when the number is not negative.
std::string NumberText(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

std::string RightTrim(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
std::string Trim(std::string text) {
  text = RightTrim(std::move(text));
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  return text;
}

// A label sized to its text.
int LabelWidth(ListContext& ctx, ListWindow& w, const std::string& text) {
  return std::max(w.port->StripSurface().TextWidth(text) + 2 * ctx.PanelGap, 1000);
}

void Sync(ListWindow& w) {
  if (w.port) w.port->Sync(w);
}

// Paints rows from..to of the current window (rows beyond the last are left empty by
// the row painter); keeps CurRow and CurCol.
void PaintRows(ListContext& ctx, int from, int to) {
  int keepRow = ctx.CurRow, keepCol = ctx.CurCol;
  for (int r = from; r <= to; ++r) {
    ctx.CurRow = r;
    PaintRow(ctx);
  }
  ctx.CurRow = keepRow;
  ctx.CurCol = keepCol;
}

// The width of column c of the slot, 0 outside the columns.
int ColumnWidth(const SlotTables& t, int c) {
  return c >= 1 && c <= std::min(t.SlotColCount, kMaxColumns) ? t.Width(c) : 0;
}

// The column the cursor settles on: over columns of no width in the direction of
// travel from the cursor column, then back over them; 0 becomes 1.
int SettleScrollColumn(const SlotTables& t) {
  int last = std::min(t.SlotColCount, kMaxColumns);
  int c = std::clamp(t.SlotScrollCol, 0, last + 1);
  if (c < std::abs(t.SlotCol)) {
    while (c > t.SlotMinCol && ColumnWidth(t, c) == 0) --c;
    while (c < last && ColumnWidth(t, c) == 0) ++c;
  } else {
    while (c < last && ColumnWidth(t, c) == 0) ++c;
    while (c >= 1 && ColumnWidth(t, c) == 0) --c;
  }
  return c == 0 ? 1 : c;
}

// The first column to show so that column c, the cursor's, shows whole within
// `width` twips, starting from the column shown now; at the right end of the columns
// as many columns as fit are brought in on the left.
int FirstShownColumn(const SlotTables& t, int c, int width) {
  int last = std::min(t.SlotColCount, kMaxColumns);
  int a = std::clamp(t.SlotLeftCol, 1, std::max(last, 1));
  if (c < a) a = c;
  while (a <= c && t.Left(c + 1) - t.Left(a) > width) ++a;
  if (a > c) a = c;
  if (a > t.SlotMinCol) {
    int total = 0, k = a;
    while (k <= last && total + ColumnWidth(t, k) <= width) total += ColumnWidth(t, k++);
    if (k >= last) {
      while (a > t.SlotMinCol && total + ColumnWidth(t, a - 1) <= width) total += ColumnWidth(t, --a);
    }
  }
  return a;
}

// The rows to show with `r` the asked-for row: the top follows r (no row above it is
// kept when the rows from there to r overflow the height), the bottom is the last row
// that shows whole, and at the end of the rows the top comes up to fill the window.
// Walks only the rows on the screen and one more each way.
struct ShownRows {
  int top, bottom;
};
ShownRows RowsToShow(ListContext& ctx, int r, int height) {
  SlotTables& t = ctx.Current();
  int last = t.LastRow();
  int top = std::max(std::min(t.SlotTopRow, r), t.SlotFirstRow);
  int sum = 0;
  for (int k = r; k >= top; --k) {
    sum += RowHeight(ctx, k);
    if (sum > height) {
      top = k == r ? r : k + 1;
      break;
    }
  }
  sum = 0;
  int bottom = last;
  bool allFit = true;
  for (int k = top; k <= last; ++k) {
    sum += RowHeight(ctx, k);
    if (sum > height) {
      bottom = k == top ? top : k - 1;
      allFit = false;
      break;
    }
  }
  if (allFit) {
    for (int k = top - 1; k >= t.SlotFirstRow; --k) {
      int h = RowHeight(ctx, k);
      if (sum + h > height) break;
      sum += h;
      top = k;
    }
  }
  return {top, bottom};
}

// The heading's font: font set 1, with the one-letter headings "B", "I" and "U" in
// their own style.
platform::FontSpec HeadingFont(const platform::FontSpec& font, const std::string& heading) {
  platform::FontSpec styled = font;
  styled.bold = font.bold || heading == "B";
  styled.italic = font.italic || heading == "I";
  styled.underline = font.underline || heading == "U";
  return styled;
}

platform::FontSpec HeadingStripFont(const ListContext& ctx) {
  const auto& sets = ctx.program.fonts.FontSets;
  return sets.size() > 1 ? FontSpecOf(sets[1]) : platform::FontSpec{};
}

// Column widths are counted in characters of a nominal width, while texts are drawn in
// the font this desktop really has, with a blank either side and the grid line at the
// right: column c, too narrow for a text `textWidth` wide, is widened in whole pixels so
// that the text shows whole. A column of no width stays hidden. True when it widened.
bool WidenColumnToShow(SlotTables& t, int c, int textWidth, int space, int p) {
  int& width = t.SlotColumns[0][static_cast<size_t>(c)];
  int needed = textWidth + 2 * space + p;
  if (width <= 0 || width >= needed) return false;
  width = (needed + p - 1) / p * p;
  return true;
}

// The left edges that follow from the widths.
void SetColumnEdges(SlotTables& t) {
  int last = std::min(t.SlotColCount, kMaxColumns);
  for (int c = 1; c <= last; ++c) t.SlotColumns[1][static_cast<size_t>(c) + 1] = t.Left(c) + t.Width(c);
}

// The headings are measured in the font of the heading strip.
void FitColumnsToHeadings(ListContext& ctx, SlotTables& t, platform::Surface& h) {
  platform::FontSpec font = HeadingStripFont(ctx);
  h.SetFont(font);
  int space = h.TextWidth(" ");
  int p = Px(ctx);
  int last = std::min(t.SlotColCount, kMaxColumns);
  for (int c = 1; c <= last; ++c) {
    const std::string& heading = t.SlotHeading[static_cast<size_t>(c)];
    if (heading.empty()) continue;
    h.SetFont(HeadingFont(font, heading));
    WidenColumnToShow(t, c, h.TextWidth(heading), space, p);
    h.SetFont(font);
  }
  SetColumnEdges(t);
}

// The cell texts are measured as the row painter draws them, which notes the widest of
// each column (cellTextWidth); the columns too narrow for theirs are widened, but for
// those the user sized by hand. Rows come into view a screen at a time (a long list may
// not even be read to its end yet), so this follows each paint. True when a column
// widened: the headings and the window are then laid out, and the rows painted, again.
bool FitColumnsToCellTexts(ListContext& ctx, int s) {
  SlotTables& t = ctx.Slot(s);
  ListWindow& w = ctx.Window(s);
  std::vector<int> widest;
  widest.swap(w.cellTextWidth);
  if (s == 12 || s == 13 || widest.empty() || !w.port) return false;
  int p = Px(ctx);
  int space = ctx.draw.SpaceWidth;
  bool widened = false;
  int last = std::min({t.SlotColCount, kMaxColumns, static_cast<int>(widest.size()) - 1});
  for (int c = 1; c <= last; ++c) {
    bool byHand = static_cast<size_t>(c) < w.sizedByHand.size() && w.sizedByHand[static_cast<size_t>(c)];
    if (!byHand && WidenColumnToShow(t, c, widest[static_cast<size_t>(c)], space, p)) widened = true;
  }
  if (!widened) return false;
  SetColumnEdges(t);
  // The caller's row stays the last painted, whatever the layout paints.
  KeptContract kept(ctx);
  DrawState& d = ctx.draw;
  const std::vector<std::string> cells = ctx.LineCells;
  const auto attrs = d.CellAttrs;
  const int picture = d.DrawPicIndex, fontSet = d.ActiveFontSet;
  ctx.WinSlot = s;
  ctx.ScreenId = t.SlotScreen;
  t.SlotShownBottom = 0;
  // The layout repaints from the cursor row: a scroll under way keeps its target.
  t.SlotRow = t.SlotScrollRow;
  PaintColumnHeadings(ctx);
  LayoutListWindow(ctx);
  // The control rows of the subtitle panel stand where the old columns were.
  RepaintSubtitleRows(ctx, s);
  ctx.LineCells = cells;
  d.CellAttrs = attrs;
  d.DrawPicIndex = picture;
  d.ActiveFontSet = fontSet;
  return true;
}

// The inner width the tool-bar rows need: each row filled from the right, the upper
// one ending right of the product label when that shows.
int ToolbarWidth(const ListContext& ctx, const SlotTables& t, const ListWindow& w) {
  if (t.SlotKeys.empty()) return 0;
  int bw = w.port->ButtonWidth();
  int upper = 0, lower = 0;
  for (int n = 1; n <= 14; ++n) {
    if ((n == 4 || n == 5) && t.SlotKeys.size() >= 11 && static_cast<unsigned char>(t.SlotKeys[10]) > '0') upper += bw;
    if (KeyButtonShown(t.SlotKeys, n)) (n <= 7 ? upper : lower) += bw;
  }
  int upperLeft = w.Panel3D1.visible ? w.Panel3D1.rect.left + w.Panel3D1.rect.width + ctx.PanelGap : ctx.GridMargin;
  int p = Px(ctx);
  return std::max(upperLeft + upper, ctx.GridMargin + lower) + ctx.GridMargin - 2 * p;
}

// Puts the repaint of the held windows off until the present event is over (once).
void QueueHeldRepaint(ListContext& ctx, int delayMs) {
  if (ctx.HeldRepaintQueued || !ctx.services.host) return;
  ctx.HeldRepaintQueued = ctx.services.host->Later([&ctx] {
    ctx.HeldRepaintQueued = false;
    RepaintHeldWindows(ctx);
  }, delayMs);
}

// While a box is up nothing is painted, since painting asks the screen for its cell
// texts; the window is remembered and painted once the box has been answered.
bool HoldWhileBoxUp(ListContext& ctx, int s) {
  if (!BoxUp(ctx)) return false;
  if (s >= 1 && s <= WinSlotCount) ctx.HeldWindows[static_cast<size_t>(s)] = true;
  QueueHeldRepaint(ctx, 0);
  return true;
}

}  // namespace

void DrawCellFrame(ListContext& ctx, int x, int y, int width, int height) {
  ListWindow& w = ctx.Window(ctx.WinSlot);
  if (!w.port) return;
  platform::Surface& s = w.port->StripSurface();
  int p = Px(ctx), q = Py(ctx);
  s.DrawLine(x - 2 * p, y - 2 * q, x - 2 * p + width + 4 * p, y - 2 * q, kButtonShadow);
  s.DrawLine(x - 2 * p, y - 2 * q, x - 2 * p, y - 2 * q + height + 4 * q, kButtonShadow);
  s.DrawLine(x - p, y - q, x - p + width + 2 * p, y - q, kDarkShadow);
  s.DrawLine(x - p, y - q, x - p, y - q + height + 2 * q, kDarkShadow);
  s.DrawLine(x - 2 * p, y + height + 2 * q, x - 2 * p + width + 4 * p, y + height + 2 * q, kActiveTitle);
  s.DrawLine(x + width + p, y - q, x + width + p, y - q + height + 4 * q, kActiveTitle);
}

void PaintColumnHeadings(ListContext& ctx) {
  int s = ctx.WinSlot;
  if (s == 13) return;
  SlotTables& t = ctx.Slot(s);
  ListWindow& w = ctx.Window(s);
  if (!w.port) return;
  platform::Surface& h = w.port->HeadingSurface();
  platform::FontSpec font = HeadingStripFont(ctx);
  h.SetFont(font);
  h.SetForeColour(platform::kBlack);
  int p = Px(ctx), q = Py(ctx);
  int right = t.Left(std::min(t.SlotColCount, kMaxColumns) + 1);
  w.picpnlWidth = right >= 16001 ? 32000 : 2 * right;
  ctx.draw.SpaceWidth = h.TextWidth(" ");
  Sync(w);
  h.FillRect(0, 0, w.picpnlWidth, w.picpnlHeight, kButtonFace);
  h.DrawLine(0, w.picpnlHeight - q, w.picpnlWidth, w.picpnlHeight - q, kButtonShadow);
  for (int c = 1; c <= std::min(t.SlotColCount, kMaxColumns); ++c) {
    const std::string& heading = t.SlotHeading[static_cast<size_t>(c)];
    if (heading.empty() || t.Width(c) <= 0) continue;
    int width = t.Width(c) - 2 * ctx.draw.SpaceWidth;
    if (width > 0) {
      h.SetFont(HeadingFont(font, heading));
      int textWidth = h.TextWidth(heading);
      int offset = 0;
      const std::string& align = t.SlotAlign[static_cast<size_t>(c)];
      if (align == "R" && width - (textWidth + p) < width) offset = std::max(width - (textWidth + p), 0);
      if (align == "C" && textWidth < width) offset = Round((width - textWidth) / 2.0);
      // The heading is cut at its column, as if printed on a picture w wide.
      std::string shown = heading;
      while (!shown.empty() && offset + h.TextWidth(shown) > width) shown.pop_back();
      h.DrawText((t.Left(c) + ctx.draw.SpaceWidth) / p * p + offset, 2 * q, shown);
      h.SetFont(font);
    }
    int x = t.Left(c + 1) - p;
    h.DrawLine(x, 0, x, w.picpnlHeight, kButtonShadow);
  }
  w.port->Refresh();
}

void ShowLeftWindowAgain(ListContext& ctx, int s) {
  ListWindow& w = ctx.Window(s);
  if (!w.leftBehind || !w.port || ctx.Slot(s).SlotOpen != -1) return;
  w.leftBehind = false;
  Sync(w);
}

void OpenListWindow(ListContext& ctx) {
  int s = ctx.WinSlot;
  SlotTables& t = ctx.Slot(s);
  ListWindow& w = ctx.Window(s);
  WindowHost& host = *ctx.services.host;
  int p = Px(ctx), q = Py(ctx);
  t.SlotScreen = ctx.ScreenId;
  if (s > 1 && t.SlotOpen == -1 && w.port) {
    ShowLeftWindowAgain(ctx, s);
    FocusListWindow(ctx);
    return;
  }
  w.leftBehind = false;
  if (!w.port) w.port = host.CreateWindow(s);
  w.Tag = std::to_string(s);
  w.cellTextWidth.clear();
  w.sizedByHand.clear();
  w.subtitleRows.clear();
  t.SlotOpen = -1;
  w.Vscl1.enabled = false;
  w.hscl1.enabled = false;
  int rememberedLeft = w.left;
  if (w.normalState) {
    w.top = 0;
    rememberedLeft = std::max(w.left, 0);
  }
  if (w.width == 0) w.width = host.InnerWidth();
  if (w.height == 0) w.height = host.InnerHeight();
  w.port->FocusGrid();

  ctx.draw.ActiveFontSet = s == 12 ? ctx.hooks->LayoutFontSet() : s == 13 ? 2 : 1;
  ctx.draw.DrawPicIndex = 0;
  ApplyCellFont(ctx);
  platform::Surface& grid = w.port->GridSurface();
  t.SlotRowHeight = grid.TextHeight("A") + 2 * q;
  ctx.draw.SignDigitWidth = grid.TextWidth(ctx.program.CurrencySign + "0");
  t.SlotMinCol = 1;

  if (s == 13) {
    t.SlotColCount = 30;
    w.pageEntry = 0;
    w.hscl1.smallChange = 500;
    w.hscl1.largeChange = 2000;
  } else {
    int charWidth = s == 12 ? ctx.program.fonts.AccountsCharWidth : ctx.program.fonts.DataCharWidth;
    ParsedColumns parsed = ParseColumnSpec(ctx.ColumnSpec, charWidth);
    t.SlotColCount = parsed.SlotColCount;
    t.SlotColumns = parsed.SlotColumns;
    t.SlotAlign = parsed.SlotAlign;
    t.SlotHeading = parsed.SlotHeading;
    // The layout editor's columns are the layout's own widths and stay as they are.
    if (s != 12) FitColumnsToHeadings(ctx, t, w.port->HeadingSurface());
  }
  if (t.SlotFirstRow < 1) t.SlotFirstRow = 1;
  if (s >= kFirstRowStore && s <= kLastRowStore) ctx.StartRow = ctx.rowShared.TableInfo[static_cast<size_t>(s)].CursorRow;
  ctx.StartRow = std::max(ctx.StartRow, t.SlotFirstRow);
  ctx.StartRow = std::min(ctx.StartRow, t.LastRow());
  ctx.StartRow = std::max(ctx.StartRow, 1);
  t.SlotRow = ctx.StartRow;
  w.Caption = ctx.WinCaption;

  // Bands from the top: tool-bar rows, subtitle panel, heading strip, grid.
  t.SlotColCursor = 0;
  int y;
  if (!t.SlotKeys.empty()) {
    t.SlotColCursor = KeyColumnCursor(t.SlotKeys) ? 1 : 0;
    y = 2 * (ctx.ButtonGap + w.port->ButtonHeight()) + ((s == 5 || s == 12) ? 5 : 3) * q;
  } else {
    y = ctx.PanelGap;
  }
  if (!ctx.WinSubtitle.empty()) {
    w.subtitleVisible = true;
    w.Subtitle.top = y;
    w.Subtitle.height = 2 * t.SlotRowHeight;
    y += w.Subtitle.height + 5 * q;
    Sync(w);
    w.port->SubtitleSurface().Clear();
  } else {
    w.subtitleVisible = false;
  }
  t.SlotHeadingRect[1] = y / q;
  platform::Surface& headings = w.port->HeadingSurface();
  const auto& sets = ctx.program.fonts.FontSets;
  if (sets.size() > 1) headings.SetFont(FontSpecOf(sets[1]));
  w.picpnlHeight = headings.TextHeight("Ag") + q + 4 * q;
  w.headingStrip = !t.SlotKeys.empty() && t.SlotColCount > 1 && s != 13;
  if (w.headingStrip) y += w.picpnlHeight;
  w.Grid.top = y;

  // Status labels.
  for (LabelState& l : w.Panel) l.visible = false;
  if (t.SlotMode != 2) {
    int x = ctx.PanelGap;
    w.Panel[1].visible = true;
    w.Panel[1].rect.left = x;
    w.Panel[1].rect.width = kRowCounterWidth;
    x += kRowCounterWidth + ctx.PanelGap;
    w.Panel[2].text = ctx.WinLabel1;
    w.Panel[2].visible = !ctx.WinLabel1.empty();
    w.Panel[2].rect.left = x;
    w.Panel[2].rect.width = LabelWidth(ctx, w, ctx.WinLabel1);
    if (s == 12 && !ctx.hooks->AccountsStandardCode().empty()) {
      w.Panel[4].visible = true;
      w.Panel[4].rect.left = x;
    }
    x += w.Panel[2].rect.width + ctx.PanelGap;
    w.Panel[3].text = ctx.WinLabel2;
    w.Panel[3].visible = !ctx.WinLabel2.empty();
    w.Panel[3].rect.left = x;
    w.Panel[3].rect.width = LabelWidth(ctx, w, ctx.WinLabel2);
  }
  t.SlotBottomRow = 0;
  w.Vscl1.visible = true;

  t.SlotCol = 1;
  if (s == 12 && ctx.EditorStartColumn >= 1 && ctx.EditorStartColumn <= t.SlotColCount) t.SlotCol = ctx.EditorStartColumn;
  t.SlotScrollCol = t.SlotCol;

  w.Vscl1.value = 0;
  w.Vscl1.min = t.SlotFirstRow;
  w.Vscl1.max = t.LastRow();
  if (t.SlotRow > w.Vscl1.max) t.SlotRow = w.Vscl1.max;
  if (ctx.StartRow > w.Vscl1.max) ctx.StartRow = w.Vscl1.max;
  t.SlotTopRow = w.Vscl1.max;
  w.Vscl1.value = ctx.StartRow;
  t.SlotScrollRow = ctx.StartRow;
  w.Vscl1.rect.top = w.Grid.top;

  host.EnsureHeight(kMinMainHeight);
  if (t.SlotMode != 2 && t.SlotMode != 3) w.height = host.InnerHeight() - w.top;
  if ((s == 12 || s == 13) && w.normalState) {
    w.width = std::min(ctx.hooks->MaxPageWidth(ctx) + w.port->ScrollBarWidth() + kPageAllowance + 2 * ctx.PanelGap +
                           w.port->BorderWidth(),
                       host.InnerWidth());
  }
  t.SlotHeadingRect[3] = w.picpnlHeight / q;
  w.hscl1.min = 1;
  if (s == 13) {
    w.hscl1.value = 1;
  } else {
    w.hscl1.max = t.SlotColCount;
    w.hscl1.value = t.SlotCol;
  }
  bool product = (s >= 2 && s <= 7) || s == 9 || s == 12 || s == 13 || ctx.ScreenId == 1030;
  w.Panel3D1.visible = product;
  w.Panel3D1.text = product ? kProductLabel : "";
  // Measured in its own font, so that the buttons can be kept clear of it.
  platform::Surface& strip = w.port->StripSurface();
  platform::FontSpec stripFont = strip.Font();
  strip.SetFont(kProductLabelFont);
  w.Panel3D1.rect = {ctx.PanelGap + p, 3 * q, strip.TextWidth(kProductLabel) + 2 * p, strip.TextHeight(kProductLabel)};
  strip.SetFont(stripFont);
  t.SlotShownBottom = 0;

  PaintColumnHeadings(ctx);
  LayoutListWindow(ctx);
  w.left = rememberedLeft;
  Sync(w);
  w.port->Refresh();
}

void LayoutListWindow(ListContext& ctx) {
  int s = ctx.WinSlot;
  SlotTables& t = ctx.Slot(s);
  ListWindow& w = ctx.Window(s);
  WindowHost& host = *ctx.services.host;
  if (!w.port || host.InnerWidth() < 2000 || t.SlotColCount <= 0) return;
  int p = Px(ctx), q = Py(ctx);
  w.Vscl1.enabled = false;
  w.hscl1.enabled = false;
  ctx.GridMargin = ctx.PanelGap - p;
  int margin = ctx.GridMargin;
  int barWidth = w.port->ScrollBarWidth();
  int columns = std::min(t.SlotColCount, kMaxColumns);

  if (s != 12 && s != 13) {
    int width = w.port->BorderWidth() + 2 * margin + barWidth + t.Left(columns + 1);
    // Wider than the columns only where the tool-bar buttons would not fit otherwise.
    width = std::max(width, w.port->BorderWidth() + ToolbarWidth(ctx, t, w));
    w.width = std::min(width, host.InnerWidth()) + p;
  }
  t.SlotHeadingRect[0] = margin / p;
  w.Grid.left = margin;
  int gridWidth = w.innerWidth() - barWidth - 2 * margin;
  int pageWidth = ctx.hooks->MaxPageWidth(ctx) + kPageAllowance;
  if ((s == 12 || s == 13) && pageWidth < gridWidth) {
    w.width -= gridWidth - pageWidth;
    gridWidth = pageWidth;
  }
  w.Grid.width = gridWidth;
  w.Vscl1.rect.left = gridWidth + margin;
  w.Vscl1.rect.width = barWidth;
  t.SlotHeadingRect[2] = (gridWidth + barWidth) / p;
  if (w.subtitleVisible) {
    w.Subtitle.left = margin;
    w.Subtitle.width = gridWidth + barWidth;
  }

  // Tool-bar buttons, two rows each filled from the right.
  int bw = w.port->ButtonWidth(), bh = w.port->ButtonHeight();
  int x = 0;
  for (int n = 1; n <= 14; ++n) {
    ButtonState& b = w.Cmm[static_cast<size_t>(n)];
    if (t.SlotKeys.empty()) {
      b.visible = false;
      continue;
    }
    if (n == 1 || n == 8) x = w.innerWidth() - margin + 2 * p;
    if ((n == 4 || n == 5) && t.SlotKeys.size() >= 11 && static_cast<unsigned char>(t.SlotKeys[10]) > '0') x -= bw;
    if (KeyButtonShown(t.SlotKeys, n)) {
      x -= bw;
      b.visible = true;
      b.rect = {x, n <= 7 ? 2 * q : 2 * q + bh, bw, bh};
    } else {
      b.visible = false;
    }
  }

  host.EnsureHeight(kMinMainHeight);
  int labelHeight = w.port->LabelHeight();
  // A page wider than the grid scrolls across by a bar under the grid; the other
  // windows move between their columns by keys and clicks and show no such bar.
  w.hscl1.visible = s == 13 && pageWidth > gridWidth;
  const int hsclHeight = w.hscl1.visible ? barWidth / p * q : 0;
  if (t.SlotMode != 2 && t.SlotMode != 3) {
    w.Grid.height = w.innerHeight() - w.Grid.top - labelHeight - margin - hsclHeight;
    if (w.Grid.height < 0) w.Grid.height = q;
  } else {
    int border = w.port->BorderHeight() + margin;
    int y = border + w.Grid.top;
    int rows = t.SlotSpareRow + t.SlotRowCount - t.SlotFirstRow + 1;
    int height = rows * t.SlotRowHeight + y;
    if (t.SlotMode == 3) height += 4 * t.SlotRowHeight;
    w.height = std::min(height, host.InnerHeight());
    if (t.SlotMode == 3) y += labelHeight;
    w.Grid.height = std::max(w.height - y, q);
  }
  for (int i = 1; i <= 3; ++i) {
    w.Panel[static_cast<size_t>(i)].rect.top = w.innerHeight() - labelHeight - 2 * q;
    w.Panel[static_cast<size_t>(i)].rect.height = labelHeight;
  }
  if (s == 12 && w.Panel[4].visible) {
    w.Panel[4].rect.top = w.Panel[1].rect.top;
    w.Panel[4].rect.height = labelHeight;
    w.Panel[4].rect.width = std::max(w.Vscl1.rect.left - 30 - w.Panel[4].rect.left, p);
  }
  w.Vscl1.rect.top = w.Grid.top;
  w.Vscl1.rect.height = w.Grid.height;
  w.hscl1.rect = {margin, w.Grid.top + w.Grid.height, gridWidth, hsclHeight};
  w.Pict1 = {0, 0, w.innerWidth(), w.innerHeight()};
  Sync(w);
  w.port->StripSurface().FillRect(0, 0, w.Pict1.width, w.Pict1.height, kButtonFace);

  ScrollColumns(ctx);
  // A page view widened until the page fits shows it from its left edge again (no bar is
  // left to bring it back), and a wider one keeps no place past the page's right edge.
  if (s == 13) {
    const int kept = std::clamp(w.hscl1.value, w.hscl1.min, std::max(w.hscl1.min, w.hscl1.max));
    if (kept != w.hscl1.value) {
      w.hscl1.value = kept;
      Sync(w);
    }
  }
  int headingTop = t.SlotHeadingRect[1] * q;
  DrawCellFrame(ctx, margin, headingTop, barWidth + gridWidth,
                w.Vscl1.rect.top - headingTop + w.Vscl1.rect.height - q);
  DrawCellFrame(ctx, 0, 0, w.innerWidth(), headingTop - 3 * q);

  if (HoldWhileBoxUp(ctx, s)) {
    // The geometry is new, the rows are still the ones painted before.
    w.Vscl1.enabled = true;
    w.hscl1.enabled = true;
    Sync(w);
    return;
  }
  if (s >= kFirstRowStore) {
    if (ccz* store = ctx.RowStore(s)) {
      ctx.draw.ActiveFontSet = 1;
      for (int r = 1; r <= store->RowCount(); ++r) {
        store->Getd(r);
        store->Puth(r, ctx.hooks->MeasureDatabaseRow(ctx));
      }
    }
  }
  FocusListWindow(ctx);
  RefreshRowCount(ctx);

  if (s == 5 || s == 12 || s >= kFirstRowStore) {
    w.Text1.text.clear();
    const ButtonState& b = w.Cmm[s == 12 ? 14 : 13];
    w.Text1.rect = {margin, b.rect.top + 2 * q, std::max(b.rect.left - margin - 4 * p, p), b.rect.height};
    if (s == 12) w.Text1.visible = true;
    // Slot 5's prompt panel covers the tool-bar area while a cell is asked for.
    if (s == 5) w.Ptext1.rect = {0, 0, w.innerWidth(), b.rect.top + b.rect.height + 9 * q};
  }
  w.Vscl1.enabled = true;
  w.hscl1.enabled = true;
  Sync(w);
}

void FocusListWindow(ListContext& ctx) {
  ListWindow& w = ctx.Window(ctx.WinSlot);
  if (w.port) w.port->FocusGrid();
}

void ScrollColumns(ListContext& ctx) {
  int s = ctx.WinSlot;
  SlotTables& t = ctx.Slot(s);
  ListWindow& w = ctx.Window(s);
  if (t.SlotColCount <= 1 || t.SlotKeys.empty()) return;
  if (s == 13) {
    w.hscl1.max = ctx.hooks->MaxPageWidth(ctx) + kPageAllowance - w.Grid.width;
    return;
  }
  w.headingOffsetPx = t.Left(std::clamp(t.SlotLeftCol, 1, kMaxColumns + 1)) / Px(ctx);
  Sync(w);
  if (w.port) w.port->Refresh();
}

void PaintListWindow(ListContext& ctx) {
  int s = ctx.WinSlot;
  SlotTables& t = ctx.Slot(s);
  ListWindow& w = ctx.Window(s);
  if (t.SlotColCount <= 0 || !w.port) return;
  if (HoldWhileBoxUp(ctx, s)) return;
  int p = Px(ctx), q = Py(ctx);
  w.Panel[1].text = " row" + NumberText(t.SlotScrollRow - t.SlotFirstRow + 1);
  ctx.CurRow = t.SlotScrollRow;
  w.highlightVisible = false;

  int h;
  if (s == 12) {
    w.Panel[4].visible = ctx.CurRow <= t.SlotRowCount && !ctx.hooks->AccountsStandardCode().empty();
    h = RowHeight(ctx, ctx.CurRow);
  } else if (s == 13) {
    ListWindowHooks::PageRow info = ctx.hooks->PageRowInfo(ctx.CurRow);
    int entry = std::abs(info.contentsIndex);
    if (info.contentsIndex != 0 && entry != w.pageEntry) {
      ctx.hooks->LoadPageSettings(ctx, entry);
      w.pageEntry = entry;
    }
    std::string label = info.contentsIndex != 0 ? " " + RightTrim(info.fileName) + "  " : std::string();
    if (label != w.Panel[3].text) {
      w.Panel[3].text = label;
      w.Panel[3].visible = true;
      t.SlotCol = 0;
      w.Panel[2].text = label.empty() ? std::string() : " " + Trim(info.description);
      w.Panel[2].visible = true;
      // Each label is as wide as the section's own texts, the layout's after the title.
      w.Panel[2].rect.width = LabelWidth(ctx, w, w.Panel[2].text);
      w.Panel[3].rect.left = w.Panel[2].rect.left + w.Panel[2].rect.width + ctx.PanelGap;
      w.Panel[3].rect.width = LabelWidth(ctx, w, w.Panel[3].text);
    }
    ctx.ScreenText = info.lineText;
    h = RowHeight(ctx, ctx.CurRow);
  } else {
    h = RowHeight(ctx, ctx.CurRow);
  }

  int y = w.Grid.top + RowsHeight(ctx, t.SlotTopRow, ctx.CurRow - 1);
  y = Round(static_cast<double>(y) / q) * q;
  w.CursorBar = {w.Grid.left, y + h - 2 * q, w.Grid.width, 2 * q};

  if (s == 13) {
    int x;
    if (w.hscl1.value <= 1) x = ctx.GridMargin + p;
    else if (w.hscl1.value >= w.hscl1.max) x = ctx.GridMargin + Round(w.Grid.width - 3.0 * p);
    else x = ctx.GridMargin + Round(w.Grid.width / 2.0);
    w.Highlight = {x, y - q, 2 * p, h};
  } else {
    int x = w.Grid.left, width = w.Grid.width;
    if (t.SlotColCursor == 1) {
      int c = std::clamp(t.SlotScrollCol, 1, kMaxColumns);
      width = std::min(t.Width(c), w.Grid.width);
      x = Round(t.Left(c) + w.Grid.left - t.Left(std::clamp(t.SlotLeftCol, 1, kMaxColumns + 1)));
    }
    w.Highlight = {x, y, width, h};
    w.highlightOp = w.highlightColour > 0x888887 ? platform::HighlightOp::SourceAnd : platform::HighlightOp::MergePaint;
  }
  w.highlightVisible = true;
  Sync(w);
  w.port->Refresh();

  if (s == 5) ctx.hooks->ShowStatusLine(ctx);
  ctx.draw.DrawPicIndex = 0;
  t.SlotRow = ctx.CurRow;
  if (s != 13 && t.SlotScrollCol != t.SlotCol) {
    ScrollColumns(ctx);
    t.SlotCol = t.SlotScrollCol;
    w.hscl1.value = t.SlotCol;
  }
  if (s == 12) ctx.hooks->ShowLayoutCell(ctx);
  if (s >= kFirstRowStore) {
    ctx.CurCol = t.SlotScrollCol;
    w.Text1.text = CellText(ctx, ctx.CurRow, ctx.CurCol);
    ctx.CurRow = t.SlotRow;
  }
  Sync(w);
}

void RefreshCurrentRow(ListContext& ctx) {
  SlotTables& t = ctx.Current();
  ListWindow& w = ctx.Window(ctx.WinSlot);
  if (!w.port || HoldWhileBoxUp(ctx, ctx.WinSlot)) return;
  t.SlotScrollRow = t.SlotRow;
  int y = RowsHeight(ctx, t.SlotShownTop, t.SlotRow - 1);
  int h = RowHeight(ctx, t.SlotRow);
  w.port->GridSurface().FillRect(0, y, w.Grid.width, h, platform::kWhite);
  ctx.hooks->ScrollWindow(ctx);
  ctx.CurRow = t.SlotRow;
  PaintRow(ctx);
  FitColumnsToCellTexts(ctx, ctx.WinSlot);
  PaintListWindow(ctx);
}

void RefreshRowCount(ListContext& ctx) {
  SlotTables& t = ctx.Current();
  ListWindow& w = ctx.Window(ctx.WinSlot);
  if (HoldWhileBoxUp(ctx, ctx.WinSlot)) return;
  int keepRow = ctx.CurRow;
  t.SlotScrollRow = t.SlotRow;
  t.SlotShownBottom = 0;
  w.Vscl1.max = t.LastRow();
  ctx.hooks->ScrollWindow(ctx);
  PaintListWindow(ctx);
  ctx.CurRow = keepRow;
}

void RepaintListWindow(ListContext& ctx) {
  if (HoldWhileBoxUp(ctx, ctx.WinSlot)) return;
  int keepCol = ctx.CurCol;
  ctx.hooks->ScrollWindow(ctx);
  PaintListWindow(ctx);
  ctx.CurCol = keepCol;
}

namespace {

// The open window of slot s with a subtitle panel that may be drawn on now; null when
// there is none.
ListWindow* SubtitleWindow(ListContext& ctx, int s) {
  ListWindow& w = ctx.Window(s);
  if (ctx.Slot(s).SlotOpen != -1 || !w.port || !w.subtitleVisible || ctx.draw.PrintingOn == 1 || BoxUp(ctx))
    return nullptr;
  return &w;
}

// Paints control row `row` at `line` of the subtitle panel of slot s.
void DrawSubtitleRow(ListContext& ctx, int s, int row, int line) {
  KeptContract kept(ctx);
  DrawState& d = ctx.draw;
  const int picture = d.DrawPicIndex, fontSet = d.ActiveFontSet;
  const SlotTables& t = ctx.Slot(s);
  ctx.WinSlot = s;
  ctx.ScreenId = t.SlotScreen;
  ctx.CurRow = row;
  d.DrawPicIndex = 3;
  d.ActiveFontSet = 1;
  ApplyCellFont(ctx);
  PaintRowAt(ctx, line * t.SlotRowHeight);
  d.DrawPicIndex = picture;
  d.ActiveFontSet = fontSet;
}

void RepaintSubtitleRows(ListContext& ctx, int s) {
  ListWindow* w = SubtitleWindow(ctx, s);
  if (!w || w->subtitleRows.empty()) return;
  w->port->SubtitleSurface().Clear();
  for (auto [row, line] : w->subtitleRows) DrawSubtitleRow(ctx, s, row, line);
  w->port->Refresh();
}

}  // namespace

void ClearSubtitlePanel(ListContext& ctx, int s) {
  ctx.Window(s).subtitleRows.clear();
  if (ListWindow* w = SubtitleWindow(ctx, s)) {
    w->port->SubtitleSurface().Clear();
    w->port->Refresh();
  }
}

void PaintSubtitleRow(ListContext& ctx, int s, int row, int line) {
  ListWindow* w = SubtitleWindow(ctx, s);
  if (!w) return;
  auto& shown = w->subtitleRows;
  shown.erase(std::remove_if(shown.begin(), shown.end(), [line](const auto& r) { return r.second == line; }),
              shown.end());
  shown.emplace_back(row, line);
  DrawSubtitleRow(ctx, s, row, line);
  if (!FitColumnsToCellTexts(ctx, s)) w->port->Refresh();
}

void ShowStatusLabels(ListContext& ctx, int s, const std::string& label1, const std::string& label2) {
  ListWindow& w = ctx.Window(s);
  if (!w.port || ctx.Slot(s).SlotMode == 2) return;
  LabelState& first = w.Panel[2];
  LabelState& second = w.Panel[3];
  first.text = label1;
  first.rect.width = LabelWidth(ctx, w, label1);
  second.text = label2;
  second.rect.left = first.rect.left + first.rect.width + ctx.PanelGap;
  second.rect.width = LabelWidth(ctx, w, label2);
  Sync(w);
}

namespace {

// The page view's first column to show, and its column tables for the asked-for row r:
// the column stays when the horizontal bar has not moved since the last scroll, and is
// -1 when it has, which the painted rows cannot follow by a shift.
int PageViewColumn(ListContext& ctx, ListWindow& w, int r) {
  // The column tables follow the entry under r. DrawnContents is then 0, since the
  // drawing tables are the row drawer's to load with its own row.
  ListWindowHooks::PageRow info = ctx.hooks->PageRowInfo(r);
  int entry = std::abs(info.contentsIndex);
  if (info.contentsIndex != 0 && entry != ctx.draw.DrawnContents) {
    ctx.hooks->LoadPageSettings(ctx, entry);
    ctx.draw.DrawnContents = 0;
  }
  if (w.hscl1.value == ctx.PageViewScrollX) return ctx.Current().SlotLeftCol;
  ctx.PageViewScrollX = w.hscl1.value;
  ScrollColumns(ctx);
  return -1;
}

// Moves the painted rows to where rows top..bottom put them, with two copies through
// the off-screen picture (never one copy within the picture), then clears the band
// they uncovered to white and paints the rows that came into view there. Positions
// are rounded to whole pixels. False, with nothing drawn, when the grid's surface has
// no pixels to copy.
bool ShiftPaintedRows(ListContext& ctx, ListWindow& w, int top, int bottom) {
  SlotTables& t = ctx.Current();
  platform::Surface& grid = w.port->GridSurface();
  const int p = Px(ctx), q = Py(ctx);
  const int height = w.Grid.height;
  const int widthPx = w.Grid.width / p, heightPx = height / q;
  if (widthPx <= 0 || heightPx <= 0) return false;
  std::unique_ptr<platform::Surface>& buffer = ctx.BitPic;
  if (!buffer || buffer->ScaleWidth() != widthPx * p || buffer->ScaleHeight() != heightPx * q)
    buffer = grid.NewBuffer(widthPx * p, heightPx * q);
  if (!buffer) return false;
  const platform::Rgb white = platform::PaletteColour(15);
  if (t.SlotShownTop < top) {
    int d = std::min(Round(static_cast<double>(RowsHeight(ctx, t.SlotShownTop, top - 1)) / q), heightPx);
    int band = (heightPx - d) * q;
    buffer->CopyRect(grid, 0, d * q, widthPx * p, band, 0, 0);
    grid.CopyRect(*buffer, 0, 0, widthPx * p, band, 0, 0);
    int y = RowsHeight(ctx, top, t.SlotShownBottom - 1);
    grid.FillRect(0, y, w.Grid.width, std::max(height - y, 0), white);
    PaintRows(ctx, t.SlotShownBottom, bottom + 1);
  } else {
    int d = std::min(Round(static_cast<double>(RowsHeight(ctx, top, t.SlotShownTop - 1)) / q), heightPx);
    int band = (heightPx - d) * q;
    buffer->CopyRect(grid, 0, 0, widthPx * p, band, 0, 0);
    grid.CopyRect(*buffer, 0, 0, widthPx * p, band, 0, d * q);
    grid.FillRect(0, 0, w.Grid.width, d * q, white);
    PaintRows(ctx, top, t.SlotShownTop - 1);
  }
  return true;
}

}  // namespace

void ScrollWindow(ListContext& ctx) {
  int s = ctx.WinSlot;
  SlotTables& t = ctx.Slot(s);
  ListWindow& w = ctx.Window(s);
  if (t.SlotColCount <= 0 || !w.port || HoldWhileBoxUp(ctx, s)) return;
  ctx.draw.DrawPicIndex = 0;
  int r = std::max(std::min(t.SlotScrollRow, t.LastRow()), t.SlotFirstRow);
  t.SlotScrollRow = r;
  // The bar shows where the cursor goes, so that a later key that sets it from the
  // cursor is always a change.
  w.Vscl1.value = r;

  // a: the first column to show.
  int a;
  if (s == 13) {
    a = PageViewColumn(ctx, w, r);
  } else {
    int c = SettleScrollColumn(t);
    if (w.hscl1.value != c) w.hscl1.value = c;
    c = std::clamp(c, t.SlotMinCol, std::max(std::min(t.SlotColCount, kMaxColumns), t.SlotMinCol));
    t.SlotScrollCol = c;
    a = FirstShownColumn(t, c, w.Grid.width);
  }

  ShownRows rows = RowsToShow(ctx, r, w.Grid.height);
  int top = rows.top, bottom = rows.bottom;
  t.SlotTopRow = top;
  t.SlotBottomRow = bottom;
  // SlotShownTop and SlotShownBottom are the rows as painted; a bottom of 0 means that
  // the picture is not to be trusted.
  bool painted = t.SlotShownBottom != 0;
  if (painted && top == t.SlotShownTop && bottom == t.SlotShownBottom && a == t.SlotLeftCol) return;

  // Rows are shifted only when some stay in view and the top moved; a window whose top
  // stayed while its bottom moved (a row grew or shrank) is painted again in full.
  bool overlap = painted && a == t.SlotLeftCol && top != t.SlotShownTop && top < t.SlotShownBottom &&
                 t.SlotShownTop < bottom;
  if (!overlap || !ShiftPaintedRows(ctx, w, top, bottom)) {
    if (s != 13) {
      if (a == 0) a = 1;
      if (a != t.SlotLeftCol) {
        t.SlotLeftCol = a;
        ScrollColumns(ctx);
      }
    }
    w.port->GridSurface().Clear();
    PaintRows(ctx, top, bottom + 1);
  }
  t.SlotShownTop = top;
  t.SlotShownBottom = bottom;
  FitColumnsToCellTexts(ctx, s);
}

void ActivateListWindow(ListContext& ctx, int s) {
  ListWindow& w = ctx.Window(s);
  if (w.Tag == "0") return;
  if (s == 6 && ctx.WinSlot != 6) {
    ctx.ScreenId = 6020;
    ctx.ScreenKey = "act";
    DispatchScreen(ctx);
  }
  ctx.WinSlot = s;
  ctx.ScreenId = ctx.Slot(s).SlotScreen;
  ctx.HelpId = ctx.ScreenId;
  ctx.Slot(s).SlotOpen = -1;
}

void ListWindowResized(ListContext& ctx, int s) {
  ListWindow& w = ctx.Window(s);
  if (w.Tag == "0") return;
  if (BoxUp(ctx)) {
    KeptContract kept(ctx);
    ctx.WinSlot = s;
    if (w.Vscl1.enabled) LayoutListWindow(ctx);
    return;
  }
  ActivateListWindow(ctx, s);
  if (w.Vscl1.enabled) LayoutListWindow(ctx);
}

void RepaintHeldWindows(ListContext& ctx) {
  bool any = false;
  for (bool held : ctx.HeldWindows) any = any || held;
  if (!any) return;
  if (BoxUp(ctx)) {
    // Asked again a little later rather than at once, which would spin while the box
    // waits for its answer.
    QueueHeldRepaint(ctx, 100);
    return;
  }
  KeptContract kept(ctx);
  for (int s = 1; s <= WinSlotCount; ++s) {
    if (!ctx.HeldWindows[static_cast<size_t>(s)]) continue;
    ctx.HeldWindows[static_cast<size_t>(s)] = false;
    if (ctx.Slot(s).SlotOpen != -1 || !ctx.Window(s).port) continue;
    ctx.WinSlot = s;
    ctx.ScreenId = ctx.Slot(s).SlotScreen;
    LayoutListWindow(ctx);
  }
}

void InvalidateNominalLedger(ListContext& ctx) {
  ctx.NlRebuild = 1;
  CloseListWindow(ctx, 6);
}

void InvalidateTrialBalance(ListContext& ctx) {
  ctx.TbGridStale = 1;
  if (ctx.TbShownColumn > 0) CloseListWindow(ctx, 2);
}

void VScrollChanged(ListContext& ctx, int s, int value) {
  ActivateListWindow(ctx, s);
  ListWindow& w = ctx.Window(s);
  SlotTables& t = ctx.Slot(s);
  w.Vscl1.value = value;
  t.SlotScrollRow = value;
  FocusListWindow(ctx);
  if (w.Vscl1.enabled && (s == 13 || w.hscl1.value == t.SlotScrollCol)) {
    ctx.hooks->ScrollWindow(ctx);
    PaintListWindow(ctx);
    // A screen that makes its rows as they are painted may find fewer than it counted
    // ahead: the cursor goes to the last row there is, never past it onto empty rows.
    const int last = t.LastRow();
    if (t.SlotRow > last && last >= t.SlotFirstRow) VScrollChanged(ctx, s, last);
  }
}

void SetRowCountWhilePainting(ListContext& ctx, int s, int rows) {
  SlotTables& t = ctx.Slot(s);
  t.SlotRowCount = rows;
  ctx.Window(s).Vscl1.max = t.LastRow();
}

void HScrollChanged(ListContext& ctx, int s, int value) {
  ActivateListWindow(ctx, s);
  ListWindow& w = ctx.Window(s);
  SlotTables& t = ctx.Slot(s);
  w.hscl1.value = value;
  if (s != 13) t.SlotScrollCol = value;
  if (w.hscl1.enabled && w.Vscl1.value == t.SlotScrollRow) {
    ctx.hooks->ScrollWindow(ctx);
    PaintListWindow(ctx);
  }
}

void SetVScroll(ListContext& ctx, int value) {
  ListWindow& w = ctx.Window(ctx.WinSlot);
  value = std::clamp(value, std::min(w.Vscl1.min, w.Vscl1.max), std::max(w.Vscl1.min, w.Vscl1.max));
  if (value == w.Vscl1.value) return;
  VScrollChanged(ctx, ctx.WinSlot, value);
}

void SetHScroll(ListContext& ctx, int value) {
  ListWindow& w = ctx.Window(ctx.WinSlot);
  value = std::clamp(value, std::min(w.hscl1.min, w.hscl1.max), std::max(w.hscl1.min, w.hscl1.max));
  if (value == w.hscl1.value) return;
  HScrollChanged(ctx, ctx.WinSlot, value);
}

}  // namespace listwin
