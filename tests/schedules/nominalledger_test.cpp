// The nominal ledger: the work files written record by record, byte for byte; what a
// code's account lists from each kind of source; the lazy building of the window; a
// listing longer than any fixed row limit; and damaged posted files.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "../clientstore/AnotherUser.h"
#include "../listwin/ListTestSupport.h"
#include "../support/TempFolder.h"
#include "BankYear.h"
#include "LifecycleFixture.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "schedules/NominalLedger.h"
#include "schedules/Recompute.h"

namespace schedules::testing {
namespace {

struct NlFixture : listwin::testing::ListFixture {
  NlFixture() {
    SetUpBankClient(program, client, folder.Root(), kRanges);
    program.ScheduleTypeNames = StandardScheduleTypeNames("QA");
    client.CodeList[400].name = "Sales ledger control";
    RegisterNominalLedgerScreen(ctx, screen);
  }
  std::string Folder() const { return core::ClientFilePath(folder.Root(), "C1", ""); }
  void Range(int first, int last, int detail = 1) {
    program.session.NlFirstCode = static_cast<int16_t>(first);
    program.session.NlLastCode = static_cast<int16_t>(last);
    program.NlDetail = detail;
    program.NlMode = detail;
    ctx.NlRebuild = 1;
  }
  void Event(const std::string& key) {
    ctx.ScreenId = kNominalLedgerScreen;
    ctx.ScreenKey = key;
    listwin::DispatchScreen(ctx);
  }
  // The whole listing as "kind|cells" lines, built through the print event.
  std::vector<std::string> Listing() {
    Event("print");
    std::vector<std::string> lines;
    const int kind = program.NlDetail == 2 ? 2 : 1;
    const int columns = kind == 1 ? 5 : 3;
    const std::string bytes = core::ReadWholeFile(Folder() + (kind == 1 ? "nlf.tmp" : "nls.tmp"));
    for (int n = 1; n < screen.State.NlBuiltRows[kind]; ++n) {
      NlRecord r;
      r.Text = bytes.substr(75 * n - 1, 74);
      r.Kind = bytes[75 * n - 1 + 74];
      std::string line(1, r.Kind);
      for (int c = 1; c <= columns; ++c) line += "|" + NlCellText(r, kind, c);
      lines.push_back(line);
    }
    return lines;
  }
  void Recompute() {
    ScheduleState s;
    NoFigureViews none;
    ScriptDialogs quiet;
    RecomputeTrialBalance(client, kRanges, s, none, quiet);
  }
  void AddCalcLine(int16_t code, const std::string& formula) {
    clientstore::CalcLine line;
    line.Code = code;
    line.Formula = formula;
    line.Formula.resize(31, ' ');
    client.Tables.CalcLines.push_back(line);
    ++client.Tables.CalcLineCount;
  }

  testsupport::TempFolder folder;
  clientstore::ClientState client;
  LifecyclePrompts prompts;
  NominalLedgerScreen screen{client, prompts};
};

std::string Dump(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  " + l;
  return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

TEST(NominalLedger, WorkFilesOfOneCodeMatchTheHandWrittenFiles) {
  for (int detail : {1, 2}) {
    SCOPED_TRACE(detail);
    NlFixture f;
    f.client.TbFigures.Ref(400, 1) = -130;
    f.client.TbFigures.Ref(400, 2) = -90.5;
    f.Range(400, 400, detail);
    f.Event("print");
    const std::string name = detail == 1 ? "nlf" : "nls";
    EXPECT_EQ(core::ReadWholeFile(f.Folder() + name + ".tmp"),
              core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/schedules/" + name + "400.tmp"));
    EXPECT_EQ(f.prompts.menus.size(), 0u);
  }
}

// The cases of a code's account, each a check on the full-detail listing of one code.
TEST(NominalLedger, WhatEachCodeLists) {
  struct Case {
    const char* name;
    std::function<void(NlFixture&)> setUp;
    int code;
    std::vector<std::string> present, absent;
  };
  const std::vector<Case> cases = {
      {"only a trial-balance figure, profit and loss",
       [](NlFixture& f) { f.client.TbFigures.Ref(5, 1) = 50; }, 5,
       {"H|||||  5", " |||50.00||Other", "P&L a/c  (PY \xA3" "0.00)", "T|||50.00|50.00|"},
       {"Bal b/d"}},
      {"balance sheet: debits 150, credits 40",
       [](NlFixture& f) {
         f.client.TbFigures.Ref(350, 1) = 110;
         f.client.Tables.Entries[3].Code = 350;   // 100 in Bank Payments
         f.client.Tables.Entries[6].Code = 350;   // 15 (ticked) in Bank Payments
         f.client.Tables.Entries[6].Amount = 50;  // so debits are 150
         f.client.Tables.Entries[10].Code = 350;  // Journals 30 ... made a credit below
         f.client.Tables.Entries[10].Amount = -40;
       },
       350,
       {" ||||110.00|Bal c/d", "T|||150.00|150.00|", "B|||110.00||Bal b/d"},
       {"Other", "P&L a/c"}},
      {"above the second section: totals only",
       [](NlFixture& f) { f.client.TbFigures.Ref(450, 1) = 20; }, 450,
       {"Other", "T|||20.00|0.00|"},
       {"Bal c/d", "P&L a/c", "Bal b/d"}},
      {"two calculation lines on one code: only the later",
       [](NlFixture& f) {
         f.AddCalcLine(260, "100");
         f.AddCalcLine(260, "40");
         f.client.Tables.CalcLines[1].Result = 100;
         f.client.Tables.CalcLines[2].Result = 40;
         f.client.TbFigures.Ref(260, 1) = 40;
       },
       260, {" |||40.00||", "U|||-|-| \xA3" "40.00 Calculations"}, {"100.00", "Other"}},
      {"sales ledger posting file: both blocks titled",
       [](NlFixture& f) { f.client.TbFigures.Ref(100, 1) = -120; }, 100,
       {"Sales MAR25", "SL Receipts MAR25", "Control Total"}, {"Other"}},
      {"VAT control of an unposted schedule: a control total without date",
       [](NlFixture& f) {}, 250, {" |||0.00||Control Total", "Bank Payments 1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NlFixture f;
    c.setUp(f);
    f.Range(c.code, c.code);
    const auto lines = f.Listing();
    for (const auto& p : c.present) EXPECT_TRUE(Has(lines, p)) << p << Dump(lines);
    for (const auto& a : c.absent) EXPECT_FALSE(Has(lines, a)) << a << Dump(lines);
  }
}

TEST(NominalLedger, ReversedScheduleInItsPeriodAndDatesSuppressed) {
  NlFixture f;
  f.client.Tables.Schedules[1].Period = -2;  // Bank Payments, reversed in period 2
  f.Range(300, 300);
  f.client.CurrentPeriod = 2;
  auto lines = f.Listing();
  EXPECT_TRUE(Has(lines, " |01.03.25|||100.00|")) << lines[1];
  f.client.CurrentPeriod = 0;
  f.program.NlDateSuppressed = 2;
  f.ctx.NlRebuild = 1;
  lines = f.Listing();
  EXPECT_TRUE(Has(lines, " |||100.00||")) << lines[1];
  EXPECT_FALSE(Has(lines, "01.03.25"));
}

// Over the whole year and in one period, codes whose figures come from schedules and
// calculation lines only are fully explained by them.
TEST(NominalLedger, NoOtherRowWhenTheSourcesExplainTheFigure) {
  for (int period : {0, 2}) {
    SCOPED_TRACE(period);
    NlFixture f;
    // Posted blocks as the posting files give them.
    f.client.Tables.SummaryLedger[1] = {300, 70};
    f.client.Tables.SummaryLedger[2] = {kBank, -70};
    f.client.Tables.SummaryLedger[3] = {100, -120};
    f.client.Tables.SummaryLedger[4] = {kBank, 85};
    f.client.Tables.Schedules[2].Period = 2;
    f.client.Tables.Schedules[3].Period = -2;
    f.AddCalcLine(260, "C300+1");
    f.client.CurrentPeriod = period;
    f.Recompute();
    f.Range(1, 999);
    const auto lines = f.Listing();
    EXPECT_TRUE(f.screen.State.NlComplete[1]);
    EXPECT_FALSE(Has(lines, "Other")) << period << Dump(lines);
    EXPECT_TRUE(Has(lines, "Calculations"));
  }
}

// A range beyond the code list is held to 1 .. the highest code; a first code above
// the last builds only the first; a range without figures shows "No entries".
TEST(NominalLedger, RangesAreClampedAndAnEmptyListingSaysSo) {
  NlFixture f;
  f.client.TbFigures.Ref(999, 1) = 5;
  f.client.TbFigures.Ref(1, 1) = 7;
  f.Range(30000, -4);
  auto lines = f.Listing();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "H|||||999");
  EXPECT_FALSE(Has(lines, "|  1"));
  EXPECT_TRUE(f.screen.State.NlComplete[1]);

  f.Range(20, 30, 2);
  f.Event("open");
  f.ctx.CurRow = 1;
  f.ctx.CurCol = 3;
  f.Event("");
  EXPECT_EQ(f.ctx.ScreenText, "No entries");
  EXPECT_TRUE(f.screen.State.NlComplete[2]);
}

TEST(NominalLedger, OpeningBuildsOnlyTheFirstScreenful) {
  NlFixture f;
  for (int code = 1; code <= 999; ++code) f.client.TbFigures.Ref(code, 1) = code;
  f.Range(1, 999);
  f.Event("open");
  EXPECT_GT(f.screen.State.NlNextCode, 1);
  EXPECT_LT(f.screen.State.NlNextCode, 20);
  EXPECT_FALSE(f.screen.State.NlComplete[1]);
  EXPECT_EQ(f.screen.Builder->FilesRead, 0);
}

TEST(NominalLedger, AListingOfMoreThan32000RecordsCompletes) {
  NlFixture f;
  auto& t = f.client.Tables;
  // Two journals of 17,000 entries each, half on 301 and half on 302.
  std::vector<clientstore::EntryRecord> slice = {Dated(0, 0, 0), Dated(0, 0, 0)};
  for (int i = 0; i < 17000; ++i) slice.push_back(Dated(250101, static_cast<int16_t>(301 + i % 2), 1));
  AddSchedule(t, 'L', 8, 0, slice);
  AddSchedule(t, 'L', 9, 0, slice);
  f.Recompute();
  f.Range(301, 302);
  const auto lines = f.Listing();
  EXPECT_TRUE(f.screen.State.NlComplete[1]);
  EXPECT_GT(lines.size(), 32000u);
  EXPECT_EQ(lines.back().substr(0, 1), "B");
  EXPECT_TRUE(Has({lines.back()}, "Bal b/d"));
}

TEST(NominalLedger, DamagedPostedFilesFallBackToTheirLedgerLine) {
  struct Case {
    const char* name;
    std::function<void(NlFixture&)> damage;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"missing", [](NlFixture& f) { std::filesystem::remove(f.Folder() + "2503H02"); }, "2503H02"},
      {"short", [](NlFixture& f) { WriteRaw(f.Folder() + "2503H02", PostedPaymentsBytes().substr(0, 100)); },
       "2503H02"},
      {"negative count",
       [](NlFixture& f) {
         std::string b = PostedPaymentsBytes();
         const float lie = -3;
         std::memcpy(b.data(), &lie, 4);
         WriteRaw(f.Folder() + "2503H02", b);
       },
       "2503H02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NlFixture f;
    c.damage(f);
    f.client.TbFigures.Ref(300, 1) = 170;
    f.Range(300, 300);
    const auto lines = f.Listing();
    ASSERT_EQ(f.dialogs.asked.size(), 1u);
    EXPECT_EQ(f.dialogs.asked[0].prompt, "File " + f.Folder() + c.file);
    EXPECT_TRUE(Has(lines, "U|||-|-| \xA3" "70.00 Bank Payments 2"));
    EXPECT_FALSE(Has(lines, "Other"));
  }
}

// The work file lies in a folder other users may write: one that is gone, or replaced,
// when the window looks at it again holds none of the records built, and the listing
// is built again rather than shown blank.
TEST(NominalLedger, AWorkFileGoneBetweenTwoLooksIsBuiltAgain) {
  NlFixture fresh, f;
  for (NlFixture* x : {&fresh, &f}) {
    x->Recompute();
    x->Range(1, 999);
  }
  f.Event("open");
  ASSERT_GT(f.screen.State.NlBuiltRows[1], 1);
  std::filesystem::remove(f.Folder() + "nlf.tmp");
  EXPECT_EQ(f.Listing(), fresh.Listing());
}

// Esc and F4 close the work file and hand the user the Nominal menu, while the window
// stays. Used again (scrolled, clicked into), it reads and builds on as a fresh Display
// builds, with no message.
TEST(NominalLedger, AWindowUsedAgainAfterEscBuildsOnAsAFreshDisplay) {
  NlFixture fresh;
  fresh.Recompute();
  fresh.Range(1, 999);
  const std::vector<std::string> expected = fresh.Listing();
  ASSERT_GT(expected.size(), 40u);
  for (const char* key : {"esc", "f4"}) {
    SCOPED_TRACE(key);
    NlFixture f;
    f.Recompute();
    f.Range(1, 999);
    f.Event("open");
    const int built = f.screen.State.NlBuiltRows[1];
    ASSERT_LT(built, static_cast<int>(expected.size()));
    f.Event(key);
    EXPECT_FALSE(f.keys.sent.empty()) << "no Nominal menu";
    // Every row asked for, from the first to past the end of the listing, cell by cell.
    std::vector<std::string> shown;
    for (int row = 1; row <= static_cast<int>(expected.size()); ++row) {
      f.ctx.CurRow = row;
      std::string line;
      for (int col = 1; col <= 5; ++col) {
        f.ctx.CurCol = col;
        f.Event("");
        line += "|" + f.ctx.ScreenText;
      }
      shown.push_back(line);
    }
    EXPECT_TRUE(f.dialogs.asked.empty()) << f.dialogs.asked[0].prompt;
    for (size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(shown[n], expected[n].substr(1)) << "row " << n + 1;
  }
}

// A failure while the listing is built is told once, as what it is; the window's further
// requests build nothing and ask nothing until the listing is opened again, which then
// goes on where it stopped.
TEST(NominalLedger, AFailureWhileBuildingIsToldOnceAsWhatHappened) {
  NlFixture fresh, f;
  for (NlFixture* x : {&fresh, &f}) {
    x->Recompute();
    x->Range(1, 999);
  }
  const std::vector<std::string> expected = fresh.Listing();
  f.Event("open");
  const int built = f.screen.State.NlBuiltRows[1];
  f.Event("esc");
  // The client folder is no folder when the window is used again.
  const std::string folder = f.Folder();
  const std::string kept = folder.substr(0, folder.size() - 1) + ".kept";
  std::filesystem::rename(folder, kept);
  core::WriteFileAtomically(folder.substr(0, folder.size() - 1), "not a folder");
  for (int row = built; row < built + 40; ++row)
    for (int col = 1; col <= 5; ++col) {
      f.ctx.CurRow = row;
      f.ctx.CurCol = col;
      f.Event("");
      EXPECT_EQ(f.ctx.ScreenText, "");
    }
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  EXPECT_EQ(f.dialogs.asked[0].prompt, "Path not found: " + folder + "nlf.tmp");
  EXPECT_EQ(f.dialogs.asked[0].title, "Nominal ledger");
  EXPECT_EQ(f.screen.State.NlBuiltRows[1], built);
  EXPECT_EQ(f.ctx.Slot(kNominalLedgerSlot).SlotRowCount, built);

  // Displayed again, then printed: the listing goes on where it stopped, each code
  // after its blank record, as a listing built in one go.
  std::filesystem::remove(folder.substr(0, folder.size() - 1));
  std::filesystem::rename(kept, folder);
  f.Event("open");
  EXPECT_EQ(f.Listing(), expected);
  EXPECT_EQ(f.dialogs.asked.size(), 1u);
}

// Two users share the client folder through its group, each with umask 022. What user
// A leaves under the work files' names -- the files of A's program killed with both
// listings open, the same made writable by A alone (as an earlier program left them),
// or links to a file of B's -- neither stops B's ledger nor is written through: B's
// listings hold every row, each in a work file of B's own that the folder's group may
// write, and B's file behind the links is as it was.
TEST(NominalLedger, WhatAnotherUserLeftUnderTheWorkFilesNamesNeitherStopsNorIsWrittenThrough) {
  using clientstore::testing::AsAnotherUser;
  if (!clientstore::testing::CanActAsAnotherUser()) GTEST_SKIP() << "cannot act as another user";
  constexpr uid_t kUserA = 65533, kUserB = clientstore::testing::kNobody;
  constexpr gid_t kShared = clientstore::testing::kNobody;
  const auto setUp = [](NlFixture& f) {
    f.Recompute();
    f.client.TbFigures.Ref(400, 1) = -130;
  };
  // Both listings of every code, as the builder writes them into a folder of its own.
  const auto listings = [](NlFixture& f) {
    std::string out;
    for (int detail : {1, 2}) {
      f.Range(1, 999, detail);
      out += Dump(f.Listing());
    }
    for (const auto& q : f.dialogs.asked) out += "\nasked: " + q.prompt;
    return out;
  };
  NlFixture fresh;
  setUp(fresh);
  const std::string expected = listings(fresh);
  ASSERT_NE(expected.find("Sales ledger control"), std::string::npos);

  enum class Left { KilledProgramsFiles, FilesOnlyAMayWrite, LinksToBsFile };
  for (const Left left : {Left::KilledProgramsFiles, Left::FilesOnlyAMayWrite, Left::LinksToBsFile}) {
    SCOPED_TRACE(static_cast<int>(left));
    NlFixture f;
    setUp(f);
    ASSERT_EQ(::chmod(f.folder.Root().c_str(), 0755), 0);
    ASSERT_EQ(::chown(f.Folder().c_str(), 0, kShared), 0);
    ASSERT_EQ(::chmod(f.Folder().c_str(), 02775), 0);
    const clientstore::testing::PrivateFile bs(f.folder.Root(), kUserB);
    if (left == Left::LinksToBsFile) {
      ASSERT_TRUE(clientstore::testing::PlantLinks(bs.Path(), {f.Folder() + "nlf.tmp", f.Folder() + "nls.tmp"},
                                                   kUserA, {kShared}));
    } else {
      const clientstore::testing::StepResult killed = AsAnotherUser(
          [&](std::string&) {
            for (int detail : {1, 2}) {
              f.Range(1, 999, detail);
              f.Event("open");
            }
            ::kill(::getpid(), SIGKILL);
            return 2;
          },
          kUserA, kUserA, {kShared});
      ASSERT_EQ(killed.code, 98);
      for (const char* name : {"nlf.tmp", "nls.tmp"}) {
        struct stat st;
        ASSERT_EQ(::lstat((f.Folder() + name).c_str(), &st), 0) << name;
        ASSERT_EQ(st.st_uid, kUserA) << name;
        if (left == Left::FilesOnlyAMayWrite) {
          ASSERT_EQ(::chmod((f.Folder() + name).c_str(), 0644), 0);
        }
      }
    }

    const clientstore::testing::StepResult b = AsAnotherUser(
        [&](std::string& out) {
          out = listings(f);
          return 0;
        },
        kUserB, kUserB, {kShared});
    ASSERT_EQ(b.code, 0);
    EXPECT_EQ(b.output, expected);
    for (const char* name : {"nlf.tmp", "nls.tmp"}) {
      struct stat st;
      ASSERT_EQ(::lstat((f.Folder() + name).c_str(), &st), 0) << name;
      EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
      EXPECT_EQ(st.st_uid, kUserB) << name;
      EXPECT_EQ(st.st_gid, kShared) << name;
      EXPECT_EQ(st.st_mode & 07777, 0664u) << name;
    }
    EXPECT_TRUE(bs.Untouched());
  }
}

}  // namespace
}  // namespace schedules::testing
