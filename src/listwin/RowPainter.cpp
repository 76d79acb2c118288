/*
 * Paints one row of a list window onto its picture or the printer, and wraps and measures cell
 * text. PaintRowAt takes the slot and row from the context, sets up the drawing state, then
 * fetches each column's text and sends it to DrawRule or DrawCell. DrawCell aligns the text and
 * passes it to DrawCellText, which draws a tick, a plain line or, for row-store slots, wrapped
 * text. The steps pass positions, style and column to one another through the shared DrawState and
 * context, so these must be set before a call. MeasureRowCells uses the same wrapping without
 * drawing to find a row's height.
 */
#include "listwin/RowPainter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "core/BroughtText.h"
#include "core/Encoding.h"
#include "listwin/TagText.h"

namespace listwin {
namespace {

constexpr platform::Rgb kGridColour = platform::MakeRgb(220, 220, 220);
constexpr platform::Rgb kTagBlue = platform::MakeRgb(0, 0, 255);
constexpr platform::Rgb kTagCyan = platform::MakeRgb(0, 255, 255);
const std::string kNewLine = "\r\n";

// With the usual rounding mode, halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

// The number at the start of a text: digits with one decimal point (the date check).
double LeadingNumber(std::string_view text) {
  // Reading stops at the first character that does not fit, so "05.03.24" gives 5.03: the second
  // point ends it.
  double value = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) value += (text[i] - '0') * scale;
  }
  return value;
}

// A date of six digits ddmmyy as dd.mm.yy; empty when the result reads as 0.
std::string ShownDate(const std::string& answer) {
  // The dots of the pattern remain where no digits are put: "050324" becomes "05.03.24". The last
  // pair is taken from the end of the text, so a year of four digits shows its last two. "000000"
  // and an empty text both read as 0 and show nothing.
  std::string shown = "........";
  std::string first = answer.substr(0, 2), second = answer.size() > 2 ? answer.substr(2, 2) : std::string();
  std::string last = answer.size() >= 2 ? answer.substr(answer.size() - 2) : answer;
  shown.replace(0, first.size(), first);
  shown.replace(3, second.size(), second);
  shown.replace(6, last.size(), last);
  return LeadingNumber(shown) == 0 ? std::string() : shown;
}

std::string RightTrim(std::string text) {
  // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Gives at least one paragraph: an empty text yields one empty string, and a line break at the end
// yields an empty last one.
std::vector<std::string> SplitParagraphs(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at = text.find(kNewLine); at != std::string::npos; at = text.find(kNewLine, start)) {
    out.push_back(text.substr(start, at - start));
    start = at + kNewLine.size();
  }
  out.push_back(text.substr(start));
  return out;
}

// A tagged piece of a cell text: characters first..last (1-based) of the text without
// its line breaks, and whether its tag string is empty.
struct TagPiece {
  int first = 0, last = 0;
  bool emptyTag = false;
};

// The row painter's working values of one row.
struct RowPaint {
  ListContext& ctx;
  SlotTables& t;
  platform::Surface& target;   // the picture or the printer
  platform::Surface& measure;  // the list window's own font
  bool printing;
  int rowHeight;
  // The y at which the row starts; DrawCellText returns DrawY to it after a wrapped cell has moved
  // it down.
  int rowTop;
  // Set on screen for rows drawn on one line: the widest text of each column is noted
  // for the window's column fitting.
  std::vector<int>* widestText;
};

// Notes the width of `text` as it shows in column c, in the font it is drawn in.
void NoteTextWidth(RowPaint& p, int c, const std::string& text) {
  // The list is indexed by column number, grows as needed and keeps the largest width seen, so a
  // narrower text does not reduce it.
  if (!p.widestText || text.empty()) return;
  std::vector<int>& widest = *p.widestText;
  if (widest.size() <= static_cast<size_t>(c)) widest.resize(static_cast<size_t>(c) + 1, 0);
  widest[static_cast<size_t>(c)] = std::max(widest[static_cast<size_t>(c)], p.target.TextWidth(text));
}

// Step D: the text drawn at DrawX as a tick mark, wrapped (row-store slots) or plain.
void DrawCellText(RowPaint& p, const std::string& text) {
  DrawState& d = p.ctx.draw;
  // This exact spelling is a code for a tick, drawn as two strokes in fractions of the text
  // height. For a height of 240 they run from (48,150) to (90,210) and on to (195,30), measured
  // from the cell's x and the row's y.
  if (text == "TicK") {
    platform::Surface& m = p.printing ? p.target : p.measure;
    double h = m.TextHeight("TicK");
    int x0 = d.DrawX + d.DrawOriginX, y0 = d.DrawY;
    platform::Rgb fore = p.target.ForeColour();
    p.target.DrawLine(x0 + Round(h / 5), y0 + Round(5 * h / 8), x0 + Round(3 * h / 8), y0 + Round(7 * h / 8), fore);
    p.target.DrawLine(x0 + Round(3 * h / 8), y0 + Round(7 * h / 8), x0 + Round(13 * h / 16), y0 + Round(h / 8), fore);
    if (p.printing) d.PrinterY = d.DrawY;
    return;
  }
  // In these slots the character 1 inside a text stands for a line break. DrawWrappedText takes
  // its position, column and line height from the shared state, so these are set first.
  if (p.ctx.WinSlot >= kFirstRowStore) {
    std::string wrapped;
    for (char ch : text) {
      if (ch == '\x01') wrapped += kNewLine;
      else wrapped += ch;
    }
    d.CellX = d.DrawX;
    d.CellWidth = p.t.Width(p.ctx.CurCol);
    d.LineColumnCount = p.t.SlotColCount;
    // Being a column of the row, this is never one past the column count, so the wrapped text is
    // not justified.
    d.NextFilledColumn = p.ctx.CurCol;
    // DrawWrappedText reads Choice as the column whose alignment it should use.
    p.ctx.Choice = p.ctx.CurCol;
    const auto& sets = p.ctx.program.fonts.FontSets;
    d.WrapLineHeight = sets.size() > 1 ? sets[1].LineHeight : 0;
    DrawWrappedText(p.ctx, p.target, wrapped, d.CellWidth, true);
    // Wrapping leaves DrawY at a later line; the next column must start at the row's top again.
    d.DrawY = p.rowTop;
    return;
  }
  p.target.DrawText(d.DrawX + d.DrawOriginX, p.printing ? d.PrinterY : d.DrawY, text);
}

// Step B: the cell's style; 11 is bold, any other value above 10 not bold.
void BeginStyle(RowPaint& p, int c) {
  DrawState& d = p.ctx.draw;
  d.ActiveFontSet = d.CellAttrs[static_cast<size_t>(c)][2];
  if (d.ActiveFontSet > 10) p.target.SetBold(d.ActiveFontSet == 11);
}

// Bold stays set on the surface, so a cell begun with BeginStyle must end here or the next one
// would inherit it.
void EndStyle(RowPaint& p) {
  if (p.ctx.draw.ActiveFontSet > 10) p.target.SetBold(false);
}

void DrawRule(RowPaint& p, int c, bool doubled) {
  DrawState& d = p.ctx.draw;
  d.DrawX = p.t.Left(c);
  int y = Round(d.DrawY + p.t.SlotRowHeight / 2.0);
  int x = d.DrawX + d.DrawOriginX + d.SignDigitWidth;
  int length = p.t.Width(c) - d.SignDigitWidth - d.SpaceWidth;
  platform::Rgb fore = p.target.ForeColour();
  if (doubled) {
    p.target.DrawLine(x, y - 15, x + length, y - 15, fore);
    p.target.DrawLine(x, y + 15, x + length, y + 15, fore);
  } else {
    p.target.DrawLine(x, y, x + length, y, fore);
  }
  if (p.printing) d.PrinterY = d.DrawY;
}

void DrawCell(RowPaint& p, int c, const std::string& text) {
  DrawState& d = p.ctx.draw;
  const std::string& sign = p.ctx.program.CurrencySign;
  int left = p.t.Left(c);
  // A cell holding just a currency sign shows the program's sign, placed as if ".00" followed it
  // up to the column's right edge. It skips the alignment and width noting below.
  if (text.size() == 1 && (text[0] == core::kPoundSign || text == sign)) {
    d.DrawX = p.t.Left(c + 1) - p.measure.TextWidth(sign + ".00");
    BeginStyle(p, c);
    DrawCellText(p, sign);
    EndStyle(p);
    return;
  }
  BeginStyle(p, c);
  // Screen text is measured in the grid's font, printed text on the printer, so that alignment
  // fits the surface in use.
  platform::Surface& m = p.printing ? p.target : p.measure;
  const std::string& align = p.t.SlotAlign[static_cast<size_t>(c)];
  // A right-aligned figure padded with leading blanks that does not fit its column
  // gives up its blanks first, so that its digits stay inside the column.
  std::string shown = text;
  std::string digits = text;
  // A text of blanks alone gives npos, which the minimum turns into its full length, leaving
  // digits empty.
  digits.erase(0, std::min(digits.find_first_not_of(' '), digits.size()));
  if (align != "L" && align != "C" && m.TextWidth(shown) + d.SpaceWidth > p.t.Width(c)) shown = digits;
  // What must show whole: a left-aligned text without the blanks that end it, a
  // right-aligned one without the blanks that pad it.
  NoteTextWidth(p, c, align == "L" ? RightTrim(text) : align == "C" ? text : digits);
  // One space is counted in, to stand between the text and the column's edge. For a column from
  // 1000 to 2200, a text of 500 and a space of 50, x is 1050 for "L", 1325 for "C" and 1650
  // otherwise.
  int w = m.TextWidth(shown) + d.SpaceWidth;
  if (align == "L") d.DrawX = left + d.SpaceWidth;
  else if (align == "C") d.DrawX = left + Round((p.t.Width(c) - w) / 2.0);
  else d.DrawX = p.t.Left(c + 1) - w;
  // A text too wide for its column starts at the left margin instead of running into the column
  // before it.
  if (d.DrawX < left + d.SpaceWidth) d.DrawX = left + d.SpaceWidth;
  DrawCellText(p, shown);
  // With -1 here the currency sign is also drawn at the column's left, but is left out where it
  // would touch the figure. The figure goes first because its DrawX is what the sign is compared
  // with.
  if (d.CellAttrs[static_cast<size_t>(c)][1] == -1) {
    int x0 = Round(left + p.measure.TextWidth(" "));
    if (x0 + p.measure.TextWidth(sign) < d.DrawX) {
      d.DrawX = x0;
      DrawCellText(p, sign);
    }
  }
  EndStyle(p);
}

}  // namespace

platform::FontSpec FontSpecOf(const core::FontSetEntry& entry) {
  platform::FontSpec f;
  f.name = entry.FontName;
  f.size = entry.FontSize > 0 ? entry.FontSize : 9;
  f.bold = entry.Bold != 0;
  f.italic = entry.Italic != 0;
  f.underline = entry.Underline != 0;
  return f;
}

// Codes 1 to 7 are added bits: 1 bold, 2 underline, 4 italic, so 5 is bold italic on top of what
// the font already has. From 8 on, the code picks font set code - 5, so 8 is entry 3. Other codes
// return the font unchanged.
platform::FontSpec StyledFont(const core::FontState& fonts, platform::FontSpec font, int code) {
  if (code >= 8 && code <= fonts.FontSetCount() + 5 && static_cast<size_t>(code - 5) < fonts.FontSets.size())
    return FontSpecOf(fonts.FontSets[static_cast<size_t>(code - 5)]);
  if (code < 1 || code > 7) return font;
  if (code & 1) font.bold = true;
  if (code & 2) font.underline = true;
  if (code & 4) font.italic = true;
  return font;
}

// Returns null while the window has no port, so callers must test the result.
platform::Surface* PictureSurface(ListContext& ctx, int index) {
  ListWindow& w = ctx.Window(ctx.WinSlot);
  if (!w.port) return nullptr;
  return index == 3 ? &w.port->SubtitleSurface() : &w.port->GridSurface();
}

void ApplyCellFont(ListContext& ctx) {
  platform::Surface* s = PictureSurface(ctx, ctx.draw.DrawPicIndex);
  const auto& sets = ctx.program.fonts.FontSets;
  int n = ctx.draw.ActiveFontSet;
  // A missing surface or a font set number outside the table leaves font and colour as they were.
  if (!s || n < 0 || static_cast<size_t>(n) >= sets.size()) return;
  s->SetFont(FontSpecOf(sets[static_cast<size_t>(n)]));
  s->SetForeColour(sets[static_cast<size_t>(n)].Colour);
}

// Slots 12 and 13 ask the hooks for the height, so these must be set. Row-store slots ask their
// store and use the slot's common height if there is none.
int RowHeight(ListContext& ctx, int r) {
  int s = ctx.WinSlot;
  if (s == 12 || s == 13) return ctx.hooks->FormedRowHeight(ctx, s, r);
  if (s >= kFirstRowStore) {
    if (ccz* store = ctx.RowStore(s)) return store->Geth(r);
  }
  return ctx.Slot(s).SlotRowHeight;
}

void AddRowHeight(ListContext& ctx, int r, int& y) { y += RowHeight(ctx, r); }

// The sum of the heights from one row to another, both included; an empty range is 0, as when the
// first visible row asks for the rows above it. Slots with a common height need no loop: rows 3 to
// 5 at 300 give 900.
int RowsHeight(ListContext& ctx, int from, int to) {
  if (to < from) return 0;
  int s = ctx.WinSlot;
  if (s != 12 && s != 13 && s < kFirstRowStore) return (to - from + 1) * ctx.Slot(s).SlotRowHeight;
  int y = 0;
  for (int r = from; r <= to; ++r) AddRowHeight(ctx, r, y);
  return y;
}

std::string ShownCellText(ListContext& ctx, int row, int col) {
  std::string text = CellText(ctx, row, col);
  // In slot 5 the first column holds a date as bare digits and is shown with points.
  if (ctx.WinSlot == 5 && col == 1) text = ShownDate(text);
  return text;
}

void PaintRow(ListContext& ctx) { PaintRowAt(ctx, std::nullopt); }

// The optional top replaces the computed y on the screen; printing ignores it and goes on from
// PrinterY. Slots 12 and 13 are passed to the hooks whole.
void PaintRowAt(ListContext& ctx, std::optional<int> top) {
  int s = ctx.WinSlot;
  SlotTables& t = ctx.Slot(s);
  DrawState& d = ctx.draw;
  int row = ctx.CurRow;
  if (row > t.SlotRowCount && s != 6) {
    ctx.ScreenText.clear();
    return;
  }
  if (s == 12 || s == 13) {
    ctx.hooks->DrawFormedLine(ctx);
    return;
  }
  bool printing = d.PrintingOn == 1 && ctx.Printer;
  platform::Surface* picture = PictureSurface(ctx, d.DrawPicIndex);
  platform::Surface* target = printing ? ctx.Printer : picture;
  if (!target) return;
  platform::Surface* grid = PictureSurface(ctx, 0);
  ListWindow& w = ctx.Window(s);
  // Without a grid surface the target does the measuring as well. Row height and top are filled in
  // further down, once they are known. Widths are not noted for printed rows or for slots whose
  // text wraps.
  RowPaint p{ctx, t, *target, grid ? *grid : *target, printing, 0, 0,
             printing || s >= kFirstRowStore ? nullptr : &w.cellTextWidth};

  // Clears what the previous row left, so that columns without text do not keep old texts or
  // styles. MeasureRowCells reads LineCells later.
  ctx.LineCells.assign(kMaxColumns + 1, std::string());
  d.CellAttrs = {};
  if (printing) {
    d.DrawY = d.PrinterY;
  } else {
    d.DrawY = top ? *top : RowsHeight(ctx, t.SlotTopRow, row - 1);
  }
  p.rowTop = d.DrawY;
  // On the screen the whole row is shifted left by the position of the first visible column: if
  // column 3 starts at 2000 and is the leftmost, the origin is -2000 and it is drawn at 0. On
  // paper the origin is the left margin.
  d.DrawOriginX = printing ? ctx.program.settings.LeftMargins[2] : -t.Left(std::clamp(t.SlotLeftCol, 1, kMaxColumns + 1));
  ctx.ScreenKey.clear();
  p.rowHeight = s >= kFirstRowStore && row >= 1 ? RowHeight(ctx, row) : t.SlotRowHeight;
  int tpx = target->TwipsPerPixelX(), tpy = target->TwipsPerPixelY();
  int columns = std::min(t.SlotColCount, kMaxColumns);

  for (int c = 1; c <= columns; ++c) {
    if (!printing && row > 0) {
      // The line under the row spans every drawn column, so it is needed once; it lies on the
      // row's last pixel. The heading row and printed rows get no grid.
      if (c == 1) {
        int y = d.DrawY + p.rowHeight - tpy;
        target->DrawLine(d.DrawOriginX, y, d.DrawOriginX + t.Left(columns + 1), y, kGridColour);
      }
      int x = d.DrawOriginX + t.Left(c + 1) - tpx;
      target->DrawLine(x, d.DrawY, x, d.DrawY + p.rowHeight, kGridColour);
    }
    std::string text;
    if (row != 0) {
      text = ShownCellText(ctx, row, c);
    } else {
      ctx.ScreenText = t.SlotHeading[static_cast<size_t>(c)];
      // Style 11 makes BeginStyle draw the heading bold.
      d.CellAttrs[static_cast<size_t>(c)][2] = 11;
      text = ctx.ScreenText;
    }
    // Set after the text has been fetched and before drawing, because DrawCellText takes its
    // column from CurCol.
    ctx.CurRow = row;
    ctx.CurCol = c;
    ctx.LineCells[static_cast<size_t>(c)] = text;
    // A column of width 0 is not drawn, though its text is still kept in LineCells.
    if (!text.empty() && t.Width(c) != 0) {
      if (text == "-" || text == "=") DrawRule(p, c, text == "=");
      else DrawCell(p, c, text);
    }
    // Moves the print position to the foot of the row. It is done after every column because a
    // tick or a rule sets PrinterY back to the row's top, and it does not add up because it starts
    // from DrawY.
    if (s >= kFirstRowStore && printing && row > 0) d.PrinterY = d.DrawY + p.rowHeight;
  }
}

// Breaks the text into lines that fit the width and leaves their number in WrapLineCount. With
// draw false it just counts, and DrawY stays put. Breaks are measured on target, even when the
// output goes to the printer.
void DrawWrappedText(ListContext& ctx, platform::Surface& target, std::string text, int width, bool draw) {
  DrawState& d = ctx.draw;
  bool printing = d.PrintingOn == 1 && ctx.Printer;
  platform::Surface& out = printing ? *ctx.Printer : target;
  int tpx = ctx.program.TwipsPerPixelX > 0 ? ctx.program.TwipsPerPixelX : target.TwipsPerPixelX();
  // Six pixels are kept free: at 15 twips a pixel, a width of 1200 wraps at 1110.
  int wrapWidth = width - 6 * tpx;
  text = RightTrim(std::move(text));
  int slot = ctx.WinSlot;

  // Tagged pieces, coloured on the screen only.
  std::vector<TagPiece> pieces;
  bool allBlue = false;
  bool tagColourUsed = false;
  platform::Rgb savedFore = out.ForeColour();
  if ((slot == 12 || slot == 13) && draw && !printing) {
    bool hasMarker = text.find('#') != std::string::npos;
    if (!hasMarker) {
      // Without a marker the text is one passage, and tag 1 decides whether it is blue throughout.
      allBlue = d.CellTags.size() > 1 && !d.CellTags[1].empty();
    } else {
      // Positions are counted without line breaks, in step with flatOffset below, which leaves
      // them out too.
      std::string flat;
      for (char ch : text)
        if (ch != '\r' && ch != '\n') flat += ch;
      std::vector<std::string> parts;
      size_t start = 0;
      for (size_t at = flat.find('#'); at != std::string::npos; at = flat.find('#', start)) {
        parts.push_back(flat.substr(start, at - start));
        start = at + 1;
      }
      parts.push_back(flat.substr(start));
      // Only the first ">" of a passage closes it; text before the first "#" has none.
      int previousStart = 0;
      // Slot 12 counts the marks as shown characters, slot 13 counts as if they were gone.
      // "ab#cd>ef" gives a piece from 4 to 5 in slot 12 and from 3 to 4 in slot 13. The ">" is
      // erased in slot 13 so that the next piece's start is counted without it.
      for (size_t i = 1; i < parts.size(); ++i) {
        int first = previousStart + static_cast<int>(parts[i - 1].size()) + (slot == 12 ? 1 : 0);
        size_t gt = parts[i].find('>');
        int last = gt == std::string::npos ? first + static_cast<int>(parts[i].size()) : first + static_cast<int>(gt);
        if (slot == 13 && gt != std::string::npos) parts[i].erase(gt, 1);
        bool emptyTag = i >= d.CellTags.size() || d.CellTags[i].empty();
        pieces.push_back({first + 1, last, emptyTag});
        previousStart = first;
      }
    }
  }
  if (slot == 13) DropPassageMarks(text);
  // Whatever the slot, a text brought in from the Database is drawn and measured as keyed.
  core::ShowBroughtText(text);

  d.WrapLineCount = 0;
  // Justifying needs the switch to be on and no filled column after this text; a right-aligned
  // cell turns it off again.
  bool justify = d.NextFilledColumn == d.LineColumnCount + 1 && d.JustifyText == 1;
  // 0 is left, 1 is right and any other value is centred.
  int align = ctx.Choice >= 0 && ctx.Choice <= kMaxColumns ? d.CellAttrs[static_cast<size_t>(ctx.Choice)][1] : 0;
  if (align > 0) justify = false;
  if (allBlue) {
    out.SetForeColour(kTagBlue);
    tagColourUsed = true;
  }

  // Kept outside the line drawing because a piece may run on over several lines.
  size_t pieceIndex = 0;
  auto drawLine = [&](const std::string& line, int flatFirst, bool justified, int words) {
    int lineWidth = out.TextWidth(line);
    if (justified && (slot == 12 || slot == 13)) {
      int outTpx = printing ? out.TwipsPerPixelX() : tpx;
      // The space left over, in pixels, is shared among the blanks between words: 150 twips at 15
      // a pixel is 10.
      int extra = Round(static_cast<double>(wrapWidth + 6 * tpx - lineWidth) / outTpx);
      out.SetTextJustification(extra, words > 1 ? words - 1 : 1);
    }
    double x;
    if (align == 0) x = d.CellX;
    else if (align == 1) x = d.CellX + wrapWidth + 6 * tpx - lineWidth;
    else x = d.CellX + (wrapWidth + 6 * tpx - lineWidth) / 2.0;
    // Rounds to a whole pixel: 1007 becomes 1005 at 15 twips a pixel.
    int left = Round(x / tpx) * tpx + d.DrawOriginX;
    if (pieces.empty()) {
      out.DrawText(left, d.DrawY, line);
    } else {
      // Segments: a piece turns the colour blue (cyan for an empty tag) from its first
      // character and back after its last.
      std::string pending;
      int xAt = left;
      auto flush = [&] {
        if (pending.empty()) return;
        out.DrawText(xAt, d.DrawY, pending);
        xAt += out.TextWidth(pending);
        pending.clear();
      };
      for (size_t i = 0; i < line.size(); ++i) {
        int pos = flatFirst + static_cast<int>(i) + 1;
        // The end is tested before the start, so a piece that follows directly on another is still
        // coloured and an empty one is passed over.
        if (pieceIndex < pieces.size() && pos == pieces[pieceIndex].last + 1) {
          flush();
          out.SetForeColour(savedFore);
          ++pieceIndex;
        }
        if (pieceIndex < pieces.size() && pos == pieces[pieceIndex].first) {
          flush();
          out.SetForeColour(pieces[pieceIndex].emptyTag ? kTagCyan : kTagBlue);
          tagColourUsed = true;
        }
        pending += line[i];
      }
      flush();
    }
    // The setting stays on the surface and would stretch the next text drawn.
    if (justified) out.SetTextJustification(0, 0);
  };

  std::vector<std::string> paragraphs = SplitParagraphs(text);
  int flatOffset = 0;
  for (size_t pi = 0; pi < paragraphs.size(); ++pi) {
    bool more = pi + 1 < paragraphs.size();
    const std::string rawParagraph = paragraphs[pi];
    // Trailing blanks are dropped for wrapping, but flatOffset adds the raw length, since the tag
    // positions counted them.
    std::string para = more ? RightTrim(rawParagraph) : rawParagraph;
    if (para.empty()) {
      // An empty paragraph still takes up a line, so an empty text counts as one.
      ++d.WrapLineCount;
      if (draw && more) d.DrawY += d.WrapLineHeight;
      flatOffset += static_cast<int>(rawParagraph.size());
      continue;
    }
    size_t len = para.size();
    size_t lineStart = 0, pos = 0;
    int words = 0;
    // Adds a word at a time until the line no longer fits, then breaks after the last that did.
    // With 100 a character and a limit of 1000, "hello big world" tries 500, 900 and 1500, so it
    // gives "hello big" and then "world".
    while (lineStart < len) {
      size_t blank = para.find(' ', pos);
      // A second blank in a row is stepped over and measured with the word after it.
      if (blank == pos) blank = para.find(' ', pos + 1);
      size_t candidate = blank == std::string::npos ? len : blank;
      int w = target.TextWidth(std::string_view(para).substr(lineStart, candidate - lineStart));
      if (w < wrapWidth) {
        if (candidate >= len) {
          ++d.WrapLineCount;
          // The paragraph's last line is not justified, and DrawY moves on below just if another
          // paragraph follows.
          if (draw) drawLine(para.substr(lineStart), flatOffset + static_cast<int>(lineStart), false, words + 1);
          break;
        }
        ++words;
        pos = candidate + 1;
        continue;
      }
      // pos - 1 is the blank after the last word that fitted; with no such word, the one too long
      // is taken by itself.
      size_t lineEnd = words == 0 ? candidate : pos - 1;
      std::string line = para.substr(lineStart, lineEnd - lineStart);
      size_t next = lineEnd + 1;
      if (target.TextWidth(line) > wrapWidth) {
        // A single word wider than the line is cut between characters. At least one is taken, so
        // the loop moves on, and no blank is skipped after the cut.
        size_t k = 1;
        while (k + 1 <= line.size() && target.TextWidth(std::string_view(line).substr(0, k + 1)) <= wrapWidth) ++k;
        line.resize(k);
        next = lineStart + k;
      }
      ++d.WrapLineCount;
      if (draw) {
        drawLine(line, flatOffset + static_cast<int>(lineStart), justify, words);
        d.DrawY += d.WrapLineHeight;
      }
      lineStart = next;
      pos = lineStart;
      words = 0;
    }
    if (draw && more) d.DrawY = std::min(d.DrawY + d.WrapLineHeight, 32766);
    flatOffset += static_cast<int>(rawParagraph.size());
  }
  if (tagColourUsed) out.SetForeColour(savedFore);
}

// Finds the height the texts in LineCells need, so the row's cells must have been filled before.
// The tallest cell decides, with two pixels added: 3 lines of 240 at 15 twips a pixel give 750. A
// row without text gets one line height.
int MeasureRowCells(ListContext& ctx) {
  const auto& sets = ctx.program.fonts.FontSets;
  int lineHeight = sets.size() > 1 ? sets[1].LineHeight : 0;
  platform::Surface* grid = PictureSurface(ctx, 0);
  if (!grid) return lineHeight;
  SlotTables& t = ctx.Current();
  // The wrapping measures in the font set on the surface, which must match the line height used
  // here.
  if (sets.size() > 1) grid->SetFont(FontSpecOf(sets[1]));
  int tallest = 0;
  int saveChoice = ctx.Choice;
  for (int c = 1; c <= std::min(t.SlotColCount, kMaxColumns); ++c) {
    if (static_cast<size_t>(c) >= ctx.LineCells.size() || ctx.LineCells[static_cast<size_t>(c)].empty()) continue;
    std::string text;
    for (char ch : ctx.LineCells[static_cast<size_t>(c)]) {
      if (ch == '\x01') text += kNewLine;
      else text += ch;
    }
    ctx.Choice = c;
    DrawWrappedText(ctx, *grid, text, t.Width(c), false);
    tallest = std::max(tallest, ctx.draw.WrapLineCount * lineHeight);
  }
  // Choice was borrowed to name the column being measured, so the caller's value is put back.
  ctx.Choice = saveChoice;
  return std::max(tallest + 2 * grid->TwipsPerPixelY(), lineHeight);
}

}  // namespace listwin
