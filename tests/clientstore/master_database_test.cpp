// Database > Compare with master on a hand-made master folder: the marks, the entries
// the client's Database cannot hold, both copies into row store 14, and the bytes the
// next save writes.
#include <gtest/gtest.h>

#include "MasterDatabaseRig.h"
#include "core/Files.h"

namespace clientstore::testing {
namespace {

// Row 0 is not an entry, so a row's index is its entry number and ten entries make 11 rows. The
// client has entries 1 to 8: 9 and 10 are additional, and row 3 differs in its title. The padded
// name is shown trimmed in the caption.
TEST(MasterDatabase, MarksAdditionalAndDifferentRowsOnly) {
  Rig rig;
  ASSERT_TRUE(rig.checks.Fill("MAST    "));
  EXPECT_EQ(rig.checks.Caption(), "Database checks: Client: ACME   Master: MAST");
  EXPECT_EQ(rig.ctx.HelpId, 5610);
  const auto& rows = rig.checks.Rows();
  ASSERT_EQ(rows.size(), 11u);  // entries 0, -1 and 200 do not appear
  std::vector<std::string> marks;
  for (size_t r = 1; r < rows.size(); ++r) marks.push_back(rows[r].Mark);
  EXPECT_EQ(marks, (std::vector<std::string>{"", "", "Different", "", "", "", "", "", "Additional", "Additional"}));
  EXPECT_EQ(rows[9].No, "9");
  EXPECT_EQ(rows[9].ClientTitle, "");
  EXPECT_EQ(rows[9].MasterTitle, "Title 9");
  // Same title, other entry: no mark and nothing to copy.
  rig.checks.MoveTo(4);
  EXPECT_FALSE(rig.checks.CopyCurrentEnabled());
  rig.checks.MoveTo(3);
  EXPECT_TRUE(rig.checks.CopyCurrentEnabled());

  rig.checks.ShowDifferentTitlesOnly();
  // rows is a reference, so this loop sees the flags the call has just set. Rows are hidden, not
  // removed, and keep their numbers: 3, 9 and 10 stay in view.
  std::vector<bool> hidden;
  for (size_t r = 1; r < rows.size(); ++r) hidden.push_back(rows[r].Hidden);
  EXPECT_EQ(hidden, (std::vector<bool>{true, true, false, true, true, true, true, true, false, false}));
  EXPECT_TRUE(rig.checks.ShowAllEnabled());
}

TEST(MasterDatabase, CopyAdditionalRowsAndSave) {
  Rig rig;
  ASSERT_TRUE(rig.checks.Fill("MAST"));
  // Declines the first call only; the second finds no reply queued.
  rig.dialogs.replies.push_back(listwin::ScriptedDialogs::Keys("n"));
  rig.checks.CopyAdditionalRows();
  EXPECT_EQ(DatabaseStoreRowCount(rig.ctx), 8);
  rig.checks.CopyAdditionalRows();  // Enter: Yes
  EXPECT_EQ(rig.dialogs.asked.back().prompt, "Copy all additional titles and entries");
  EXPECT_EQ(DatabaseStoreRowCount(rig.ctx), 10);
  EXPECT_EQ(rig.client.DatabaseChanged, 1);
  // The counts cover both calls, so the declined copy has neither marked nor unloaded anything.
  EXPECT_EQ(rig.links.Count("mark"), 1);
  EXPECT_EQ(rig.links.Count("unload"), 1);
  EXPECT_EQ(rig.checks.Rows()[10].Mark, "");
  // Entries 1 to 8 keep the client's text (C8) while 9 and 10 bring the master's (M9). Row 3 keeps
  // Title 3, since a different title is not an additional row.
  std::string want;
  for (int n = 1; n <= 10; ++n)
    want += Entry(n, "Title " + std::to_string(n), (n <= 8 ? "C" : "M") + std::to_string(n));
  EXPECT_EQ(DatabaseFileBytes(CollectDatabase(rig.ctx), 200), want);
}

TEST(MasterDatabase, CopyCurrentRowBeyondTheLastEntryMakesEmptyRowsBetween) {
  Rig rig;
  // The stream is a temporary that closes at the end of the statement, so Fill reads the whole
  // file. Entry 11 is in neither Database, and its row has no mark.
  std::ofstream(rig.temp.File("MAST/250331D"), std::ios::app) << Entry(12, "Twelve", "M12");
  ASSERT_TRUE(rig.checks.Fill("MAST"));
  ASSERT_EQ(rig.checks.Rows().size(), 13u);
  EXPECT_EQ(rig.checks.Rows()[11].Mark, "");
  rig.checks.MoveTo(12);
  // Choice 0 copies nothing: the store stays at 8 rows.
  rig.prompts.choices = {0};
  rig.checks.CopyCurrentRow();
  EXPECT_EQ(DatabaseStoreRowCount(rig.ctx), 8);
  // Copying to row 12 of an 8-row store adds four rows; 11 stays empty, and 12 takes the entry
  // without its title.
  rig.prompts.choices = {2};  // Entry
  rig.checks.CopyCurrentRow();
  EXPECT_EQ(rig.prompts.menus.back(), "Master to client|Title,Entry,Both,|1|5610");
  EXPECT_EQ(DatabaseStoreRowCount(rig.ctx), 12);
  EXPECT_EQ(DatabaseStoreText(rig.ctx, 11, 2) + DatabaseStoreText(rig.ctx, 11, 3), "");
  EXPECT_EQ(DatabaseStoreText(rig.ctx, 12, 2), "");
  EXPECT_EQ(DatabaseStoreText(rig.ctx, 12, 3), "M12");
  // Title only on row 3, with the different titles shown alone: the row goes.
  rig.checks.ShowDifferentTitlesOnly();
  rig.checks.MoveTo(3);
  rig.prompts.choices = {1};
  rig.checks.CopyCurrentRow();
  EXPECT_EQ(DatabaseStoreText(rig.ctx, 3, 2), "Other 3");
  EXPECT_EQ(DatabaseStoreText(rig.ctx, 3, 3), "C3");
  EXPECT_TRUE(rig.checks.Rows()[3].Hidden);
  // A flag, not a count: it is still 1 after two copies.
  EXPECT_EQ(rig.client.DatabaseChanged, 1);
}

TEST(MasterDatabase, NothingToCompareWith) {
  struct Case {
    std::string master, prompt;
  };
  Rig base;
  const std::string data = base.temp.Path();
  // A name with a path in it is turned away with the same message as an empty one; a plain name
  // gets as far as its control file, which the message names.
  for (const Case& c : std::vector<Case>{
           {"", "Select an Accounts Format in order to select a master client"},
           {"../MAST", "Select an Accounts Format in order to select a master client"},
           {"NONE", "File " + data + "NONE/L1CTL"},
       }) {
    Rig rig;
    rig.program.settings.ClientDataPath = data;
    EXPECT_FALSE(rig.checks.Fill(c.master)) << c.master;
    ASSERT_EQ(rig.dialogs.asked.size(), 1u);
    EXPECT_EQ(rig.dialogs.asked[0].prompt, c.prompt);
  }
  // A lying control file and a missing Database file.
  Rig lying;
  // The file gives 9 twice but ends after one further line, so the message names the control file
  // itself.
  std::ofstream(lying.temp.File("MAST/L1CTL"), std::ios::trunc) << "Master Ltd\r\n 9 \r\n 9 \r\n310325\r\n";
  EXPECT_FALSE(lying.checks.Fill("MAST"));
  EXPECT_EQ(lying.dialogs.asked.at(0).prompt, "File " + lying.temp.File("MAST/L1CTL"));
  Rig missing;
  std::filesystem::remove(missing.temp.File("MAST/250331D"));
  EXPECT_FALSE(missing.checks.Fill("MAST"));
  EXPECT_EQ(missing.dialogs.asked.at(0).prompt, "File " + missing.temp.File("MAST/250331D"));
  EXPECT_EQ(DatabaseStoreRowCount(missing.ctx), 8);
  // A master Database file that ends inside an entry: the file is named and the
  // client's Database is left as it was.
  for (const std::string& tail : {std::string(" 3\r\nTitle\r\n"), std::string(" 3\r\nT\r\n 3\r\n")}) {
    // The first tail stops after the title, the second one line later. The entries ahead of the
    // tail are complete, yet none may reach the client's store.
    Rig bad;
    const std::string path = bad.temp.File("MAST/250331D");
    const std::string whole = core::ReadWholeFile(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << whole << tail;
    EXPECT_FALSE(bad.checks.Fill("MAST")) << tail;
    ASSERT_EQ(bad.dialogs.asked.size(), 1u) << tail;
    EXPECT_EQ(bad.dialogs.asked[0].prompt, "File " + path);
    EXPECT_EQ(DatabaseStoreRowCount(bad.ctx), 8);
  }
}

}  // namespace
}  // namespace clientstore::testing
