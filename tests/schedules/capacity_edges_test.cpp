// The refusals of Insert on the List of Data Schedules and of row entry in the editor
// at their capacity edges: one step short of a limit the action goes ahead, at the
// limit it gives its message and changes nothing; with several refusals at once the
// last check's message is the one shown.

#include <gtest/gtest.h>

#include "LifecycleFixture.h"
#include "support/QuietScheduleLinks.h"

namespace schedules::testing {
namespace {

// The year's tables and column 1 as a refusal must leave them.
struct YearSnapshot {
  std::vector<ScheduleRecord> schedules;
  std::vector<EntryRecord> entries;
  std::vector<double> column1;
  bool operator==(const YearSnapshot&) const = default;
};

YearSnapshot Take(const clientstore::ClientState& c) {
  const auto& t = c.Tables;
  return {{t.Schedules.begin(), t.Schedules.begin() + t.ScheduleCount + 1},
          {t.Entries.begin(), t.Entries.begin() + t.EntryCount + 1},
          LifecycleFixture::Column1(c)};
}

// 99 - extra Sales schedules in the group (Sales 1 and 2 .. 99 - extra).
void FillSalesGroup(LifecycleFixture& f, int missing) {
  auto& t = f.client.Tables;
  const int added = 98 - missing;
  for (int n = 2; n < 2 + added; ++n) t.Schedules.insert(t.Schedules.begin() + n + 1, Schedule('D', n, 0, 0));
  t.ScheduleCount += added;
  f.OpenList();
}

TEST(CreateSchedule, CapacityEdgesAndWhichRefusalWins) {
  const struct {
    const char* what;
    int row;
    void (*prepare)(LifecycleFixture&);
    const char* message;  // nullptr: the number prompt comes
  } cases[] = {
      {"five files, room for six", 6, [](LifecycleFixture& f) { f.program.ScheduleCapacity = 6; }, nullptr},
      {"eight records, five short of 13", 6, [](LifecycleFixture& f) { f.program.EntryCapacity = 13; }, nullptr},
      {"eight records, four short of 12", 6, [](LifecycleFixture& f) { f.program.EntryCapacity = 12; },
       "Too many lines. Use Summary Ledger"},
      {"98 Sales schedules", 6, [](LifecycleFixture& f) { FillSalesGroup(f, 1); }, nullptr},
      {"99 Sales schedules", 6, [](LifecycleFixture& f) { FillSalesGroup(f, 0); }, "Too many files of this Data Type"},
      {"full directory and full entries", 6,
       [](LifecycleFixture& f) {
         f.program.ScheduleCapacity = 5;
         f.program.EntryCapacity = 12;
       },
       "Too many lines. Use Summary Ledger"},
      {"full directory under the Calculations heading", 19,
       [](LifecycleFixture& f) { f.program.ScheduleCapacity = 5; }, "Too many files"},
      {"full directory on the first heading", 1, [](LifecycleFixture& f) { f.program.ScheduleCapacity = 5; },
       "Insert on line below"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LifecycleFixture f;
    c.prepare(f);
    const YearSnapshot before = Take(f.client);
    f.At(c.row, "ins");  // Esc at the number prompt when it comes
    if (c.message) {
      EXPECT_EQ(f.Messages(), std::vector<std::string>{std::string(c.message) + "|New Data Schedule|7160"});
      EXPECT_TRUE(f.prompts.asked.empty());
    } else {
      EXPECT_TRUE(f.Messages().empty());
      ASSERT_EQ(f.prompts.asked.size(), 1u);
      EXPECT_EQ(f.prompts.asked[0].rfind("New Data Schedule Number", 0), 0u);
    }
    EXPECT_EQ(Take(f.client), before);
  }
}

struct EditorEdges : LifecycleFixture {
  EditorEdges() {
    client.CodeList.assign(1000, {});
    RegisterDataScheduleEditor(ctx, editor);
  }
  EditorFlags flags;
  QueuedCells cells;
  schedules::testing::QuietEditorLinks editorLinks;
  schedules::testing::QuietEditorCommands commands;
  DataScheduleEditor editor{client, schedule, flags, trialBalance, prompts, cells, notices, editorLinks, commands};
};

// Sales 1 holds Entries 5 .. 8: its control records, then entries at rows 7 and 8.
TEST(DataScheduleEditor, RowEntryCapacityEdgeAndLockChangeNothing) {
  const struct {
    const char* key;
    int capacity;
    bool locked;
    const char* message;  // nullptr: the date is asked (and Esc leaves it)
  } cases[] = {
      {"ins", 10, false, nullptr},
      {"ins", 9, false, "Too many entries-use Summary Ledger|Data Schedule|7220"},
      {"ins", 1000, true, "Locked|Data Schedule|7210"},
      {"f2", 1000, true, "Locked|Data Schedule|7210"},
      {"del", 1000, true, "Locked|Data Schedule|7210"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.capacity));
    EditorEdges f;
    f.program.EntryCapacity = c.capacity;
    if (c.locked) f.client.Tables.Entries[6].Narrative = "L" + std::string(33, ' ');
    f.schedule.CurrentSchedule = 2;
    EditorEvent(f.ctx, "open", 0);
    const YearSnapshot before = Take(f.client);
    EditorEvent(f.ctx, c.key, 7, 3);
    if (c.message) {
      EXPECT_EQ(f.Messages(), std::vector<std::string>{c.message});
      EXPECT_TRUE(f.cells.defaults.empty());
      EXPECT_EQ(f.editor.EntryMode, 0);
    } else {
      EXPECT_TRUE(f.Messages().empty());
      EXPECT_EQ(f.cells.defaults.size(), 1u);
    }
    const YearSnapshot after = Take(f.client);
    // Row entry marks the schedule altered as soon as its row is made, even when the
    // row is then given up; the entries and the figures are as before either way.
    if (c.message) {
      EXPECT_EQ(after.schedules, before.schedules);
    }
    EXPECT_EQ(after.entries, before.entries);
    EXPECT_EQ(after.column1, before.column1);
  }
}

}  // namespace
}  // namespace schedules::testing
