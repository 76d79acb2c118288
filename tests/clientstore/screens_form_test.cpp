// Offscreen pictures of HARBOUR's trial balance (with C/F, Lock and the totals) and of
// its Database with entries of several lines, drawn by the real list windows.

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "../listwin/ListTestSupport.h"
#include "HarbourClient.h"
#include "ScreenFakes.h"
#include "TestFolder.h"
#include "clientstore/DatabaseScreen.h"
#include "clientstore/TrialBalanceScreen.h"
#include "listwin/ListWindow.h"
#include "listwin/forms/ListWindowForm.h"
#include "support/QtTestSupport.h"

namespace clientstore {
namespace {

// Passes the list window's questions on to the screens: row codes to the object behind tb, row
// heights to the free function. TbRowCode uses tb unchecked, so tb must be set before a list asks;
// the HarbourWindows constructor does so before it registers the screens.
struct Hooks : listwin::DetachedListHooks {
  TrialBalanceScreen* tb = nullptr;
  int TbRowCode(int row) override { return tb->TbRowCode(row); }
  // The clientstore:: prefix is needed: inside the struct the bare name finds this very method,
  // which would call itself without end.
  int MeasureDatabaseRow(listwin::ListContext& ctx) override { return clientstore::MeasureDatabaseRow(ctx); }
};

// Each comparison adds 0 or 1, so the sum counts the pixels darker than grey 96 of 255. An image
// without pixels gives 0.
int InkedPixels(const QImage& image) {
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) inked += qGray(image.pixel(x, y)) < 96;
  return inked;
}

// The order of the members matters, since they are built top to bottom and destroyed in reverse:
// ctx is handed the addresses of dialogs, screen, clipboard, keys and host, and both screens take
// client, prompts and links, so these stand above their users.
struct HarbourWindows {
  HarbourWindows() {
    program.session.TbIncludeCfLock = 1;
    program.session.TbIncludeNonAccounting = 2;
    host.Attach(ctx);
    opener.Open(root.Path(), program, client);
    hooks.tb = &tb;
    ctx.hooks = &hooks;
    ResetTrialBalanceForClient(state, ctx, client);
    RegisterTrialBalanceScreen(ctx, tb);
    RegisterDatabaseScreen(ctx, database);
  }
  QImage Picture(int slot, const std::string& name) {
    QApplication::processEvents();
    auto* port = static_cast<listwin::FormPort*>(ctx.Window(slot).port.get());
    // EXPECT_NE reports but does not stop, so the next line still has to leave on a null port. The
    // empty image returned then has no ink, and the caller's pixel count fails as well.
    EXPECT_NE(port, nullptr);
    if (!port || !port->Form()) return {};
    const QImage picture = port->Form()->Outer()->grab().toImage();
    const std::string path = testsupport::PicturePath(name);
    EXPECT_TRUE(picture.save(QString::fromStdString(path)));
    std::printf("picture: %s\n", path.c_str());
    return picture;
  }

  testsupport::MdiMainWindow window{1000, 700};
  core::ProgramState program = testsupport::ProgramWithDataFont();
  listwin::ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  listwin::RecordingKeySender keys;
  listwin::QtWindowHost host{window.area, 15, 15};
  listwin::ListContext ctx{program, listwin::ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr}};
  testing::TempFolder root;
  ClientState client;
  testing::HarbourOpener opener;
  TrialBalanceState state;
  testing::ScriptedPrompts prompts;
  testing::RecordingLinks links;
  TrialBalanceScreen tb{client, state, prompts, links};
  DatabaseScreen database{client, prompts, links};
  Hooks hooks;
};

TEST(HarbourPictures, TrialBalanceWithCarryForwardLockAndTotals) {
  HarbourWindows h;
  h.ctx.TbShownColumn = 1;
  h.program.TbRowSelection = 3;
  listwin::OpenScreen(h.ctx, kTrialBalanceScreen);
  const int rows = h.ctx.Slot(2).SlotRowCount;
  ASSERT_EQ(h.tb.TbRowCode(rows - 1), -2);
  // Scrolled to the end, so that the totals are in the picture.
  h.ctx.WinSlot = 2;
  h.ctx.Slot(2).SlotScrollRow = rows;
  listwin::RepaintListWindow(h.ctx);
  const QImage picture = h.Picture(2, "harbour_trial_balance.png");
  // A blank picture would be saved without complaint too; the ink count is what shows that rows
  // were drawn.
  EXPECT_GT(InkedPixels(picture), 3000);
}

TEST(HarbourPictures, DatabaseWithEntriesOfSeveralLines) {
  HarbourWindows h;
  LoadDatabaseStore(h.ctx, h.client.Database);
  ASSERT_GT(DatabaseStoreRowCount(h.ctx), 2);
  h.program.settings.SpecialCodes[6] = 1;
  listwin::OpenScreen(h.ctx, kDatabaseScreen);
  // Entry 8 (the directors) holds a line break: its row is two lines high.
  EXPECT_GE(h.ctx.RowStore(14)->Geth(8), 2 * 240);
  const QImage picture = h.Picture(14, "harbour_database.png");
  EXPECT_GT(InkedPixels(picture), 3000);
}

}  // namespace
}  // namespace clientstore
