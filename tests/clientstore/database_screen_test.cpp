// The Database window over row store 14, edited through the list window's in-place
// editors with no display.

#include <gtest/gtest.h>

#include "../listwin/CellEditTestSupport.h"
#include "ScreenFakes.h"
#include "clientstore/DatabaseFile.h"
#include "clientstore/DatabaseScreen.h"
#include "listwin/ListWindow.h"

namespace clientstore {
namespace {

using listwin::ListContext;

// One entry as the Database file holds it: number, title, number twice, text.
std::string Entry(int n, const std::string& title, const std::string& text) {
  // The number keeps a space on both sides, so entry 12 starts with " 12 " while its title "Title
  // 12" has none after it. The delete test relies on this to find where an entry begins.
  const std::string number = " " + std::to_string(n) + " ";
  return number + "\r\n" + title + "\r\n" + number + "\r\n" + number + "\r\n" + text + "\r\n";
}

std::string TwelveEntries() {
  std::string bytes;
  for (int n = 1; n <= 12; ++n) bytes += Entry(n, "Title " + std::to_string(n), "Text " + std::to_string(n));
  return bytes;
}

// Row heights come from the program's own measuring rather than the scripted layout's, which the
// height checks below depend on.
struct MeasuringHooks : listwin::testing::ScriptedLayout {
  int MeasureDatabaseRow(ListContext& ctx) override { return clientstore::MeasureDatabaseRow(ctx); }
};

struct DatabaseWindow : listwin::testing::EditFixture {
  explicit DatabaseWindow(const std::string& file = TwelveEntries()) {
    ctx.hooks = &hooks;
    ctx.EditHooks = &hooks;
    // The limit of 200 rows is the one Saved writes with, so the two must change together. The
    // store is filled and the screen registered before Open shows them.
    LoadDatabaseStore(ctx, ParseDatabaseFile(file, "250331D", 200));
    RegisterDatabaseScreen(ctx, screen);
    Open();
  }
  void Open() { listwin::OpenScreen(ctx, kDatabaseScreen); }
  void Reopen() {
    listwin::CloseListWindow(ctx, 14);
    Open();
  }
  void Send(int row, int col, const std::string& key) {
    ctx.WinSlot = 14;
    Cursor(row, col);
    listwin::SendEvent(ctx, key);
  }
  // Goes back from the store's rows to file bytes, so comparing the result with the text loaded
  // also shows that an edit left the other entries unchanged.
  std::string Saved() { return DatabaseFileBytes(CollectDatabase(ctx), 200); }

  MeasuringHooks hooks;
  ClientState client;
  testing::ScriptedPrompts listPrompts;
  testing::RecordingLinks links;
  // Built from the three members above, so it must stay below them: members are constructed in
  // declaration order.
  DatabaseScreen screen{client, listPrompts, links};
};

TEST(DatabaseWindow, InsertOnTheSpareRowMakesTheNextEntryAndEditsItsTitle) {
  DatabaseWindow w;
  listwin::SlotTables& t = w.ctx.Slot(14);
  EXPECT_EQ(t.SlotRowCount, 12);
  // Twelve entries and the spare row after them: 12 + 1 = 13.
  EXPECT_EQ(t.LastRow(), 13);
  EXPECT_EQ(listwin::CellText(w.ctx, 12, 1), " 12");
  // With titles already editable the title's editor opens without the question that
  // TheTitleQuestion covers.
  w.links.titlesEditable = true;
  w.Send(5, 2, "ins");  // not the spare row
  EXPECT_EQ(DatabaseStoreRowCount(w.ctx), 12);
  w.Send(13, 1, "ins");
  EXPECT_EQ(DatabaseStoreRowCount(w.ctx), 13);
  EXPECT_EQ(t.SlotRowCount, 13);
  EXPECT_EQ(w.prompts.PromptText, "Title of Database entry");
  EXPECT_EQ(w.ctx.EditMaxLength, 40);
  w.editors.Type(w.ctx, "Auditors");
  w.editors.Press(w.ctx, listwin::kKeyEnter);
  EXPECT_GT(w.hooks.marks, 0);
  EXPECT_GT(w.hooks.databaseChanged, 0);
  EXPECT_EQ(DatabaseStoreText(w.ctx, 13, 2), "Auditors");
  EXPECT_EQ(w.Saved(), TwelveEntries() + Entry(13, "Auditors", ""));
}

TEST(DatabaseWindow, DeleteOnlyTheLastEntry) {
  DatabaseWindow w;
  // The remembered row is the one about to be deleted. It has to step back to 11 with the
  // deletion, or it would point past the last entry.
  w.ctx.program.settings.SpecialCodes[6] = 12;
  w.Send(11, 2, "del");
  EXPECT_EQ(DatabaseStoreRowCount(w.ctx), 12);
  EXPECT_EQ(w.client.DatabaseChanged, 0);
  w.Send(12, 2, "del");
  EXPECT_EQ(DatabaseStoreRowCount(w.ctx), 11);
  EXPECT_EQ(w.ctx.Slot(14).SlotRowCount, 11);
  EXPECT_EQ(w.client.DatabaseChanged, 1);
  EXPECT_EQ(w.links.Count("mark"), 1);
  EXPECT_EQ(w.ctx.program.settings.SpecialCodes[6], 11);
  // The first " 12 \r\n" is entry 12's opening line, so the text before it is exactly entries 1 to
  // 11.
  EXPECT_EQ(w.Saved(), TwelveEntries().substr(0, TwelveEntries().find(" 12 \r\n")));
}

TEST(DatabaseWindow, NoEntryIsMadeAtTheRowLimit) {
  std::string file;
  // 199 entries and the spare row use up all 200 rows, so an insert on row 200 has no room for a
  // new spare row and must change nothing.
  for (int n = 1; n <= 199; ++n) file += Entry(n, "T", "");
  DatabaseWindow w(file);
  w.links.titlesEditable = true;
  w.Send(200, 2, "ins");
  EXPECT_EQ(DatabaseStoreRowCount(w.ctx), 199);
  EXPECT_NO_THROW(w.Saved());
}

TEST(DatabaseWindow, TheTitleQuestion) {
  DatabaseWindow w;
  // One reply for each of the first two F2 presses: No leaves the editor closed and titles locked,
  // Yes unlocks them and opens the editor.
  w.dialogs.replies = {listwin::ScriptedDialogs::Keys("n"), listwin::ScriptedDialogs::Keys("y")};
  w.Send(3, 2, "f2");
  ASSERT_EQ(w.dialogs.asked.size(), 1u);
  EXPECT_EQ(w.dialogs.asked[0].prompt, "Do you wish to edit the Title rather than the Entry to the right?");
  EXPECT_EQ(w.dialogs.asked[0].title, "Database");
  EXPECT_FALSE(w.Edit(14).editing);
  EXPECT_FALSE(w.links.titlesEditable);
  w.Send(3, 2, "f2");
  EXPECT_TRUE(w.links.titlesEditable);
  EXPECT_EQ(w.prompts.PromptText, "Title of Database entry");
  w.editors.Press(w.ctx, listwin::kKeyEsc);
  w.Send(4, 2, "f2");  // ticked: no question
  EXPECT_EQ(w.dialogs.asked.size(), 2u);
  // The fixture's own screen member hides the base's, so the beep counter needs the qualified
  // name.
  EXPECT_EQ(w.ListFixture::screen.beeps, 2);
}

TEST(DatabaseWindow, EntryEditsReachTheAccountsTextAndRowHeightsFollowTheBreaks) {
  DatabaseWindow w;
  w.Send(8, 3, "f2");
  EXPECT_EQ(w.prompts.PromptText, "Database entry");
  EXPECT_EQ(w.ctx.F4MenuCount, 4);
  EXPECT_EQ(w.ctx.F4MenuItems[4], "For a line-feed press [Ctrl-Enter]");
  // The caret goes to the end first, so that the breaks and letters follow "Text 8". Ctrl-Enter
  // then adds a line, and only the plain Enter finishes the edit.
  w.editors.Press(w.ctx, listwin::kKeyEnd);
  w.editors.Press(w.ctx, listwin::kKeyEnter, listwin::kCtrl);
  w.editors.Type(w.ctx, "b");
  w.editors.Press(w.ctx, listwin::kKeyEnter, listwin::kCtrl);
  w.editors.Type(w.ctx, "c");
  w.editors.Press(w.ctx, listwin::kKeyEnter);
  // The store holds a break as the single byte 1, the cell shows it as CR LF. The literal is split
  // because b and c are hex digits: "\x01b" would be read as one character, 0x1b.
  EXPECT_EQ(DatabaseStoreText(w.ctx, 8, 3), "Text 8\x01" "b\x01" "c");
  EXPECT_EQ(listwin::CellText(w.ctx, 8, 3), "Text 8\r\nb\r\nc");
  const int pixel = 2 * w.ctx.program.TwipsPerPixelY;
  // Two breaks make three lines of 240 twips, plus two pixels: at 15 twips a pixel, 720 + 30 =
  // 750. Row 7, with no break, stays at one line.
  EXPECT_EQ(w.ctx.RowStore(14)->Geth(8), 3 * 240 + pixel);
  EXPECT_EQ(w.ctx.RowStore(14)->Geth(7), 240 + pixel);

  // In a column of 400 twips or less a cell counts one line.
  w.ctx.RowStore(14)->Getd(8);
  w.ctx.Slot(14).SlotColumns[0][3] = 400;
  EXPECT_EQ(MeasureDatabaseRow(w.ctx), 240 + pixel);

  // The window opens again on the row last edited, or on the last entry.
  w.Reopen();
  EXPECT_EQ(w.ctx.Slot(14).SlotRow, 8);
  // Row 40 is past the twelve entries, so reopening falls back to row 12 and writes that back to
  // the setting.
  w.ctx.program.settings.SpecialCodes[6] = 40;
  w.Reopen();
  EXPECT_EQ(w.ctx.Slot(14).SlotRow, 12);
  EXPECT_EQ(w.ctx.program.settings.SpecialCodes[6], 12);
}

}  // namespace
}  // namespace clientstore
