// The Companies House filer's "Location of the html accounts" in a session that converts
// both of the demo's tagged formats: each format's filer names that format's document,
// never the one another format's conversion wrote last. The conversions need the public
// releases their databases are imported from; the road is skipped, naming the release,
// where the machine lacks them.

#include <QApplication>
#include <QTableWidget>
#include <QWidget>

#include <filesystem>

#include "AppDriver.h"
#include "tagging/forms/FilerForm.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

constexpr int kFilerRow = 9;  // the Accounts Options row "Companies House Filer"

class FilerDocumentRoad : public AppRoad {
 protected:
  void SetUp() override {
    AppRoad::SetUp();
    std::string why;
    if (!install.InstallConversion("FRS102", why) || !install.InstallConversion("ABBR", why))
      GTEST_SKIP() << "No conversion databases: " << why;
  }

  // The page view of `format`'s balance sheet `layout`.
  void PageView(const std::string& format, const std::string& layout) {
    OpenFormat(format);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(PageViewAt(layout, "Stocks"), 0) << format;
  }

  // F4 > iXBRL in the page view; the viewer closed.
  void Convert(const std::string& format, const std::string& layout, const std::string& document) {
    PageView(format, layout);
    ASSERT_FALSE(HasFatalFailure());
    ConvertToIxbrl();
    ASSERT_TRUE(fs::exists(install.ClientFolder() + document)) << "no document " << document;
  }

  // F4 > Companies House Filer in the page view: the file name its location row shows.
  std::string FilerDocument(const std::string& format, const std::string& layout) {
    PageView(format, layout);
    if (HasFatalFailure()) return {};
    AccountsOptionsAt(kFilerRow);
    std::string location = "(no filer window)";
    boxes->Then("Companies House Filer", [&](QWidget& window) {
      auto* filer = dynamic_cast<tagging::FilerForm*>(&window);
      location = filer && filer->Grid->item(3, 1) ? filer->Grid->item(3, 1)->text().toStdString() : "(no row 4)";
      window.close();
    });
    Press("{ENTER}");
    Settle(200);
    EXPECT_EQ(boxes->Pending(), 0u) << "the filer did not open from " << format;
    return fs::path(location).filename().string();
  }
};

// FRS102 converted first: ABBR's filer names ABBR's own document even before ABBR is
// converted. Then ABBR converted: FRS102's filer names FRS102's document, and ABBR's
// the one just written.
TEST_F(FilerDocumentRoad, EachFormatsFilerNamesItsOwnDocument) {
  StartProgram();
  OpenClient();
  Convert("FRS102", "FBS", "31-03-2025XBRL.html");
  if (HasFatalFailure()) return;
  EXPECT_EQ(FilerDocument("ABBR", "ABS"), "31-03-2025ABBR.html") << "ABBR, not yet converted";

  Convert("ABBR", "ABS", "31-03-2025ABBR.html");
  if (HasFatalFailure()) return;
  EXPECT_EQ(FilerDocument("FRS102", "FBS"), "31-03-2025XBRL.html") << "FRS102 after ABBR's conversion";
  EXPECT_EQ(FilerDocument("ABBR", "ABS"), "31-03-2025ABBR.html") << "ABBR after its conversion";
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// HARBOUR's year-end changed to 30 April 2025: ABBR's filer names the new date's
// document before any conversion of the new date, which does not exist yet; once the
// entries the new date leaves stale are keyed and the accounts converted again, the
// filer names that document, written.
TEST_F(FilerDocumentRoad, AfterAChangeOfYearEndDateTheFilerNamesTheNewDatesDocument) {
  ExpectReadmeSays("after File > Year-end > Change year-end date, the new date's, \"30-04-2025ABBR.html\" for a "
                   "change to 30 April 2025, which exists once the accounts are converted again with the entries the "
                   "new date leaves stale keyed");
  StartProgram();
  OpenClient();
  boxes->Type("Type in the date of the revised year-end", "300425{ENTER}");
  boxes->Answer("done", "OK");
  Menu(shell::MenuCommand::YearChangeDate);
  Settle(100);
  ASSERT_EQ(app->client.YearCode, "300425");
  const std::string document = "30-04-2025ABBR.html";
  EXPECT_EQ(FilerDocument("ABBR", "ABS"), document) << "before the conversion";
  EXPECT_FALSE(fs::exists(install.ClientFolder() + document));

  KeyDatabaseText(5, "30 April 2025");
  KeyDatabaseText(7, "period");
  if (HasFatalFailure()) return;
  Convert("ABBR", "ABS", document);
  if (HasFatalFailure()) return;
  EXPECT_EQ(FilerDocument("ABBR", "ABS"), document) << "after the conversion";
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

}  // namespace
}  // namespace apptest
