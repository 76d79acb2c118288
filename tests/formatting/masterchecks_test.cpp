// The master-client checks on hand-made client and master folders whose file times the
// test sets: the dates and marks of each kind of row, the master-only and unlisted
// layouts, the reduced list, and both reverts.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../listwin/ListTestSupport.h"
#include "../support/TempFolder.h"
#include "FakeUi.h"
#include "core/Text.h"
#include "formatting/FileDate.h"
#include "formatting/MasterChecks.h"

namespace formatting::testing {
namespace {

std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A format file from its byte table: the 70-byte format record (blank here), a 16-bit
// little-endian count, and 168 bytes per entry: name (8), description (45), the rest.
std::string FormatFileBytes(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string bytes(70, ' ');
  bytes += static_cast<char>(entries.size());
  bytes += '\0';
  for (const auto& [name, description] : entries) bytes += Pad(name, 8) + Pad(description, 45) + std::string(115, ' ');
  return bytes;
}

void Write(const std::string& path, const std::string& bytes, time_t stamp) {
  std::ofstream(path, std::ios::binary) << bytes;
  timeval times[2] = {{stamp, 0}, {stamp, 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0);
}

class CountingLinks : public AccountsLinks {
 public:
  int unloads = 0;
  void UnloadSideWindows(listwin::ListContext&) override { ++unloads; }
};

class RecordingView : public MasterChecksView {
 public:
  int closedChecks = 0, closedOptions = 0;
  void ShowModal(MasterChecks&) override {}
  void CloseChecks() override { ++closedChecks; }
  void CloseFormatOptions(listwin::ListContext&) override { ++closedOptions; }
};

constexpr time_t kOld = 1700000000, kNew = 1700000000 + 86400;

struct Rig : listwin::testing::ListFixture {
  testsupport::TempFolder temp;
  std::string data = temp.Root() + "/";
  FormattingState state;
  FormedPages pages;
  clientstore::ClientState client;
  AccountsView view;
  FakeUi ui;
  AccountsContext accounts{state, pages, client, view, ui};
  CountingLinks links;
  RecordingView checksView;
  MasterChecks checks{accounts, links, ClientFolder{data, "CLIENT"}};

  Rig() {
    std::filesystem::create_directory(data + "CLIENT");
    std::filesystem::create_directory(data + "MASTER");
    SizeFormattingTables(state, 4, 10, {0, 10, 20, 400}, {0, 10, 20, 400});
    state.Formats[1] = NewFormatRecord();
    state.Formats[1].MasterClient = "MASTER  ";
    state.FormatCount = state.CurrentFormat = 1;
    state.FormatName = "FMT";
    // A older than the master's, B newer, C used from the master, D without a master
    // file, E without a client file, F not in the master's format.
    const std::vector<std::pair<std::string, char>> own = {{"A", 's'}, {"B", 's'}, {"C", 'M'},
                                                           {"D", 's'}, {"E", 's'}, {"F", 's'}};
    for (const auto& [name, status] : own) {
      ContentsRecord& entry = state.Contents[static_cast<size_t>(++state.ContentsCount)];
      entry = NewContentsRecord();
      entry.LayoutFileName = Pad(name, 8);
      entry.LayoutDescription = Pad("Layout " + name, 45);
      entry.LayoutStatus = status;
    }
    Write(data + "CLIENT/A.L", "a", kOld);
    Write(data + "MASTER/A.L", "a", kNew);
    Write(data + "CLIENT/B.L", "b", kNew);
    Write(data + "MASTER/B.L", "b", kNew);  // as new as the client's: not newer
    Write(data + "MASTER/C.L", "c", kNew);
    Write(data + "CLIENT/D.L", "d", kOld);
    Write(data + "MASTER/E.L", "e", kOld);
    Write(data + "CLIENT/F.L", "f", kOld);
    Write(data + "MASTER/F.L", "f", kOld);
    Write(data + "MASTER/FMT.F",
          FormatFileBytes({{"A", "Layout A"}, {"B", "Layout B"}, {"X", "Master only"}, {"C", "Layout C"},
                           {"D", "Layout D"}, {"E", "Layout E"}}),
          kOld);
  }
};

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
