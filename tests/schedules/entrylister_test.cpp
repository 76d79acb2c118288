// The account code entry lister over a saved year with posted files: what each kind
// lists and with which sign, the dates, the reconciliation's closing lines, the
// reuse of a built list, the year-end pass and the CSV file.

#include <gtest/gtest.h>

#include <filesystem>

#include "../listwin/ListTestSupport.h"
#include "../support/TempFolder.h"
#include "BankYear.h"
#include "LifecycleFixture.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "schedules/EntryLister.h"
#include "support/QuietScheduleLinks.h"

namespace schedules::testing {
namespace {

// A bank client saved in a temporary folder, with the lister set to its plain listing: kind 1, VAT
// included. The main file is written from the tables in memory, so what the lister reads agrees
// with what the client holds.
struct ListerFixture : listwin::testing::ListFixture {
  ListerFixture() {
    SetUpBankClient(program, client, folder.Root(), kRanges);
    client.CodeList[kBank].name = "Bank current account";
    WriteRaw(Folder() + "310325", MainFileBytes(client.Tables));
    RegisterEntryLister(ctx, lister);
    program.session.BankCode = kBank;
    program.session.ListerVatMode = 1;
    program.session.ListerKind = 1;
  }
  std::string Folder() const { return core::ClientFilePath(folder.Root(), "C1", ""); }
  // Opens the parameters screen and presses Enter on row 7, which starts the report with whatever
  // the session and State hold at that moment. Tests therefore set kind, VAT mode and dates
  // beforehand.
  void Report() {
    lister.Enter(ctx);
    Rtn(7);
  }
  // Enter on a row of the parameters screen.
  void Rtn(int row) {
    ctx.CurRow = row;
    ctx.ScreenKey = "rtn";
    lister.Params(ctx);
  }
  // Rows as "date code file dr cr tick balance narrative", blanks trimmed.
  std::vector<std::string> Rows() {
    // Rows and columns count from 1, and element 0 of ListerEntries is not an entry.
    std::vector<std::string> rows;
    for (int r = 1; r <= lister.State.ListerCount; ++r) {
      std::string row;
      for (int c = 1; c <= 8; ++c) {
        std::string cell = ListerCellText(lister.State, program.session.ListerKind, r, c);
        // For a cell of blanks the search gives npos and the whole text goes. The next line then
        // adds 1 to npos, which wraps to 0, and erases from there, so an empty cell is harmless.
        cell.erase(0, cell.find_first_not_of(' '));
        cell.erase(cell.find_last_not_of(' ') + 1);
        row += (c > 1 ? "|" : "") + cell;
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Signed figures, receipts positive and payments negative. The closing lines of a reconciliation
  // appear here as 0 because their figures are held as balances.
  std::vector<double> Amounts() {
    std::vector<double> a;
    for (int r = 1; r <= lister.State.ListerCount; ++r) a.push_back(lister.State.ListerEntries[r].Amount);
    return a;
  }

  testsupport::TempFolder folder;
  clientstore::ClientState client;
  LifecyclePrompts prompts;
  schedules::testing::QuietListerLinks links;
  // Declared last because it is built from client, prompts and links. Members are built in order
  // of declaration and destroyed in reverse, so the lister never outlives them.
  EntryLister lister{client, prompts, links};
};

// Entries from several files are merged by date, and the balance runs in that order: 30.00 less
// 100.00 gives -70.00, and so on down to 20.00.
TEST(EntryLister, StandardListingInDateOrderWithRunningBalance) {
  ListerFixture f;
  f.Report();
  EXPECT_EQ(f.ctx.ScreenId, kListerListScreen);
  EXPECT_EQ(f.ctx.WinCaption, " 120  Bank current account                      y/e 310325 Includes any VAT");
  EXPECT_EQ(f.Rows(), (std::vector<std::string>{
                          "280225|120|Jl1|30.00|||30.00|",
                          "010325|300|BP1||100.00|TicK|-70.00|",
                          "020325|310|BP1||40.00||-110.00|",
                          "030325|310|BP1||60.00|TicK|-170.00|",
                          "050325|400|BR1|100.00||TicK|-70.00|",
                          "060325|120|Jl1|100.00||TicK|30.00|",
                          "080325|120|Ss1||25.00|TicK|5.00|",
                          "100325|300|BP2||70.00|TicK|-65.00|Rent",
                          "200325|100|SL|80.00||TicK|15.00|Receipt 1",
                          "210325|100|SL|5.00|||20.00|Receipt 2",
                      }));
}

// Sign and control: the same year seen through each kind and VAT mode.
TEST(EntryLister, KindsAndVatModesAsATable) {
  struct Case {
    const char* name;
    int vatMode, kind;
    std::vector<double> amounts;
  };
  // Net of VAT changes one entry, the payment of 60.00, which becomes 50.00. The unticked and
  // ticked lists split the full one between them, -5.00 and 25.00 making up its 20.00.
  const std::vector<Case> cases = {
      {"net of VAT", 2, 1, {30, -100, -40, -50, 100, 100, -25, -70, 80, 5}},
      {"unticked only", 1, 3, {30, -40, 5}},
      {"ticked only", 1, 4, {-100, -60, 100, 100, -25, -70, 80}},
      // Reconciliation: the entries, then "Unticked" (-5) and the bank balance after it.
      {"reconciliation", 1, 2, {30, -100, -40, -60, 100, 100, -25, -70, 80, 5, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, so that no list built for the case before can be reused.
    ListerFixture f;
    f.program.session.ListerVatMode = static_cast<int16_t>(c.vatMode);
    f.program.session.ListerKind = static_cast<int16_t>(c.kind);
    f.Report();
    EXPECT_EQ(f.Amounts(), c.amounts);
  }
  ListerFixture f;
  f.program.session.ListerKind = 2;
  f.Report();
  const auto rows = f.Rows();
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[10], "||||||-5.00|Unticked");
  // The ticked total of the same year is 25.00.
  EXPECT_EQ(rows[11], "||||||25.00|Bank balance");
}

// The brought forward line is 30 - 100 - 40 - 60 = -170.00 and carries the first date. The closing
// balance is -65.00 less the unticked -10.00, which makes -55.00 and adds the word Overdrawn. The
// unticked 5.00 of 21 March lies after the last date and is left out of both.
TEST(EntryLister, DatesBringForwardAndCutOff) {
  ListerFixture f;
  f.program.session.ListerKind = 2;
  f.lister.State.ListerFirstDateText = "040325";
  f.lister.State.ListerLastDateText = "100325";
  f.Report();
  // Before 4 March: 30 (unticked), -100, -40 (unticked), -60 into b/f; after 10 March
  // nothing counts anywhere.
  EXPECT_EQ(f.Rows(), (std::vector<std::string>{
                          "040325|||0.00|||-170.00|b/f",
                          "050325|400|BR1|100.00||TicK|-70.00|",
                          "060325|120|Jl1|100.00||TicK|30.00|",
                          "080325|120|Ss1||25.00|TicK|5.00|",
                          "100325|300|BP2||70.00|TicK|-65.00|Rent",
                          "||||||-10.00|Unticked",
                          "||||||-55.00|Bank balance - Overdrawn",
                      }));
}

// BuildsRead counts attempts to read the files, so it shows whether a list was built again or
// reused even when the rows look the same.
TEST(EntryLister, ASecondReportReusesTheListAndAChangeRebuildsIt) {
  ListerFixture f;
  f.Report();
  ASSERT_EQ(f.lister.BuildsRead, 1);
  // The files go; the unchanged parameters show the built list again.
  std::filesystem::remove(f.Folder() + "310325");
  std::filesystem::remove(f.Folder() + "MAR25S");
  // Leaves the list for the parameters screen, so that the next Enter on row 7 is a second request
  // for the same report.
  f.ctx.ScreenKey = "esc";
  f.lister.List(f.ctx);
  f.Rtn(7);
  EXPECT_EQ(f.lister.BuildsRead, 1);
  EXPECT_EQ(f.lister.State.ListerCount, 10);
  EXPECT_TRUE(f.dialogs.asked.empty());
  // A new kind rebuilds: the missing main file gives its message and an empty list.
  f.prompts.choices = {3};
  // Row 5 asks for the kind and takes the scripted answer 3. That differs from the kind the list
  // was built with, so the next report has to read the files.
  f.Rtn(5);
  f.Rtn(7);
  // The failed attempt is counted too. Both files are gone but one message is given, since the
  // build stops at the first file it cannot read.
  EXPECT_EQ(f.lister.BuildsRead, 2);
  EXPECT_EQ(f.lister.State.ListerCount, 0);
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  EXPECT_EQ(f.dialogs.asked[0].prompt, "File " + f.Folder() + "310325");
}

// The lister reads saved files, so changes still in memory would be missing from the list. It
// refuses before any build begins, which is why BuildsRead stays 0.
TEST(EntryLister, RefusesUnsavedChangesAndReportsMissingAndDamagedPostedFiles) {
  {
    ListerFixture f;
    f.client.ChangeMark = "*";
    f.Report();
    ASSERT_EQ(f.dialogs.asked.size(), 1u);
    EXPECT_EQ(f.dialogs.asked[0].prompt, "Firstly, File and Save current data to disk");
    EXPECT_EQ(f.lister.BuildsRead, 0);
  }
  for (const char* damage : {"missing", "lying count"}) {
    SCOPED_TRACE(damage);
    ListerFixture f;
    if (std::string(damage) == "missing") {
      std::filesystem::remove(f.Folder() + "MAR25S");
    } else {
      std::string b = PostedLedgerBytes();
      const float lie = 30000;
      // The ledger file begins with its record count as a four-byte float. Overwriting it claims
      // 30000 records, and the file must then be reported like a missing one, with no partial list
      // left behind.
      std::memcpy(b.data(), &lie, 4);
      WriteRaw(f.Folder() + "MAR25S", b);
    }
    f.Report();
    ASSERT_EQ(f.dialogs.asked.size(), 1u);
    EXPECT_EQ(f.dialogs.asked[0].prompt, "File " + f.Folder() + "MAR25S");
    EXPECT_EQ(f.lister.State.ListerCount, 0);
    EXPECT_NE(f.ctx.ScreenId, kListerListScreen);
  }
}

// Here a missing file is passed over with a warning where a report would stop. Without the payment
// of 70.00 the entries sum to 90.00, and taking off the unticked -5.00 gives a bank balance of
// 95.00.
TEST(EntryLister, YearEndPassKeepsFileOrderAndSkipsAMissingFileWithAWarning) {
  ListerFixture f;
  f.program.session.ListerKind = 2;
  std::filesystem::remove(f.Folder() + "2503H02");
  f.lister.YearEndPass(f.ctx, kBank, 1);
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  EXPECT_EQ(f.dialogs.asked[0].prompt, "Missing file means that bank ticked information for 120 will not be reliable");
  EXPECT_EQ(f.dialogs.asked[0].title, "Year-end");
  // File order: the journal's early entry stays after the bank payments.
  EXPECT_EQ(f.Amounts(), (std::vector<double>{-100, -40, -60, 100, 100, 30, -25, 80, 5, 0, 0}));
  EXPECT_DOUBLE_EQ(f.lister.State.ListerEntries[10].Balance, -5);
  EXPECT_DOUBLE_EQ(f.lister.State.ListerEntries[11].Balance, 95);
  // The pass fills the list for its figures and leaves the window closed.
  EXPECT_EQ(f.ctx.Slot(kListerSlot).SlotOpen, 0);
}

// Each entry is named by the order it was added, 0 to 4. Dates 3, 1, 3, 2, 1 must come out as 1
// and 4, then 3, then 0 and 2. A sort that is not stable could swap the equal ones.
TEST(EntryLister, SortKeepsTheOrderOfEqualDates) {
  ListerState l;
  // Fills the unused element 0, so that the first entry added lands at index 1.
  l.ListerEntries.resize(1);
  for (double d : {3.0, 1.0, 3.0, 2.0, 1.0}) l.ListerEntries.push_back({d, 0, 0, 0, std::to_string(l.ListerCount++), ""});
  SortListerEntries(l);
  std::string order;
  for (int i = 1; i <= 5; ++i) order += l.ListerEntries[i].Narrative;
  EXPECT_EQ(order, "14302");
}

// Uses the same dates and kind as the brought forward test, so the file has to carry the opening
// line and both closing lines as well as the entries. The comparison is of the whole text,
// separators and line ends included.
TEST(EntryLister, CsvFileMatchesTheHandWrittenFile) {
  ListerFixture f;
  f.program.session.ListerKind = 2;
  f.lister.State.ListerFirstDateText = "040325";
  f.lister.State.ListerLastDateText = "100325";
  f.Report();
  // Answers the question that the print key asks. With choice 2 the listing goes to a CSV file in
  // the client's folder, named after the bank code.
  f.prompts.choices = {2};
  f.ctx.ScreenKey = "print";
  f.lister.List(f.ctx);
  const std::string written = core::ReadWholeFile(f.Folder() + "Code120.CSV");
  const std::string expected =
      core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/schedules/Code120.CSV");
  EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace schedules::testing
