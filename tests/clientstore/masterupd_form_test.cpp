// The Master Clients window under the offscreen platform: the report view's wrapped
// rows and statuses, the display filter, and the selection view's ticks.

#include <gtest/gtest.h>

#include "support/QtTestSupport.h"

#include <QTimer>

#include <filesystem>

#include "MasterFakes.h"
#include "clientstore/forms/MasterUpdWindow.h"
#include "support/TempFolder.h"

namespace clientstore {
namespace {

namespace fs = std::filesystem;
const std::string kServer = "https://mc.example.test/registrations/docs/Tavora/";

// MCstart runs the window and returns only once it is closed, so the checks are queued beforehand
// with a zero timer and run inside it. They click through the selection view into the report and
// back, using files already placed in the program folder; the list of clients is the one answer
// scripted.
TEST(MasterUpdWindow, ReportShowsWrappedRowsStatusesAndTheDisplayFilter) {
  testsupport::TestApplication();
  testsupport::TempFolder temp;
  fs::create_directories(temp.Root() + "prog/MA-T");
  fs::create_directories(temp.Root() + "data/MA");
  WriteBytes(temp.Root() + "prog/MA-P.txt", PackageEnd());
  const std::string longText =
      "A long explanation of what changed in this layout, which wraps over several lines of the Explanation "
      "column so that its row is taller than the others in the grid.";
  WriteBytes(temp.Root() + "prog/MA-Updates.txt",
             "01/03/2026\r\nA.F|Main|Short note|1||01/03/2026 09:00:00|\r\nB.L|Main|" + longText +
                 "|2|01/01/2026 00:00:00|01/03/2026 09:00:00|\r\nC.L|Other|Held back|3||01/03/2026 09:00:00|\r\n");
  MasterClientUserState stored;
  // Stored in another order than the report, so rows must be matched by file name. Status 1 shows
  // as Done and 3 as Hold; B.L has no stored row and shows as Ready.
  stored.Rows = {{"C.L", "01/03/2026 09:00:00", 3}, {"A.F", "01/03/2026 09:00:00", 1}};
  WriteBytes(temp.Root() + "prog/MA-UpdatesUser.cdb", MasterClientUserStateBytes(stored));

  platform::FakeHttpClient http;
  http.Answer(kServer + "MCdates.txt", 200, "0\r\nMA\r\n01/03/2026\r\n");
  ScriptedMasterDialogs dialogs;
  MasterContext ctx;
  ctx.ProgramFolder = temp.Root() + "prog/";
  ctx.ClientDataPath = temp.Root() + "data/";
  ctx.settings.MasterClientServer = kServer;
  ctx.http = &http;
  ctx.dialogs = &dialogs;
  core::ProgramState program;
  program.session.TickedMasterClients = "GONE,MA";

  MasterUpdWindow window({});
  MasterUpd logic(ctx, program, window);
  // The window is built first because the logic takes it as an argument; the link back is made
  // here and must exist before MCstart.
  window.Attach(logic);
  logic.MCtype = 1;
  // Set at the end of the checks. An ASSERT inside the lambda leaves only the lambda, so this flag
  // tells whether all of it ran.
  bool checked = false;
  QTimer::singleShot(0, &window, [&] {
    // The selection view: a ticked name no longer listed is ticked nowhere.
    ASSERT_EQ(window.List1->count(), 1);
    EXPECT_EQ(window.List1->item(0)->checkState(), Qt::Checked);
    EXPECT_FALSE(window.CmdInstall->isVisible());
    EXPECT_EQ(window.List2->count(), 3);
    window.List2->setCurrentRow(2);
    window.CmdCheck->click();
    ASSERT_TRUE(window.Grid->isVisible());
    ASSERT_EQ(window.Grid->rowCount(), 3);
    EXPECT_EQ(window.Grid->item(0, 7)->text(), "Done");
    EXPECT_EQ(window.Grid->item(1, 7)->text(), "Ready");
    EXPECT_EQ(window.Grid->item(2, 7)->text(), "Hold");
    // Rows 0 and 1 differ in the length of their explanation, so the height shows that the text
    // was wrapped and the row grown to fit.
    EXPECT_GT(window.Grid->rowHeight(1), 2 * window.Grid->rowHeight(0));
    EXPECT_TRUE(window.Grid->isColumnHidden(3));
    window.Grid->grab().save("/tmp/wt46-34a-notes/master-report.png");
    // The filter hides rows without renumbering them: C.L is still row 2.
    logic.SetDisplay(MasterDisplay::Hold);
    EXPECT_TRUE(window.Grid->isRowHidden(0));
    EXPECT_FALSE(window.Grid->isRowHidden(2));
    checked = true;
    window.close();  // moves on: the pass ends and the selection view returns
    EXPECT_TRUE(window.List1->isVisible());
    // This close comes from the selection view, so it ends the window and lets MCstart return.
    window.close();
  });
  logic.MCstart();
  EXPECT_TRUE(checked);
  EXPECT_EQ(program.session.TickedMasterClients, "GONE,MA");  // no tick was changed
  EXPECT_TRUE(fs::exists(temp.Root() + "prog/MA-UpdatesUser.cdb"));
}

// With no server set, the picker's button opens the window on the words that say so,
// and its Close button closes it.
TEST(MasterUpdWindow, NoServerSetOpensOnWhereToSetItAndCloses) {
  testsupport::TestApplication();
  testsupport::TempFolder temp;
  platform::FakeHttpClient http;
  ScriptedMasterDialogs dialogs;
  MasterContext ctx;
  UseTestFolders(ctx, temp.Root());
  ctx.SettingsFile = temp.Root() + "registry.ini";
  ctx.http = &http;
  ctx.dialogs = &dialogs;
  core::ProgramState program;
  // Set beforehand so that the last check can show that a visit without a server doesn't withdraw
  // the offer.
  program.MasterUpdatesOffered = true;

  MasterUpdWindow window({});
  MasterUpd logic(ctx, program, window);
  window.Attach(logic);
  logic.MCtype = 1;
  // Taken from the window inside the lambda, so it stays false if the window never opened or the
  // timer never ran.
  bool shown = false;
  QTimer::singleShot(0, &window, [&] {
    shown = window.isVisible();
    EXPECT_TRUE(window.Instruction->isVisible());
    EXPECT_TRUE(window.Instruction->text().contains("No master-client server is set"));
    EXPECT_TRUE(window.Instruction->text().contains(QString::fromStdString(ctx.SettingsFile)));
    EXPECT_FALSE(window.List1->isVisible());
    EXPECT_FALSE(window.CmdInstall->isVisible());
    EXPECT_FALSE(window.CmdCheck->isVisible());
    EXPECT_TRUE(window.CmdClose->isVisible());
    window.CmdClose->click();
  });
  logic.MCstart();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(dialogs.shown.empty());
  // The missing server is told in the window itself: no dialog appears and no request is tried.
  EXPECT_TRUE(http.requests.empty());
  EXPECT_TRUE(program.MasterUpdatesOffered);
}

}  // namespace
}  // namespace clientstore
