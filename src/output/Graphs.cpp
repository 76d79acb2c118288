#include "output/Graphs.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/BroughtText.h"
#include "core/TextFile.h"
#include "formatting/LayoutLine.h"

namespace output {

double ParseFigure(std::string_view text, std::string_view currencySign) {
  std::string t(text);
  // The whole of a sign of several characters ("CHF") goes, or the figure would read 0.
  size_t sign = currencySign.empty() ? std::string::npos : t.find(currencySign);
  size_t length = currencySign.size();
  const size_t placeholder = t.find(formatting::kCurrencyPlaceholder);
  if (placeholder < sign) {
    sign = placeholder;
    length = 1;
  }
  if (sign != std::string::npos) t.replace(sign, length, length, ' ');
  if (const size_t open = t.find('('); open != std::string::npos) t[open] = '-';
  for (char& c : t)
    if (c == ',') c = ' ';
  return core::Val(t);
}

namespace {

using platform::PenStyle;

constexpr char kCellEnd = '\x01';
constexpr int kLineGraph = 2;
constexpr int kBarGraph = 3;
constexpr int kStackedGraph = 4;
constexpr int kPieGraph = 5;
constexpr int kFirstFigureColumn = 4;
constexpr int kGreyColour = 8;
constexpr int kFirstFillStyle = 4;  // the first of the line patterns a series is filled with
constexpr double kPi = 3.14159265;

// Whole twips, halves to even (the default rounding mode). Absurd figures can make
// absurd positions: they are held far off any surface instead of overflowing.
int Round(double value) {
  constexpr double kFarOff = 1e9;
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(value, -kFarOff, kFarOff)));
}

// A figure cell as a number; one too large to hold reads 0, as any unreadable figure.
double Figure(std::string_view cell, std::string_view sign) {
  const double v = ParseFigure(cell, sign);
  return std::isfinite(v) ? v : 0;
}

// The cells of a graph line by column (1..C) and row (1..R). A line too short to hold
// its kind and row count, or one that ends before its last cell, reads as far as it
// goes: every cell it does not hold is empty.
class GraphCells {
 public:
  GraphCells(std::string_view line, int columnCount) : columns_(std::max(columnCount, 0)) {
    if (line.size() < 2) return;
    kind_ = static_cast<unsigned char>(line[0]);
    rows_ = static_cast<unsigned char>(line[1]);
    cells_.resize(static_cast<size_t>(columns_) * static_cast<size_t>(rows_));
    // The cells as keyed: a label brought in from the Database holds stand-ins for its
    // mark bytes. The kind and the row count are bytes of their own and are not read so.
    text_ = core::ShownBroughtText(line.substr(2));
    const std::string_view cellText = text_;
    size_t at = 0;
    for (std::string_view& cell : cells_) {
      const size_t end = cellText.find(kCellEnd, at);
      if (end == std::string_view::npos) break;  // a cell without its end mark is lost
      cell = cellText.substr(at, end - at);
      at = end + 1;
    }
  }
  // The cells are views of the object's own text.
  GraphCells(const GraphCells&) = delete;
  GraphCells& operator=(const GraphCells&) = delete;

  int Kind() const { return kind_; }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  std::string_view Cell(int column, int row) const {
    if (column < 1 || column > columns_ || row < 1 || row > rows_) return {};
    return cells_[static_cast<size_t>(row - 1) * static_cast<size_t>(columns_) + static_cast<size_t>(column - 1)];
  }

 private:
  int kind_ = 0, rows_ = 0, columns_;
  std::string text_;
  std::vector<std::string_view> cells_;  // row by row
};

// The palette number of a series colour letter; 0 (black) for anything else.
int SeriesColour(std::string_view cell) {
  static constexpr std::string_view kLetters = "BGCRMY";
  if (cell.size() != 1) return 0;
  const size_t at = kLetters.find(cell[0]);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// The fill pattern after `style` in the series cycle 4, 5, 6, 7, 2, 3, 4, ...
int NextFillStyle(int style) { return style >= 7 ? 2 : style + 1; }

struct GraphPen {
  int width = 1;  // device pixels of the target
  PenStyle style = PenStyle::Solid;
  int colour = 0;  // palette number
};

// The widest label of a graph's legend and the y of its first and last label.
struct Legend {
  int width = 0;
  std::optional<int> firstY;
  int lastY = 0;
};

// What the routines of one graph share: where they draw, the pen and fill, and the
// graph coordinates, which are relative to the origin (lines and boxes one band below
// the row's top, texts from the row's top).
struct GraphContext {
  platform::Surface& target;
  int originX = 0;
  int lineY = 0;  // the row's top + b
  int textY = 0;  // the row's top
  int normalWidth = kScreenDrawWidth;
  GraphPen pen;
  int fillStyle = 1;  // transparent
  int fillColour = 0;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Legend legend;
};

// `DrawGraphLine`: a line from (x1, y1) to (x2, y2) in the pen.
void DrawGraphLine(GraphContext& c) {
  c.target.DrawPenLine(c.originX + c.x1, c.lineY + c.y1, c.originX + c.x2, c.lineY + c.y2,
                       {platform::PaletteColour(c.pen.colour), c.pen.width, c.pen.style});
}

// `FillGraphBox`: a box from (x1, y1) to (x2, y2) outlined in the pen, inside in the fill.
void FillGraphBox(GraphContext& c) {
  c.target.DrawBox(c.originX + c.x1, c.lineY + c.y1, c.originX + c.x2, c.lineY + c.y2,
                   {platform::PaletteColour(c.pen.colour), c.pen.width, c.pen.style},
                   {platform::FillStyleOf(c.fillStyle), platform::PaletteColour(c.fillColour)});
}

// `PrintGraphText`: a text with its top left at (x1, y1) from the row's top.
void PrintGraphText(GraphContext& c, std::string_view text) {
  if (!text.empty()) c.target.DrawText(c.originX + c.x1, c.textY + c.y1, text);
}

// The label of series row i at (left(2) + 385, i x b), noted in the legend.
void AddLegendLabel(GraphContext& c, const ColumnTable& cols, std::string_view label, int y) {
  c.x1 = cols.Left(2) + 385;
  c.y1 = y;
  PrintGraphText(c, label);
  c.legend.width = std::max(c.legend.width, c.target.TextWidth(label));
  if (!c.legend.firstY) c.legend.firstY = y;
  c.legend.lastY = y;
}

// The series colour of row i: a colour letter gives its colour and a solid pen one
// unit wide; without one the pen keeps its style and width and draws in black.
void TakeSeriesColour(GraphContext& c, const GraphCells& cells, int row) {
  const int colour = SeriesColour(cells.Cell(1, row));
  if (colour != 0) c.pen = {1, PenStyle::Solid, colour};
  else c.pen.colour = 0;
}

// The next row's pen without a colour letter: solid, dot, dash-dot, dash one unit
// wide, then solid two and three units wide, then round again.
void StepPenStyle(GraphPen& pen) {
  if (pen.width == 1) {
    switch (pen.style) {
      case PenStyle::Solid: pen.style = PenStyle::Dot; break;
      case PenStyle::Dot: pen.style = PenStyle::DashDot; break;
      case PenStyle::DashDot: pen.style = PenStyle::Dash; break;
      case PenStyle::Dash: pen = {2, PenStyle::Solid, pen.colour}; break;
    }
  } else {
    pen.width = pen.width == 2 ? 3 : 1;
  }
}

struct Scale {
  double maximum = 0, minimum = 0;
  int labelled = 0;  // L, the labelled series of a bar graph
};

// The graph's geometry: H the row height, b the band, P the plot height.
struct Bands {
  int height = 0, band = 0, plot = 0;
  Bands(int h, int rows) : height(h), band(Round(static_cast<double>(h) / (rows + 2))), plot(h - 3 * band) {}
};

// The scale of a line or bar graph: figures of rows 1 to R - 1 from column 4 on (a
// stacked graph: 0 to its tallest stack), then the explicit maximum and minimum of
// column 3. The minimum starts at the first figure read, so a graph of large figures
// still runs from its smallest one.
Scale FindScale(const GraphCells& cells, std::string_view sign) {
  const int rows = cells.Rows(), columns = cells.Columns();
  Scale s;
  std::optional<double> minimum;
  for (int i = 1; i < rows; ++i)
    for (int k = kFirstFigureColumn; k <= columns; ++k) {
      const std::string_view cell = cells.Cell(k, i);
      if (cell.empty()) continue;
      const double v = Figure(cell, sign);
      s.maximum = std::max(s.maximum, v);
      minimum = minimum ? std::min(*minimum, v) : v;
    }
  s.minimum = minimum.value_or(0);
  if (cells.Kind() == kStackedGraph) {
    s.minimum = 0;
    s.maximum = 0;
    for (int k = kFirstFigureColumn; k <= columns; k += 2) {
      double stack = 0;
      for (int i = 1; i < rows; ++i) stack += std::max(Figure(cells.Cell(k, i), sign), 0.0);
      s.maximum = std::max(s.maximum, stack);
    }
  }
  if (cells.Kind() != kLineGraph)
    for (int i = 1; i <= rows; ++i)
      if (!cells.Cell(2, i).empty()) ++s.labelled;
  if (const std::string_view top = cells.Cell(3, 1); !top.empty()) s.maximum = Figure(top, sign);
  if (const std::string_view bottom = cells.Cell(3, rows); !bottom.empty()) s.minimum = Figure(bottom, sign);
  return s;
}

// The rows of a line graph (and of a bar graph without labels), each a polyline from
// the last figure column at left(4) to column 4 at the last x position, clipped to the
// scale.
void DrawLineSeries(GraphContext& c, const GraphDrawing& g, const GraphCells& cells, const Scale& s,
                    const Bands& bands) {
  const ColumnTable& cols = g.columns;
  const int columns = cells.Columns(), rows = cells.Rows();
  const double perUnit = bands.plot / (s.maximum - s.minimum);
  for (int i = 1; i < rows; ++i) {
    for (int k = kFirstFigureColumn; k <= columns - 2; k += 2) {
      const std::string_view right = cells.Cell(columns + 2 - k, i);
      if (right.empty()) break;
      const double e = Figure(cells.Cell(columns + 4 - k, i), g.currencySign);
      const double f = Figure(right, g.currencySign);
      // Both crossings are taken from the segment's own ends, so a segment clipped at
      // both ends keeps its slope.
      const double left = cols.Left(k), rightX = cols.Left(k + 2);
      double x1 = left, x2 = rightX, y1 = 0, y2 = 0;
      if (e > s.maximum) {
        if (f > s.maximum) break;
        x1 = left + (rightX - left) * (e - s.maximum) / (e - f);
      } else if (e < s.minimum) {
        break;
      } else {
        y1 = (s.maximum - e) * perUnit;
      }
      if (f > s.maximum) {
        x2 = rightX - (rightX - left) * (f - s.maximum) / (f - e);
      } else if (f < s.minimum) {
        y2 = bands.plot;
        x2 = rightX - (rightX - left) * (s.minimum - f) / (e - f);
      } else {
        y2 = (s.maximum - f) * perUnit;
      }
      TakeSeriesColour(c, cells, i);
      c.x1 = Round(x1);
      c.y1 = Round(y1);
      c.x2 = Round(x2);
      c.y2 = Round(y2);
      DrawGraphLine(c);
      if (k == kFirstFigureColumn && !cells.Cell(2, i).empty() && !cells.Cell(kFirstFigureColumn, i).empty()) {
        const int b = bands.band;
        AddLegendLabel(c, cols, cells.Cell(2, i), i * b);
        const int y = Round(i * b - b / 2.0 - g.pixelY);
        c.x1 = cols.Left(2) + 40;
        c.x2 = cols.Left(2) + 340;
        c.y1 = c.y2 = y;
        DrawGraphLine(c);
      }
      if (k == columns - 2) StepPenStyle(c.pen);
    }
  }
}

// `DrawBarSeries`: the bars and legend of a bar graph (side by side, L + 1 to a
// column) or a stacked bar graph (a third of the column, the first series on top).
void DrawBarSeries(GraphContext& c, const GraphDrawing& g, const GraphCells& cells, const Scale& s,
                   const Bands& bands) {
  const ColumnTable& cols = g.columns;
  const int columns = cells.Columns(), rows = cells.Rows(), plot = bands.plot, b = bands.band;
  const double range = s.maximum - s.minimum;
  const bool stacked = cells.Kind() == kStackedGraph;
  // below[i][k]: the positive figures of column k in rows i + 1 to R - 1, the stack
  // under row i.
  std::vector<double> below(static_cast<size_t>(rows + 1) * static_cast<size_t>(columns + 1), 0.0);
  auto Below = [&](int i, int k) -> double& {
    return below[static_cast<size_t>(i) * static_cast<size_t>(columns + 1) + static_cast<size_t>(k)];
  };
  if (stacked)
    for (int k = kFirstFigureColumn; k <= columns; ++k)
      for (int i = rows - 2; i >= 1; --i)
        Below(i, k) = Below(i + 1, k) + std::max(Figure(cells.Cell(k, i + 1), g.currencySign), 0.0);
  const bool oneSide = (s.maximum > 0 && s.minimum > 0) || (s.maximum < 0 && s.minimum < 0);
  const int baseline = oneSide ? plot : Round(plot * s.maximum / range);

  c.pen.width = 1;
  int series = 0;
  int fill = kFirstFillStyle - 1;
  for (int i = 1; i < rows; ++i) {
    bool complete = false;
    for (int k = kFirstFigureColumn; k <= columns; k += 2) {
      const int column = columns + 4 - k;
      const std::string_view cell = cells.Cell(column, i);
      if (cell.empty()) break;
      const double v = Figure(cell, g.currencySign);
      TakeSeriesColour(c, cells, i);
      if (stacked) {
        const double t = Below(i, column);
        const int w3 = Round(cols.Width(k) / 3.0);
        c.x1 = cols.Left(k) + Round(w3 / 2.0);
        c.x2 = c.x1 + w3;
        c.y1 = Round((s.maximum - (t + std::max(v, 0.0))) * plot / range);
        c.y2 = Round((s.maximum - t) * plot / range);
      } else {
        const int w = Round(static_cast<double>(cols.Width(k)) / (s.labelled + 1));
        c.x1 = cols.Left(k) + series * w;
        c.x2 = c.x1 + w;
        c.y1 = v > s.maximum ? 0 : v < s.minimum ? plot : Round((s.maximum - v) * plot / range);
        c.y2 = baseline;
      }
      if (k == kFirstFigureColumn) fill = NextFillStyle(fill);
      c.fillStyle = fill;
      c.fillColour = c.pen.colour;
      c.pen.width = c.normalWidth;
      c.pen.style = PenStyle::Solid;
      FillGraphBox(c);
      if (k == kFirstFigureColumn && !cells.Cell(2, i).empty() && !cells.Cell(kFirstFigureColumn, i).empty()) {
        AddLegendLabel(c, cols, cells.Cell(2, i), i * b);
        c.x1 = cols.Left(2) + 40;
        c.x2 = cols.Left(2) + 340;
        c.y1 = i * b - b;
        c.y2 = i * b - 3 * g.pixelY;
        FillGraphBox(c);
      }
      complete = k + 2 > columns;
    }
    if (complete) ++series;
  }
}

// The y-axis labels (column 3, or the scale's ends) and the x-axis labels (row R).
void DrawAxisLabels(GraphContext& c, const GraphDrawing& g, const GraphCells& cells, const Scale& s,
                    const Bands& bands) {
  const ColumnTable& cols = g.columns;
  const int rows = cells.Rows(), columns = cells.Columns();
  for (int i = 1; i <= rows; ++i) {
    std::string text(cells.Cell(3, i));
    if (text.empty() && i == 1) text = core::NumberText(s.maximum);
    else if (text.empty() && i == rows) text = core::NumberText(s.minimum);
    if (text.empty()) continue;
    c.y1 = Round(bands.band / 2.0 + static_cast<double>(i - 1) / (rows - 1) * bands.plot);
    c.x1 = cols.Left(kFirstFigureColumn) - c.target.TextWidth(text) - 150;
    PrintGraphText(c, text);
  }
  for (int k = kFirstFigureColumn; k <= columns; k += 2) {
    const std::string_view text = cells.Cell(columns + 4 - k, rows);
    if (text.empty()) continue;
    const int width = c.target.TextWidth(text);
    c.y1 = Round(bands.height - 1.5 * bands.band);
    c.x1 = s.labelled > 0 ? cols.Left(k) + Round((cols.Width(k) - width) / 4.0)
                          : cols.Left(k) - Round(width / 2.0);
    PrintGraphText(c, text);
  }
}

GraphContext MakeContext(const GraphDrawing& g, int band) {
  GraphContext c{g.target};
  c.originX = g.originX;
  c.textY = g.drawY;
  c.lineY = g.drawY + band;
  c.normalWidth = g.printing ? kPrinterDrawWidth : kScreenDrawWidth;
  return c;
}

}  // namespace

void DrawSeriesGraph(const GraphDrawing& g, std::string_view graphLine) {
  const GraphCells cells(graphLine, g.columns.Count);
  const int kind = cells.Kind(), rows = cells.Rows(), columns = cells.Columns();
  if (kind < kLineGraph || kind > kStackedGraph || rows < 2 || columns < kFirstFigureColumn) return;
  const Scale s = FindScale(cells, g.currencySign);
  if (!(s.maximum > s.minimum)) return;

  const Bands bands(g.height, rows);
  const ColumnTable& cols = g.columns;
  GraphContext c = MakeContext(g, bands.band);

  // The axes.
  const int axisY = bands.plot + g.pixelY;
  c.pen = {g.printing ? 2 * kPrinterDrawWidth : 2 * kScreenDrawWidth, PenStyle::Solid, 0};
  c.x1 = c.x2 = cols.Left(kFirstFigureColumn);
  c.y1 = -50;
  c.y2 = axisY;
  DrawGraphLine(c);
  const int axisEnd = cols.Left(columns) + (s.labelled > 0 ? cols.Width(columns) : 0);
  c.y1 = axisY;
  c.x2 = axisEnd;
  DrawGraphLine(c);

  c.pen.width = 1;
  if (s.maximum > 0 && s.minimum < 0) {
    c.pen.colour = kGreyColour;
    c.x1 = cols.Left(kFirstFigureColumn);
    c.x2 = axisEnd;
    c.y1 = c.y2 = Round(s.maximum * bands.plot / (s.maximum - s.minimum));
    DrawGraphLine(c);
    c.pen.colour = 0;
  }

  if (s.labelled > 0) DrawBarSeries(c, g, cells, s, bands);
  else DrawLineSeries(c, g, cells, s, bands);

  c.pen = {c.normalWidth, PenStyle::Solid, 0};
  if (c.legend.width > 0) {
    const int left = g.originX + cols.Left(2);
    g.target.DrawBox(left, g.drawY + *c.legend.firstY - 70, left + c.legend.width + 460,
                     g.drawY + c.legend.lastY + bands.band + 2 * g.pixelY,
                     {g.target.ForeColour(), c.normalWidth, PenStyle::Solid},
                     {platform::FillStyle::Transparent, g.target.ForeColour()});
  }
  DrawAxisLabels(c, g, cells, s, bands);
}

void DrawPieGraph(const GraphDrawing& g, std::string_view graphLine) {
  const GraphCells cells(graphLine, g.columns.Count);
  const int rows = cells.Rows(), columns = cells.Columns();
  if (cells.Kind() != kPieGraph || rows < 2) return;
  const Bands bands(g.height, rows);
  const ColumnTable& cols = g.columns;
  GraphContext c = MakeContext(g, bands.band);
  const int b = bands.band, plot = bands.plot;

  for (int k = kFirstFigureColumn; k <= columns; k += 2) {
    double total = 0;
    for (int i = 1; i < rows; ++i) total += std::max(Figure(cells.Cell(k, i), g.currencySign), 0.0);
    if (!(total > 0)) continue;
    const int radius = std::min(Round(cols.Width(k) / 2.0), Round(plot / 2.0));
    const int centreX = cols.Left(k) + Round(cols.Width(k) / 2.0);
    // Pies are placed from the row's top, as texts are, so a pie fills the plot band.
    const int centreY = b + Round(plot / 2.0);
    int fill = kFirstFillStyle - 1;
    double start = 0;
    for (int i = 1; i < rows; ++i) {
      const double v = Figure(cells.Cell(k, i), g.currencySign);
      if (!(v > 0)) continue;
      const double end = start + v * 2 / total * kPi;
      const int colour = SeriesColour(cells.Cell(1, i));
      fill = NextFillStyle(fill);
      g.target.DrawPie(g.originX + centreX, g.drawY + centreY, radius, start, end,
                       {platform::PaletteColour(colour), c.normalWidth, PenStyle::Solid},
                       {platform::FillStyleOf(fill), platform::PaletteColour(colour)});
      g.target.SetForeColour(platform::PaletteColour(colour));

      const std::string label = core::NumberText(static_cast<long long>(Round(std::floor(v * 100 / total)))) + "% " +
                                std::string(cells.Cell(2, i));
      const double middle = (start + end) / 2;
      c.x1 = Round(centreX + radius * std::cos(middle));
      if (c.x1 < centreX) c.x1 -= g.target.TextWidth(label);
      c.y1 = Round(b + plot / 2.0 - radius * std::sin(middle));
      if (c.y1 < centreY) c.y1 -= b;
      PrintGraphText(c, label);
      start = end;
    }
  }
  g.target.SetForeColour(platform::kBlack);
}

}  // namespace output
