// The trial-balance window, the code-list writer and the comparative summaries, driven
// through the list-window contract on a small client with a hand-written code list.

#include <gtest/gtest.h>

#include "../listwin/ListTestSupport.h"
#include "ScreenFakes.h"
#include "TestFolder.h"
#include "clientstore/TBManagementScreen.h"
#include "clientstore/TrialBalanceScreen.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "listwin/ListKeys.h"
#include "listwin/ListWindow.h"

namespace clientstore {
namespace {

using listwin::ListContext;

using testing::CodeListRecord;

// Passes the list window's questions about row codes, and its request to save the summaries, on to
// the screen under test. The pointer is used without a check, so it must be set before the hooks
// are handed to the context.
struct Hooks : listwin::DetachedListHooks {
  TrialBalanceScreen* screen = nullptr;
  int TbRowCode(int row) override { return screen->TbRowCode(row); }
  void SaveTBSummaries(ListContext& ctx) override { screen->SaveSummaries(ctx); }
};

// A client of 300 codes and 6 columns whose code list is held twice, in memory and in the CLIST
// file. Memory also names codes 120 and 260, which lie beyond the three records on file, so tests
// can tell which of the two a write was taken from.
struct SmallClient : listwin::testing::ListFixture {
  SmallClient() {
    program.settings.ClientDataPath = root.Path();
    program.settings.CodeWidth = 3;
    program.settings.ProgramVersion = "QA";
    // The third value, 200, is the last accounting code and the fifth, 300, the highest code. Code
    // 260 is therefore non-accounting, and 301 is refused as a carry-forward code.
    program.settings.AccountRanges = {0, 100, 200, 250, 300, 0, 0, 0, 1};
    program.session.TbIncludeCfLock = 1;
    program.session.TbIncludeNonAccounting = 1;
    program.TBColumns = 6;
    std::filesystem::create_directory(root.File("TEST"));
    // Codes 1 .. 3 named on file; the rest of the 300 codes lie beyond its end.
    clist = CodeListRecord("Sales", 0, ' ') + CodeListRecord("Fixtures", -12, 'L') + CodeListRecord("Bank\\ at bank\\ overdrawn", 0, 'M');
    core::WriteFileAtomically(root.File("TEST/CLIST"), clist);
    client.ClientRef = "TEST";
    client.YearPrefix = "2503";
    client.TBColumns = 6;
    // One more than the highest code, because codes index the list directly from 1; the column
    // tables below have a spare first place for the same reason.
    client.CodeList.assign(301, core::CodeRecord{});
    client.CodeList[1].name = "Sales";
    client.CodeList[2] = {"Fixtures", -12, 'L'};
    client.CodeList[3] = {"Bank\\ at bank\\ overdrawn", 0, 'M'};
    client.CodeList[120].name = "Wages";
    client.CodeList[260].name = "Memo";
    client.TbFigures.Resize(300, 6);
    client.TBColumnFiles.assign(7, "");
    // Columns 2 and 3 have hand-entered summaries of their own. Column 4 has none, and the refusal
    // test relies on that.
    client.TBColumnFiles[2] = "+2503TBC";
    client.TBColumnFiles[3] = "+2503TBP";
    client.TBYearOrder = {0, 1, 2, 3, 4, 5, 6};
    ResetTrialBalanceForClient(state, ctx, client);
    hooks.screen = &tb;
    ctx.hooks = &hooks;
    RegisterTrialBalanceScreen(ctx, tb);
  }
  void Figure(int code, int column, double amount) { client.TbFigures.Ref(code, column) = amount; }
  // Column 0 is the code list. Mode 1 shows every code, mode 2 the named codes and those with
  // figures, mode 3 only codes with figures; the window may fall back to a lower mode and stores
  // the one it used.
  void Show(int column, int mode = 1) {
    ctx.TbShownColumn = column;
    program.TbRowSelection = mode;
    ctx.TbGridStale = 1;
    listwin::OpenScreen(ctx, kTrialBalanceScreen);
  }
  // Searches the rows as last built, so the answer depends on the row mode; 0 means the code has
  // no row.
  int RowOf(int code) {
    for (int r = 1; r <= state.RowCount(); ++r)
      if (tb.TbRowCode(r) == code) return r;
    return 0;
  }
  std::string Text(int code, int col) { return listwin::CellText(ctx, RowOf(code), col); }
  // Puts the cursor on a code's cell in slot 2, the grid, and makes that slot the one that
  // receives the next key.
  void At(int code, int col) {
    listwin::SlotTables& t = ctx.Slot(2);
    t.SlotRow = RowOf(code);
    t.SlotCol = col;
    ctx.WinSlot = 2;
  }
  void Key(int code, int col, const std::string& key) {
    At(code, col);
    listwin::SendEvent(ctx, key);
  }
  // Records are 48 bytes with no line ends, so code 120 starts at byte 119 * 48 = 5712. This holds
  // for three-digit codes only; four-digit ones use 40-byte records.
  std::string ClistRecord(int code) { return core::ReadWholeFile(root.File("TEST/CLIST")).substr((code - 1) * 48, 48); }

  testing::TempFolder root;
  std::string clist;
  ClientState client;
  TrialBalanceState state;
  testing::ScriptedPrompts prompts;
  testing::RecordingLinks links;
  TrialBalanceScreen tb{client, state, prompts, links};
  Hooks hooks;
};

// Two backslashes split a name into a common start, a debit wording and a credit wording, and a
// third begins a common ending: "A\B\C\D" reads ABD for a debit and ACD for a credit. A zero
// figure or a single backslash leaves the name whole.
TEST(SignDependentWording, CutsTheNameByTheFiguresSign) {
  struct Case {
    std::string name;
    double figure;
    std::string shown;
  } cases[] = {
      {"A\\B\\C", 5, "AB"},          {"A\\B\\C", -5, "AC"},         {"A\\B\\C", 0, "A\\B\\C"},
      {"Debtors\\ only", 5, "Debtors\\ only"}, {"A\\B\\C\\D", 5, "ABD"}, {"A\\B\\C\\D", -5, "ACD"},
      {"Plain", -5, "Plain"},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    // The name is passed padded with spaces, like a fixed-width field, so the result is trimmed
    // before it is compared.
    name.resize(40, ' ');
    EXPECT_EQ(core::TrimRight(SignDependentName(name, c.figure)), c.shown) << c.name << " " << c.figure;
  }
}

TEST(TrialBalanceWindow, RowsFootRowsLabelsAndCells) {
  SmallClient c;
  // Debits come to 100 + 5 = 105 and credits to 99.50 + 5 = 104.50, so the label must show 0.50
  // missing. The 7.00 on code 260 belongs to neither total.
  c.Figure(1, 1, -99.50);
  c.Figure(120, 1, 100.00);
  c.Figure(150, 1, 5.0);
  c.Figure(160, 1, -5.0);
  c.Figure(260, 1, 7.0);  // a non-accounting code
  c.Show(1, 3);
  EXPECT_EQ(c.ctx.WinCaption, "Trial balance");
  EXPECT_EQ(c.ctx.ColumnSpec, "L,,1,R,Acc,4,L,Account name,33,R,C/F,5,C,Lock,5,R,Dr,11,R,Cr,11,");
  // The codes with figures, the foot rows after the last accounting code (200), then 260.
  EXPECT_EQ(c.state.TbRowCodes, (std::vector<int>{0, 1, 120, 150, 160, -1, -2, -3, 260}));
  EXPECT_EQ(c.program.TbRowSelection, 3);
  EXPECT_EQ(c.ctx.WinLabel1, "  Missing");
  EXPECT_EQ(c.ctx.WinLabel2, "       0.50  ");
  EXPECT_EQ(c.Text(120, 5), "      100.00");
  EXPECT_EQ(c.Text(120, 6), " ");
  EXPECT_EQ(c.Text(1, 5), " ");
  EXPECT_EQ(c.Text(1, 6), "       99.50");
  // Four code rows come first, so row 5 is the rule, row 6 the totals and row 7 the closing rule.
  EXPECT_EQ(listwin::CellText(c.ctx, 6, 5), "105.00");
  EXPECT_EQ(c.ctx.draw.CellAttrs[5][1], -1);  // the currency sign before the total
  EXPECT_EQ(listwin::CellText(c.ctx, 6, 6), "104.50");
  EXPECT_EQ(listwin::CellText(c.ctx, 5, 5), "-");
  EXPECT_EQ(listwin::CellText(c.ctx, 7, 6), "-");
  EXPECT_EQ(c.Text(1, 3), "");
  EXPECT_EQ(c.Text(1, 1), "1");
  // Code 2 has no figure and appears only when every code is shown. Its stored -12 is displayed as
  // "=12": a negative carry-forward code stands for the equals form.
  c.Show(1, 1);
  EXPECT_EQ(c.Text(2, 3), "  =12");
  EXPECT_EQ(c.Text(2, 4), "L");

  // Equal totals show no labels; with C/F and Lock hidden their cells are empty.
  c.Figure(1, 1, -100.0);
  c.program.session.TbIncludeCfLock = 2;
  c.Show(1, 3);
  EXPECT_EQ(c.ctx.WinLabel1, "");
  EXPECT_EQ(c.ctx.WinLabel2, "");
  // Hidden columns keep their place with width 0, so Dr and Cr are still columns 5 and 6.
  EXPECT_EQ(c.ctx.ColumnSpec, "L,,1,R,Acc,4,L,Account name,33,R,C/F,0,C,Lock,0,R,Dr,11,R,Cr,11,");
  EXPECT_EQ(c.Text(2, 3), "");

  // Non-accounting codes excluded: the foot rows are last.
  c.program.session.TbIncludeNonAccounting = 2;
  c.Show(1, 3);
  EXPECT_EQ(c.state.TbRowCodes, (std::vector<int>{0, 1, 120, 150, 160, -1, -2, -3}));
}

TEST(TrialBalanceWindow, FewRowsFallBackToNamedCodesAndThenEveryCode) {
  SmallClient c;
  c.Figure(120, 1, 10.0);
  c.Show(1, 3);  // figures on fewer than 4 codes: mode 3 falls back to 2 (named codes and figures)
  EXPECT_EQ(c.program.TbRowSelection, 2);
  // Code 120 has both a name and the only figure; codes 1, 2, 3 and 260 are here for their names
  // alone.
  EXPECT_EQ(c.state.TbRowCodes, (std::vector<int>{0, 1, 2, 3, 120, -1, -2, -3, 260}));
  c.Show(0, 2);  // code list: the named codes, no foot rows
  EXPECT_EQ(c.ctx.WinCaption, "Codelist");
  EXPECT_EQ(c.state.TbRowCodes, (std::vector<int>{0, 1, 2, 3, 120, 260}));
  for (auto& r : c.client.CodeList) r.name.clear();
  c.Show(0, 2);  // nothing named: every code
  EXPECT_EQ(c.program.TbRowSelection, 1);
  EXPECT_EQ(c.state.RowCount(), 300);
}

TEST(TrialBalanceWindow, NameEditsWriteOneRecordAndNeverTheChangeMark) {
  SmallClient c;
  c.Show(0, 1);
  c.prompts.lines = {std::string("  Turnover  ")};
  c.Key(1, 2, "f2");
  EXPECT_EQ(c.prompts.asked.back(), "Account code name|Sales|2012");
  // 45 is the room for the name in a 48-byte record.
  EXPECT_EQ(c.prompts.maxLengths.back(), 45);
  EXPECT_EQ(c.client.CodeList[1].name, "Turnover");
  const std::string now = core::ReadWholeFile(c.root.File("TEST/CLIST"));
  // Only the first 48 bytes may differ; the records of the other codes must come through
  // unchanged. The typed name is stored without its outer spaces.
  EXPECT_EQ(now, CodeListRecord("Turnover", 0, ' ') + c.clist.substr(48));
  EXPECT_EQ(c.client.ChangeMark, " ");

  // A code beyond the end of the short file: the file grows by blank records.
  c.prompts.lines = {std::string("Staff costs")};
  c.Key(120, 2, "f2");
  const std::string grown = core::ReadWholeFile(c.root.File("TEST/CLIST"));
  // The file held 3 records; writing code 120 makes it 120 * 48 = 5760 bytes, with codes 4 to 119
  // as blank records.
  ASSERT_EQ(grown.size(), 120u * 48);
  EXPECT_EQ(grown.substr(3 * 48, 48), CodeListRecord("", 0, ' '));
  EXPECT_EQ(grown.substr(119 * 48), CodeListRecord("Staff costs", 0, ' '));

  // The same name again, or Esc, writes nothing.
  core::WriteFileAtomically(c.root.File("TEST/CLIST"), "x");
  c.prompts.lines = {std::string("Staff costs"), std::nullopt};
  c.Key(120, 2, "f2");
  c.Key(120, 2, "f2");
  EXPECT_EQ(core::ReadWholeFile(c.root.File("TEST/CLIST")), "x");
}

TEST(TrialBalanceWindow, FourDigitCodesWriteFortyByteRecords) {
  SmallClient c;
  c.program.settings.CodeWidth = 4;
  // The file gives code 2 the values 5 and C while memory holds -12 and L. The expected record
  // below carries -12 and L, so the whole record is written from memory. Lock L does not stop a
  // change of name.
  core::WriteFileAtomically(c.root.File("TEST/CLIST"), CodeListRecord("Sales", 0, ' ', 37) + CodeListRecord("Stock", 5, 'C', 37));
  c.Show(0, 1);
  c.prompts.lines = {std::string("Closing stock")};
  c.Key(2, 2, "f2");
  EXPECT_EQ(c.prompts.maxLengths.back(), 37);
  EXPECT_EQ(core::ReadWholeFile(c.root.File("TEST/CLIST")),
            CodeListRecord("Sales", 0, ' ', 37) + CodeListRecord("Closing stock", -12, 'L', 37));
}

TEST(TrialBalanceWindow, CarryForwardAnswers) {
  struct Case {
    // The answers are given in turn until one is accepted. An empty answer clears the code to 0,
    // while Esc, the nullopt, keeps the 9 that was there.
    std::vector<std::optional<std::string>> answers;
    int stored;
    std::string shown;
    int beeps;
  } cases[] = {
      {{"=12"}, -12, "  =12", 0},
      {{"0"}, 0, "", 0},
      {{""}, 0, "", 0},
      {{"301", "45"}, 45, "   45", 1},  // above the highest code: asked again
      {{"=", "7"}, 7, "    7", 1},
      {{std::nullopt}, 9, "    9", 0},
  };
  for (const Case& k : cases) {
    SmallClient c;
    c.client.CodeList[1].cfCode = 9;
    c.Show(0, 1);
    for (const auto& a : k.answers) c.prompts.lines.push_back(a);
    c.Key(1, 3, "f2");
    EXPECT_EQ(c.client.CodeList[1].cfCode, k.stored) << k.shown;
    EXPECT_EQ(c.Text(1, 3), k.shown);
    EXPECT_EQ(c.screen.beeps, k.beeps) << k.shown;
    EXPECT_EQ(c.prompts.asked.front(), "Carry forward account code |9|2014");
    // A refused answer is offered again without its leading equals sign: "301" comes back whole,
    // and "=" alone comes back as empty text.
    if (k.answers.size() == 2) {
      EXPECT_EQ(c.prompts.asked[1], "Carry forward account code |" + k.answers[0]->substr(k.answers[0]->front() == '=') +
                                        "|2014");
    }
  }
}

TEST(TrialBalanceWindow, TypingOpensTheQuestionOnAnEmptyCellAndBeepsOnABlankOne) {
  SmallClient c;
  c.Figure(120, 1, 10.0);
  c.Show(1, 1);
  c.prompts.lines = {std::string("=5")};
  // Code 1 has no carry-forward code, so the cell is empty and the typed character opens the
  // question as its starting text.
  c.At(1, 3);
  listwin::ListKeyPress(c.ctx, 2, '=');
  EXPECT_EQ(c.prompts.asked.back(), "Carry forward account code |=|2014");
  EXPECT_EQ(c.client.CodeList[1].cfCode, -5);
  // A cell holding one blank is closed to typing, unlike an empty one, so the key beeps and the
  // count of questions stays at 1.
  c.At(120, 6);  // the Cr cell of a debit holds a blank
  listwin::ListKeyPress(c.ctx, 2, '4');
  EXPECT_EQ(c.screen.beeps, 1);
  EXPECT_EQ(c.prompts.asked.size(), 1u);
}

// Menu places 1 to 6 stand for blank, L, O, C, M and A. A letter outside these preselects Unlock,
// and choice 0 leaves it as it was.
TEST(TrialBalanceWindow, LockChoicePreselectsTheLetter) {
  struct Case {
    char lock;
    int preselect;
    int chosen;
    char stored;
  } cases[] = {{' ', 1, 2, 'L'}, {'L', 2, 1, ' '}, {'O', 3, 5, 'M'}, {'C', 4, 6, 'A'},
               {'M', 5, 3, 'O'}, {'A', 6, 4, 'C'}, {'x', 1, 0, 'x'}};
  for (const Case& k : cases) {
    SmallClient c;
    c.client.CodeList[1].lockType = k.lock;
    c.Show(0, 1);
    c.prompts.choices = {k.chosen};
    c.Key(1, 4, "f2");
    EXPECT_EQ(c.prompts.menus.back(), "Account code lock|Unlock,Lock,Opening-balance,Calculated,Master,Accounts,|" +
                                          std::to_string(k.preselect) + "|2015");
    EXPECT_EQ(c.client.CodeList[1].lockType, k.stored);
    // The letter was set in memory alone, so the file is compared only after a choice, which
    // writes it as the last byte of the record.
    if (k.chosen) {
      EXPECT_EQ(c.ClistRecord(1).back(), k.stored);
    }
  }
}

// Lock M refuses both the name and the carry-forward code, and lock L the carry-forward code.
// Figures are refused in the current year, in a column without its own summary, in a later held
// year, during a management session and in column 6.
TEST(TrialBalanceWindow, EveryRefusalWithItsTitle) {
  struct Case {
    int column, code, col;
    std::string title;
    int yearIndex = 1, session = 0;
  } cases[] = {
      {0, 3, 2, "Cannot edit Master LOCK type"},
      {0, 3, 3, "Cannot edit LOCK type: M"},
      {0, 2, 3, "Cannot edit LOCK type: L"},
      {1, 120, 5, "F2-edit comparatives"},
      {4, 120, 5, "F2-edit comparatives"},  // no hand-entered summary of its own
      {2, 120, 5, "F2-edit comparatives", 2},  // a later held year
      {2, 120, 6, "F2-edit comparatives", 1, 1},  // a management session
      {6, 120, 5, "Edit"},
  };
  for (const Case& k : cases) {
    SmallClient c;
    c.client.CurrentYearIndex = k.yearIndex;
    c.links.session = k.session;
    c.Figure(120, k.column, 5.0);
    c.Show(k.column, 1);
    c.Key(k.code, k.col, "f2");
    ASSERT_EQ(c.dialogs.asked.size(), 1u) << k.title;
    EXPECT_EQ(c.dialogs.asked[0].title, k.title);
    // The refusal comes before any question, so nothing can be typed that would then be thrown
    // away.
    EXPECT_TRUE(c.prompts.asked.empty()) << k.title;
    EXPECT_EQ(c.client.TbFigures.At(120, k.column), 5.0);
  }
}

TEST(TrialBalanceWindow, EnterOnANameShowsTheNominalLedgerOfThatCodeAlone) {
  SmallClient c;
  std::vector<int> asked;
  c.ctx.RegisterScreen(kNominalLedgerScreen, [&](ListContext& ctx) {
    // The handler also hears events other than opening, so only "open" is counted. First and last
    // code are packed into one number: 120 * 1000 + 120 = 120120 shows that the range is that
    // single code.
    if (ctx.ScreenKey == "open") asked.push_back(c.program.session.NlFirstCode * 1000 + c.program.session.NlLastCode);
  });
  c.Show(1, 1);
  // Enter on the Lock cell must not open the ledger; only the name column does.
  c.Key(120, 4, "rtn");
  EXPECT_TRUE(asked.empty());
  c.Key(120, 2, "rtn");
  EXPECT_EQ(asked, (std::vector<int>{120120}));
  EXPECT_EQ(c.ctx.NlRebuild, 1);
}

// A figure beyond what a schedule's amount prompt takes is refused as that prompt
// refuses it, and asked again: nothing held that could not be shown or summed.
TEST(TrialBalanceWindow, AFigureBeyondAnAmountsRangeIsRefusedWithAWord) {
  SmallClient c;
  c.Show(2, 1);
  // The limits differ by sign: -10000000 is refused, yet 99999999.99 is accepted. Three refusals
  // and one accepted answer make four questions in all.
  c.prompts.lines = {std::string("99999999999999999999"), std::string("-10000000"), std::string("1E300"),
                     std::string("99999999.99")};
  c.Key(120, 5, "f2");
  ASSERT_EQ(c.dialogs.asked.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(c.dialogs.asked[i].prompt, "Entry is out of range");
  // The dialog's title repeats the text that was refused.
  EXPECT_EQ(c.dialogs.asked[0].title, "99999999999999999999");
  EXPECT_EQ(c.dialogs.asked[1].title, "-10000000");
  ASSERT_EQ(c.prompts.asked.size(), 4u);
  EXPECT_EQ(c.prompts.asked[1], "Enter figure (credits negative) into year 2|99999999999999999999|2016")
      << "not asked again with the text refused";
  EXPECT_EQ(c.client.TbFigures.At(120, 2), 99999999.99);
}

TEST(ComparativeSummaries, KeyedColumnsAreWrittenOnEscByteForByte) {
  SmallClient c;
  c.Figure(5, 2, 40.0);
  c.Show(2, 1);
  EXPECT_EQ(c.ctx.WinCaption, "Trial balance: Comparative year 2");
  c.prompts.lines = {std::string("12.5")};
  c.Key(120, 5, "f2");
  EXPECT_EQ(c.prompts.asked.back(), "Enter figure (credits negative) into year 2||2016");
  c.Figure(1, 2, -0.002);  // to pence: -0.01
  c.Figure(7, 2, 0.002);   // to pence: 0, left out
  // F2 then Esc on the figure of 5 leaves it as it was.
  c.Key(5, 5, "f2");
  EXPECT_EQ(c.prompts.asked.back(), "Enter figure (credits negative) into year 2|40.00|2016");
  EXPECT_EQ(c.client.TbFigures.At(5, 2), 40.0);
  // The running total counts the opening 40 and the keyed 12.5. The two small figures were put
  // straight into the table after the grid was built, so they do not reach it.
  EXPECT_EQ(c.state.TbColumnTotals[2][1], 52.5);
  // Keying a figure marks the column as altered; column 3 was not keyed, and no file for it is
  // expected after Esc.
  EXPECT_EQ(c.state.TbColumnFlags[2].Altered, 1);
  c.At(1, 1);
  listwin::SendEvent(c.ctx, "esc");
  // The first line counts the code lines that follow, so the figure that rounds to nothing is
  // missing from both. Each line holds the code in three places, then a minus or a space, then the
  // amount without needless zeros.
  EXPECT_EQ(core::ReadWholeFile(c.root.File("TEST/2503TBCS")),
            " 3 \r\n  1-.01 \r\n  5 40 \r\n120 12.5 \r\n");
  EXPECT_EQ(c.keys.sent, listwin::ParseKeystrokes("%{right 5}"));
  EXPECT_FALSE(core::FileExists(c.root.File("TEST/2503TBPS")));

  // Column 3 is written under "P"; during a management session nothing is written.
  c.Show(3, 1);
  c.prompts.lines = {std::string("-3")};
  c.Key(1, 6, "-f2");
  // A save during a session must leave the column still waiting to be written, since the same call
  // writes it once the session has ended.
  c.links.session = 1;
  c.tb.SaveSummaries(c.ctx);
  EXPECT_FALSE(core::FileExists(c.root.File("TEST/2503TBPS")));
  c.links.session = 0;
  c.tb.SaveSummaries(c.ctx);
  EXPECT_EQ(core::ReadWholeFile(c.root.File("TEST/2503TBPS")), " 1 \r\n  1-3 \r\n");
  EXPECT_EQ(c.client.ComparativeMode, 2);
}

}  // namespace
}  // namespace clientstore
