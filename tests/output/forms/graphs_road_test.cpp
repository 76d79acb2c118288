// The four kinds of graph drawn on a real picture without a display: a line graph, a
// bar graph, a stacked bar graph and a pie graph one under the other, on the columns
// of a graph layout. The picture is saved as graphs.png in the folder named by
// TAVORA_SHOTS when set, so that it can be looked at.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "output/Graphs.h"
#include "platform/qt/QtSurface.h"
#include "support/QtTestSupport.h"

namespace {

constexpr int kTwips = 15;
constexpr int kGraphRows = 10;  // three series, six rows of height, the labels

// Columns 1 (100), 2 the legend (2,000), 3 the scale labels (1,000), then the figure
// columns 4, 6 and 8 (1,800 each) with text columns of 1,200 between them, room for
// the labels of the left halves of the pies.
output::ColumnTable GraphColumns() {
  output::ColumnTable t;
  t.Count = 8;
  const int widths[] = {0, 100, 2000, 1000, 1800, 1200, 1800, 1200, 1800};
  int left = 0;
  for (int j = 1; j <= 8; ++j) {
    t.Widths[j] = widths[j];
    t.Lefts[j] = left;
    left += widths[j];
  }
  t.Lefts[9] = left;
  return t;
}

// A graph line of kGraphRows rows: `rows` first, then empty rows, then `labels`.
std::string GraphLine(int kind, std::vector<std::vector<std::string>> rows, const std::vector<std::string>& labels) {
  rows.resize(kGraphRows - 1);
  rows.push_back(labels);
  std::string line{static_cast<char>(kind), static_cast<char>(rows.size())};
  for (const auto& row : rows)
    for (size_t j = 0; j < 8; ++j) line += (j < row.size() ? row[j] : std::string()) + '\x01';
  return line;
}

int Colours(const QImage& image, const QRect& rect) {
  std::set<QRgb> seen;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) seen.insert(image.pixel(x, y));
  return static_cast<int>(seen.size());
}

TEST(GraphsRoad, FourGraphsOnAPicture) {
  testsupport::TestApplication();
  platform::QtSurface surface(kTwips, kTwips);
  const output::ColumnTable columns = GraphColumns();
  const int originX = 400;
  surface.SetFont({"DejaVu Sans", 8});
  // As the forming makes it: two text lines more than the graph has rows.
  const int rowHeight = (kGraphRows + 2) * surface.TextHeight("A");
  const int band = rowHeight / (kGraphRows + 2);
  surface.Resize(originX + columns.Left(9) + 1600, 4 * rowHeight + 800);
  surface.Clear();

  const std::vector<std::vector<std::string>> series = {
      {"B", "Turnover", "", "52,300", "", "47,150", "", "39,800"},
      {"R", "Costs", "", "(31,200)", "", "29,900", "", "33,400"},
      {"G", "Profit", "", "21,100", "", "17,250", "", "6,400"}};
  const std::vector<std::string> years = {"", "", "", "2026", "", "2025", "", "2024"};
  std::vector<std::vector<std::string>> signedSeries = series;
  signedSeries[1] = {"R", "Costs", "", "(31,200)", "", "(29,900)", "", "(33,400)"};
  const std::vector<std::vector<std::string>> mix = {
      {"B", "Rent", "", "12,000", "", "11,000"},
      {"Y", "Wages", "", "30,000", "", "26,500"},
      {"M", "Other", "", "8,000", "", "9,500"}};

  const struct {
    std::string line;
    bool pie;
  } graphs[] = {{GraphLine(2, series, years), false},
                {GraphLine(3, signedSeries, years), false},
                {GraphLine(4, series, years), false},
                {GraphLine(5, mix, {}), true}};
  int drawY = 200;
  for (const auto& graph : graphs) {
    output::GraphDrawing g{surface, false, drawY, originX, rowHeight, columns, "\xA3"};
    if (graph.pie) output::DrawPieGraph(g, graph.line);
    else output::DrawSeriesGraph(g, graph.line);
    // Each graph's plot, one band below its row's top, is drawn on.
    const QRect plot((originX + columns.Left(4)) / kTwips, (drawY + band) / kTwips, columns.Left(9) / kTwips / 2,
                     (rowHeight - 3 * band) / kTwips);
    EXPECT_GE(Colours(surface.Image(), plot), 3) << "graph at " << drawY;
    drawY += rowHeight;
  }
  EXPECT_EQ(surface.ForeColour(), platform::kBlack);

  const char* shots = std::getenv("TAVORA_SHOTS");
  if (shots != nullptr && *shots != '\0') {
    std::error_code ignored;
    std::filesystem::create_directories(shots, ignored);
    const std::string path = std::string(shots) + "/graphs.png";
    EXPECT_TRUE(surface.SavePng(path)) << path;
    std::printf("saved %s\n", path.c_str());
  }
}

}  // namespace
