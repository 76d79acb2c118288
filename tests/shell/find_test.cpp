/*
 * Drives the list search and the layout search against fake list windows, scripted prompt answers
 * and recorded dialogs. A test sets up windows and text, runs one search through a rig, then
 * checks where the cursor ended, what was asked and which keystrokes were sent. The search reports
 * back through an event callback, which the rigs use to note cursor rows or to open the layout
 * editor in mid-search. Layout tests need two sources to agree: the layout file on disk, which the
 * scan reads, and the editor's line table, which the follow-up search reads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "MainWindowRig.h"
#include "core/Files.h"
#include "formatting/FormatRecords.h"
#include "listwin/ListWindow.h"
#include "shell/Find.h"
#include "support/QuietShellServices.h"

namespace shell {
namespace {

using listwin::testing::TestScreen;
using testing::ScriptedPrompts;

constexpr int kFormatContentsSlot = 9;
constexpr int kLayoutEditorSlot = 12;

// Counts the calls instead of opening a window, so that a test can tell a handover to the replace
// window from an ordinary search.
class ReplaceWindowSpy : public shell::testing::QuietScheduleServices {
 public:
  void ShowReplaceWindow() override { ++shown; }
  int shown = 0;
};

// The list windows on a fake host, the prompt bar and the services a search reaches.
struct FindRig : listwin::testing::ListFixture {
  formatting::FormattingState formatting;
  // Also the name of the client folder that LayoutSearch creates under its data path.
  std::string clientRef = "CLIENT1";
  ScriptedPrompts prompts;
  ReplaceWindowSpy schedules;
  // Runs inside the search whenever it lets events through, so a hook can look at or change the
  // windows before the search carries on.
  std::function<void()> onEvents;
  // Goes up whether or not a hook is set; zero shows that the search ended before it let any
  // events through.
  int eventRounds = 0;

  void Run(const std::function<void(FindServices&)>& action) {
    // The services are put together afresh for each action. What must last from one search to the
    // next, such as program.FindText, therefore lives in the rig and not in this object.
    FindServices s{program, ctx, formatting, clientRef, prompts, dialogs, keys, schedules, screen, [this] {
                     ++eventRounds;
                     if (onEvents) onEvents();
                   }};
    action(s);
  }
  void Find(bool next) {
    Run([next](FindServices& s) { FindInList(s, next); });
  }
  void SearchLayouts() {
    // The qualifier is needed: inside this struct the plain name finds the member function, which
    // takes no argument, and hides the free one.
    Run([](FindServices& s) { shell::SearchLayouts(s); });
  }
  void MoveTo(int row) { listwin::SetVScroll(ctx, row); }
  int Row(int slot) { return ctx.Slot(slot).SlotRow; }
  // Keeps only the prompt texts, in the order asked. Tests that care about title, buttons or help
  // topic read dialogs.asked directly.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& q : dialogs.asked) out.push_back(q.prompt);
    return out;
  }
};

// ---- Find and Find next ----

// Column 1 holds the titles; column 2 carries a decoy that only a search of the wrong
// column would find first.
struct AccountsList : FindRig {
  AccountsList(int spare = 0) {
    // A spare row comes after these six, so with spare at 1 the cursor can stand on row 7.
    list.rows = 6;
    list.spare = spare;
    list.cell = [](int row, int col) -> std::string {
      // Element 0 is filler because rows count from 1. For "fixed" the matches are row 2, which
      // has leading blanks, and row 4, which has blanks and capitals.
      static const std::vector<std::string> titles = {"",        "Turnover",           "  Fixed assets",
                                                      "Cost of sales", "  FIXED ASSETS NOTE", "Debtors",
                                                      "Creditors"};
      // Row 3 lies between the two true matches, so a search that strayed into column 2 would
      // leave a 3 in rowsShown.
      if (col == 2) return row == 3 ? "fixed costs" : "";
      // The range check gives the spare row, 7, an empty cell instead of reading past the titles.
      return row >= 1 && row < static_cast<int>(titles.size()) ? titles[static_cast<size_t>(row)] : "";
    };
    Open(list);
    onEvents = [this] { rowsShown.push_back(Row(1)); };
  }
  TestScreen list;
  std::vector<int> rowsShown;  // the cursor row each time the window was let repaint
};

// From row 1 the first prompt proposes that row's title, Turnover. The answer "fixed" stops at row
// 2, the repeated prompt goes on to row 4, and the null answer ends the loop with the cursor still
// there.
TEST(FindInList, ProposesTheCursorCellThenFindsInTheCursorColumnIgnoringCaseAndLeadingBlanks) {
  AccountsList rig;
  ASSERT_EQ(rig.Row(1), 1);
  ASSERT_EQ(rig.ctx.Slot(1).SlotCol, 1);
  // Enter on the repeated prompt answers the text it proposes; Esc on the third ends.
  rig.prompts.lines = {"fixed", "fixed", std::nullopt};

  rig.Find(false);

  EXPECT_EQ(rig.prompts.asked, (std::vector<std::string>{"Find what text|Turnover", "Find what text|fixed",
                                                          "Find what text|fixed"}));
  EXPECT_EQ(rig.rowsShown, (std::vector<int>{2, 4}));
  EXPECT_EQ(rig.Row(1), 4);
  // The text is remembered as it was typed, ready to be proposed by the next search.
  EXPECT_EQ(rig.program.FindText, "fixed");
  EXPECT_TRUE(rig.dialogs.asked.empty());
}

TEST(FindInList, FindNextContinuesAfterTheMatchAndSaysWhenNothingIsLeft) {
  AccountsList rig;
  rig.MoveTo(2);
  rig.program.FindText = "FIXED";
  // Taken before the search, so that the message can be checked against the help topic in force
  // when Find next was called.
  const int help = rig.ctx.HelpId;

  rig.Find(true);  // no prompt before the search; Esc on the one after the match
  EXPECT_EQ(rig.prompts.asked, (std::vector<std::string>{"Find what text|FIXED"}));
  EXPECT_EQ(rig.Row(1), 4);

  // Starts from row 4; rows 5 and 6 do not hold the text. The search gives its message and ends
  // without asking for another text, so the prompt count stays at 1.
  rig.Find(true);
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  const auto& q = rig.dialogs.asked[0];
  EXPECT_EQ(q.prompt, "FIXED  not found");
  EXPECT_EQ(q.title, "Find");
  EXPECT_EQ(q.buttonSet, platform::kButtonsOk);
  EXPECT_EQ(q.helpTopic, help);
  EXPECT_EQ(rig.Row(1), 4);
  EXPECT_EQ(rig.prompts.asked.size(), 1u);
}

TEST(FindInList, TextFoundNowhereLeavesTheCursorWhereItWas) {
  AccountsList rig;
  rig.MoveTo(3);
  rig.prompts.lines = {"Goodwill"};

  rig.Find(false);

  EXPECT_EQ(rig.Messages(), (std::vector<std::string>{"Goodwill  not found"}));
  EXPECT_EQ(rig.Row(1), 3);
  // A failed search still replaces the remembered text.
  EXPECT_EQ(rig.program.FindText, "Goodwill");
}

TEST(FindInList, EscOrAnEmptyAnswerEndsWithoutSearching) {
  for (const std::optional<std::string>& answer : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    SCOPED_TRACE(answer ? "empty answer" : "Esc");
    AccountsList rig;
    rig.MoveTo(2);
    // A remembered text is proposed ahead of the cursor cell, which here is Fixed assets. It also
    // occurs in row 5, so a search made in spite of the empty answer would move the cursor off row
    // 2.
    rig.program.FindText = "debtors";
    rig.prompts.lines = {answer};

    rig.Find(false);

    EXPECT_EQ(rig.prompts.asked, (std::vector<std::string>{"Find what text|debtors"}));
    EXPECT_EQ(rig.program.FindText, "debtors");
    EXPECT_EQ(rig.Row(1), 2);
    EXPECT_TRUE(rig.dialogs.asked.empty());
    EXPECT_EQ(rig.eventRounds, 0);
  }
}

// There is no row below to search in either case: row 6 is the last of the list, and row 7 is the
// spare row after it. Both commands must end before they prompt or report anything.
TEST(FindInList, OnTheLastRowOrTheSpareRowNothingHappens) {
  struct Case {
    int spare, row;
  };
  for (const Case c : {Case{0, 6}, Case{1, 7}}) {
    SCOPED_TRACE(c.row);
    AccountsList rig(c.spare);
    rig.MoveTo(c.row);
    // Makes sure the cursor really reached the row; otherwise the checks below would pass or fail
    // for the wrong reason.
    ASSERT_EQ(rig.Row(1), c.row);
    for (bool next : {false, true}) rig.Find(next);
    EXPECT_TRUE(rig.prompts.asked.empty());
    EXPECT_TRUE(rig.dialogs.asked.empty());
  }
}

// Find opens the replace window here and sets the help topic to 5170 without a prompt. Find next
// does not hand over, which the unchanged count of 1 shows.
TEST(FindInList, FindInThePostingEntryWindowHandsOverToItsReplaceWindow) {
  FindRig rig;
  TestScreen entries;
  entries.id = 4050;
  entries.slot = 5;
  entries.cell = [](int row, int) { return row == 3 ? std::string("Bank charges") : std::string("Sales"); };
  rig.Open(entries);

  rig.Find(false);
  EXPECT_EQ(rig.schedules.shown, 1);
  EXPECT_EQ(rig.ctx.HelpId, 5170);
  EXPECT_TRUE(rig.prompts.asked.empty());

  // Set by hand, because the handover above never prompted for a text.
  rig.program.FindText = "bank";
  rig.Find(true);  // Find next searches the rows as anywhere else
  EXPECT_EQ(rig.schedules.shown, 1);
  EXPECT_EQ(rig.Row(5), 3);
}

// ---- Search Layouts ----

std::string I16(int v) {
  // Low byte first, as in 300 giving 2C 01 in hex. The braces build the string from two
  // characters, so a zero byte is kept and the result is two bytes long even for 0.
  return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}

// A layout file: Integer version, 57 characters of page settings, Integer line count,
// each line as Integer length and its characters, then the 168-byte entry record (left
// blank: the search never reads it).
std::string LayoutBytes(const std::vector<std::string>& lines, int version = 1) {
  // With the single line "Turnover" the whole comes to 2 + 57 + 2 + 2 + 8 + 168 = 239 bytes.
  std::string b = I16(version) + std::string(57, ' ') + I16(static_cast<int>(lines.size()));
  for (const auto& line : lines) b += I16(static_cast<int>(line.size())) + line;
  return b + std::string(168, ' ');
}

// Fills a fixed-width field with blanks: "BS" at width 8 gets six. A longer text is cut to the
// width.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// One row of Format Contents. Status 'M' sends the search to the master client's folder if the
// format names one; the default 's' keeps it in the client's own. The formula can match without
// any layout line being read.
struct Entry {
  std::string name;
  char status = 's';
  std::string formula;
};

// A client folder and its master client's folder under a temporary data path, the open
// format's Format Contents window, and a layout editor that opens when Format Contents
// is sent its keystroke.
struct LayoutSearch : FindRig {
  // The master argument goes only into the format record; the MASTER folder is made in any case.
  // An empty argument becomes eight blanks, which stands for no master client.
  explicit LayoutSearch(const std::vector<Entry>& entries, const std::string& master = "MASTER")
      : root(std::filesystem::temp_directory_path() / ("tavora_find_" + std::to_string(::getpid()))) {
    // The folder name depends only on the process id, so every rig in one run uses the same path.
    // Clearing it first keeps old layouts out, and two rigs must not be alive together.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / clientRef);
    std::filesystem::create_directories(root / "MASTER");
    program.settings.ClientDataPath = root.string() + "/";

    formatting.Formats.resize(2);
    formatting.CurrentFormat = 1;
    formatting.Formats[1].MasterClient = Padded(master, 8);
    // Entries are stored from index 1, so that an entry's index equals its row in the Format
    // Contents window; element 0 stays unused.
    formatting.Contents.resize(entries.size() + 1);
    for (size_t k = 0; k < entries.size(); ++k) {
      formatting::ContentsRecord r = formatting::NewContentsRecord();
      r.LayoutFileName = Padded(entries[k].name, 8);
      r.LayoutStatus = entries[k].status;
      r.TestFormula = Padded(entries[k].formula, 18);
      formatting.Contents[k + 1] = r;
    }
    formatting.ContentsCount = static_cast<int>(entries.size());

    contents.id = 1010;
    contents.slot = kFormatContentsSlot;
    contents.rows = static_cast<int>(entries.size());
    Open(contents);

    // The editor's rows are read from the line table; a negative row map entry (a page
    // break) still shows its line.
    editor.id = 1020;
    editor.slot = kLayoutEditorSlot;
    editor.rows = 12;
    formatting.RowMap.assign(13, 0);
    formatting.LineTable.assign(13, {});
    for (int r = 1; r <= 12; ++r) {
      formatting.RowMap[static_cast<size_t>(r)] = r;
      // The literal is split before the 2 because a hex escape takes in every hex digit that
      // follows it; unsplit, the 2 would become part of the character code.
      formatting.LineTable[static_cast<size_t>(r)].Text = "\x01line " + std::to_string(r) + "\x01" "2";
    }
    // Puts the Turnover line on a page break row, so the first layout test also covers a negative
    // map entry.
    formatting.RowMap[5] = -5;
    formatting.LineTable[5].Text = "\x01Turnover\x01" "2";
    onEvents = [this] {
      // Plays the part of the program answering the keystroke. Once the editor is open WinSlot no
      // longer matches, so later event rounds do not open it again.
      if (ctx.WinSlot == kFormatContentsSlot && !keys.sent.empty()) Open(editor);
    };
  }
  ~LayoutSearch() { std::filesystem::remove_all(root); }

  // Writes what the scan reads. The editor's rows do not follow from it; a test that expects a hit
  // there sets them with EditorLine.
  void Put(const std::string& folder, const std::string& name, const std::string& bytes) {
    core::WriteFileAtomically((root / folder / name).string(), bytes);
  }
  // Joined as plain text, since the result is compared with the path quoted in a message.
  std::string PathOf(const std::string& folder, const std::string& name) const {
    return program.settings.ClientDataPath + folder + "/" + name;
  }
  // What the editor shows of the layout it opened.
  void EditorLine(int row, const std::string& text) {
    formatting.LineTable[static_cast<size_t>(row)].Text = "\x01" + text + "\x01" "2";
  }
  // Compares the whole sequence in parsed form, so a further or missing keystroke fails too.
  bool Sent(const std::string& notation) const { return keys.sent == listwin::ParseKeystrokes(notation); }

  std::filesystem::path root;
  TestScreen contents, editor;
};

TEST(SearchLayouts, FindsTheTextInTheLinesOfALayoutAndSearchesItInTheEditor) {
  LayoutSearch rig({{"NOTES"}, {"PL"}, {"BS", 'M'}});
  rig.Put("CLIENT1", "NOTES.L", LayoutBytes({"\x01Notes to the accounts\x01" "2", "Fixed assets"}));
  rig.Put("CLIENT1", "PL.L", core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/formatting/PL.L"));
  // Holds the text as well, but comes after PL; the scan has to stop at the first entry that
  // matches, row 2.
  rig.Put("MASTER", "BS.L", LayoutBytes({"Turnover"}));
  rig.prompts.lines = {"turnover", std::nullopt};

  rig.SearchLayouts();

  EXPECT_EQ(rig.Row(kFormatContentsSlot), 2);
  EXPECT_TRUE(rig.Sent("{f9}"));
  // The search goes on in the layout just opened, from its first row.
  EXPECT_EQ(rig.ctx.WinSlot, kLayoutEditorSlot);
  EXPECT_EQ(rig.Row(kLayoutEditorSlot), 5);
  EXPECT_EQ(rig.prompts.asked,
            (std::vector<std::string>{"Find next Layout occurance of...|", "Find what text|turnover"}));
  EXPECT_EQ(rig.program.FindText, "turnover");
  EXPECT_TRUE(rig.dialogs.asked.empty());
  EXPECT_FALSE(rig.screen.busy);
}

TEST(SearchLayouts, ATestFormulaMatchesBeforeTheLayoutLinesOfTheMasterClientsLayout) {
  // The formula contains "1000-19", and so does a line of the same layout. A formula match sends
  // {f9}{f4} where a line match sends {f9} alone, so the keystrokes show which was tried first.
  LayoutSearch rig({{"PL"}, {"NOTES"}, {"BS", 'M', "1000-1999"}});
  rig.Put("CLIENT1", "PL.L", LayoutBytes({"Turnover"}));
  rig.Put("CLIENT1", "NOTES.L", LayoutBytes({"Accounting policies"}));
  rig.Put("MASTER", "BS.L", LayoutBytes({"\x01Fixed assets\x01" "2\x02" "31=1000-1999\x01" "4"}));
  rig.prompts.lines = {"1000-19"};

  rig.SearchLayouts();

  // The streamed prompt is evaluated only if the check fails, and then there is at least one
  // dialog to index.
  EXPECT_TRUE(rig.dialogs.asked.empty()) << rig.dialogs.asked[0].prompt;
  EXPECT_EQ(rig.Row(kFormatContentsSlot), 3);
  EXPECT_TRUE(rig.Sent("{f9}{f4}"));
  // No editor line holds "1000-19", so row 10 is not reached by searching the lines; the single
  // prompt below confirms that no such search followed.
  EXPECT_EQ(rig.Row(kLayoutEditorSlot), 10);
  EXPECT_EQ(rig.prompts.asked.size(), 1u);
}

TEST(SearchLayouts, AMasterEntryIsReadFromTheMasterClientsFolderWhenTheFormatNamesOne) {
  struct Case {
    std::string master, text;
    bool found;
  };
  const std::vector<Case> cases = {
      {"MASTER", "share capital", true},
      {"MASTER", "own copy", false},
      {"", "own copy", true},  // no master client named: the client's own folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.master + " / " + c.text);
    LayoutSearch rig({{"NOTES"}, {"BS", 'M'}}, c.master);
    rig.Put("CLIENT1", "NOTES.L", LayoutBytes({"Accounting policies"}));
    rig.Put("CLIENT1", "BS.L", LayoutBytes({"Own copy"}));
    rig.Put("MASTER", "BS.L", LayoutBytes({"Called up share capital"}));
    // Gives the editor the text whether or not the scan should find it, so the outcome rests on
    // which folder was read.
    rig.EditorLine(7, c.text);
    rig.prompts.lines = {c.text};

    rig.SearchLayouts();

    if (c.found) {
      EXPECT_TRUE(rig.dialogs.asked.empty());
      EXPECT_EQ(rig.Row(kFormatContentsSlot), 2);
      EXPECT_EQ(rig.Row(kLayoutEditorSlot), 7);
    } else {
      // The literal will do because only one case expects no match, and its text is "own copy".
      EXPECT_EQ(rig.Messages(), (std::vector<std::string>{"own copy  not found"}));
    }
  }
}

TEST(SearchLayouts, StartsAtTheEntryUnderTheCursorAndSaysWhenNothingIsFound) {
  LayoutSearch rig({{"PL"}, {"NOTES"}, {"BS"}});
  rig.Put("CLIENT1", "PL.L", LayoutBytes({"Turnover"}));
  rig.Put("CLIENT1", "NOTES.L", LayoutBytes({"Accounting policies"}));
  rig.Put("CLIENT1", "BS.L", LayoutBytes({"Fixed assets"}));
  // PL in row 1 holds the text, but the scan goes from row 2 to the end and does not wrap round to
  // it.
  rig.MoveTo(2);
  rig.program.FindText = "turnover";
  rig.prompts.lines = {"Turnover"};

  rig.SearchLayouts();

  EXPECT_EQ(rig.prompts.asked, (std::vector<std::string>{"Find next Layout occurance of...|turnover"}));
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  const auto& q = rig.dialogs.asked[0];
  // Quotes the text as just answered, with its capital, and not the remembered "turnover" that was
  // proposed.
  EXPECT_EQ(q.prompt, "Turnover  not found");
  EXPECT_EQ(q.title, "Find");
  EXPECT_EQ(q.buttonSet, platform::kButtonsOk);
  EXPECT_EQ(q.helpTopic, 5170);
  EXPECT_EQ(rig.Row(kFormatContentsSlot), 2);
  EXPECT_TRUE(rig.keys.sent.empty());
  EXPECT_FALSE(rig.screen.busy);
}

TEST(SearchLayouts, EscOrAnEmptyAnswerEndsWithoutReadingALayout) {
  for (const std::optional<std::string>& answer : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    LayoutSearch rig({{"GONE"}});  // a search would report the missing file
    rig.prompts.lines = {answer};
    rig.SearchLayouts();
    EXPECT_TRUE(rig.dialogs.asked.empty());
    EXPECT_TRUE(rig.keys.sent.empty());
  }
}

TEST(SearchLayouts, MissingOldAndCutShortLayoutsAreSkippedAndTheScanGoesOn) {
  LayoutSearch rig({{"GONE"}, {"OLD"}, {"CUT"}, {"GOOD"}});
  // Version 2 is not the searchable form: only its test formula is searched.
  rig.Put("CLIENT1", "OLD.L", LayoutBytes({"Dividends paid"}, 2));
  // The second line claims 40 characters; the file ends after 5 of them.
  rig.Put("CLIENT1", "CUT.L", I16(1) + std::string(57, ' ') + I16(2) + I16(6) + "Shares" + I16(40) + "Divid");
  rig.Put("CLIENT1", "GOOD.L", LayoutBytes({"Turnover", "Dividends paid"}));
  rig.EditorLine(7, "Dividends paid");
  rig.prompts.lines = {"dividends"};

  rig.SearchLayouts();

  // Four entries, one message: GONE is reported, while OLD and CUT are passed over silently. OLD
  // holds the text, so reading its lines would have stopped the scan at row 2 instead of 4.
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  const auto& q = rig.dialogs.asked[0];
  EXPECT_EQ(q.prompt, "File " + rig.PathOf("CLIENT1", "GONE.L"));
  EXPECT_FALSE(q.title.empty());  // the system's wording of the error
  EXPECT_EQ(rig.Row(kFormatContentsSlot), 4);
  EXPECT_TRUE(rig.Sent("{f9}"));
  EXPECT_FALSE(rig.screen.busy);
}

TEST(SearchLayouts, TextInTheLinesOfALayoutWhoseEntryRecordIsCutShortIsFound) {
  // Reading stops at the first line that holds the text, so what follows the lines
  // does not decide whether the layout is found.
  LayoutSearch rig({{"DIRS"}, {"PL"}});
  std::string cut = LayoutBytes({"Directors' report", "Principal activities"});
  // Takes 150 of the 168 bytes of the entry record, leaving 18; both lines stay whole.
  cut.resize(cut.size() - 150);
  rig.Put("CLIENT1", "DIRS.L", cut);
  rig.Put("CLIENT1", "PL.L", LayoutBytes({"Turnover"}));
  rig.EditorLine(7, "Principal activities");
  rig.prompts.lines = {"principal"};

  rig.SearchLayouts();

  // PL does not hold the text, so passing over DIRS would have ended in a "not found" message.
  EXPECT_EQ(rig.Messages(), std::vector<std::string>{});
  EXPECT_EQ(rig.Row(kFormatContentsSlot), 1);
  EXPECT_TRUE(rig.Sent("{f9}"));
}

}  // namespace
}  // namespace shell
