// The demo client's two iXBRL formats converted in the program as a user converts them:
// the format opened from List of Formats, F4 in its page view, the Accounts Options row
// iXBRL. FRS102 converts with the taxonomy database imported from the public FRC
// release, ABBR (abbreviated accounts under the older UK-GAAP tags) with the databases
// imported from the public UK-GAAP 2009-09-01 release; each road is skipped, naming the
// release, where the machine lacks it. Both documents are written without a warning
// (the Warnings window would be a box no step answers), shown in the viewer and pass the
// Inline XBRL schema check; each files what the filing rules require, names the schema
// once and writes no fact twice. The Companies House filer then shows the date the
// accounts were signed, and closing the client takes the conversion's work files with
// it. With TAVORA_ROAD_SHOTS naming a folder, each road leaves its document and a
// picture of the viewer there.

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
#include <map>
#include <regex>
#include <set>

#include "AppDriver.h"
#include "core/Files.h"
#include "output/forms/PrintDialogForm.h"
#include "tagging/forms/FilerForm.h"
#include "tagging/forms/ViewerForm.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

constexpr int kPages = formatting::kPageViewSlot;
constexpr int kIxbrlRow = 8;   // the Accounts Options row "iXBRL"
constexpr int kFilerRow = 9;   // the Accounts Options row "Companies House Filer"
constexpr int kAllPagesRow = 6;  // the Accounts Options row "Print all pages"

// The facts of a document written more than once with the same value: the name, the
// context and the content of each such fact.
std::vector<std::string> IdenticalDuplicates(const std::string& document) {
  static const std::regex fact("<ix:(nonNumeric|nonFraction)([^>]*)>([^<]*)</ix:(?:nonNumeric|nonFraction)>");
  static const std::regex name("name='([^']+)'");
  static const std::regex context("contextRef='([^']+)'");
  std::map<std::string, int> seen;
  std::vector<std::string> twice;
  for (auto it = std::sregex_iterator(document.begin(), document.end(), fact); it != std::sregex_iterator(); ++it) {
    const std::string attributes = (*it)[2];
    std::smatch n, c;
    if (!std::regex_search(attributes, n, name) || !std::regex_search(attributes, c, context)) continue;
    const std::string key = n[1].str() + " " + c[1].str() + " " + (*it)[3].str();
    if (++seen[key] == 2) twice.push_back(key);
  }
  return twice;
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct IxbrlRoad {
  const char* format;
  const char* layout;    // the balance sheet's layout, where F4 is pressed
  const char* document;  // the document's name in the client folder
  const char* fact;      // a fact the document must carry
  // A previous-period fact that the accounts show as a loss: its tag carries the reverse
  // sign, so it is filed with sign='-'. Empty where the format files no such fact.
  const char* loss;
  // The facts the filing rules require that this format files beyond the fact above.
  std::vector<std::string> required;
};

void PrintTo(const IxbrlRoad& road, std::ostream* out) { *out << road.format; }

class IxbrlConversionRoad : public AppRoad, public ::testing::WithParamInterface<IxbrlRoad> {
 protected:
  void SetUp() override {
    std::string why;
    if (!install.InstallConversion(GetParam().format, why))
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

  for (const std::string& name : road.required)
    EXPECT_NE(text.find("name='" + name + "'"), std::string::npos) << name << " is not filed";
  // One reference to the schema, and no fact written twice with the same value.
  EXPECT_EQ(Occurrences(text, "<link:schemaRef "), 1u);
  EXPECT_EQ(IdenticalDuplicates(text), std::vector<std::string>{});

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

  // The Companies House filer shows the date the accounts were signed.
  viewer->close();
  Settle(100);
  Activate(kPages);
  Press("{F4}");
  ASSERT_EQ(app->lists.Window(1).Caption, "Accounts Options");
  if (const char* shots = std::getenv("TAVORA_ROAD_SHOTS"); shots && *shots) {
    // The accounts printed to a PDF file, to be set beside the document.
    boxes->Then("", [](QWidget& window) {
      if (auto* dialog = dynamic_cast<output::FWprint*>(&window)) dialog->PushPrint->Click();
    });
    boxes->Answer("Complete", "OK");
    CursorTo(kAllPagesRow);
    Press("{ENTER}");
    Settle(1000);
    const std::string pdf = install.ClientFolder() + road.format + ".pdf";
    if (fs::exists(pdf))
      fs::copy_file(pdf, std::string(shots) + "/" + road.format + "-accounts.pdf", fs::copy_options::overwrite_existing);
    Activate(kPages);
    Press("{F4}");
  }
  std::string signedOn = "(no filer window)";
  boxes->Then("Companies House Filer", [&](QWidget& window) {
    auto* filer = dynamic_cast<tagging::FilerForm*>(&window);
    signedOn = filer && filer->Grid->item(5, 1) ? filer->Grid->item(5, 1)->text().toStdString() : "(no row 6)";
    window.close();
  });
  CursorTo(kFilerRow);
  Press("{ENTER}");
  Settle(300);
  EXPECT_EQ(signedOn, "15/12/2025");

  // The work files stay while the client is open, so that the accounts can be converted
  // again, and go when it is closed; the document stays.
  const std::string workFile = "2025-03-31 " + std::string(road.format) + ".tmp";
  EXPECT_TRUE(fs::exists(install.ClientFolder() + workFile));
  boxes->Answer("Enter Client Reference", "Cancel");  // File > Quit asks for the next client
  Menu(shell::MenuCommand::QuitQuit);
  Settle(300);
  std::set<std::string> left;
  for (const auto& [name, bytes] : FolderFiles(install.ClientFolder()))
    if (name.find(".tmp") != std::string::npos || name.rfind("1", 0) == 0) left.insert(name);
  EXPECT_EQ(left, std::set<std::string>{}) << "work files left behind";
  EXPECT_TRUE(fs::exists(document));
}

INSTANTIATE_TEST_SUITE_P(
    DemoFormats, IxbrlConversionRoad,
    ::testing::Values(IxbrlRoad{"FRS102", "FBS", "31-03-2025XBRL.html", "name='uk-core:Equity'", "uk-core:ProfitLoss",
                                {"uk-core:AverageNumberEmployeesDuringPeriod", "uk-bus:AccountsType",
                                 "uk-bus:EntityCurrentLegalOrRegisteredName"}},
                      // The employees figure, the company name and the directors' report's
                      // signing are filed, so the check has nothing to warn of.
                      IxbrlRoad{"ABBR", "ABS", "31-03-2025ABBR.html", "name='uk-gaap:ShareholderFunds'", "",
                                {"uk-gaap:AverageNumberEmployeesDuringPeriod",
                                 "uk-bus:EntityCurrentLegalOrRegisteredName", "uk-direp:DateSigningDirectorsReport",
                                 "uk-direp:DirectorSigningReport", "uk-bus:EntityDormant", "uk-bus:EntityTrading",
                                 "uk-gaap:DateApprovalAccounts", "uk-gaap:NameDirectorSigningAccounts"}}),
    [](const ::testing::TestParamInfo<IxbrlRoad>& road) { return std::string(road.param.format); });

}  // namespace
}  // namespace apptest
