// The demo client's two iXBRL formats converted in the program as a user converts them:
// the format opened from List of Formats, F4 in its page view, the Accounts Options row
// iXBRL. FRS102 converts with the taxonomy database imported from the public FRC
// release, ABBR (abbreviated accounts under the older UK-GAAP tags) with the databases
// imported from the public UK-GAAP 2009-09-01 release; each road is skipped, naming the
// release, where the machine lacks it. Both documents are written without a warning
// (the Warnings window would be a box no step answers), shown in the viewer and pass the
// Inline XBRL schema check. With TAVORA_ROAD_SHOTS naming a folder, each road leaves
// its document and a picture of the viewer there.

#include <QApplication>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "AppDriver.h"
#include "core/Files.h"
#include "tagging/forms/ViewerForm.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

constexpr int kPages = formatting::kPageViewSlot;
constexpr int kIxbrlRow = 8;  // the Accounts Options row "iXBRL"

// The program folder's tag database from the demo's text, as scripts/run builds it.
bool BuildTagDatabase(const std::string& path, std::string& why) {
  const std::string sql = core::ReadWholeFile(std::string(TAVORA_DEMO) + "/tags/TavoraTag.sql");
  fs::remove(path);
  sqlite3* db = nullptr;
  const bool built = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                     sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!built) why = "the demo's tag database could not be built: " + std::string(sqlite3_errmsg(db));
  sqlite3_close(db);
  return built;
}

// "Treecodes.sqlite" and the UK-GAAP tables of "TavoraTag.sqlite", imported once per
// build folder from the public release into a cache beside the FRC one.
bool InstallUkGaapDatabases(const std::string& programFolder, std::string& why) {
  const fs::path cache = std::string(TAVORA_TAXONOMY_CACHE) + "-ukgaap";
  const fs::path release = fs::path(TAVORA_SHARED_TAXONOMY).parent_path() / "UK-GAAP-2009-09-01.zip";
  const auto arguments = [](const std::string& unpacked, const std::string& out) {
    return "'" + out + "' --uk-gaap '" + unpacked + "'";
  };
  const auto prepare = [](const std::string& out, std::string& whyNot) {
    return BuildTagDatabase(out + "/TavoraTag.sqlite", whyNot);
  };
  if (!ImportReleaseOnce(cache.string(), release.string(), "UK-GAAP", arguments, prepare, why)) return false;
  for (const char* name : {"Treecodes.sqlite", "TavoraTag.sqlite"})
    fs::copy_file(cache / name, programFolder + name, fs::copy_options::overwrite_existing);
  return true;
}

struct IxbrlRoad {
  const char* format;
  const char* layout;    // the balance sheet's layout, where F4 is pressed
  const char* document;  // the document's name in the client folder
  const char* fact;      // a fact the document must carry
  // A previous-period fact that the accounts show as a loss: its tag carries the reverse
  // sign, so it is filed with sign='-'. Empty where the format files no such fact.
  const char* loss;
};

void PrintTo(const IxbrlRoad& road, std::ostream* out) { *out << road.format; }

class IxbrlConversionRoad : public AppRoad, public ::testing::WithParamInterface<IxbrlRoad> {
 protected:
  void SetUp() override {
    std::string why;
    const bool ukGaap = std::string(GetParam().format) == "ABBR";
    if (ukGaap ? !InstallUkGaapDatabases(install.programFolder, why)
               : !install.InstallTaxonomy(why) || !BuildTagDatabase(install.programFolder + "TavoraTag.sqlite", why))
      GTEST_SKIP() << "No conversion databases: " << why;
  }

  tagging::ViewerWindow* Viewer() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* viewer = dynamic_cast<tagging::ViewerWindow*>(w); viewer && viewer->isVisible()) return viewer;
    return nullptr;
  }
};

TEST_P(IxbrlConversionRoad, F4IxbrlWritesTheDocumentWithoutWarnings) {
  const IxbrlRoad& road = GetParam();
  StartProgram();
  OpenClient();
  OpenFormat(road.format);
  ASSERT_NE(PageViewAt(road.layout, "Stocks"), 0);
  Press("{F4}");
  ASSERT_EQ(app->lists.Window(1).Caption, "Accounts Options");
  CursorTo(kIxbrlRow);
  Press("{ENTER}");
  Settle(500);

  const std::string document = install.ClientFolder() + road.document;
  ASSERT_TRUE(fs::exists(document)) << "no document " << road.document;
  tagging::ViewerWindow* viewer = Viewer();
  ASSERT_NE(viewer, nullptr) << "the viewer does not show the document";
  const std::string text = core::ReadWholeFile(document);
  EXPECT_NE(text.find(road.fact), std::string::npos) << road.fact;
  if (*road.loss) {
    const std::regex fact("<ix:nonFraction[^>]*contextRef='FY31032024'[^>]*name='" + std::string(road.loss) +
                          "'[^>]*>");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(text, found, fact)) << road.loss;
    EXPECT_NE(found.str().find("sign='-'"), std::string::npos) << found.str();
  }

  const std::string check = std::string(TAVORA_FIXTURES) + "/xbrl/check-ixbrl '" + document + "' >/dev/null 2>&1";
  const int status = std::system(check.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "check-ixbrl refuses " << road.document;

  if (const char* shots = std::getenv("TAVORA_ROAD_SHOTS"); shots && *shots) {
    viewer->resize(1000, 1200);
    Settle(300);
    fs::create_directories(shots);
    viewer->grab().toImage().save(QString::fromStdString(std::string(shots) + "/" + road.format + "-viewer.png"));
    // And the notes, where each note is to start at the left margin.
    viewer->WebBrowser1->moveCursor(QTextCursor::End);
    viewer->WebBrowser1->find("NOTES TO THE", QTextDocument::FindBackward);
    Settle(300);
    viewer->grab().toImage().save(QString::fromStdString(std::string(shots) + "/" + road.format + "-viewer-notes.png"));
    // The tagged accounts too, for converting them again outside the program.
    for (const std::string& name : {std::string(road.document), "2025-03-31 " + std::string(road.format) + ".tmp"})
      fs::copy_file(install.ClientFolder() + name, std::string(shots) + "/" + road.format + "-" + name,
                    fs::copy_options::overwrite_existing);
  }
}

INSTANTIATE_TEST_SUITE_P(
    DemoFormats, IxbrlConversionRoad,
    ::testing::Values(IxbrlRoad{"FRS102", "FBS", "31-03-2025XBRL.html", "name='uk-core:Equity'", "uk-core:ProfitLoss"},
                      IxbrlRoad{"ABBR", "ABS", "31-03-2025ABBR.html", "name='uk-gaap:ShareholderFunds'", ""}),
    [](const ::testing::TestParamInfo<IxbrlRoad>& road) { return std::string(road.param.format); });

}  // namespace
}  // namespace apptest
