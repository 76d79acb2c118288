// The demo client's accounts in the year that Year-end > Next opens: the formats take
// their years and period dates from the year's Database, which the year-end rolls, so
// that the page views of ABBR and FRS102 show the new period with its years, and the
// iXBRL documents converted from them file the new period (with the old year as the
// previous one). With TAVORA_ROAD_SHOTS naming a folder, the roads leave a picture of
// each iXBRL page and the documents there. The conversions need the public releases
// that the conversion databases are imported from; that road is skipped, naming the
// release, where the machine lacks it.

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "AppDriver.h"
#include "core/Encoding.h"
#include "core/Files.h"
#include "formatting/LayoutLine.h"
#include "tagging/forms/ViewerForm.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kPages = formatting::kPageViewSlot;
constexpr int kIxbrlRow = 8;  // the Accounts Options row "iXBRL"

class RolledYear : public AppRoad {
 protected:
  // HARBOUR opened, its year saved (which writes the year's trial-balance summary, the
  // next year's comparatives) and rolled into the year to 31 March 2026, the date
  // proposed taken.
  void RollHarbour() {
    StartProgram();
    OpenClient();
    Menu(C::FileSave);
    ASSERT_TRUE(fs::exists(install.ClientFolder() + "2503TBAS"));
    RollIntoNextYear();
    ASSERT_EQ(app->client.YearCode, "310326");
  }

  // The display texts (tags cut off) of the page view's formed line at `row`, by column.
  std::vector<std::string> ShownCells(int row) {
    formatting::LineCells cells;
    formatting::CellAttrs attrs;
    formatting::SplitLayoutLine(PageRow(row).lineText, cells, attrs);
    std::vector<std::string> shown(cells.size());
    for (size_t n = 1; n < cells.size(); ++n) shown[n] = cells[n].substr(0, cells[n].find(core::kNotSign));
    return shown;
  }

  // The cells of the formed line of `layout` whose column `col` shows `label`, from the
  // format open in the Format Contents.
  std::vector<std::string> LineOf(const std::string& layout, const std::string& label) {
    const int row = PageViewAt(layout, label);
    if (row == 0) return {};
    Activate(kContents);
    return ShownCells(row);
  }
};

// The iXBRL page and the years over the figures, as ABBR and FRS102 show them in the
// new year, and ACCTS's years too.
TEST_F(RolledYear, TheNextYearsFormatsShowTheNewPeriodAndItsYears) {
  RollHarbour();
  if (HasFatalFailure()) return;
  struct Expected {
    const char* label;
    const char* shown;
  };
  const Expected periods[] = {{"Period start", "1 April 2025"},
                              {"Period end", "31 March 2026"},
                              {"Previous period start", "1 April 2024"},
                              {"Previous period end", "31 March 2025"}};
  struct Headed {
    const char* layout;
    const char* heading;  // a text of the line with the years over the figures
  };
  struct Format {
    const char* name;
    const char* ixbrlPage;         // empty: the format has none
    std::vector<Headed> figures;   // the first also names the year-end in its title
  };
  const Format formats[] = {{"ABBR", "XBRL", {{"ABS", "Note"}, {"ASTAFF", "Employees"}}},
                            {"FRS102", "XBRLFRS", {{"FBS", "Note"}, {"FPL", "Note"}, {"FSTAFF", "Employees"}}},
                            {"ACCTS", "", {{"BS", "Note"}, {"PL", "Note"}}}};
  for (const Format& format : formats) {
    SCOPED_TRACE(format.name);
    OpenFormat(format.name);
    if (HasFatalFailure()) return;
    // The first line showing a label is the label's own: "Period start" comes before
    // "Previous period start".
    for (const Expected& period : periods) {
      if (!*format.ixbrlPage) break;
      const std::vector<std::string> line = LineOf(format.ixbrlPage, period.label);
      ASSERT_GT(line.size(), 2u) << period.label;
      EXPECT_EQ(line[1], period.label);
      EXPECT_EQ(line[2], period.shown) << period.label;
    }
    if (const char* shots = std::getenv("TAVORA_ROAD_SHOTS"); shots && *shots && *format.ixbrlPage) {
      PageViewAt(format.ixbrlPage, "Period start");
      fs::create_directories(shots);
      GridImage(kPages).save(QString::fromStdString(std::string(shots) + "/" + format.name + "-rolled-ixbrl-page.png"));
    }
    for (const Headed& figures : format.figures) {
      const std::vector<std::string> line = LineOf(figures.layout, figures.heading);
      ASSERT_GT(line.size(), 6u) << figures.layout;
      EXPECT_EQ(line[4], "2026") << figures.layout;
      EXPECT_EQ(line[6], "2025") << figures.layout;
    }
    // The title of the first names the new year-end.
    EXPECT_FALSE(LineOf(format.figures[0].layout, "31 March 2026").empty());
    CloseWindow(kPages);
    CloseWindow(kContents);
  }
  EXPECT_EQ(boxes->unexpected.size(), 0u);
}

struct RolledConversion {
  const char* format;
  const char* layout;    // where F4 is pressed
  const char* document;  // the new year's document in the client folder
  // The new year has no figures yet: the UK-GAAP check warns that the average number of
  // employees, shown as "-", cannot be filed. That is the new year's to mend, not the
  // roll's: the Warnings window is closed and the document is checked all the same.
  bool warnsOfTheEmptyEmployees;
};

void PrintTo(const RolledConversion& road, std::ostream* out) { *out << road.format; }

class RolledYearConversion : public RolledYear, public ::testing::WithParamInterface<RolledConversion> {
 protected:
  void SetUp() override {
    RolledYear::SetUp();
    std::string why;
    if (!install.InstallConversion(GetParam().format, why))
      GTEST_SKIP() << "No conversion databases: " << why;
  }
};

// F4 > iXBRL in the new year's page view: the document is named by the new year-end,
// files the new period with last year as the previous one, has nothing to warn of and
// passes the Inline XBRL schema check.
TEST_P(RolledYearConversion, TheNewYearsDocumentFilesTheNewPeriod) {
  const RolledConversion& road = GetParam();
  RollHarbour();
  if (HasFatalFailure()) return;
  OpenFormat(road.format);
  ASSERT_NE(PageViewAt(road.layout, "Stocks"), 0);
  Press("{F4}");
  ASSERT_EQ(app->lists.Window(1).Caption, "Accounts Options");
  if (road.warnsOfTheEmptyEmployees) boxes->Answer("correct these warnings", "Close ");  // the caption as the window has it
  CursorTo(kIxbrlRow);
  Press("{ENTER}");
  Settle(500);
  EXPECT_EQ(boxes->Pending(), 0u) << "the conversion did not warn of the empty employees figure";
  EXPECT_EQ(boxes->unexpected.size(), 0u) << "the conversion asked or warned";
  // The tagged accounts too, for converting them again outside the program.
  if (const char* shots = std::getenv("TAVORA_ROAD_SHOTS"); shots && *shots) {
    const std::string accounts = std::string("2026-03-31 ") + road.format + ".tmp";
    fs::create_directories(shots);
    if (fs::exists(install.ClientFolder() + accounts))
      fs::copy_file(install.ClientFolder() + accounts, std::string(shots) + "/" + road.format + "-rolled-" + accounts,
                    fs::copy_options::overwrite_existing);
  }

  const std::string document = install.ClientFolder() + road.document;
  ASSERT_TRUE(fs::exists(document)) << "no document " << road.document;
  const std::string text = core::ReadWholeFile(document);
  // The period's contexts: the new year, and the old one as the previous period.
  for (const char* period : {"<xbrli:startDate>2025-04-01</xbrli:startDate>", "<xbrli:endDate>2026-03-31</xbrli:endDate>",
                             "<xbrli:startDate>2024-04-01</xbrli:startDate>", "<xbrli:endDate>2025-03-31</xbrli:endDate>"})
    EXPECT_NE(text.find(period), std::string::npos) << period;
  for (const char* stale : {"2023-04-01", "2024-03-31", "31 March 2024", "1 April 2023"})
    EXPECT_EQ(text.find(stale), std::string::npos) << stale;

  const std::string check = std::string(TAVORA_FIXTURES) + "/xbrl/check-ixbrl '" + document + "' >/dev/null 2>&1";
  const int status = std::system(check.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "check-ixbrl refuses " << road.document;
  if (const char* shots = std::getenv("TAVORA_ROAD_SHOTS"); shots && *shots) {
    fs::create_directories(shots);
    fs::copy_file(document, std::string(shots) + "/" + road.format + "-rolled-" + road.document,
                  fs::copy_options::overwrite_existing);
  }
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* viewer = dynamic_cast<tagging::ViewerWindow*>(w); viewer && viewer->isVisible()) viewer->close();
  Settle(100);
}

INSTANTIATE_TEST_SUITE_P(DemoFormats, RolledYearConversion,
                         ::testing::Values(RolledConversion{"FRS102", "FBS", "31-03-2026XBRL.html", false},
                                           RolledConversion{"ABBR", "ABS", "31-03-2026ABBR.html", true}),
                         [](const ::testing::TestParamInfo<RolledConversion>& road) {
                           return std::string(road.param.format);
                         });

}  // namespace
}  // namespace apptest
