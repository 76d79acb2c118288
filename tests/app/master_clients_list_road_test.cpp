// The Master Clients window opened from the client picker, against the local test
// server: in its list under "Check now and report", a click on the entry already
// selected checks that master client and shows its report, as a double-click does; a
// click on another entry only selects it.

#include <QApplication>
#include <QListWidget>
#include <QTableWidget>
#include <QWindow>

#include <filesystem>
#include <fstream>

#include "AppDriver.h"
#include "clientstore/MasterClientFiles.h"
#include "clientstore/forms/MasterUpdWindow.h"
#include "support/HttpsServer.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(AppRoad, AClickOnTheSelectedMasterClientChecksItAsADoubleClickDoes) {
  testsupport::HttpsServer server(std::string(TAVORA_FIXTURES) + "/http/test_server.py");
  server.Put("MCdates.txt", "0\r\nMA\r\n01/03/2026\r\n");
  // The downloaded copy of MA and its report are as recent as the server's date, and MA
  // is installed: a check shows the report kept in the program folder.
  fs::create_directories(install.programFolder + "MA-T");
  fs::create_directories(install.dataPath + "MA");
  WriteFile(install.programFolder + "MA-P.txt", std::string(4, '\xFF'));
  WriteFile(install.programFolder + "MA-Updates.txt",
            "01/03/2026\r\nA.F|Main|Short note|1||01/03/2026 09:00:00|\r\n");

  StartProgram();
  const char* settingsApp = clientstore::kMasterSettingsApp;
  const char* section = clientstore::kMasterSettingsSection;
  app->registry.Set(settingsApp, section, "MasterClientServer", server.Base());
  app->registry.Set(settingsApp, section, "MasterClientLogin", testsupport::HttpsServer::Login());
  clientstore::StorePasswordSetting(app->registry, section, "MasterClientPassword",
                                    testsupport::HttpsServer::Password());
  app->registry.Set(settingsApp, section, "CaFile", server.CaFile());
  app->registry.Set(settingsApp, section, "RequestTimeout", "5");
  app->program.session.TickedMasterClients = "-";  // no check on choosing Accounts

  struct Seen {
    bool selectedOnly = false;    // the first click on MA selected it and showed no report
    std::string clickReport;      // the caption and first file after the second click
    std::string doubleClickReport;
  } seen;
  auto report = [](clientstore::MasterUpdWindow& w) -> std::string {
    if (!w.Grid->isVisible() || w.Grid->rowCount() != 1 || !w.Grid->item(0, 0)) return "no report";
    return w.windowTitle().toStdString() + " / " + w.Grid->item(0, 0)->text().toStdString();
  };
  boxes->Answer("Enter Client Reference", "Master client updates");
  boxes->Then("Updates are always optional", [&](QWidget& window) {
    auto* w = dynamic_cast<clientstore::MasterUpdWindow*>(&window);
    ASSERT_NE(w, nullptr);
    QListWidget& list = *w->List2;
    ASSERT_EQ(list.count(), 3);
    ASSERT_EQ(list.item(2)->text(), "MA");
    ASSERT_EQ(list.currentRow(), 0);
    // Two clicks on MA, well apart: the first selects it, the second checks.
    ClickListRow(list, 2, 10000);
    seen.selectedOnly = list.currentRow() == 2 && report(*w) == "no report";
    ClickListRow(list, 2, 12000);
    seen.clickReport = report(*w);
    // Closing the report moves on: the pass ends and the selection view is back.
    w->close();
    ASSERT_TRUE(list.isVisible());
    ASSERT_EQ(list.currentRow(), 0);
    // A double-click on MA, not selected before.
    ClickListRow(list, 2, 20000);
    ClickListRow(list, 2, 20160);
    seen.doubleClickReport = report(*w);
    w->close();
    w->close();
  });
  boxes->Answer("Enter Client Reference", "Cancel");
  app->startWindow.ShowAndFocus();
  Press("{ENTER}");
  Settle(300);

  EXPECT_EQ(boxes->Pending(), 0u) << "the Master Clients window or the picker after it did not come";
  for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
  EXPECT_TRUE(seen.selectedOnly) << "a click on an entry not selected did more than select it";
  EXPECT_EQ(seen.clickReport, "Master Client Updates: MA / A.F") << "a click on the selected entry";
  EXPECT_EQ(seen.doubleClickReport, "Master Client Updates: MA / A.F") << "a double-click";
}

}  // namespace
}  // namespace apptest
