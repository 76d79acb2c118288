// A client setting chosen in the program (Database > Currency code) outlives the session
// however it ends by File > Quit: File and Quit after another change, Quit after File >
// Save, Lose changes and Quit after a save. The client opened again holds it, and, where
// the machine has the FRS 102 release, FRS102 files its figures in that currency.

#include <filesystem>

#include "AppDriver.h"
#include "core/Files.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

struct QuitRoad {
  const char* name;
  bool saveFirst;       // File > Save after the code is chosen
  bool changeAfter;     // a receipt changed afterwards, so that the year has unsaved changes
  shell::MenuCommand quit;
};

void PrintTo(const QuitRoad& road, std::ostream* out) { *out << road.name; }

class ClientSettingsAtQuit : public AppRoad, public ::testing::WithParamInterface<QuitRoad> {};

TEST_P(ClientSettingsAtQuit, TheCurrencyCodeChosenIsKeptAndFiled) {
  const QuitRoad& road = GetParam();
  std::string why;
  const bool canConvert = install.InstallConversion("FRS102", why);
  StartProgram();
  OpenClient();
  ASSERT_NE(app->client.Settings.CurrencyCode, "EUR");

  // The demo's codes are GBP, EUR, USD: the one below the first.
  boxes->Type("Currency code", "{HOME}{DOWN}{ENTER}");
  Menu(C::DbCurrencyCode);
  Settle(200);
  ASSERT_EQ(app->client.Settings.CurrencyCode, "EUR");
  if (road.saveFirst) {
    Menu(C::FileSave);
    Settle(200);
    ASSERT_EQ(app->client.ChangeMark, " ");
  }
  if (road.changeAfter) {
    ChangeABankReceipt();
    ASSERT_EQ(app->client.ChangeMark, "*");
  }

  // Quit hands over to the picker, where the same client is chosen again.
  boxes->Always("Connection problem");
  boxes->Type("Enter Client Reference", "HARBOUR{ENTER}");
  Menu(road.quit);
  Settle(300);
  boxes->ClearStanding();
  EXPECT_EQ(boxes->Pending(), 0u) << "the picker did not show";
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  ASSERT_EQ(app->client.ClientRef, "HARBOUR");
  EXPECT_EQ(app->client.Settings.CurrencyCode, "EUR");

  if (!canConvert) {
    std::cout << "FRS102 not converted: " << why << "\n";
    return;
  }
  OpenFormat("FRS102");
  const std::string document = install.ClientFolder() + "31-03-2025XBRL.html";
  fs::remove(document);
  ASSERT_NE(PageViewAt("FBS", "Stocks"), 0);
  ConvertToIxbrl();
  ASSERT_TRUE(fs::exists(document));
  const std::string text = core::ReadWholeFile(document);
  EXPECT_NE(text.find("iso4217:EUR"), std::string::npos) << "the figures are not filed in EUR";
  EXPECT_EQ(text.find("iso4217:GBP"), std::string::npos) << "the figures are filed in GBP";
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ClientSettingsAtQuit,
    ::testing::Values(QuitRoad{"FileAndQuitAfterAChange", false, true, C::QuitFileAndQuit},
                      QuitRoad{"QuitAfterSave", true, false, C::QuitQuit},
                      QuitRoad{"LoseChangesAfterSave", true, true, C::QuitLoseChanges}),
    [](const ::testing::TestParamInfo<QuitRoad>& road) { return std::string(road.param.name); });

}  // namespace
}  // namespace apptest
