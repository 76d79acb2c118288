// The forming driver over a small client folder: layouts are written as layout files,
// the format's entries formed in order into the formed accounts. The formed lines are
// those of the end-to-end client, worked out by hand from its trial balance.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "EngineHarness.h"
#include "core/Files.h"
#include "formatting/FormatFiles.h"
#include "formatting/FormingDriver.h"

namespace formatting::testing {
namespace {

namespace fs = std::filesystem;

std::string F(const std::vector<std::pair<int, std::string>>& cells) {
  std::string s = "\x01";
  for (const auto& [n, text] : cells) s += text + "\x01" + static_cast<char>('0' + n);
  return s;
}

class FakeProgress : public FormingProgress {
 public:
  std::vector<std::string> shown;
  std::vector<double> fractions;
  int ended = 0;
  void ShowProgress(const std::string& text) override { shown.push_back(text); }
  void UpdateProgressBar(double fraction) override { fractions.push_back(fraction); }
  void EndProgress() override { ++ended; }
};

// Every formed line measures 300 twips; widths are left as they are.
class FakeOutput : public FormingOutput {
 public:
  int measured = 0;
  int widthChecks = 0;
  int MeasureLineHeight(const std::string&, const PageLayoutValues&, int) override {
    ++measured;
    return 300;
  }
  int CheckLayoutWidths(PageLayoutValues&, int, const FormattingState&, int, int, int, int set) override {
    ++widthChecks;
    return set;
  }
  void SetToolbarFont(int) override {}
  void MarkPageViewClosed() override {}
  void UnloadLayoutEditor() override {}
};

const std::vector<std::string> kProfitAndLoss = {
    Line({{2, "Turnover"}, {4, "-C1"}}),          Line({{2, "Cost of sales"}, {4, "-C50"}}),
    Line({{4, "--"}, {6, "--"}}),                 Line({{2, "Gross profit"}, {4, "S"}}),
    Line({{2, "  C"}, {4, "-C60:62"}}),           Line({{4, "--"}, {6, "--"}}),
    Line({{2, "Profit for the year"}, {4, "T"}}), Line({{2, "/ACW"}, {4, "+C900=T"}}),
    Line({{4, "="}})};
const std::vector<std::string> kProfitAndLossFormed = {
    F({{2, "Turnover"}, {4, "12000.00"}, {6, "10000.00"}}),
    F({{2, "Cost of sales"}, {4, "-4000.00"}, {6, "-3500.00"}}),
    F({{4, "--"}, {6, "--"}}),
    F({{2, "Gross profit"}, {4, "8000.00"}, {6, "6500.00"}}),
    F({{2, "  Wages"}, {4, "-2500.00"}, {6, "-2000.00"}}),
    F({{2, "  Rent"}, {4, "0.00"}, {6, "-600.00"}}),
    F({{2, "  Insurance"}, {4, "-350.50"}, {6, "-300.00"}}),
    F({{4, "--"}, {6, "--"}}),
    F({{2, "Profit for the year"}, {4, "5149.50"}, {6, "3600.00"}}),
    F({{4, "="}, {6, "="}})};
const std::vector<std::string> kBalanceSheet = {
    Line({{2, "Net assets"}, {4, "+C400:600"}}), Line({{2, "Profit for the year"}, {4, "+C900"}})};
const std::vector<std::string> kBalanceSheetFormed = {
    F({{2, "Net assets"}, {4, "5350.25"}, {6, "4050.00"}}),
    F({{2, "Profit for the year"}, {4, "5149.50"}, {6, "3600.00"}})};

class FormingDriverTest : public ::testing::Test {
 protected:
  FormingDriverTest() {
    char pattern[] = "/tmp/tavora-drv-XXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ + "/CLIENT");
    fs::create_directories(root_ + "/MASTER");
    h.state.ComparativeMode = 2;
    h.state.Formats[1].MasterClient = "MASTER  ";
    h.state.CurrentFormat = 1;
    h.Code(1, "Sales", -12000, -10000, -9000);
    h.Code(50, "Purchases", 4000, 3500, 3000);
    h.Code(60, "Wages", 2500, 2000, 0);
    h.Code(61, "Rent", 0, 600, 0);
    h.Code(62, "Insurance", 350.50, 300, 0);
    h.Code(400, "Debtors", 1200, 900, 0);
    h.Code(500, "Bank", 5150.25, 4000, 0);
    h.Code(600, "Creditors", -1000, -850, 0);
    h.Code(900, "Profit for the year", 0, 0, 0, 'A');
  }
  ~FormingDriverTest() override { fs::remove_all(root_); }

  // The test formula and description live in the layout file's own record.
  void WriteLayout(const std::string& folder, const std::string& name, const std::vector<std::string>& lines,
                   const std::string& testFormula = "", const std::string& description = "",
                   const std::string& pageSettings = NewLayoutPageSettings()) {
    LayoutFile file;
    file.PageSettings = pageSettings;
    file.Lines = lines;
    file.Record = NewContentsRecord();
    file.Record.LayoutFileName = (name + "        ").substr(0, 8);
    file.Record.TestFormula = (testFormula + std::string(18, ' ')).substr(0, 18);
    file.Record.LayoutDescription = (description + std::string(45, ' ')).substr(0, 45);
    WriteLayoutFile(root_ + "/" + folder + "/" + name + ".L", file);
  }
  // Entry k of the format: a layout name, column 1, a page of its own.
  ContentsRecord& AddEntry(const std::string& name) {
    ContentsRecord& e = h.state.Contents[static_cast<size_t>(++h.state.ContentsCount)];
    e = NewContentsRecord();
    e.LayoutFileName = (name + "        ").substr(0, 8);
    return e;
  }
  // The texts of an entry's formed lines in section 3.
  std::vector<std::string> FormedLinesOf(int k) {
    int start = h.state.SectionLimit[2] + 1;
    for (int i = 1; i < k; ++i) start += h.state.Contents[static_cast<size_t>(i)].LineCount;
    std::vector<std::string> out;
    for (int i = 0; i < h.state.Contents[static_cast<size_t>(k)].LineCount; ++i)
      out.push_back(h.state.LineTable[static_cast<size_t>(start + i)].Text);
    return out;
  }
  void Run(int mode) {
    run.FormingMode = mode;
    FormAccounts(run);
  }

  std::string root_;
  Harness h;
  FakeProgress progress;
  FakeOutput output;
  core::ProgramState program;
  FormingRun run{h.inputs, ClientFolder{"", "CLIENT"}, progress, output, program};
  void SetUp() override { run.Folder.ClientDataPath = root_ + "/"; }
};

TEST_F(FormingDriverTest, WholeFormatFormsTheEntriesInOrderAfterTheRoundingPass) {
  WriteLayout("CLIENT", "PL", kProfitAndLoss);
  WriteLayout("CLIENT", "BS", kBalanceSheet);
  WriteLayout("CLIENT", "SPARE", kBalanceSheet);
  AddEntry("PL");
  AddEntry("SPARE").ExcludeMark = 'X';
  AddEntry("");  // a blank entry disappears
  AddEntry("BS").PageType = 'E';
  h.state.Contents[4].ContentsColumn = '2';
  h.state.FigureMode = 1;
  h.state.ReformNeeded = 1;

  Run(kFormWholeFormat);

  EXPECT_EQ(run.FormingMode, kFormWholeFormat);
  EXPECT_EQ(h.state.ReformNeeded, 0);
  EXPECT_EQ(h.state.AccountsChanged, 1);
  ASSERT_EQ(h.state.ContentsCount, 3);
  EXPECT_EQ(h.state.Contents[3].PageType, 'B');  // "E" in column 2 becomes a block
  EXPECT_EQ(FormedLinesOf(1), kProfitAndLossFormed);
  EXPECT_EQ(h.state.Contents[2].LineCount, 0);
  // The balance sheet reads the profit stored back by the first layout: the order counts.
  EXPECT_EQ(FormedLinesOf(3), kBalanceSheetFormed);
  EXPECT_EQ(h.state.SectionEnd[3], h.state.SectionLimit[2] + 12);
  EXPECT_EQ(h.state.RowSectionEnd[3], h.state.RowSectionLimit[2] + 12);
  EXPECT_EQ(h.state.LineTable[static_cast<size_t>(h.state.SectionLimit[2] + 1)].RowHeight, 300);
  EXPECT_EQ(output.measured, 12);
  EXPECT_EQ(progress.shown, std::vector<std::string>{"Accounts forming..."});
  EXPECT_EQ(progress.fractions.size(), 3u);
  EXPECT_TRUE(h.ui.messages.empty());
  // Section 1 keeps the last layout loaded.
  EXPECT_EQ(h.state.EditedContents, 3);
}

TEST_F(FormingDriverTest, StandardPageWidthIsTheProgramsUsableWidth) {
  WriteLayout("CLIENT", "PL", kProfitAndLoss);  // a layout of the standard page width
  AddEntry("PL");
  program.MaxPageWidth = 9870;
  Run(kFormWholeFormat);
  EXPECT_EQ(h.page.PageWidth, 9870);
}

// A layout of its own width wider than the page is formed on the page: its columns are
// checked against the page, and column 2 takes what the others leave of it.
TEST_F(FormingDriverTest, AWideLayoutIsFormedOnTheUsablePage) {
  h.inputs.AccountsCharWidth = 120;
  program.MaxPageWidth = 9960;  // 83 characters
  // 90 characters wide; columns 4, 54, 4, 11, 1, 11: 85 characters, 10,200 twips.
  std::string settings = NewLayoutPageSettings();
  settings[4] = 'N';
  settings[5] = 90;
  settings[13] = 54;
  WriteLayout("CLIENT", "BS", kBalanceSheet, "", "", settings);
  AddEntry("BS");
  Run(kFormWholeFormat);

  EXPECT_EQ(h.page.PageWidth, 9960);
  EXPECT_EQ(output.widthChecks, 1) << "the columns are wider than the page";
  // Column 2 ends at the margin: 9,960 less 4 + 4 + 11 + 1 + 11 characters.
  EXPECT_EQ(h.page.ColumnWidths[2], 9960 - 31 * 120);
  EXPECT_EQ(static_cast<unsigned char>(h.state.Contents[1].PageSettings[13]), 52);
}

TEST_F(FormingDriverTest, RoundingPassRunsBeforeTheFirstEntry) {
  WriteLayout("CLIENT", "PL", kProfitAndLoss);
  AddEntry("PL");
  h.state.FigureMode = 2;
  h.state.Formats[1].Roundings = "1          ";
  h.state.RoundedColumns.clear();
  Run(kFormWholeFormat);
  EXPECT_EQ(h.state.RoundedColumns, (std::vector<int>{0, 1, 1, 1}));
  EXPECT_EQ(h.state.Contents[1].LineCount, 10);
}

TEST_F(FormingDriverTest, TestFormulaTriesEachYearShown) {
  WriteLayout("CLIENT", "PL", kProfitAndLoss, "C61");  // 0 this year, 600 last year
  AddEntry("PL");
  Run(kFormWholeFormat);
  EXPECT_EQ(h.state.Contents[1].LineCount, 10);

  h.state.ComparativeMode = 1;  // only the current year counts
  Run(kFormWholeFormat);
  EXPECT_EQ(h.state.Contents[1].LineCount, 0);
  EXPECT_EQ(h.state.Contents[1].TestFormula, "C61               ");
  EXPECT_EQ(h.state.SectionEnd[3], h.state.SectionLimit[2]);
}

TEST_F(FormingDriverTest, EngineErrorLeavesTheLayoutOutOfAWholeFormat) {
  WriteLayout("CLIENT", "BAD", {Line({{2, "Start"}}), Line({{2, "*Q"}})}, "", "Broken note");
  WriteLayout("CLIENT", "BS", kBalanceSheet);
  AddEntry("BAD");
  AddEntry("BS");
  Run(kFormWholeFormat);

  ASSERT_EQ(h.ui.messages.size(), 2u);
  EXPECT_EQ(h.ui.messages[0].title, "Error: Ref 21490");
  EXPECT_NE(h.ui.messages[0].prompt.find("Point to jump to has not been found in column 1"), std::string::npos);
  EXPECT_EQ(h.ui.messages[1].prompt, "This Layout will not be used until corrected");
  EXPECT_EQ(h.ui.messages[1].title, "Error: BAD      Broken note");
  EXPECT_EQ(h.state.Contents[1].LineCount, 0);
  // No profit was stored back: the zero line of the balance sheet is left out.
  EXPECT_EQ(FormedLinesOf(2), std::vector<std::string>{kBalanceSheetFormed[0]});
  EXPECT_EQ(run.FormingMode, kFormWholeFormat);
  EXPECT_EQ(h.state.ReformNeeded, 0);
}

TEST_F(FormingDriverTest, EngineErrorStopsASingleLayoutAtItsLine) {
  WriteLayout("CLIENT", "PL", kProfitAndLoss);
  WriteLayout("CLIENT", "BAD", {Line({{2, "Start"}}), Line({{2, "*Q"}})});
  AddEntry("PL");
  AddEntry("BAD");
  Run(kFormWholeFormat);
  ASSERT_EQ(h.state.EditedContents, 2);
  h.ui.messages.clear();

  Run(kFormEditedLayout);
  EXPECT_EQ(run.FormingMode, kFormStoppedAtLine);
  EXPECT_EQ(run.CurRow, 2);
  ASSERT_EQ(h.ui.messages.size(), 1u);
  // The accounts formed before are untouched.
  EXPECT_EQ(FormedLinesOf(1), kProfitAndLossFormed);
}

TEST_F(FormingDriverTest, SingleLayoutReplacesItsLinesOrIsRemovedWhenNothingForms) {
  WriteLayout("CLIENT", "PL", kProfitAndLoss);
  WriteLayout("CLIENT", "BS", kBalanceSheet);
  AddEntry("BS");
  AddEntry("PL");
  Run(kFormWholeFormat);
  ASSERT_EQ(h.state.EditedContents, 2);
  // Profit not yet stored back: only the net assets line.
  EXPECT_EQ(FormedLinesOf(1), std::vector<std::string>{kBalanceSheetFormed[0]});

  // The layout in the editor is changed in memory and formed without being read again.
  h.Layout({Line({{2, "Turnover"}, {4, "-C1"}})});
  Run(kFormEditedLayout);
  EXPECT_EQ(run.FormingMode, kFormEditedLayout);
  EXPECT_EQ(FormedLinesOf(2), (std::vector<std::string>{F({{2, "Turnover"}, {4, "12000.00"}, {6, "10000.00"}})}));
  EXPECT_EQ(h.state.SectionEnd[3], h.state.SectionLimit[2] + 2);

  h.Layout({Line({{2, "Nothing"}, {4, "+C70"}})});  // a zero line: forms no line
  Run(kFormEditedLayout);
  EXPECT_EQ(run.FormingMode, kFormNotFormed);
  EXPECT_EQ(h.state.Contents[2].LineCount, 0);
  EXPECT_EQ(h.state.SectionEnd[3], h.state.SectionLimit[2] + 1);
  EXPECT_EQ(h.state.RowSectionEnd[3], h.state.RowSectionLimit[2] + 1);
}

// A change of the layout in the editor formed into the accounts and then refused at
// the save question: the answer says the accounts are out of date, and the forming
// that follows takes the layout from its file, not the refused lines still in section
// 1. A refused change never formed, and a saved one, say nothing of the accounts.
TEST_F(FormingDriverTest, ARefusedChangeIsFormedAgainFromTheLayoutFile) {
  WriteLayout("CLIENT", "PL", kProfitAndLoss);
  WriteLayout("CLIENT", "BS", kBalanceSheet);
  AddEntry("PL");
  AddEntry("BS");
  const ClientFolder folder{root_ + "/", "CLIENT"};
  // The profit and loss account, the first entry formed, opened in the editor and
  // changed there.
  auto change = [&] {
    Run(kFormWholeFormat);
    h.state.EditedContents = 1;
    h.state.Contents[0] = h.state.Contents[1];
    h.Layout({Line({{2, "Sales"}, {4, "-C1"}})});
    h.state.LayoutChanged[1] = 1;
  };
  const std::vector<std::string> refused = {F({{2, "Sales"}, {4, "12000.00"}, {6, "10000.00"}})};

  change();
  Run(kFormEditedLayout);
  ASSERT_EQ(FormedLinesOf(1), refused);
  h.ui.messageAnswers = {7};
  EXPECT_EQ(SaveLayoutIfChanged(h.state, folder, h.ui), LayoutSaveAnswer::RefusedAfterForming);
  EXPECT_EQ(h.state.EditedContents, 0) << "section 1 still stands for the layout";
  EXPECT_EQ(h.state.LayoutChanged[1], 0);
  Run(kFormWholeFormat);
  EXPECT_EQ(FormedLinesOf(1), kProfitAndLossFormed);

  // The forming driver's own question, answered No, forms from the file as well.
  change();
  Run(kFormEditedLayout);
  h.ui.messageAnswers = {7};
  Run(kFormWholeFormat);
  EXPECT_EQ(h.ui.messages.back().prompt, "Do you want to save the Layout changes?");
  EXPECT_EQ(FormedLinesOf(1), kProfitAndLossFormed);

  change();  // not formed before the answer
  h.ui.messageAnswers = {7};
  EXPECT_EQ(SaveLayoutIfChanged(h.state, folder, h.ui), LayoutSaveAnswer::Refused);
  EXPECT_EQ(h.state.EditedContents, 0);
  Run(kFormWholeFormat);
  EXPECT_EQ(FormedLinesOf(1), kProfitAndLossFormed);

  change();
  Run(kFormEditedLayout);
  h.ui.messageAnswers = {6};
  EXPECT_EQ(SaveLayoutIfChanged(h.state, folder, h.ui), LayoutSaveAnswer::Saved);
  EXPECT_EQ(h.state.EditedContents, 1);
  EXPECT_EQ(SaveLayoutIfChanged(h.state, folder, h.ui), LayoutSaveAnswer::NotAsked);
  Run(kFormWholeFormat);
  EXPECT_EQ(FormedLinesOf(1), refused) << "the saved change is not formed";
}

TEST_F(FormingDriverTest, MissingLayoutIgnoredOrTakenFromTheMasterClient) {
  WriteLayout("CLIENT", "BS", kBalanceSheet);
  WriteLayout("MASTER", "PL", kProfitAndLoss);
  AddEntry("PL");
  AddEntry("BS");
  h.ui.choices = {1};  // Ignore
  Run(kFormWholeFormat);
  ASSERT_EQ(h.ui.choicePrompts.size(), 1u);
  EXPECT_EQ(h.ui.choicePrompts[0], root_ + "/CLIENT/PL.L Not found ");
  EXPECT_EQ(h.state.Contents[1].LineCount, 0);
  EXPECT_EQ(h.state.Contents[2].LineCount, 1);  // no profit stored back: one line

  h.ui.choices = {0, 2};  // Esc tries again, then Master
  Run(kFormWholeFormat);
  EXPECT_EQ(h.ui.choicePrompts.size(), 3u);
  EXPECT_EQ(h.state.Contents[1].LayoutStatus, 'M');
  EXPECT_EQ(h.state.FormatChanged, 1);
  EXPECT_EQ(FormedLinesOf(1), kProfitAndLossFormed);
}

// A layout name or master reference read from a format file that could lead out of
// the client data folder counts as a layout that is not there.
TEST_F(FormingDriverTest, UnsafeNamesFromTheFormatCountAsNotFound) {
  WriteLayout("CLIENT/..", "BS", kBalanceSheet);  // what "../BS" reaches from the client's folder
  WriteLayout(".", "PL", kProfitAndLoss);          // what a master client "." reaches
  struct Case {
    std::string master, name;
    char status;
    std::string prompt;
  };
  const std::vector<Case> cases = {
      {"MASTER  ", "../BS", 's', root_ + "/CLIENT/../BS.L Not found "},
      {".       ", "PL", 'M', root_ + "/./PL.L Not found "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    h.state.Formats[1].MasterClient = c.master;
    h.state.ContentsCount = 0;
    AddEntry(c.name).LayoutStatus = c.status;
    h.ui.choicePrompts.clear();
    h.ui.choices = {1};  // Ignore
    Run(kFormWholeFormat);
    ASSERT_EQ(h.ui.choicePrompts.size(), 1u);
    EXPECT_EQ(h.ui.choicePrompts[0], c.prompt);
    EXPECT_EQ(h.state.Contents[1].LineCount, 0);
  }

  // A typed base file is asked again until it is a reference and a name.
  WriteLayout("MASTER", "PL", kProfitAndLoss);
  h.state.Formats[1].MasterClient = "MASTER  ";
  h.state.ContentsCount = 0;
  AddEntry("NEWPL");
  h.state.CurrentContents = 1;
  h.state.Contents[0] = h.state.Contents[1];
  h.ui.choices = {2};  // New-file
  h.ui.lines = {std::string("..\\PL"), std::string("MASTER\\../PL"), std::string("MASTER\\PL")};
  h.ui.askedLines.clear();
  Run(kFormInsertedLayout);
  EXPECT_EQ(h.ui.askedLines.size(), 3u);
  EXPECT_EQ(run.FormingMode, kFormInsertedLoaded);
  EXPECT_EQ(FormedLinesOf(1), kProfitAndLossFormed);
}

// The file is opened once: a missing folder, a file of another version and a file
// that opens but cannot be read each take their own way.
TEST_F(FormingDriverTest, LayoutThatCannotBeReadGivesItsReason) {
  h.state.Formats[1].MasterClient = "NOWHERE ";
  AddEntry("PL").LayoutStatus = 'M';
  WriteLayout("CLIENT", "OLD", kBalanceSheet);
  std::string bytes = core::ReadWholeFile(root_ + "/CLIENT/OLD.L");
  bytes[0] = 2;  // version 2
  core::WriteFileAtomically(root_ + "/CLIENT/OLD.L", bytes);
  AddEntry("OLD");
  WriteLayout("CLIENT", "BS", kBalanceSheet);
  AddEntry("BS");
  h.ui.choices = {1, 1};  // Ignore both
  Run(kFormWholeFormat);
  ASSERT_EQ(h.ui.choicePrompts.size(), 2u);
  EXPECT_EQ(h.ui.choicePrompts[0], root_ + "/NOWHERE/PL.L Not found (No Client Directory)");
  ASSERT_EQ(h.ui.messages.size(), 1u);
  EXPECT_EQ(h.ui.messages[0].prompt, "Wrong file format");
  EXPECT_EQ(h.ui.messages[0].title, root_ + "/CLIENT/OLD.L");
  EXPECT_EQ(h.ui.choicePrompts[1], root_ + "/CLIENT/OLD.L Not found ");
  // No profit was stored back: only the net assets form.
  EXPECT_EQ(FormedLinesOf(3), std::vector<std::string>{kBalanceSheetFormed[0]});

  // A folder where the layout file should be opens but cannot be read: an error.
  fs::create_directories(root_ + "/CLIENT/DIR.L");
  h.state.ContentsCount = 0;
  AddEntry("DIR");
  h.ui.choices = {1};  // Attempt-display
  Run(kFormWholeFormat);
  ASSERT_EQ(h.ui.errors.size(), 1u);
  EXPECT_EQ(h.ui.errors[0].number(), core::kErrPathFileAccess);
  EXPECT_EQ(run.FormingMode, kFormStoppedAtStart);
}

// A FIFO that another user put under a layout file's name is refused when the format
// is formed, at once and whether or not anyone holds its other end: the error names
// it, and forming stops as for any layout that cannot be read. A hang ends the test
// program.
TEST_F(FormingDriverTest, AFifoUnderALayoutFileIsRefusedNamingItWithoutWaiting) {
  const std::string path = root_ + "/CLIENT/PL.L";
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  AddEntry("PL");
  for (bool writer : {false, true}) {
    SCOPED_TRACE(writer ? "a writer holds it" : "nobody holds it");
    const int held = writer ? ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
    h.ui.errors.clear();
    h.ui.choices = {1};  // Attempt-display
    ::alarm(20);
    Run(kFormWholeFormat);
    ::alarm(0);
    if (held >= 0) ::close(held);
    ASSERT_EQ(h.ui.errors.size(), 1u);
    EXPECT_EQ(h.ui.errors[0].number(), core::kErrDamagedFile);
    EXPECT_EQ(h.ui.errors[0].text(), "Damaged file " + path + ": it is a named pipe, not a file");
    EXPECT_EQ(run.FormingMode, kFormStoppedAtStart);
  }
}

TEST_F(FormingDriverTest, InsertedLayoutNewFileBasedOnAMasterClientsLayout) {
  WriteLayout("MASTER", "PL", kProfitAndLoss);
  AddEntry("NEWPL");
  h.state.CurrentContents = 1;
  h.state.Contents[0] = h.state.Contents[1];
  h.ui.choices = {2};  // New-file
  h.ui.lines = {std::string("MASTER\\PL.L"), std::string("MASTER\\PL")};
  Run(kFormInsertedLayout);
  EXPECT_EQ(h.ui.askedLines.size(), 2u);  // the answer with "." is asked again
  EXPECT_EQ(run.FormingMode, kFormInsertedLoaded);
  EXPECT_EQ(h.state.Contents[1].LayoutFileName, "NEWPL   ");
  EXPECT_EQ(h.state.LayoutChanged[1], 1);
  EXPECT_TRUE(run.LayoutSource.empty());
  EXPECT_EQ(FormedLinesOf(1), kProfitAndLossFormed);
}

TEST_F(FormingDriverTest, InsertedLayoutCancelledOrMadeEmpty) {
  AddEntry("NEWPL");
  h.state.CurrentContents = 1;
  h.state.Contents[0] = h.state.Contents[1];
  h.ui.choices = {1};  // Cancel
  Run(kFormInsertedLayout);
  EXPECT_EQ(run.FormingMode, kFormInsertedLayout);

  h.ui.choices = {2};  // New-file, then a blank answer
  h.ui.lines = {std::string()};
  Run(kFormInsertedLayout);
  EXPECT_EQ(run.FormingMode, kFormNewLayout);
  EXPECT_EQ(h.state.LayoutPageSettings, NewLayoutPageSettings());
  EXPECT_EQ(h.state.EditedContents, 1);
  EXPECT_EQ(run.CurRow, 1);
}

TEST_F(FormingDriverTest, AccountsDisplayFullLeavesTheLayoutOut) {
  WriteLayout("CLIENT", "PL", kProfitAndLoss);
  WriteLayout("CLIENT", "BS", kBalanceSheet);
  AddEntry("PL");
  AddEntry("BS");
  h.state.SectionLimit[3] = h.state.SectionLimit[2] + 5;  // room for the balance sheet only
  Run(kFormWholeFormat);
  ASSERT_EQ(h.ui.messages.size(), 1u);
  EXPECT_EQ(h.ui.messages[0].prompt, "Accounts display is full");
  EXPECT_EQ(h.ui.messages[0].title, "PL       not included");
  EXPECT_EQ(h.state.Contents[1].LineCount, 0);
  EXPECT_EQ(h.state.Contents[2].LineCount, 2);
}

// Forming the layout in the editor again replaces its own lines, so they count as room;
// when even then the lines do not fit, the accounts stay as they were formed.
TEST_F(FormingDriverTest, ASingleLayoutFitsNetOfItsOwnLinesOrLeavesTheOldOnes) {
  WriteLayout("CLIENT", "PL", kProfitAndLoss);
  WriteLayout("CLIENT", "BS", kBalanceSheet);
  AddEntry("PL");
  AddEntry("BS");
  Run(kFormWholeFormat);
  ASSERT_EQ(h.state.EditedContents, 2);
  const std::vector<std::string> formed = FormedLinesOf(2);
  const int lines = h.state.Contents[2].LineCount;
  ASSERT_GT(lines, 0);
  h.state.SectionLimit[3] = h.state.SectionEnd[3];  // the display is full
  h.ui.messages.clear();

  Run(kFormEditedLayout);
  EXPECT_TRUE(h.ui.messages.empty());
  EXPECT_EQ(FormedLinesOf(2), formed);

  std::vector<std::string> longer = kBalanceSheet;
  longer.push_back(Line({{2, "One line more"}}));
  h.Layout(longer);
  Run(kFormEditedLayout);
  ASSERT_EQ(h.ui.messages.size(), 1u);
  EXPECT_EQ(h.ui.messages[0].prompt, "Accounts display is full");
  EXPECT_EQ(h.state.Contents[2].LineCount, lines);
  EXPECT_EQ(FormedLinesOf(2), formed);
  EXPECT_EQ(FormedLinesOf(1), kProfitAndLossFormed);
}

TEST_F(FormingDriverTest, TestFormulaMode) {
  run.ScreenText = "+C50";
  Run(kFormTestFormula);
  EXPECT_EQ(run.TestFormulaOk, 1);
  EXPECT_DOUBLE_EQ(run.Amount, 4000);
  EXPECT_EQ(h.state.FormatChanged, 1);

  run.ScreenText = "+C300:200";
  Run(kFormTestFormula);
  EXPECT_EQ(run.TestFormulaOk, 0);
  EXPECT_EQ(h.ui.beeps, 1);
}

TEST(CheckDateText, ShortOrInvalidTextsBecomeEmpty) {
  FakeClient client;
  client.dates = {{"31/03/2024", 45382}};
  double value = 7;
  std::string text = "1/1";
  CheckDateText(client, text, value);
  EXPECT_EQ(text, "");
  text = "31/02/2024";
  CheckDateText(client, text, value);
  EXPECT_EQ(text, "");
  EXPECT_EQ(value, 7);
  text = "31/03/2024";
  CheckDateText(client, text, value);
  EXPECT_EQ(value, 45382);
}

}  // namespace
}  // namespace formatting::testing
