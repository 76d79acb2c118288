// The List of Formats driven through the list-window contract with no display: a
// client folder and a master client's folder on disk, scripted prompts and a recording
// of what the screen asks of the program around it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../listwin/ListTestSupport.h"
#include "../support/QuietAccountsLinks.h"
#include "FakeUi.h"
#include "core/Files.h"
#include "formatting/FormatFiles.h"
#include "formatting/FormatListScreen.h"
#include "formatting/FormatOptionsCode.h"

namespace formatting::testing {
namespace {

namespace fs = std::filesystem;
using listwin::ListContext;

const std::string kFixtures = TAVORA_FIXTURES "/formatting/";

// Each call with the open format and its change flag at the time of the call.
class RecordingLinks : public QuietAccountsLinks {
 public:
  explicit RecordingLinks(FormattingState& state) : state_(state) {}
  void MarkChanged() override { ++marks; }
  void FormAndPage(ListContext&, int formingMode) override {
    calls.push_back("form " + std::to_string(formingMode) + " at " + std::to_string(state_.CurrentFormat));
  }
  void SaveFormat(ListContext&) override {
    calls.push_back("save " + std::to_string(state_.CurrentFormat) + " changed " +
                    std::to_string(state_.FormatChanged));
  }
  void MgmtStartSession() override { calls.push_back("mgmt"); }
  std::vector<std::string> calls;
  int marks = 0;

 private:
  FormattingState& state_;
};

std::string Pad(const std::string& text, size_t width) { return (text + std::string(width, ' ')).substr(0, width); }

class FormatListTest : public ::testing::Test {
 protected:
  FormatListTest() {
    char pattern[] = "/tmp/tavora-fmtlist-XXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ + "/CLIENT");
    fs::create_directories(root_ + "/MASTER");
    lf.program.settings.ClientDataPath = root_ + "/";
    lf.program.UserRights = "5YYYYYY";
    client.ClientRef = "CLIENT";
    SizeFormattingTables(state, 40, 150, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
    RegisterFormatListScreen(lf.ctx, screen);
    for (int id : {kFormatContentsScreen, kFormatOptionsScreen})
      lf.ctx.RegisterScreen(id, [this, id](ListContext& c) {
        c.ScreenId = id;
        opened.push_back(id);
      });
  }
  ~FormatListTest() override { fs::remove_all(root_); }

  // Rows of the list as "NAME/MASTER/Description" ("A" alone: no master, a description).
  void Rows(const std::vector<std::string>& rows) {
    state.FormatCount = static_cast<int>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      std::string name = rows[i], master, description = "Accounts " + rows[i];
      if (auto slash = name.find('/'); slash != std::string::npos) {
        master = name.substr(slash + 1);
        name = name.substr(0, slash);
        if (auto second = master.find('/'); second != std::string::npos) {
          description = master.substr(second + 1);
          master = master.substr(0, second);
        }
      }
      FormatRecord& r = state.Formats[i + 1];
      r = NewFormatRecord();
      r.FormatFileName = Pad(name, 8);
      r.MasterClient = Pad(master, 8);
      r.FormatDescription = Pad(description, 21);
    }
    Key("open");
  }
  // A format open on `row` with two entries and the mark of a change.
  void OpenOn(int row) {
    state.CurrentFormat = row;
    state.ContentsCount = 2;
    state.FormatChanged = 1;
  }
  void Key(const std::string& key, int row = 0, int col = 1) {
    lf.ctx.ScreenId = kFormatListScreen;
    lf.ctx.ScreenKey = key;
    lf.ctx.CurRow = row;
    lf.ctx.CurCol = col;
    listwin::DispatchScreen(lf.ctx);
  }
  std::string Name(int row) { return core::TrimFixed(state.Formats[static_cast<size_t>(row)].FormatFileName); }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int f = 1; f <= state.FormatCount; ++f) out.push_back(Name(f));
    return out;
  }
  void CopyFixture(const std::string& name, const std::string& to) { fs::copy_file(kFixtures + name, root_ + "/" + to); }
  void WriteBytes(const std::string& to, const std::string& bytes) {
    std::ofstream(root_ + "/" + to, std::ios::binary) << bytes;
  }

  std::string root_;
  listwin::testing::ListFixture lf;
  FormattingState state;
  FormedPages pages;
  clientstore::ClientState client;
  AccountsView view;
  FakeUi ui;
  RecordingLinks links{state};
  FormatListScreen screen{AccountsContext{state, pages, client, view, ui}, links};
  std::vector<int> opened;
};

TEST_F(FormatListTest, OpenDeclaresTheListAndCellsShowTheWholeFields) {
  state.LastFormat = 2;
  Rows({"ACCTS/MASTER/Statutory", "MGMT"});
  listwin::SlotTables& t = lf.ctx.Slot(kFormatListSlot);
  EXPECT_EQ(lf.ctx.WinCaption, "List of Formats");
  EXPECT_EQ(t.SlotKeys, "PHIU02EPEDRDLR");
  EXPECT_EQ(t.SlotMode, 3);
  EXPECT_EQ(t.SlotRowCount, 2);
  EXPECT_EQ(t.SlotSpareRow, 1);
  EXPECT_EQ(t.SlotColCount, 3);
  EXPECT_EQ(lf.ctx.StartRow, 2);

  const std::vector<std::tuple<int, int, std::string>> cells = {
      {1, 1, "ACCTS   "}, {1, 2, "MASTER  "}, {1, 3, Pad("Statutory", 21)}, {2, 2, "        "}, {3, 1, ""}, {1, 4, ""}};
  for (const auto& [row, col, text] : cells) {
    Key("", row, col);
    EXPECT_EQ(lf.ctx.ScreenText, text) << row << "," << col;
  }
}

// Rows come and go around the open format, which stays open on its own row; deleting
// the open format saves it before closing it.
TEST_F(FormatListTest, InsertOrDeleteAroundTheOpenFormat) {
  struct Case {
    std::string key;
    int row;
    std::vector<std::string> names;
    int current;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"ins", 1, {"NEW", "A", "B", "C"}, 3, {}},
      {"ins", 2, {"A", "NEW", "B", "C"}, 3, {}},
      {"ins", 3, {"A", "B", "NEW", "C"}, 2, {}},
      {"ins", 4, {"A", "B", "C", "NEW"}, 2, {}},  // on the spare row
      {"del", 1, {"B", "C"}, 1, {}},
      {"del", 3, {"A", "B"}, 2, {}},
      {"del", 2, {"A", "C"}, 0, {"save 2 changed 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " on row " + std::to_string(c.row));
    links.calls.clear();
    ui.messages.clear();
    Rows({"A", "B", "C"});
    OpenOn(2);
    // A new format has no file anywhere: Esc at the master prompt leaves it unopened.
    ui.lines = {std::string("new"), std::nullopt};
    ui.messageAnswers = {6};
    Key(c.key, c.row);
    EXPECT_EQ(Names(), c.names);
    EXPECT_EQ(state.CurrentFormat, c.current);
    EXPECT_EQ(lf.ctx.Slot(kFormatListSlot).SlotRowCount, state.FormatCount);
    EXPECT_EQ(links.calls, c.calls);
    if (c.key == "ins") {
      EXPECT_EQ(state.LastFormat, c.row);
    }
  }

  // Esc at the name takes the new row out again; No keeps a row.
  ui.lines.clear();
  Rows({"A", "B", "C"});
  OpenOn(2);
  Key("ins", 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(state.CurrentFormat, 2);
  ui.messageAnswers = {7};
  Key("del", 2);
  EXPECT_EQ(state.FormatCount, 3);
  EXPECT_EQ(state.CurrentFormat, 2);
}

TEST_F(FormatListTest, InsertIntoAFullListChangesNothing) {
  std::vector<std::string> rows;
  for (int i = 1; i <= 40; ++i) rows.push_back("F" + std::to_string(i));
  Rows(rows);
  Key("ins", 5);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].prompt, "The List is full");
  EXPECT_EQ(ui.messages[0].helpId, 7060);
  EXPECT_EQ(state.FormatCount, 40);
  EXPECT_EQ(Name(5), "F5");
  EXPECT_TRUE(ui.askedLines.empty());
}

// A name becomes part of a path: only 1 to 8 letters or digits pass, and a name another
// row has would share its file. Each refused answer is asked again.
TEST_F(FormatListTest, InsertAsksAgainForBadOrTakenNames) {
  struct Case {
    std::string answer;
    bool message;  // "Must be 1-8 letters or numbers only"
  };
  const std::vector<Case> refused = {{"a-b", true}, {"..", true},      {"../X", true},
                                     {"/ETC", true}, {"TOOLONGNAM", true}, {"b", false}};
  Rows({"A", "B"});
  for (const Case& c : refused) ui.lines.push_back(c.answer);
  ui.lines.push_back(std::string("good"));
  ui.lines.push_back(std::nullopt);  // Esc at the master prompt
  Key("ins", 3);
  EXPECT_EQ(ui.askedLines.size(), refused.size() + 2);
  int messages = 0;
  for (const Case& c : refused) messages += c.message;
  ASSERT_EQ(static_cast<int>(ui.messages.size()), messages);
  for (const ShownMessage& m : ui.messages) {
    EXPECT_EQ(m.prompt, "Must be 1-8 letters or numbers only");
    EXPECT_EQ(m.title, "Name");
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "GOOD"}));
}

TEST_F(FormatListTest, RenameTheOpenFormat) {
  struct Case {
    std::vector<std::optional<std::string>> answers;
    std::string name;
    int changed;
    int beeps;
  };
  const std::vector<Case> cases = {
      {{std::string("a")}, "B", 0, 0},                          // another row's name: asked again, then Esc
      {{std::string("b")}, "B", 0, 0},                          // its own name: nothing changes
      {{std::string("../c"), std::string("")}, "B", 0, 2},      // refused with a beep each
      {{std::string("c/d"), std::string("new1")}, "NEW1", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rows({"A", "B"});
    state.CurrentFormat = 2;
    state.FormatChanged = 0;
    ui.beeps = 0;
    ui.lines.assign(c.answers.begin(), c.answers.end());
    Key("f2", 2, 1);
    EXPECT_EQ(Name(2), c.name);
    EXPECT_EQ(state.FormatChanged, c.changed);
    EXPECT_EQ(ui.beeps, c.beeps);
    EXPECT_TRUE(ui.lines.empty());
  }

  // Only the open format's name or description is edited.
  ui.messages.clear();
  Key("f2", 1, 1);
  Key("f2", 1, 3);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].prompt, "Select the format first");
}

// The master client column takes only a client reference; editing the open format's
// master client stops it being open, so its changes are saved first.
TEST_F(FormatListTest, MasterClientEditSavesTheOpenFormatAndTakesOnlyAReference) {
  Rows({"A", "B"});
  OpenOn(2);
  ui.lines = {std::string("../etc"), std::string("a/b"), std::string("mast1")};
  Key("f2", 2, 2);
  EXPECT_EQ(links.calls, std::vector<std::string>{"save 2 changed 1"});
  EXPECT_EQ(state.CurrentFormat, 0);
  EXPECT_EQ(ui.beeps, 2);
  EXPECT_EQ(state.Formats[2].MasterClient, "MAST1   ");
  EXPECT_EQ(links.marks, 1);

  ui.lines = {std::string("")};  // blank: no master client
  Key("f2", 2, 2);
  EXPECT_EQ(state.Formats[2].MasterClient, "        ");
}

// The format file is looked for in the client's folder, then in its master's; from the
// master's folder every entry is read as the master's.
TEST_F(FormatListTest, OpeningReadsTheFormatFromItsOwnOrItsMastersFolder) {
  struct Case {
    std::string folder;
    std::string status;  // the three entries' LayoutStatus
    std::string master;
  };
  const std::vector<Case> cases = {{"CLIENT", "ssM", "MASTER  "}, {"MASTER", "MMM", "MASTER  "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    fs::remove(root_ + "/CLIENT/ACCTS.F");
    fs::remove(root_ + "/MASTER/ACCTS.F");
    CopyFixture("ACCTS.F", c.folder + "/ACCTS.F");
    links.calls.clear();
    Rows({"OTHER", "ACCTS/MASTER/"});
    state.Formats[2].FormatDescription = Pad("", 21);
    OpenOn(1);
    Key("rtn", 2);
    EXPECT_EQ(links.calls, (std::vector<std::string>{"save 1 changed 1", "form 131 at 2"}));
    EXPECT_EQ(state.CurrentFormat, 2);
    EXPECT_EQ(state.FormatName, "ACCTS");
    EXPECT_EQ(client.OtherClientRef, c.folder);
    ASSERT_EQ(state.ContentsCount, 3);
    std::string statuses;
    for (int k = 1; k <= 3; ++k) statuses += state.Contents[static_cast<size_t>(k)].LayoutStatus;
    EXPECT_EQ(statuses, c.status);
    const FormatRecord& r = state.Formats[2];
    EXPECT_EQ(r.FormatFileName, "ACCTS   ");
    EXPECT_EQ(r.MasterClient, c.master);
    EXPECT_EQ(r.FormatDescription, Pad("Statutory accounts", 21));
    EXPECT_EQ(r.ContinuationText, "(cont.)    ");
    // Options code 1: justified, no narrow underlines; figure mode 2.
    EXPECT_EQ(state.JustifyText, 1);
    EXPECT_EQ(state.NarrowUnderlines, 0);
    EXPECT_EQ(state.FigureMode, 2);
    EXPECT_EQ(state.AccountsStandardCode, "ABBR");
    EXPECT_EQ(state.FormatReadOnly, 0);
    EXPECT_EQ(state.FormatChanged, 0);
  }

  // Without the Layouts right the format is never written back.
  lf.program.UserRights = "5YYNYYY";
  Rows({"OTHER", "ACCTS/MASTER/"});
  state.CurrentFormat = 0;
  Key("rtn", 2);
  EXPECT_EQ(state.FormatReadOnly, 1);
}

// A file found nowhere asks for a master client or "NEW"; a stored reference that is
// no reference is not looked in, and a typed one is asked again.
TEST_F(FormatListTest, NoFileAnywhereAsksForAMasterClientOrNew) {
  CopyFixture("ACCTS.F", "MASTER/ACCTS.F");
  Rows({"ACCTS"});
  state.Formats[1].MasterClient = "../MAST ";
  ui.lines = {std::string("../MASTER"), std::string("master")};
  Key("rtn", 1);
  ASSERT_EQ(ui.askedLines.size(), 2u);
  EXPECT_EQ(ui.askedLines[0], "../MAST");  // the row's master as the default
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(state.CurrentFormat, 1);
  EXPECT_EQ(state.Formats[1].MasterClient, "MASTER  ");
  EXPECT_EQ(state.Contents[1].LayoutStatus, 'M');
  EXPECT_EQ(links.marks, 1);

  // Esc at the prompt keeps the open format and remembers the row.
  Rows({"ACCTS", "LOST"});
  state.CurrentFormat = 1;
  ui.lines = {std::nullopt};
  Key("rtn", 2);
  EXPECT_EQ(state.CurrentFormat, 1);
  EXPECT_EQ(state.LastFormat, 2);
}

// "NEW" in any case starts the row as a format with no entries; its working values come
// from its own new record, and it is formed only once it has a description.
TEST_F(FormatListTest, NewStartsAnEmptyFormatThatMustHaveADescription) {
  Rows({"OLD", "DRAFT/ /"});
  OpenOn(1);
  state.JustifyText = 1;
  state.NarrowUnderlines = 1;
  state.FigureMode = 2;
  state.Formats[2].FormatDescription = Pad("", 21);
  ui.lines = {std::string("new"), std::nullopt, std::string("  "), std::string("Draft accounts")};
  Key("rtn", 2);
  EXPECT_EQ(ui.askedLines.size(), 4u);
  EXPECT_EQ(links.calls, (std::vector<std::string>{"save 1 changed 1", "form 131 at 2"}));
  EXPECT_EQ(state.CurrentFormat, 2);
  EXPECT_EQ(state.ContentsCount, 0);
  EXPECT_EQ(state.Formats[2].FormatDescription, Pad("Draft accounts", 21));
  EXPECT_EQ(state.FormatChanged, 1);
  EXPECT_EQ(state.JustifyText, 0);
  EXPECT_EQ(state.NarrowUnderlines, 0);
  EXPECT_EQ(state.FigureMode, 1);
  EXPECT_EQ(state.AccountsStandardCode, "DORM");
}

// The rounding corrections in hand were made for the format open before, in its unit:
// opening another, from its file or as a new one, has every column rounded afresh.
TEST_F(FormatListTest, OpeningAFormatLeavesEveryColumnToBeRoundedAgain) {
  CopyFixture("ACCTS.F", "CLIENT/ACCTS.F");
  for (const std::string answer : {"", "NEW"}) {
    SCOPED_TRACE(answer.empty() ? "from its file" : "new");
    Rows({"OLD", answer.empty() ? "ACCTS" : "DRAFT"});
    OpenOn(1);
    state.RoundedColumns = {0, 1, 1, 1};
    if (!answer.empty()) ui.lines = {answer};
    Key("rtn", 2);
    ASSERT_EQ(state.CurrentFormat, 2);
    EXPECT_EQ(state.RoundedColumns, (std::vector<int>{0, 0, 0, 0}));
  }
}

// A missing master folder offers to take the row off the list or keep it.
TEST_F(FormatListTest, MissingMasterFolderOffersDeleteOrRetain) {
  struct Case {
    std::vector<int> choices;
    int count;
    size_t prompts;
  };
  const std::vector<Case> cases = {{{1}, 1, 1}, {{2}, 2, 1}, {{0, 2}, 2, 2}};
  for (const Case& c : cases) {
    ui.choicePrompts.clear();
    Rows({"A", "ACCTS/NOSUCH/"});
    ui.choices.assign(c.choices.begin(), c.choices.end());
    Key("rtn", 2);
    ASSERT_EQ(ui.choicePrompts.size(), c.prompts);
    EXPECT_EQ(ui.choicePrompts[0], "No Directory for " + root_ + "/NOSUCH/ACCTS.F");
    EXPECT_EQ(state.FormatCount, c.count);
    EXPECT_EQ(state.CurrentFormat, 0);
    EXPECT_TRUE(links.calls.empty());
  }
}

// A damaged format file is refused before anything changes: the open format stays open.
TEST_F(FormatListTest, ShortOrOverfullFormatFileChangesNothing) {
  const std::string record = Pad("BAD", 8) + Pad("", 8) + Pad("Bad", 21) + " " + Pad("(cont.)", 11) + "0  34" +
                             "l" + " " + Pad("1", 11) + "N" + "  ";
  ASSERT_EQ(record.size(), 70u);
  struct Case {
    std::string what, bytes, message;
  };
  const std::vector<Case> cases = {
      {"short record", record.substr(0, 40), "No. 62"},
      {"short entries", record + std::string("\x02\x00", 2) + std::string(100, ' '), "No. 62"},
      {"151 entries", record + std::string("\x97\x00", 2), "No. 1001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("CLIENT/BAD.F", c.bytes);
    Rows({"A", "BAD"});
    OpenOn(1);
    const FormatRecord before = state.Formats[2];
    ui.messages.clear();
    Key("rtn", 2);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].prompt.rfind(c.message, 0), 0u) << ui.messages[0].prompt;
    EXPECT_EQ(ui.messages[0].title, "Error");
    EXPECT_EQ(state.CurrentFormat, 1);
    EXPECT_EQ(state.ContentsCount, 2);
    EXPECT_EQ(state.FormatChanged, 1);
    EXPECT_EQ(state.Formats[2], before);
    EXPECT_TRUE(links.calls.empty());
  }
}

TEST_F(FormatListTest, EnterOnTheOpenFormatFormsOnlyInLayoutModeWhenNeeded) {
  struct Case {
    int reform, mode;
    std::vector<std::string> calls;
    std::vector<int> opened;
  };
  const std::vector<Case> cases = {
      {1, kProductionLayout, {"mgmt", "form 131 at 1"}, {}},
      {0, kProductionLayout, {}, {kFormatContentsScreen}},
      {1, kProductionText, {}, {kFormatContentsScreen}},
      {0, kProductionText, {}, {kFormatContentsScreen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.reform) + "/" + std::to_string(c.mode));
    links.calls.clear();
    opened.clear();
    Rows({"A"});
    OpenOn(1);
    state.ReformNeeded = c.reform;
    state.ProductionMode = c.mode;
    Key("rtn", 1);
    EXPECT_EQ(links.calls, c.calls);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(state.CurrentFormat, 1);
  }
}

TEST_F(FormatListTest, EscLeavesForTheMenuBarOrShowsFormatOptions) {
  Rows({"A"});
  Key("esc", 1);
  EXPECT_EQ(lf.keys.sent, listwin::ParseKeystrokes("%{right 3}"));
  EXPECT_TRUE(opened.empty());

  lf.keys.sent.clear();
  state.CurrentFormat = 1;
  Key("esc", 1);
  EXPECT_TRUE(lf.keys.sent.empty());
  EXPECT_EQ(opened, std::vector<int>{kFormatOptionsScreen});
}

TEST(FormatOptionsCodeTest, DecodesEachCodeOfTheOptionsField) {
  struct Case {
    std::string options;
    int justify, narrow, figureMode;
  };
  const std::vector<Case> cases = {
      {std::string("\x00\x01\x01", 3) + "34", 0, 0, 1}, {"\x01\x01\x02" "34", 1, 0, 2},
      {"\x02\x01\x02" "34", 0, 1, 2},                    {"\x03\x01\x05" "34", 1, 1, 1},
      {"\x04\x01\x02" "34", 0, 0, 2},                    {"0  34", 0, 0, 1},
      {"", 0, 0, 1},
  };
  for (const Case& c : cases) {
    FormatRecord r;
    r.OptionCodes = c.options;
    const FormatOptionValues v = DecodeFormatOptions(r);
    EXPECT_EQ(v.JustifyText, c.justify) << c.options;
    EXPECT_EQ(v.NarrowUnderlines, c.narrow) << c.options;
    EXPECT_EQ(v.FigureMode, c.figureMode) << c.options;
  }
  FormatRecord r = NewFormatRecord();
  EncodeFormatOptions(r, {1, 1, 2});
  EXPECT_EQ(r.OptionCodes, std::string("\x03 \x02" "34", 5));
}

TEST(FormatNamesTest, StandardCodeAndValidNames) {
  const std::vector<std::pair<std::string, std::string>> codes = {
      {"CO1", "CA1"}, {"ABC", "ABBR"}, {"DORM", "DORM"}, {"FULL", "FRS102"}, {"SMALL", "S444"}, {"MGMT", ""}, {"", ""}};
  for (const auto& [name, code] : codes) EXPECT_EQ(StandardCodeOfFormat(name), code) << name;
  for (std::string name : {"A", "ACCTS2", "12345678"}) EXPECT_TRUE(IsValidFormatName(name)) << name;
  for (std::string name : {"", "acc", "A-B", "..", "A/B", "123456789", "A B"}) EXPECT_FALSE(IsValidFormatName(name)) << name;
}

}  // namespace
}  // namespace formatting::testing
