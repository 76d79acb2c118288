// The transfer window's logic with a recording view: the mapping controls, the code
// checks when "Code (Tavora)" is mapped, the mapping file copied from another client
// (and a typed reference that is no client refused), and the closing rules.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "core/Files.h"
#include "platform/Ui.h"
#include "schedules/ScheduleFile.h"
#include "schedules/TransferWindow.h"
#include "support/TempFolder.h"

namespace schedules {
namespace {

// Records the window's calls without drawing. Each setter overwrites the last value, so a test
// reads the state after the latest call, not a history. The starting width 0 and bold -1 stand for
// "never set".
struct View : TransferView {
  std::string caption, help, heading, prompt;
  std::vector<std::string> source, codes, accounts;
  std::array<std::string, kTransferFieldCount> mapping;
  bool shown = false, codeEnabled = false, transferEnabled = false, closed = false;
  int width = 0, bold = -1;
  void SetCaption(const std::string& c) override { caption = c; }
  void SetHelpText(const std::string& t) override { help = t; }
  void SetSourceList(const std::string& h, const std::vector<std::string>& rows) override {
    heading = h;
    source = rows;
  }
  void SetMappingRows(const std::array<std::string, kTransferFieldCount>& rows) override { mapping = rows; }
  void SetControls(bool s, int w, bool c, bool t) override {
    shown = s;
    width = w;
    codeEnabled = c;
    transferEnabled = t;
  }
  void SetBoldButton(int i) override { bold = i; }
  void SetPairs(const std::vector<std::string>& c, const std::vector<std::string>& a) override {
    codes = c;
    accounts = a;
  }
  void SetPrompt(const std::string& p) override { prompt = p; }
  void Close() override { closed = true; }
};

// Keeps messages and text questions in one log in call order. Messages end in "#" and the help
// number, questions in the default text in brackets, so one string compare covers title, prompt
// and that extra.
struct Dialogs : clientstore::ClientDialogs {
  std::vector<std::string> log;
  // Used up from the front, one per question. In these tests button 1 hands in the typed client
  // and button 2 starts a new mapping.
  std::deque<clientstore::AskTextResult> answers;
  // Unlike the queued answers this one is not used up: it answers each message until a test
  // changes it.
  int messageAnswer = platform::kYes;
  int ShowMessage(const std::string& prompt, int, const std::string& title, int help) override {
    log.push_back(title + ": " + prompt + " #" + std::to_string(help));
    return messageAnswer;
  }
  clientstore::AskTextResult AskText(const std::string& prompt, const std::string& title, const std::string& def,
                                     int) override {
    log.push_back(title + ": " + prompt + " [" + def + "]");
    if (answers.empty()) return {};
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>&, int, int) override {
    return 0;
  }
  void Beep() override { log.push_back("beep"); }
};

// Logs the captions of both kinds of question in one list, so a test can check their order. With
// empty queues it behaves like a user who closes each list without choosing.
struct NoPicks : TransferQuestions {
  std::deque<std::optional<int>> picks;
  std::deque<int> choices;  // none left: the choice list closed without a choice
  std::vector<std::string> asked;
  std::optional<int> PickCode(const std::string& caption, const std::string&) override {
    asked.push_back(caption);
    if (picks.empty()) return std::nullopt;
    auto p = picks.front();
    picks.pop_front();
    return p;
  }
  int Choose(const std::string& caption, const std::string&, const std::vector<std::string>&, int) override {
    asked.push_back(caption);
    if (choices.empty()) return 0;
    const int c = choices.front();
    choices.pop_front();
    return c;
  }
};

struct Rig {
  testsupport::TempFolder folder;
  View view;
  Dialogs dialogs;
  // Range refusals arrive here, while the window's other messages and questions go to dialogs, so
  // a test must look in the right recorder.
  platform::FakeMessageBox box;
  NoPicks picks;
  // Declared last so that it is destroyed first: the window goes on calling the view, dialogs, box
  // and picks it was given, and they must outlive it.
  std::unique_ptr<TransferWindow> window;

  Rig() {
    std::filesystem::create_directories(folder.Root() + "ABC");
    std::filesystem::create_directories(folder.Root() + "OTHER");
  }
  // Load may ask for a client to copy from, so answers and mapping files must be in place before
  // this call.
  void Open(const std::string& csv) {
    TransferWindowSetup s;
    s.TransferSource = "CSV";
    s.ScheduleCaption = "Bank 1";
    s.ClientDataPath = folder.Root();
    s.ClientRef = "ABC";
    s.SchedulePath = folder.Root() + "ABC/2503D01";
    s.SummaryPath = folder.Root() + "ABC/2503D01S";
    s.Run.ScheduleType = 3;
    s.Run.CodeEntryLimit = 500;
    s.Run.HighestCode = 999;
    s.Run.SuspenseCode = 999;
    // Indexes 0 to 999 take in HighestCode. The padding around the name of 401 lets a test see
    // that it is trimmed for display.
    s.CodeNames.assign(1000, "");
    s.CodeNames[401] = " Sales   ";
    window = std::make_unique<TransferWindow>(s, ReadCsvSource(csv), view, dialogs, box, picks);
    window->Load();
  }
  // Binary mode keeps \r\n as written, which the byte-for-byte compares rely on. The temporary
  // stream closes at the end of the statement, so the bytes are on disk before the window reads
  // them.
  void Write(const std::string& client, const std::string& bytes) {
    std::ofstream(folder.Root() + client + "/ExcelToTavora", std::ios::binary) << bytes;
  }
};

// The first line, 11, counts the field lines that follow, empty where a field is unmapped. Then
// comes the number of pairs, 1, and the pair itself: "tea" with its tab, and code 401.
const std::string kOtherFile = " 11\r\n\r\n\r\n 1\r\n 2\r\n\r\n\r\n -\r\n\r\n\r\n\r\n\r\n 1\r\ntea\t\r\n 401\r\n";

TEST(TransferWindow, MappingControlsFollowTheMappedFields) {
  Rig rig;
  rig.dialogs.answers = {{2, ""}};  // no mapping file: start new
  rig.Open("Code,Name,Amount\n401,Tea,3.50\n0,Rent,10\n");
  EXPECT_EQ(rig.view.heading, " Transfer data  1 of 3");
  EXPECT_EQ(rig.view.source, (std::vector<std::string>{" 1     Code", " 2     Name", " 3     Amount"}));
  EXPECT_FALSE(rig.view.shown);
  EXPECT_EQ(rig.view.width, kNarrowTransferTwips);

  // With no mapping entry selected there is nothing to map the column to, so a message is the only
  // result.
  rig.window->ClickSource(std::nullopt, 1);
  EXPECT_EQ(rig.dialogs.log.back(), "Excel Import: Firstly select a Tavora Mapping entry #4300");

  // The shown row decides: a heading, 0 or a code past the limit is refused.
  rig.window->ClickSource(kFieldCode, 1);
  ASSERT_EQ(rig.box.shown.size(), 1u);
  EXPECT_EQ(rig.box.shown[0].prompt, "Tavora code out of range");
  EXPECT_EQ(rig.box.shown[0].title, "Data");
  rig.window->NextRow();
  rig.window->ClickSource(kFieldCode, 1);
  EXPECT_EQ(rig.view.mapping[kFieldCode], " 1");
  EXPECT_FALSE(rig.view.transferEnabled);  // a code without a total
  rig.window->ClickSource(kFieldDebit, 3);
  EXPECT_TRUE(rig.view.transferEnabled);

  rig.window->ClickSource(kFieldOtherCode, 2);  // empties "Code (Tavora)" and widens
  EXPECT_EQ(rig.view.mapping[kFieldCode], "");
  EXPECT_TRUE(rig.view.shown);
  EXPECT_TRUE(rig.view.codeEnabled);
  EXPECT_EQ(rig.view.width, kWideTransferTwips);
  rig.window->ClearMapping(kFieldDebit);
  EXPECT_FALSE(rig.view.transferEnabled);  // a code without a total
  rig.window->ClearMapping(kFieldOtherCode);
  EXPECT_EQ(rig.view.width, kNarrowTransferTwips);
  // This field shows a dash instead of the number of the clicked column.
  rig.window->ClickSource(kFieldNet, 2);
  EXPECT_EQ(rig.view.mapping[kFieldNet], " -");
}

TEST(TransferWindow, MappingCopiedFromAnotherClientIsSavedOnYes) {
  Rig rig;
  rig.Write("OTHER", kOtherFile);
  // "../.." and a client that does not exist are asked again; OTHER is read.
  rig.dialogs.answers = {{1, "../.."}, {1, "NOBODY"}, {1, "other"}, {1, "OTHER"}};
  rig.Open("tea,3\n");
  // Four questions for four answers show that "other" in lower case is turned down too; had it
  // been accepted, the asking would have stopped at three.
  ASSERT_EQ(rig.dialogs.log.size(), 4u);
  EXPECT_EQ(rig.dialogs.log[0],
            "Excel to Tavora conversion file not found: Copy from which client, or Cancel for new. [ABC]");
  EXPECT_EQ(rig.view.codes, std::vector<std::string>{"tea\t"});
  EXPECT_EQ(rig.view.accounts, std::vector<std::string>{" 401  Sales"});
  // A copied mapping counts as a change because ABC has no file of its own yet, and that makes
  // Exit ask about saving.
  EXPECT_TRUE(rig.window->MappingChanged());
  rig.window->Exit();
  EXPECT_EQ(rig.dialogs.log.back(), "Excel to Tavora: Save conversion file? #1234");
  EXPECT_EQ(core::ReadWholeFile(rig.folder.Root() + "ABC/ExcelToTavora"), kOtherFile);
  EXPECT_TRUE(rig.view.closed);
  EXPECT_EQ(rig.window->LastKey(), 27);
}

TEST(TransferWindow, NoOnTheSaveQuestionWritesNothingAndACompletedRunSavesUnasked) {
  Rig rig;
  rig.Write("OTHER", kOtherFile);
  rig.dialogs.answers = {{1, "OTHER"}};
  rig.dialogs.messageAnswer = platform::kNo;
  rig.Open("tea,3\n");
  // Closing by the box puts the same save question as Exit; the No set above must leave ABC
  // without a file.
  rig.window->CloseBox();
  EXPECT_FALSE(std::filesystem::exists(rig.folder.Root() + "ABC/ExcelToTavora"));

  Rig run;
  run.Write("OTHER", kOtherFile);
  run.dialogs.answers = {{1, "OTHER"}};
  // "TEA" finds the pair stored as "tea", so case does not matter in the match, and both rows go
  // to 401.
  run.Open("tea,3\nTEA,-3\n");
  run.window->TransferData();
  EXPECT_EQ(run.window->LastKey(), 0);
  // Two rows give four records, because two records precede the rows in the schedule file.
  EXPECT_EQ(run.window->RecordsWritten(), 4);
  EXPECT_EQ(core::ReadWholeFile(run.folder.Root() + "ABC/ExcelToTavora"), kOtherFile);
  // One code in the summary, 401, with the total 3 - 3 = 0.
  EXPECT_EQ(core::ReadWholeFile(run.folder.Root() + "ABC/2503D01S"), " 1 \r\n401 0 \r\n");
  EXPECT_EQ(run.dialogs.log.size(), 1u);  // only the copy question
}

TEST(TransferWindow, PairsAreEditedAndDeletedOnlyWithASelectedRow) {
  Rig rig;
  rig.Write("ABC", kOtherFile);
  rig.Open("tea,3\n");
  // ABC has its own file here, so nothing is asked and the mapping starts unchanged.
  EXPECT_FALSE(rig.window->MappingChanged());
  rig.window->DeletePair(std::nullopt);
  rig.window->EditPair(std::nullopt);
  EXPECT_FALSE(rig.window->MappingChanged());
  rig.picks.picks = {42};
  rig.window->EditPair(0);
  // The picked 42 replaces 401 in the pair. Its name is empty, so just the two separating spaces
  // follow the number.
  EXPECT_EQ(rig.view.accounts, std::vector<std::string>{" 42  "});
  rig.window->DeletePair(0);
  EXPECT_TRUE(rig.view.codes.empty());
  EXPECT_TRUE(rig.window->MappingChanged());
}

}  // namespace
}  // namespace schedules

namespace schedules {
namespace {

// A CSV file as a spreadsheet saves it: a heading row, then dates with four-digit
// years. The heading shows first, so "Code (Tavora)" is refused there and mapped on
// the next row; the run asks about the heading's "Code" like any row without a code,
// and "Ignore this row" leaves it out. Every date is read, the first row's included.
TEST(TransferWindow, AHeadingRowIsAskedAboutAndFourDigitYearsAreRead) {
  Rig r;
  // The literal is split after the byte order mark because a hex escape takes in as many hex
  // digits as follow, and the "Da" of "Date" would be read as part of it.
  r.Open("\xEF\xBB\xBF" "Date,Code,Amount\r\n31/03/2024,401,100.00\r\n01/04/2024,401,-100.00\r\n");
  r.window->ClickSource(kFieldDate, 1);
  r.window->ClickSource(kFieldCode, 2);
  // One refusal after two clicks: the date column was accepted on the heading row, as the range
  // check concerns the code.
  ASSERT_EQ(r.box.shown.size(), 1u);
  EXPECT_EQ(r.box.shown[0].prompt, "Tavora code out of range");
  EXPECT_EQ(r.view.mapping[kFieldCode], "");
  r.window->NextRow();
  EXPECT_EQ(r.view.source[0], " 1     31/03/2024");
  r.window->ClickSource(kFieldCode, 2);
  r.window->ClickSource(kFieldDebit, 3);
  EXPECT_TRUE(r.view.transferEnabled);

  r.picks.choices = {2};  // nothing picked for "Code": "Ignore this row"
  // The run starts at the first row even though the second is on show, which is why the heading's
  // "Code" is asked about.
  r.window->TransferData();
  EXPECT_EQ(r.picks.asked, (std::vector<std::string>{"Choose Tavora code rather than: Code",
                                                     "No code selected for: Code"}));
  EXPECT_EQ(r.window->LastKey(), 0);
  // Two leading records and two dated rows; the ignored heading adds none. The assert stops the
  // test before records that do not exist are indexed.
  ASSERT_EQ(r.window->RecordsWritten(), 4);
  const std::vector<clientstore::EntryRecord> records =
      ReadScheduleFile(r.folder.Root() + "ABC/2503D01", 10);
  ASSERT_EQ(records.size(), 4u);
  // Dates are stored as year, month, day in one number: 31/03/2024 gives 24 * 10000 + 3 * 100 + 31
  // = 240331. A float holds whole numbers of this size exactly, so comparing for equality works.
  EXPECT_EQ(records[2].Date, 240331.0f);
  EXPECT_EQ(records[2].Code, 401);
  EXPECT_EQ(records[3].Date, 240401.0f);
}

}  // namespace
}  // namespace schedules
