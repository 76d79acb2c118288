// The nominal ledger in both kinds and a bank reconciliation in real list windows
// (offscreen), saved as pictures.

#include <QApplication>

#include <filesystem>

#include <gtest/gtest.h>

#include "../support/TempFolder.h"
#include "BankYear.h"
#include "FormFixture.h"
#include "core/Paths.h"
#include "schedules/EntryLister.h"
#include "schedules/NominalLedger.h"
#include "support/QuietScheduleLinks.h"

namespace schedules::testing {
namespace {

// Adds nothing to ListPrompts, so a prompt raised while a form is drawn gets the base class's own
// response.
class NoPrompts : public clientstore::ListPrompts {};

struct LedgerForms : ScheduleFormFixture {
  LedgerForms() {
    SetUpBankClient(program, client, folder.Root(), kFormRanges);
    client.Tables.SummaryLedger[3] = {100, -120};
    client.Tables.SummaryLedger[4] = {kBank, 85};
    for (auto [code, name] : std::vector<std::pair<int, std::string>>{
             {100, "Trade debtors"}, {120, "Bank current account"}, {300, "Rent"}, {310, "Repairs"},
             {250, "VAT control"}, {400, "Sales ledger control"}})
      Name(code, name);
    // Runs after the ledger lines above are written straight into the table, so that the trial
    // balance is worked out with them included.
    NoFigureViews views;
    ScriptDialogs quiet;
    RecomputeTrialBalance(client, kFormRanges, schedule, views, quiet);
  }
  // The empty file name yields the bare folder path; callers append a name directly, so it has to
  // end in a separator.
  std::string Folder() const { return core::ClientFilePath(folder.Root(), "C1", ""); }
  // Pending Qt events are handled first so that the window is up to date when grabbed. A missing
  // port or form gives a failed expectation and a null image; gtest's ASSERT macros cannot be used
  // in a function that returns a value.
  QImage Shot(int slot, const std::string& name) {
    QApplication::processEvents();
    listwin::FormPort* port = Port(slot);
    EXPECT_NE(port, nullptr);
    if (!port || !port->Form()) return {};
    const QImage picture = port->Form()->Outer()->grab().toImage();
    const std::string path = ::testing::TempDir() + name;
    EXPECT_TRUE(picture.save(QString::fromStdString(path)));
    std::printf("picture: %s\n", path.c_str());
    return picture;
  }
  testsupport::TempFolder folder;
  NoPrompts prompts;
};

TEST(NominalLedgerForm, BothKindsAreDrawn) {
  for (int detail : {1, 2}) {
    // A new fixture for each kind, so the summarised ledger owes nothing to the full one.
    LedgerForms f;
    NominalLedgerScreen screen(f.client, f.prompts);
    RegisterNominalLedgerScreen(f.ctx, screen);
    // 100 to 400 takes in all six codes named by the fixture, both ends included.
    f.program.session.NlFirstCode = 100;
    f.program.session.NlLastCode = 400;
    f.program.NlDetail = detail;
    f.ctx.NlRebuild = 1;
    f.ctx.ScreenId = kNominalLedgerScreen;
    f.ctx.ScreenKey = "open";
    listwin::DispatchScreen(f.ctx);
    const QImage picture = f.Shot(kNominalLedgerSlot, detail == 1 ? "nominal_full.png" : "nominal_summarised.png");
    EXPECT_EQ(f.Port(kNominalLedgerSlot)->Form()->Outer()->windowTitle(), "Nominal ledger");
    // Shows only that something was drawn; the figures themselves are not compared.
    EXPECT_GT(InkedPixels(picture), 1000);
  }
}

TEST(EntryListerForm, AReconciliationIsDrawn) {
  LedgerForms f;
  WriteRaw(f.Folder() + "310325", MainFileBytes(f.client.Tables));
  schedules::testing::QuietListerLinks links;
  EntryLister lister(f.client, f.prompts, links);
  RegisterEntryLister(f.ctx, lister);
  f.program.session.BankCode = kBank;
  f.program.session.ListerVatMode = 1;
  f.program.session.ListerKind = 2;
  lister.Enter(f.ctx);
  // Row and key are set by hand and Params is called directly, not through DispatchScreen as in
  // the ledger test.
  f.ctx.CurRow = 7;
  f.ctx.ScreenKey = "rtn";
  lister.Params(f.ctx);
  // Stops here if Params did not move on to the list, since the picture would then not be of the
  // reconciliation.
  ASSERT_EQ(f.ctx.ScreenId, kListerListScreen);
  const QImage picture = f.Shot(kListerSlot, "reconciliation.png");
  EXPECT_GT(InkedPixels(picture), 1000);
}

}  // namespace
}  // namespace schedules::testing
