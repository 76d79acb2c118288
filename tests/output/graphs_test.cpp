#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "output/Graphs.h"
#include "platform/RecordingSurface.h"

namespace output {
namespace {

using platform::RecordingSurface;

TEST(ParseFigure, ReadsFigureTextsAsTheAccountsShowThem) {
  const std::string pound(1, '\xA3');
  const struct {
    std::string text, sign;
    double value;
  } cases[] = {
      {"1,234 ", pound, 1234},           {"(1,234)", pound, -1234},
      {pound + "12,500 ", pound, 12500}, {"(" + pound + "5)", pound, -5},
      {"\x9C" "700 ", pound, 700},       {"- ", pound, 0},
      {"", pound, 0},                    {"n/a", pound, 0},
      {"1234", "", 1234},                // no sign: no digit is lost
      {"US$1,000", "US$", 1000},         // a sign of several characters goes whole
      {"1 234 567.89", pound, 1234567.89},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseFigure(c.text, c.sign), c.value) << c.text;
}

// Eight columns: 1 (200), 2 the legend (1,800), 3 the scale labels (800), and the
// figure columns 4, 6 and 8 (1,200 each) with narrow text columns between them.
// Left edges: 0, 200, 2000, 2800, 4000, 4100, 5300, 5400; the right end 6600.
ColumnTable Columns(int count = 8) {
  ColumnTable t;
  t.Count = count;
  const int widths[] = {0, 200, 1800, 800, 1200, 100, 1200, 100, 1200};
  int left = 0;
  for (int j = 1; j <= count; ++j) {
    t.Widths[j] = j <= 8 ? widths[j] : 100;
    t.Lefts[j] = left;
    left += t.Widths[j];
  }
  t.Lefts[count + 1] = left;
  return t;
}

// A graph line as the forming writes it: the kind, the row count, then each row's
// cells (padded to `columns`) ended by Chr(1).
std::string GraphLine(int kind, const std::vector<std::vector<std::string>>& rows, size_t columns = 8) {
  std::string line{static_cast<char>(kind), static_cast<char>(rows.size())};
  for (const auto& row : rows)
    for (size_t j = 0; j < columns; ++j) line += (j < row.size() ? row[j] : std::string()) + '\x01';
  return line;
}

std::string ColourText(platform::Rgb rgb) {
  for (int n = 0; n < 16; ++n)
    if (platform::PaletteColour(n) == rgb) return "c" + std::to_string(n);
  char hex[16];
  std::snprintf(hex, sizeof hex, "#%06x", static_cast<unsigned>(rgb));
  return hex;
}

std::string StyleText(platform::PenStyle style) {
  switch (style) {
    case platform::PenStyle::Solid: return "solid";
    case platform::PenStyle::Dot: return "dot";
    case platform::PenStyle::DashDot: return "dashdot";
    case platform::PenStyle::Dash: return "dash";
  }
  return "?";
}

// An angle with four decimals after a point, whatever the locale the test runs under.
std::string Angle(double radians) {
  char text[64];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, radians, std::chars_format::fixed, 4);
  return std::string(text, r.ptr);
}

std::string PenText(const platform::Pen& pen) {
  return "w" + std::to_string(pen.width) + " " + StyleText(pen.style) + " " + ColourText(pen.colour);
}

std::string FillText(const platform::Fill& fill) {
  return "fill" + std::to_string(static_cast<int>(fill.style)) + " " + ColourText(fill.colour);
}

// Each drawing call in one line, positions in twips.
std::vector<std::string> Drawn(const RecordingSurface& s) {
  std::vector<std::string> out;
  for (const auto& o : s.ops) {
    const std::string at = std::to_string(o.x) + "," + std::to_string(o.y);
    const std::string to = std::to_string(o.x2) + "," + std::to_string(o.y2);
    switch (o.kind) {
      case RecordingSurface::Kind::PenLine: out.push_back("line " + at + " " + to + " " + PenText(o.pen)); break;
      case RecordingSurface::Kind::Box:
        out.push_back("box " + at + " " + to + " " + PenText(o.pen) + " " + FillText(o.fill));
        break;
      case RecordingSurface::Kind::Text: out.push_back("text " + at + " " + ColourText(o.colour) + " " + o.text); break;
      case RecordingSurface::Kind::Pie:
        out.push_back("pie " + at + " r" + std::to_string(o.radius) + " " + Angle(o.startAngle) + "-" +
                      Angle(o.endAngle) + " " + PenText(o.pen) + " " + FillText(o.fill));
        break;
      default: out.push_back("other"); break;
    }
  }
  return out;
}

// The expected calls with the two pens that differ on paper: {A} the axis width (2 on
// screen, 4 on the printer) and {N} the normal width (1 and 2).
std::vector<std::string> Expected(std::vector<std::string> lines, bool printing) {
  for (std::string& line : lines) {
    for (const auto& [mark, value] : {std::pair{"{A}", printing ? "4" : "2"}, std::pair{"{N}", printing ? "2" : "1"}})
      for (size_t at; (at = line.find(mark)) != std::string::npos;) line.replace(at, 3, value);
  }
  return lines;
}

// Draws `line` with its row's top at y 2000 and the page origin at x 1000, on the
// screen or in the printer's role.
std::vector<std::string> Draw(const std::string& line, int height, bool printing, const ColumnTable& columns,
                              RecordingSurface* keep = nullptr) {
  RecordingSurface surface;
  surface.printer = printing;
  GraphDrawing g{surface, printing, 2000, 1000, height, columns, "\xA3"};
  if (!line.empty() && line[0] == '\x05') DrawPieGraph(g, line);
  else DrawSeriesGraph(g, line);
  if (keep != nullptr) *keep = surface;
  return Drawn(surface);
}

const char* Role(bool printing) { return printing ? "printer" : "screen"; }

// Each graph worked out by hand: H the row height, b = H / (R + 2), P = H - 3b; lines
// and boxes are drawn from y 2000 + b, texts from y 2000, x from 1000.
struct GraphCase {
  const char* name;
  std::string line;
  int height;
  std::vector<std::string> expected;
};

TEST(SeriesGraph, DrawsLinesBarsAndStacksAsWorkedOut) {
  const std::vector<GraphCase> cases = {
      {// Only positive figures: the scale runs from the smallest (100) to the largest
       // (400), s = 480 / 300. The red series has the legend; the black one gets the
       // next pen style. Years are centred under the x positions.
       "line graph from the smallest figure",
       GraphLine(2, {{"R", "Sales", "", "300", "", "200", "", "100"},
                     {"", "", "", "400", "", "250", "", "200"},
                     {"", "", "", "2026", "", "2025", "", "2024"}}),
       1200,  // b 240, P 480
       {"line 3800,2190 3800,2735 w{A} solid c0", "line 3800,2735 6400,2735 w{A} solid c0",
        "line 3800,2720 5100,2560 w1 solid c4", "text 1585,2240 c0 Sales", "line 1240,2345 1540,2345 w1 solid c4",
        "line 5100,2560 6400,2400 w1 solid c4", "line 3800,2560 5100,2480 w1 dot c0",
        "line 5100,2480 6400,2240 w1 dot c0", "box 1200,2170 2160,2510 w{N} solid c0 fill1 c0",
        "text 3250,2120 c0  400", "text 3250,2600 c0  100", "text 3600,2840 c0 2024", "text 4900,2840 c0 2025",
        "text 6200,2840 c0 2026"}},
      {// An explicit scale of 100 to 300 (s = 720 / 200). Row 1 leaves the top at
       // x 2800 + 1300 x 100 / 200, then comes back in from 400 and falls out of the
       // bottom to 50: both crossings from that segment's own ends (4100 + 1300 x
       // 100 / 350 = 4471, 5400 - 1300 x 50 / 350 = 5214). Row 2 starts below the
       // minimum and stops; it does not step the pen, so row 3 is dotted.
       "line graph clipped at the top and the bottom",
       GraphLine(2, {{"", "", "300", "50", "", "400", "", "200"},
                     {"", "", "", "250", "", "200", "", "50"},
                     {"", "", "", "", "", "250", "", "200"},
                     {"", "", "100"}}),
       1440,  // b 240, P 720
       {"line 3800,2190 3800,2975 w{A} solid c0", "line 3800,2975 6400,2975 w{A} solid c0",
        "line 3800,2600 4450,2240 w1 solid c0", "line 5471,2240 6214,2960 w1 solid c0",
        "line 3800,2600 5100,2420 w1 dot c0", "text 3350,2120 c0 300", "text 3350,2840 c0 100"}},
      {// Two labelled series side by side: each bar 1,200 / 3 = 400 wide, the second
       // 400 to the right of the first; down to the bottom as the minimum is 0
       // (480 / 400 twips a unit). The x-axis runs on over the last column.
       "bar graph of two series",
       GraphLine(3, {{"B", "A", "", "300", "", "200", "", "100"},
                     {"G", "Bb", "", "400", "", "250", "", "200"},
                     {"", "", "0", "2026", "", "2025", "", "2024"}}),
       1200,
       {"line 3800,2190 3800,2735 w{A} solid c0", "line 3800,2735 7600,2735 w{A} solid c0",
        "box 3800,2600 4200,2720 w{N} solid c1 fill4 c1", "text 1585,2240 c0 A",
        "box 1240,2240 1540,2435 w{N} solid c1 fill4 c1", "box 5100,2480 5500,2720 w{N} solid c1 fill4 c1",
        "box 6400,2360 6800,2720 w{N} solid c1 fill4 c1", "box 4200,2480 4600,2720 w{N} solid c2 fill5 c2",
        "text 1585,2480 c0 Bb", "box 1240,2480 1540,2675 w{N} solid c2 fill5 c2",
        "box 5500,2420 5900,2720 w{N} solid c2 fill5 c2", "box 6800,2240 7200,2720 w{N} solid c2 fill5 c2",
        "box 1200,2170 1860,2750 w{N} solid c0 fill1 c0", "text 3250,2120 c0  400", "text 3550,2600 c0 0",
        "text 4000,2840 c0 2024", "text 5300,2840 c0 2025", "text 6600,2840 c0 2026"}},
      {// Figures either side of 0: the grey zero line at 200 x 240 / 300 = 160, the
       // negative bar standing down from it; one series, so bars 600 wide.
       "bar graph with a negative figure",
       GraphLine(3, {{"", "Net", "", "200", "", "(100)", "", "50"}, {}}),
       960,  // b 240, P 240
       {"line 3800,2190 3800,2495 w{A} solid c0", "line 3800,2495 7600,2495 w{A} solid c0",
        "line 3800,2400 7600,2400 w1 solid c8", "box 3800,2360 4400,2400 w{N} solid c0 fill4 c0",
        "text 1585,2240 c0 Net", "box 1240,2240 1540,2435 w{N} solid c0 fill4 c0",
        "box 5100,2480 5700,2400 w{N} solid c0 fill4 c0", "box 6400,2240 7000,2400 w{N} solid c0 fill4 c0",
        "box 1200,2170 1960,2510 w{N} solid c0 fill1 c0", "text 3250,2120 c0  200", "text 3250,2360 c0 -100"}},
      {// Stacks from 0 to the tallest (400, 720 / 400 twips a unit), a third of the
       // column wide and set in by a sixth: the first series on top, the -50 adding
       // nothing (a flat box on the stack below).
       "stacked bar graph",
       GraphLine(4, {{"R", "Top", "", "100", "", "50", "", "100"},
                     {"G", "Mid", "", "-50", "", "100", "", "200"},
                     {"B", "Base", "", "300", "", "150", "", "100"},
                     {}}),
       1440,
       {"line 3800,2190 3800,2975 w{A} solid c0", "line 3800,2975 7600,2975 w{A} solid c0",
        "box 4000,2240 4400,2420 w{N} solid c4 fill4 c4", "text 1585,2240 c0 Top",
        "box 1240,2240 1540,2435 w{N} solid c4 fill4 c4", "box 5300,2420 5700,2510 w{N} solid c4 fill4 c4",
        "box 6600,2240 7000,2420 w{N} solid c4 fill4 c4", "box 4000,2420 4400,2780 w{N} solid c2 fill5 c2",
        "text 1585,2480 c0 Mid", "box 1240,2480 1540,2675 w{N} solid c2 fill5 c2",
        "box 5300,2510 5700,2690 w{N} solid c2 fill5 c2", "box 6600,2420 7000,2420 w{N} solid c2 fill5 c2",
        "box 4000,2780 4400,2960 w{N} solid c1 fill6 c1", "text 1585,2720 c0 Base",
        "box 1240,2720 1540,2915 w{N} solid c1 fill6 c1", "box 5300,2690 5700,2960 w{N} solid c1 fill6 c1",
        "box 6600,2420 7000,2960 w{N} solid c1 fill6 c1", "box 1200,2170 2060,2990 w{N} solid c0 fill1 c0",
        "text 3250,2120 c0  400", "text 3450,2840 c0  0"}},
      {// A bar graph without any label is drawn as a line graph: lines, not boxes,
       // the x-axis stops at the last x position and the years are centred.
       "bar graph without labels",
       GraphLine(3, {{"", "", "", "300", "", "200", "", "100"},
                     {"", "", "", "400", "", "250", "", "200"},
                     {"", "", "", "2026", "", "2025", "", "2024"}}),
       1200,
       {"line 3800,2190 3800,2735 w{A} solid c0", "line 3800,2735 6400,2735 w{A} solid c0",
        "line 3800,2720 5100,2560 w1 solid c0", "line 5100,2560 6400,2400 w1 solid c0",
        "line 3800,2560 5100,2480 w1 dot c0", "line 5100,2480 6400,2240 w1 dot c0", "text 3250,2120 c0  400",
        "text 3250,2600 c0  100", "text 3600,2840 c0 2024", "text 4900,2840 c0 2025", "text 6200,2840 c0 2026"}},
  };
  for (bool printing : {false, true})
    for (const GraphCase& c : cases)
      EXPECT_EQ(Draw(c.line, c.height, printing, Columns()), Expected(c.expected, printing))
          << c.name << " on the " << Role(printing);
}

// The texts of the y-axis of a graph with no other texts: its maximum and minimum.
TEST(SeriesGraph, ScaleRunsFromTheFiguresOrTheExplicitEnds) {
  const struct {
    const char* name;
    std::string line;
    std::vector<std::string> labels;
  } cases[] = {
      {"positive figures: from the smallest", GraphLine(2, {{"", "", "", "400", "", "100", "", "250"}, {}}),
       {" 400", " 100"}},
      {"a zero among them: from 0", GraphLine(2, {{"", "", "", "400", "", "0", "", "250"}, {}}), {" 400", " 0"}},
      {"large figures: still from the smallest",
       GraphLine(2, {{"", "", "", "300,000,000", "", "200,000,000", "", "250,000,000"}, {}}),
       {" 300000000", " 200000000"}},
      {"negative figures: up to 0", GraphLine(2, {{"", "", "", "(100)", "", "(300)", "", "(200)"}, {}}),
       {" 0", "-300"}},
      {"stacks: from 0 to the tallest",
       GraphLine(4, {{"", "", "", "100", "", "200", "", "50"}, {"", "", "", "300", "", "-50", "", "50"}, {}}),
       {" 400", " 0"}},
      {"explicit ends shown as written",
       GraphLine(2, {{"", "", "1,000", "400", "", "100", "", "250"}, {"", "", "50"}}), {"1,000", "50"}},
  };
  for (const auto& c : cases) {
    RecordingSurface surface;
    Draw(c.line, 960, false, Columns(), &surface);
    std::vector<std::string> labels;
    for (const auto& t : surface.Texts()) {
      EXPECT_EQ(t.x + surface.TextWidth(t.text), 3650) << c.name << ": 150 left of the y-axis";
      labels.push_back(t.text);
    }
    EXPECT_EQ(labels, c.labels) << c.name;
  }
}

// Rows without colour letters take the pens solid, dot, dash-dot, dash, then solid two
// and three units wide; the seventh is solid and one unit wide again.
TEST(SeriesGraph, PenStyleCyclesOverSixSeries) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 1; i <= 7; ++i) {
    const std::string v = std::to_string(i * 10);
    rows.push_back({"", "", "", v, "", v, "", v});
  }
  rows.push_back({});
  for (bool printing : {false, true}) {
    RecordingSurface surface;
    Draw(GraphLine(2, rows), 2400, printing, Columns(), &surface);
    std::vector<std::string> pens;
    for (const auto& o : surface.Of(RecordingSurface::Kind::PenLine))
      if (o.x == 3800 && o.x2 == 5100) pens.push_back(PenText(o.pen));
    EXPECT_EQ(pens, (std::vector<std::string>{"w1 solid c0", "w1 dot c0", "w1 dashdot c0", "w1 dash c0",
                                              "w2 solid c0", "w3 solid c0", "w1 solid c0"}))
        << Role(printing);
  }
}

TEST(SeriesGraph, NoRangeDrawsNothing) {
  const struct {
    const char* name;
    std::string line;
  } cases[] = {
      {"equal figures", GraphLine(2, {{"", "A", "", "100", "", "100", "", "100"}, {}})},
      {"explicit maximum below the minimum", GraphLine(3, {{"", "A", "100", "50", "", "60"}, {"", "", "200"}})},
      {"no figures", GraphLine(3, {{"", "A"}, {"", "", "", "2026"}})},
      {"stacks of negative figures", GraphLine(4, {{"", "A", "", "-5", "", "-7", "", "-1"}, {}})},
      {"pies of negative figures", GraphLine(5, {{"", "A", "", "-5", "", "0", "", "-1"}, {}})},
  };
  for (const auto& c : cases) EXPECT_TRUE(Draw(c.line, 960, false, Columns()).empty()) << c.name;
}

TEST(SeriesGraph, DamagedLinesDrawNothingOrReadMissingCellsAsEmpty) {
  const struct {
    const char* name;
    std::string line;
    int columns;
  } nothing[] = {
      {"empty", "", 8},
      {"kind alone", "\x02", 8},
      {"no rows", std::string("\x02\x00", 2), 8},
      {"no rows of a pie", std::string("\x05\x00\x01\x01", 4), 8},
      {"one row only", GraphLine(2, {{"", "", "", "1", "", "2", "", "3"}}), 8},
      {"not a graph", GraphLine(6, {{"", "", "", "1", "", "2", "", "3"}, {}}), 8},
      {"no figure column", GraphLine(2, {{"", "", "9", "1"}, {"", "", "0"}}, 3), 3},
  };
  for (const auto& c : nothing) EXPECT_TRUE(Draw(c.line, 960, false, Columns(c.columns)).empty()) << c.name;

  // A line that ends early: the cells it lacks (the rest of row 2, all of row 3, and
  // a last cell without its end mark) draw as if written empty.
  const std::string whole = GraphLine(2, {{"R", "Sales", "", "300", "", "200", "", "100"},
                                          {"", "", "", "400", "", "250"},
                                          {}});
  const std::string cut = GraphLine(2, {{"R", "Sales", "", "300", "", "200", "", "100"}}) +
                          std::string("\x01\x01\x01" "400\x01\x01" "250\x01" "30");
  std::string damaged = cut;
  damaged[1] = '\x03';
  const auto expected = Draw(whole, 1200, false, Columns());
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(Draw(damaged, 1200, false, Columns()), expected);

  // Nothing unreadable brings drawing down: 255 rows of which one is given, columns of
  // no width, figures too large to hold, more columns than the line has cells for.
  const std::string odd[] = {
      std::string("\x02\xFF") + "R\x01" "A\x01\x01" "5\x01\x01" "9\x01\x01" "1\x01",
      std::string("\x04\xFF") + "R\x01" "A\x01\x01" "5\x01\x01" "9\x01\x01" "1\x01",
      std::string("\x05\xFF") + "R\x01" "A\x01\x01" "5\x01\x01" "9\x01\x01" "1\x01",
      GraphLine(2, {{"", "A", "", "1E999", "", "-1E999", "", "1E308"}, {"", "", "", "-1E308"}, {}}),
      GraphLine(4, {{"", "A", "", "1E308", "", "1", "", "1E308"}, {"", "", "", "1E308"}, {}}),
      GraphLine(5, {{"", "A", "", "1E308", "", "1", "", "1E308"}, {"", "", "", "1E308"}, {}}),
  };
  ColumnTable narrow = Columns();
  narrow.Widths.fill(0);
  narrow.Lefts.fill(0);
  for (const std::string& line : odd)
    for (const ColumnTable& columns : {Columns(), Columns(30), narrow})
      for (int height : {0, 960, 30000}) {
        RecordingSurface surface;
        Draw(line, height, true, columns, &surface);
        for (const auto& o : surface.ops) EXPECT_LE(std::abs(o.x), 1'000'010'000) << o.text;
      }
}

// A pie per figure column with a positive total: 50, 25 and 25 in column 4 (radius
// P / 2 = 360 within the column's 600, centre (3400, 600) from the origin), column 6
// left out, and a whole circle of 7 in column 8. A label in the upper half stands a
// band higher; one in the left half ends at the circle.
TEST(PieGraph, DrawsSlicesWithTheirLabels) {
  const std::string line = GraphLine(5, {{"R", "Rent", "", "50", "", "-10"},
                                         {"G", "Wages", "", "25", "", "0", "", "7"},
                                         {"B", "Other", "", "25"},
                                         {}});
  const std::vector<std::string> expected = {
      "pie 4400,2600 r360 0.0000-3.1416 w{N} solid c4 fill4 c4", "text 4400,2000 c4  50% Rent",
      "pie 4400,2600 r360 3.1416-4.7124 w{N} solid c2 fill5 c2", "text 3145,2855 c2  25% Wages",
      "pie 4400,2600 r360 4.7124-6.2832 w{N} solid c1 fill6 c1", "text 4655,2855 c1  25% Other",
      "pie 7000,2600 r360 0.0000-6.2832 w{N} solid c2 fill4 c2", "text 5540,2600 c2  100% Wages"};
  for (bool printing : {false, true}) {
    RecordingSurface surface;
    EXPECT_EQ(Draw(line, 1440, printing, Columns(), &surface), Expected(expected, printing)) << Role(printing);
    EXPECT_EQ(surface.ForeColour(), platform::kBlack);
  }
}

}  // namespace
}  // namespace output
