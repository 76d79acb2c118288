// The master-client checks on hand-made client and master folders whose file times the
// test sets: the dates and marks of each kind of row, the master-only and unlisted
// layouts, the reduced list, and both reverts.
#include <gtest/gtest.h>

#include "MasterChecksRig.h"
#include "formatting/FileDate.h"

namespace formatting::testing {
namespace {

TEST(MasterChecks, RowsShowDatesMarksAndMasterOnlyLayouts) {
  Rig rig;
  rig.state.Contents[0].LayoutFileName = "WORKCOPY";
  ASSERT_TRUE(rig.checks.Fill());
  EXPECT_EQ(rig.checks.Caption(), "Format checks: Client: CLIENT   Master: MASTER");
  const std::string oldText = FileDateText(kOld), newText = FileDateText(kNew);
  struct Want {
    std::string row, layout, special, description, client, master, mark;
  };
  const std::vector<Want> want = {
      {"1", "A", "s", "Layout A", oldText, newText, "Newer!"},
      {"2", "B", "s", "Layout B", "", "", ""},
      {"", "", "", "Master only", "", "", "X"},
      {"3", "C", "", "Layout C", "", "", ""},
      {"4", "D", "s", "Layout D", "", "No file", ""},
      // No client copy: the master's is the only one, so it counts as newer.
      {"5", "E", "s", "Layout E", "No file", oldText, "Newer!"},
      {"6", "F", "s", "Layout F", "", "", "Not listed"},
  };
  const auto& rows = rig.checks.Rows();
  ASSERT_EQ(rows.size(), want.size() + 1);
  for (size_t i = 0; i < want.size(); ++i) {
    const MasterCheckRow& r = rows[i + 1];
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(r.Row, want[i].row);
    EXPECT_EQ(r.Layout, want[i].layout);
    EXPECT_EQ(r.Special, want[i].special);
    EXPECT_EQ(r.Description, want[i].description);
    EXPECT_EQ(r.ClientModified, want[i].client);
    EXPECT_EQ(r.MasterModified, want[i].master);
    EXPECT_EQ(r.MasterFormat, want[i].mark);
  }
  // The scratch rows that other code reads are left alone.
  EXPECT_EQ(rig.state.Contents[0].LayoutFileName, "WORKCOPY");

  rig.checks.ReducedList();
  std::vector<bool> hidden;
  for (size_t i = 1; i < rows.size(); ++i) hidden.push_back(rows[i].Hidden);
  EXPECT_EQ(hidden, (std::vector<bool>{false, true, false, true, false, false, false}));
  EXPECT_TRUE(rig.checks.FullListEnabled());
  rig.checks.FullList();
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_FALSE(rows[i].Hidden);
}

TEST(MasterChecks, LayoutButtonAndLayoutRevert) {
  Rig rig;
  ASSERT_TRUE(rig.checks.Fill());
  struct Case {
    int row;
    bool enabled;
    std::string caption;
  };
  for (const Case& c : std::vector<Case>{{1, true, "Revert A to master"},
                                         {3, false, "Layout: \r\nRevert to master"},
                                         {4, false, "Layout: C\r\nRevert to master"},
                                         {5, false, "Layout: D\r\nRevert to master"}}) {
    rig.checks.RowColChange(c.row);
    EXPECT_EQ(rig.checks.LayoutButtonEnabled(), c.enabled) << c.row;
    EXPECT_EQ(rig.checks.LayoutButtonCaption(), c.caption) << c.row;
  }
  rig.checks.RowColChange(1);
  rig.checks.RevertLayout(rig.ctx);
  EXPECT_EQ(rig.state.Contents[1].LayoutStatus, 'M');
  EXPECT_EQ(rig.state.FormatChanged, 1);
  EXPECT_EQ(rig.state.AccountsChanged, 1);
  EXPECT_EQ(rig.links.unloads, 1);
  EXPECT_FALSE(rig.checks.LayoutButtonEnabled());
  const MasterCheckRow& row = rig.checks.Rows()[1];
  EXPECT_EQ(row.Special + row.ClientModified + row.MasterModified + row.MasterFormat, "");
  // The client's own copy stays on disk.
  EXPECT_TRUE(std::filesystem::exists(rig.data + "CLIENT/A.L"));
}

TEST(MasterChecks, NoMasterOrUnreadableMasterFormatShowsNoWindow) {
  for (const std::string master : {"../x", "A/B", "MISSING"}) {
    Rig rig;
    rig.state.Formats[1].MasterClient = master;
    EXPECT_FALSE(rig.checks.Fill()) << master;
    ASSERT_EQ(rig.ui.messages.size(), 1u);
    if (master == "MISSING")
      EXPECT_EQ(rig.ui.messages[0].prompt, "File " + rig.data + "MISSING/FMT.F");
    else
      EXPECT_EQ(rig.ui.messages[0].prompt, "No master");
  }
  Rig lying;
  Write(lying.data + "MASTER/FMT.F", std::string(70, ' ') + "\x05", kOld);  // count cut short
  EXPECT_FALSE(lying.checks.Fill());
  ASSERT_EQ(lying.ui.messages.size(), 1u);
  EXPECT_EQ(lying.ui.messages[0].prompt, "File " + lying.data + "MASTER/FMT.F");
  Rig overlong;
  Write(overlong.data + "MASTER/FMT.F", std::string(70, ' ') + "\x05" + '\0', kOld);  // 5 entries, none there
  EXPECT_FALSE(overlong.checks.Fill());
}

TEST(MasterChecks, WholeFormatRevertPutsTheClientFormatAside) {
  {
    Rig rig;
    Write(rig.data + "CLIENT/FMT.F", "current", kNew);
    Write(rig.data + "CLIENT/FMT.F1", "older", kOld);
    ASSERT_TRUE(rig.checks.Fill());
    rig.ui.messageAnswers = {platform::kNo};
    EXPECT_FALSE(rig.checks.RevertFormat(rig.ctx, rig.checksView));
    EXPECT_EQ(rig.state.CurrentFormat, 1);
    rig.ui.messageAnswers = {platform::kYes};
    rig.ctx.Slot(1).SlotOpen = -1;
    EXPECT_TRUE(rig.checks.RevertFormat(rig.ctx, rig.checksView));
    EXPECT_EQ(rig.ui.messages.back().prompt, "Replace the client Format Contents with that of the master MASTER");
    EXPECT_FALSE(std::filesystem::exists(rig.data + "CLIENT/FMT.F"));
    std::ifstream aside(rig.data + "CLIENT/FMT.F1");
    std::string text;
    aside >> text;
    EXPECT_EQ(text, "current");
    EXPECT_EQ(rig.state.CurrentFormat, 0);
    EXPECT_EQ(rig.state.FormatName, "");
    EXPECT_EQ(rig.ctx.Slot(1).SlotOpen, 0);
    EXPECT_EQ(rig.checksView.closedChecks, 1);
    EXPECT_EQ(rig.checksView.closedOptions, 1);
    // Still open when it is closed (a window marked never created is not closed by the
    // program and would stay on the screen), and never created afterwards.
    EXPECT_EQ(rig.checksView.slotOpenAtClose, -1);
  }
  {
    // Without a client format file the format is closed and nothing is moved.
    Rig rig;
    Write(rig.data + "CLIENT/FMT.F1", "older", kOld);
    ASSERT_TRUE(rig.checks.Fill());
    rig.ui.messageAnswers = {platform::kYes};
    EXPECT_FALSE(rig.checks.RevertFormat(rig.ctx, rig.checksView));
    EXPECT_TRUE(std::filesystem::exists(rig.data + "CLIENT/FMT.F1"));
    EXPECT_EQ(rig.state.CurrentFormat, 0);
    EXPECT_EQ(rig.state.FormatName, "FMT");
    EXPECT_EQ(rig.links.unloads, 1);
    EXPECT_EQ(rig.checksView.closedChecks, 0);
  }
}

}  // namespace
}  // namespace formatting::testing
