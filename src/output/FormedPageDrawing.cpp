#include "output/FormedPageDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "core/BroughtText.h"
#include "core/Encoding.h"
#include "formatting/LayoutLine.h"
#include "listwin/RowPainter.h"
#include "listwin/TagText.h"
#include "output/ColumnTable.h"
#include "output/Fonts.h"
#include "output/Graphs.h"

namespace output {

namespace {

// Layout texts carry code page 437 characters: this one is the horizontal line, which
// stands for the "---" rule wherever it starts a cell.
constexpr unsigned char kRuleCharacter = 0xC4;
// "£" as Windows-1252 text.
constexpr std::string_view kPoundText = "\xA3";
// A text longer than this is placed at its column's left edge without measuring.
constexpr size_t kLongestMeasuredText = 200;
// Palette colour of a cell carrying a tag, on the screen only.
constexpr int kTaggedCellColour = 9;
// The figure masks a currency-sign mark is placed by: pounds and pence, rounded.
constexpr std::string_view kPenceMask = "000000000.00";
constexpr std::string_view kRoundedMask = "999,999,999)";
// The two strokes of a double rule stand this far above and below the row's middle.
constexpr int kDoubleRuleHalfGap = 15;

// Positions worked out from text widths are rounded to whole twips, halves to even.
int RoundTwips(double v) { return static_cast<int>(std::nearbyint(v)); }

// Whether a text, leading blanks ignored, starts like a figure: a bracket, asterisk,
// plus, comma, minus, full stop, slash or digit (character codes 40 to 57).
bool StartsLikeFigure(std::string_view t) {
  const size_t at = t.find_first_not_of(' ');
  if (at == std::string_view::npos) return false;
  const auto c = static_cast<unsigned char>(t[at]);
  return c >= 40 && c <= 57;
}

void ReplaceFirst(std::string& t, char from, char to) {
  if (const size_t at = t.find(from); at != std::string::npos) t[at] = to;
}

class RowPainter {
 public:
  RowPainter(listwin::ListContext& ctx, platform::Surface& out, const formatting::FormedRowDrawing& row,
             bool printing, int layoutFontSet)
      : ctx_(ctx),
        d_(ctx.draw),
        out_(out),
        row_(row),
        printing_(printing),
        layoutFontSet_(layoutFontSet),
        sign_(ctx.program.CurrencySign) {
    pixelX_ = ctx.program.TwipsPerPixelX > 0 ? ctx.program.TwipsPerPixelX : std::max(out.TwipsPerPixelX(), 1);
    pixelY_ = ctx.program.TwipsPerPixelY > 0 ? ctx.program.TwipsPerPixelY : std::max(out.TwipsPerPixelY(), 1);
    if (row.Page) columns_ = MakeColumnTable(*row.Page, row.ColumnCount);
    n_ = columns_.Count;
  }

  void DrawGuideLines() {
    const int width = out_.ScaleWidth();
    if (row_.PageEnd) GuideLine(d_.DrawY + row_.Height - 2 * pixelY_, platform::PenStyle::Dot, width);
    if (row_.LayoutEnd) GuideLine(d_.DrawY + row_.Height, platform::PenStyle::DashDot, width);
  }

  void DrawLine() {
    const std::string_view text = row_.LineText;
    const auto kind = static_cast<unsigned char>(text[0]);
    if (kind >= 2 && kind <= 5) {
      const GraphDrawing g{.target = out_,
                           .printing = printing_,
                           .drawY = d_.DrawY,
                           .originX = d_.DrawOriginX,
                           .height = row_.Height,
                           .columns = columns_,
                           .currencySign = sign_,
                           .pixelX = pixelX_,
                           .pixelY = pixelY_};
      if (kind == 5)
        DrawPieGraph(g, text);
      else
        DrawSeriesGraph(g, text);
      return;
    }
    // A malformed field code stays in its cell as typed; the row is drawn all the same.
    formatting::SplitLayoutLine(text, cells_, attrs_, row_.Fields);
    for (int j = 1; j <= n_;) {
      DrawCell(j);
      // Column 2 may have spanned the empty columns after it.
      j = j == 2 ? std::max(d_.NextFilledColumn, 3) : j + 1;
    }
  }

 private:
  void GuideLine(int y, platform::PenStyle style, int width) {
    out_.DrawPenLine(0, y, width, y, platform::Pen{out_.ForeColour(), kScreenDrawWidth, style});
  }

  int& Alignment(int j) { return attrs_[static_cast<size_t>(j)][formatting::kCellFormat]; }
  int StyleCode(int j) const { return attrs_[static_cast<size_t>(j)][formatting::kCellStyle]; }
  const std::string& Cell(int j) const { return cells_[static_cast<size_t>(j)]; }

  void DrawCell(int j) {
    d_.NextFilledColumn = j + 1;
    std::string t = listwin::PlainText(ctx_, Cell(j));
    // A tag with no visible text shows as "^" where the layout is edited.
    if (row_.Editor && t.empty() && Cell(j).find(core::kNotSign) != std::string::npos) t = "^";
    if (t.empty() || columns_.Width(j) == 0) return;
    // The page view shows a lone underscore as a blank; a text that starts with one or
    // holds two in a row keeps them all (a line to be filled in).
    if (!row_.Editor && t[0] != '_' && t.find("__") == std::string::npos) std::replace(t.begin(), t.end(), '_', ' ');
    if (static_cast<unsigned char>(t[0]) == kRuleCharacter) t = "---";
    // The layout's marks are read: text brought in from the Database is the user's own
    // again ("Ärzte" is a name, not a rule). Its leading "'" and a name keyed "--" come
    // back once the placing has read the rules and dropped the layout's own "'", column
    // 2's "#" and ">" once its passages are read as it wraps.
    core::ShowBroughtText(
        t, j == 2 ? core::kBroughtPassageApostropheAndRuleShapes : core::kBroughtApostropheAndRuleShapes);

    if (t == "--" || t == "---") {
      ColumnRule(j, t.size() == 3);
    } else if (j % 2 == 1 || j < 4 || t.size() > 1) {
      TextCell(j, std::move(t));
    } else if (t == "-" || t == "=") {
      FigureRule(j, t == "=");
    } else if (t == kPoundText || t[0] == formatting::kCurrencyPlaceholder || (!sign_.empty() && t == sign_)) {
      CurrencyMark(j, t);
    } else {
      TextCell(j, std::move(t));
    }
  }

  // `ApplyCellStyle`: the cell's style code on the target; a code above the font sets
  // counts as none.
  void ApplyCellStyle(int j) {
    int k = StyleCode(j);
    if (k < 0 || k > ctx_.program.fonts.FontSetCount() + 5) k = 0;
    if (k == 0) return;
    d_.ActiveFontSet = k;
    styled_ = true;
    ApplyStyleCode(out_, ctx_.program.fonts, k, true);
  }

  // `RestoreLayoutFont`: the layout's font set and colour back after a styled cell.
  void RestoreLayoutFont() {
    if (!styled_) return;
    styled_ = false;
    d_.ActiveFontSet = layoutFontSet_;
    ApplyFontSet(out_, ctx_.program.fonts, layoutFontSet_, true);
  }

  // `PrintCellText`: text at DrawX, DrawY. On screen x is snapped to whole pixels and a
  // tagged cell shows in light blue; the printer gets neither.
  void PrintCellText(std::string_view text) {
    if (text.empty()) return;
    if (!printing_) d_.DrawX = RoundTwips(static_cast<double>(d_.DrawX) / pixelX_) * pixelX_;
    const int x = d_.DrawX + d_.DrawOriginX;
    const bool tagged = !printing_ && d_.CellTags.size() > 1 && !d_.CellTags[1].empty();
    if (!tagged) {
      out_.DrawText(x, d_.DrawY, text);
      return;
    }
    const platform::Rgb saved = out_.ForeColour();
    out_.SetForeColour(platform::PaletteColour(kTaggedCellColour));
    out_.DrawText(x, d_.DrawY, text);
    out_.SetForeColour(saved);
  }

  // The Debit:Credit rule of a figure column: a figure with a sign (minus or brackets,
  // which become blanks) is a credit at the outer position, one without a debit at the
  // inner one. Anything else keeps alignment 3, which places like 0.
  void DebitCredit(int j, std::string& t) {
    if (Alignment(j) != 3 || j % 2 != 0 || columns_.FigureWidth(j) >= columns_.Width(j)) return;
    if (!StartsLikeFigure(t)) return;
    if (t.find('-') != std::string::npos) {
      ReplaceFirst(t, '-', ' ');
      Alignment(j) = 0;
    } else if (t.find('(') != std::string::npos) {
      ReplaceFirst(t, '(', ' ');
      ReplaceFirst(t, ')', ' ');
      Alignment(j) = 0;
    } else {
      Alignment(j) = 1;
    }
  }

  // `PlaceCellText`: DrawX of a text cell of wrap width w, from its alignment. Alignments
  // other than 0, 1 and 2 place like 0.
  void PlaceCellText(int j, std::string& t, int w) {
    DebitCredit(j, t);
    if (t.size() > 2 && t[0] == '\'') t.erase(0, 1);
    core::ShowBroughtText(t, j == 2 ? core::kBroughtPassageMarks : std::string_view());
    if (t.size() > kLongestMeasuredText) {
      d_.DrawX = columns_.Left(j);
      return;
    }
    const int a = Alignment(j);
    const double tw = out_.TextWidth(t);
    const double left = columns_.Left(j);
    double x = left;
    if (j == 1) {
      const double right = columns_.Left(n_ + 1);
      if (a == 1) x = right - tw;
      if (a == 2) x = left + (right - left - tw) / 2;
    } else if (j == 2) {
      if (a == 1) x = left + w - tw;
      if (a == 2) x = left + (w - tw) / 2;
    } else {
      // A figure without a closing bracket stands one bracket in from the edge, so that
      // positive figures line up with bracketed negative ones.
      const double twMarked = t.ends_with(')') ? tw : tw + d_.MarkWidths[1];
      const int f = columns_.FigureWidth(j), o = columns_.FigureOffset(j);
      const bool even = j % 2 == 0;
      if (a == 1) {
        if (even && twMarked <= f + o && StartsLikeFigure(t)) x = left + o + f - twMarked;
      } else if (a == 2) {
        x = even ? left + o + (columns_.Width(j) - o - twMarked) / 2 : left + (columns_.Width(j) - twMarked) / 2;
      } else {
        x = columns_.Left(j + 1) - twMarked;
      }
    }
    d_.DrawX = RoundTwips(x);
  }

  void TextCell(int j, std::string t) {
    t.erase(t.find_last_not_of(' ') + 1);
    int w = columns_.Width(j);
    if (j == 2) {
      // Column 2 runs on across the empty columns after it when every later cell is
      // empty; one filled cell keeps it to its own width.
      d_.CellX = columns_.Left(2);
      int next = n_ + 1;
      for (int k = 3; k <= n_; ++k) {
        if (!Cell(k).empty()) {
          next = k;
          break;
        }
      }
      d_.NextFilledColumn = next;
      if (next == n_ + 1) w = columns_.Left(n_ + 1) - columns_.Left(2);
    }
    ApplyCellStyle(j);
    // The placeholder is the client's sign before the text is measured, so the placing
    // sees the width that is drawn.
    t = formatting::ShowCurrencySign(t, sign_);
    PlaceCellText(j, t, w);
    if (row_.Editor && j >= 3) KeepToColumn(j, t);
    d_.WrapLineHeight = out_.TextHeight("A");
    if (j == 2) {
      d_.LineColumnCount = n_;
      if (w > kMinWrapWidth) {
        WrapColumnTwo(t, w);
      } else {
        PrintCellText(">>");
      }
    } else {
      PrintCellText(t);
    }
    CurrencyPrefix(j);
    RestoreLayoutFont();
  }

  // In the layout editor every cell from column 3 keeps to its own column: a text
  // wider than it (a note marker in a narrow note column, a long formula) would lie
  // over its neighbours' texts and garble both. Such a text is drawn from the column's
  // left edge and cut at its right edge; F2 shows it whole. Columns 1 and 2 are placed
  // across the row by design and are left alone.
  void KeepToColumn(int j, std::string& t) {
    const int left = columns_.Left(j), right = columns_.Left(j + 1);
    if (t.size() <= kLongestMeasuredText && d_.DrawX >= left && d_.DrawX + out_.TextWidth(t) <= right) return;
    d_.DrawX = left;
    // The longest start of the text that fits, found by halving.
    size_t fits = 0, over = t.size() + 1;
    while (over - fits > 1) {
      const size_t mid = fits + (over - fits) / 2;
      if (out_.TextWidth(std::string_view(t).substr(0, mid)) <= right - left) fits = mid;
      else over = mid;
    }
    t.resize(fits);
  }

  // Column 2's text word-wrapped into w from its left edge; the wrapper moves DrawY down
  // to the last line, where the later cells of the row are drawn.
  void WrapColumnTwo(const std::string& t, int w) {
    const int width = RoundTwips(static_cast<double>(w) / pixelX_) * pixelX_;
    const int savedChoice = ctx_.Choice;
    ctx_.Choice = 2;
    d_.CellAttrs[2][formatting::kCellFormat] = Alignment(2);
    listwin::DrawWrappedText(ctx_, out_, t, width, true);
    ctx_.Choice = savedChoice;
  }

  // The page view's currency sign before a figure: at the left edge of the figure area
  // the cell's alignment chose (none for a centred cell).
  void CurrencyPrefix(int j) {
    if (row_.Editor || j <= 2 || attrs_[static_cast<size_t>(j)][formatting::kCurrencyPrefix] != 1) return;
    const int a = Alignment(j);
    if (a == 0)
      d_.DrawX = columns_.Left(j + 1) - columns_.FigureWidth(j);
    else if (a == 1)
      d_.DrawX = columns_.Left(j) + columns_.FigureOffset(j);
    else
      return;
    PrintCellText(sign_);
  }

  // Pen of a rule: one screen pixel; on the printer two, four for a bold (code 1) cell.
  platform::Pen RulePen(int j) {
    int width = kScreenDrawWidth;
    if (printing_) width = StyleCode(j) == 1 ? 2 * kPrinterDrawWidth : kPrinterDrawWidth;
    return platform::Pen{out_.ForeColour(), width, platform::PenStyle::Solid};
  }

  void SetRuleHeight() { d_.RuleY = d_.DrawY + RoundTwips(row_.Height / 2.0); }

  // "--" across the column, "---" from it to the right end of the last column.
  void ColumnRule(int j, bool toLastColumn) {
    SetRuleHeight();
    d_.RunningY = toLastColumn ? columns_.Left(n_ + 1) - columns_.Left(j) : columns_.Width(j);
    const int x = columns_.Left(j) + d_.DrawOriginX;
    out_.DrawPenLine(x, d_.RuleY, x + d_.RunningY, d_.RuleY, RulePen(j));
  }

  // "-" under the digits of the figure area, "=" twice; the room for a currency sign on
  // the left and a closing bracket on the right is left out.
  void FigureRule(int j, bool doubled) {
    const int f = columns_.FigureWidth(j);
    const int areaLeft = Alignment(j) == 1 ? columns_.Left(j) + columns_.FigureOffset(j) : columns_.Left(j + 1) - f;
    SetRuleHeight();
    const int x = areaLeft + d_.DrawOriginX + d_.MarkWidths[2];
    const int length = f - d_.MarkWidths[1] - d_.MarkWidths[2];
    // A figure area too narrow for its marks has no digits to underline.
    if (length <= 0) return;
    const platform::Pen pen = RulePen(j);
    if (!doubled) {
      out_.DrawPenLine(x, d_.RuleY, x + length, d_.RuleY, pen);
      return;
    }
    d_.RuleY -= kDoubleRuleHalfGap;
    out_.DrawPenLine(x, d_.RuleY, x + length, d_.RuleY, pen);
    d_.RuleY += 2 * kDoubleRuleHalfGap;
    out_.DrawPenLine(x, d_.RuleY, x + length, d_.RuleY, pen);
  }

  // The currency sign of a figure column, as far from the figures' right-hand end as the
  // format's pound-sign position says, over the outer position (alignment 0), the inner
  // one (1) or both (2, 3).
  void CurrencyMark(int j, const std::string& t) {
    const std::string text = row_.Editor ? formatting::ShowCurrencySign(t, sign_) : sign_;
    const size_t k = static_cast<size_t>(std::max(row_.PoundPosition, 0)) + sign_.size();
    const std::string_view mask = row_.FigureMode == 2 ? kRoundedMask : kPenceMask;
    ApplyCellStyle(j);
    const int w = out_.TextWidth(k >= mask.size() ? mask : mask.substr(mask.size() - k));
    const int a = Alignment(j);
    if (a > 0) {
      d_.DrawX = columns_.Left(j) + columns_.FigureOffset(j) + columns_.FigureWidth(j) - w;
      PrintCellText(text);
    }
    if (a != 1) {
      d_.DrawX = columns_.Left(j + 1) - w;
      PrintCellText(text);
    }
    RestoreLayoutFont();
  }

  listwin::ListContext& ctx_;
  listwin::DrawState& d_;
  platform::Surface& out_;
  const formatting::FormedRowDrawing& row_;
  const bool printing_;
  const int layoutFontSet_;
  const std::string& sign_;
  int pixelX_ = 15, pixelY_ = 15;
  ColumnTable columns_;
  int n_ = 0;
  formatting::LineCells cells_;
  formatting::CellAttrs attrs_{};
  bool styled_ = false;
};

}  // namespace

void DrawFormedLine(listwin::ListContext& ctx, platform::Surface& target, const formatting::FormedRowDrawing& row) {
  listwin::DrawState& d = ctx.draw;
  const bool printing = d.PrintingOn == 1 && ctx.Printer != nullptr;
  platform::Surface& out = printing ? *ctx.Printer : target;
  const core::FontState& fonts = ctx.program.fonts;

  d.DrawnRow = row.PageRow;
  d.DrawY = row.Y;
  if (printing) d.DrawOriginX = ctx.program.settings.LeftMargins[3];

  // A font set taken from stored data may be out of range; such a layout is drawn in
  // font set 2.
  const int layoutFontSet = row.FontSet >= 1 && row.FontSet <= fonts.FontSetCount() ? row.FontSet : 2;
  d.ActiveFontSet = layoutFontSet;
  ApplyFontSet(out, fonts, layoutFontSet, true);
  if (d.MarkFontSet != layoutFontSet || d.MarkOnPrinter != printing) {
    d.MarkWidths[1] = out.TextWidth(")");
    d.MarkWidths[2] = out.TextWidth(ctx.program.CurrencySign);
    d.MarkFontSet = layoutFontSet;
    d.MarkOnPrinter = printing;
  }

  RowPainter painter(ctx, out, row, printing, layoutFontSet);
  // The row is repainted in place on the window; paper is only ever drawn on once.
  // Another picture than the grid (DrawPicIndex) gets neither the clearing nor guides.
  if (!printing && d.DrawPicIndex == 0) {
    out.FillRect(0, row.Y, out.ScaleWidth(), row.Height, platform::kWhite);
    painter.DrawGuideLines();
  }
  if (row.LineText.empty()) return;
  painter.DrawLine();
}

}  // namespace output
