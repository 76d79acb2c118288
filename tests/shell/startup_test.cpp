/*
 * Starts the program against a prepared program folder and checks what it writes, says and shows.
 * A Startup test puts settings files in the rig's folder, calls Load, then reads the outcome from
 * the folder, the program state, the recorded message boxes and the start list view. State and
 * records last as long as the rig, so a second Load on one rig sees what the first left behind,
 * and counts such as enters add up. The remaining tests go lower: the start list builder alone,
 * the upgrade launcher over fakes, and the practice database over a real SQLite file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include <sqlite3.h>

#include "ShellTestSupport.h"
#include "shell/FontSets.h"
#include "shell/SettingsFiles.h"

namespace shell {
namespace {

using testing::Fixture;
using testing::StartupRig;

// Puts CR LF after the last line too, so the result compares byte for byte with a whole file; an
// empty list gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// One record of a blank font set, laid out by hand: width code, printer correction,
// reserved char, line height, two counted names, bold, italic, underline, reserved,
// size, colour.
std::string BlankRecord(unsigned char widthCode, int bold, int italic, int size) {
  std::string r;
  r += char(widthCode);
  // The lengths are passed because a plain literal would stop at its first zero byte and add
  // nothing to the record.
  r += std::string("\0\0", 2) + '\0' + std::string("\0\0", 2);
  r += std::string("\x06\x00", 2) + "Tahoma" + std::string("\x06\x00", 2) + "Tahoma";
  // Writes 16 bits, low byte first: 12 becomes 0C 00, and -1, used here for bold and italic
  // switched on, becomes FF FF.
  auto i16 = [&r](int v) { r += char(v & 0xFF); r += char((v >> 8) & 0xFF); };
  i16(bold);
  i16(italic);
  i16(0);
  i16(0);
  i16(size);
  r += std::string("\x07\x00\x00\x00", 4);
  return r;
}

TEST(Startup, EmptyProgramFolderWritesTheDefaultFilesByteForByte) {
  StartupRig rig("fresh");
  rig.folder.Put("CFG.TVR", Fixture("CFG.TVR"));
  ASSERT_EQ(rig.Load(), LoadResult::Shown);

  // Numbers carry a leading blank where a minus sign would stand, text does not. The pound sign is
  // the single byte A3; in UTF-8 it would be two bytes and the comparison would fail.
  std::vector<std::string> cff = {"/clients/", "C:", "\xA3", "Y", "N", " 2", " 2000", " 1750",
                                  " 1", " 1000", " 1200", " 1", " 500", " 600", " 0", " 700", " 800",
                                  " 0", " 900", " 1000", " 3", "QA",
                                  " 0", " 199", " 399", " 599", " 999", " 990", " 991", " 992", " 1",
                                  " 1", " 0", " 0", " 3", " 0", " 0", " 500", " 12"};
  // The eight values before this loop are special codes 1 to 8 (1, 0, 0, 3, 0, 0, 500, 12), so it
  // adds codes 9 to 28, twenty lines of zero. Codes 7 and 8 come back below as EntryCapacity 500
  // and TBColumns 12.
  for (int k = 9; k <= 28; ++k) cff.push_back(" 0");
  // The two codes of a type stand together, 101 then 201, 102 then 202, up to 114 and 214; writing
  // one whole column before the other would change the file.
  for (int t = 1; t <= 14; ++t) {
    cff.push_back(" " + std::to_string(100 + t));
    cff.push_back(" " + std::to_string(200 + t));
  }
  cff.push_back(" 15");
  EXPECT_EQ(rig.folder.Read("CFF.TVR"), Lines(cff));

  // The count comes first and must agree with the names after it, and with the six records that
  // CFF.1 holds below.
  EXPECT_EQ(rig.folder.Read("CFF.0"), Lines({" 6", "Standard Data", "Standard Accounts", "Headings",
                                              "Sub-headings", "Mild condensed", "Very condensed"}));
  // The set opens with its record count as 16 bits, low byte first, and the records follow in the
  // order of the names in CFF.0.
  std::string set = std::string("\x06\x00", 2) + BlankRecord(100, 0, 0, 10) + BlankRecord(100, 0, 0, 10) +
                    BlankRecord(0, -1, -1, 12) + BlankRecord(0, -1, 0, 10) + BlankRecord(0, 0, 0, 8) +
                    BlankRecord(0, 0, 0, 7);
  EXPECT_EQ(rig.folder.Read("CFF.1"), set);
  // The session file is written when the main window closes, not at start.
  EXPECT_FALSE(rig.folder.Has("cfgtmp.TVR"));

  ASSERT_EQ(rig.dialogs.shown.size(), 1u);
  EXPECT_EQ(rig.dialogs.shown[0].prompt, "New File will be made");
  EXPECT_EQ(rig.dialogs.shown[0].title, "Font Set 1 not found");
  EXPECT_EQ(rig.state.fonts.DataCharWidth, 105);
  EXPECT_EQ(rig.state.UserRights, "5YYYYYY");
  EXPECT_EQ(rig.state.ModuleChoice, 1);
  // The short forms pad day and month to two digits with the day first; the long form leaves the
  // day unpadded.
  EXPECT_EQ(rig.state.TodayShort, "07/03/26");
  EXPECT_EQ(rig.state.TodayShortDate, "070326");
  EXPECT_EQ(rig.state.TodayLong, "7 March 2026");
  EXPECT_EQ(rig.state.TBColumns, 12);
  EXPECT_EQ(rig.state.EntryCapacity, 500);
  EXPECT_EQ(rig.state.session.DefaultCurrencyCode, "GBP");
  EXPECT_TRUE(rig.view.shown);
  EXPECT_EQ(rig.view.selected, 0);
  ASSERT_EQ(rig.view.entries.size(), 11u);
  EXPECT_EQ(rig.view.entries.back().text, "Quit");
  EXPECT_NE(rig.view.label.find("version r63O"), std::string::npos);
}

TEST(Startup, ASecondLoadSkipsTheSettingsFilesAndTheLogin) {
  StartupRig rig("again");
  rig.folder.Put("CFG.TVR", Fixture("CFG.TVR"));
  ASSERT_EQ(rig.Load(), LoadResult::Shown);
  // Unreadable on purpose: if the second load went back to this file, it could not end in Shown
  // with the client path of the first load still in place.
  rig.folder.Put("CFF.TVR", "garbage that would not read\r\n");
  rig.state.ModuleChoice = 7;
  rig.state.session.ClientRef = "SMITH";
  ASSERT_EQ(rig.Load(), LoadResult::Shown);
  EXPECT_EQ(rig.login.runs, 1);
  // ModuleChoice counts from 1 and the view from 0, so choice 7 selects row 6, just as choice 1
  // selected row 0 on a fresh start.
  EXPECT_EQ(rig.view.selected, 6);
  EXPECT_EQ(rig.state.settings.ClientDataPath, "/clients/");
}

// With no base settings the message goes through the system box, not the program's own dialogs,
// and the start ends before the default CFF.TVR is written.
TEST(Startup, MissingBaseSettingsEndsWithThePlainMessage) {
  StartupRig rig("nobase");
  EXPECT_EQ(rig.Load(), LoadResult::EndProgram);
  ASSERT_EQ(rig.systemBox.shown.size(), 1u);
  EXPECT_EQ(rig.systemBox.shown[0].prompt, "Missing file CFG.TVR");
  EXPECT_EQ(rig.systemBox.shown[0].title, "Error");
  EXPECT_FALSE(rig.folder.Has("CFF.TVR"));
}

TEST(Startup, DamagedSettingsFileIsReportedAndNothingIsWritten) {
  StartupRig rig("damaged");
  rig.folder.Put("CFG.TVR", Lines({"/c/", "C:", "x", " 900"}));
  EXPECT_EQ(rig.Load(), LoadResult::EndProgram);
  EXPECT_TRUE(rig.systemBox.shown.empty());  // the error report, not the plain box
  ASSERT_EQ(rig.dialogs.shown.size(), 1u);
  EXPECT_EQ(rig.dialogs.shown[0].title, "Error 1001 mo 0 f 1 el 0");
  EXPECT_NE(rig.dialogs.shown[0].prompt.find("CFG.TVR"), std::string::npos);
  EXPECT_EQ(rig.screen.beeps, 1);
  EXPECT_FALSE(rig.folder.Has("CFF.TVR"));
  EXPECT_FALSE(rig.folder.Has("CFF.0"));
}

TEST(Startup, AFileThatCannotBeReadIsToldWithItsPath) {
  StartupRig rig("nofontset");
  rig.folder.Put("CFG.TVR", Fixture("CFG.TVR"));
  // A folder where the font-set names file should be: it can be neither read nor made.
  std::filesystem::create_directories(rig.folder.File("CFF.0"));
  EXPECT_EQ(rig.Load(), LoadResult::EndProgram);
  ASSERT_EQ(rig.dialogs.shown.size(), 1u);
  EXPECT_EQ(rig.dialogs.shown[0].title, "Error 75 mo 0 f 1 el 0");
  EXPECT_EQ(rig.dialogs.shown[0].prompt, "Path/File access error\r\n" + rig.folder.File("CFF.0"));
  // CFG.TVR was good here, so the absence of CFF.TVR shows that the font set names are dealt with
  // before the settings are written. Changing that order would leave a settings file behind after
  // a failed start.
  EXPECT_FALSE(rig.folder.Has("CFF.TVR"));
}

TEST(Startup, SecondCopyIsAskedAboutAtEveryLoad) {
  for (int answer : {platform::kNo, platform::kYes}) {
    StartupRig rig("copy" + std::to_string(answer));
    rig.folder.Put("CFG.TVR", Fixture("CFG.TVR"));
    rig.instance.running = true;
    rig.dialogs.answers = {answer};
    LoadResult result = rig.Load();
    // Only the first message is checked: after a Yes the load goes on and may show more, such as
    // the one for the new font set. The assertion stops the test before an empty list is indexed.
    ASSERT_FALSE(rig.dialogs.shown.empty());
    EXPECT_EQ(rig.dialogs.shown[0].prompt, "Do you want to run a copy");
    EXPECT_EQ(rig.dialogs.shown[0].title, "Tavora is already running");
    EXPECT_EQ(rig.dialogs.shown[0].buttons, platform::kButtonsYesNo);
    EXPECT_EQ(rig.dialogs.shown[0].help, 7020);
    EXPECT_EQ(result, answer == platform::kYes ? LoadResult::Shown : LoadResult::EndProgram);
    if (answer == platform::kNo) {
      EXPECT_FALSE(rig.folder.Has("CFF.TVR"));
    }
  }
}

TEST(Startup, NewQcInstallationGetsTheStandardCodes) {
  StartupRig rig("qc");
  rig.folder.Put("CFG.TVR", Fixture("CFG-QC.TVR"));
  ASSERT_EQ(rig.Load(), LoadResult::Shown);
  const Settings& s = rig.state.settings;
  EXPECT_EQ(s.AccountRanges, (std::array<int16_t, 9>{0, 1029, 1459, 1459, 1600, 925, 1471, 1472, 1}));
  // The first index is the schedule type and the second picks one of its two codes; type 2 has no
  // second code and keeps 0.
  EXPECT_EQ(s.ScheduleControlCodes[4][0], 1230);
  EXPECT_EQ(s.ScheduleControlCodes[4][1], 1224);
  EXPECT_EQ(s.ScheduleControlCodes[11][1], 1241);
  EXPECT_EQ(s.ScheduleControlCodes[2][1], 0);
  ASSERT_EQ(rig.systemBox.shown.size(), 1u);
  EXPECT_EQ(rig.systemBox.shown[0].prompt, "Configuration account codes have been set to standard");
  EXPECT_EQ(rig.systemBox.shown[0].title, "Note");
  EXPECT_EQ(rig.state.ScheduleTypeNames[11], "Creditors & Stocks");
  ASSERT_EQ(rig.view.entries.size(), 12u);
  EXPECT_EQ(rig.view.entries[4].text, "Hylton-Nomis transfer");
  EXPECT_EQ(rig.view.entries[10].text, "Data Transfer import");
}

// Out-of-range codes are corrected by different rules. Code 8 stays within 3 to 12, and anything
// else becomes 12, so 2 and 13 both give 12. Code 4 goes to the nearest end of 0 to 10: 11 gives
// 10, -4 gives 0. Code 1 outside 1 to 9 becomes 1, so 10 gives 1 and not 9. A negative code 7
// becomes 0.
TEST(Startup, SpecialCodeCorrections) {
  // Inputs alternate with the result expected of them; the last four fields have defaults, so the
  // first rows vary codes 8 and 4 alone.
  struct Case {
    int code8, tbColumns, code4, taxSoftware;
    int code1 = 1, fontSet = 1, code7 = 500, entryCapacity = 500;
  } cases[] = {{2, 12, 11, 10},
               {13, 12, 0, 0},
               {3, 3, -4, 0},
               {12, 12, 5, 5},
               {-32768, 12, 32767, 10, 0, 1, -1, 0},
               {32767, 12, -32768, 0, 10, 1, 0, 0},
               {0, 12, 1, 1, -5, 1, 32767, 32767},
               {5, 5, 10, 10, 9, 9, 1, 1}};
  for (const auto& c : cases) {
    StartupRig rig("codes");
    std::string base = Fixture("CFG.TVR");
    // Special code k sits on line 28 + k of the base settings.
    std::vector<std::string> lines;
    // Relies on the last line ending in CR LF as well, since the loop finishes when end + 2
    // reaches the size of the text.
    for (size_t at = 0; at < base.size();) {
      size_t end = base.find("\r\n", at);
      lines.push_back(base.substr(at, end - at));
      at = end + 2;
    }
    // Gives " 500" for 500 and "-4" for -4: to_string supplies the minus sign, which takes the
    // place of the blank.
    auto number = [](int v) { return (v < 0 ? "" : " ") + std::to_string(v); };
    lines[28] = number(c.code1);
    lines[31] = number(c.code4);
    lines[34] = number(c.code7);
    lines[35] = number(c.code8);
    rig.folder.Put("CFG.TVR", Lines(lines));
    ASSERT_EQ(rig.Load(), LoadResult::Shown);
    EXPECT_EQ(rig.state.TBColumns, c.tbColumns) << c.code8;
    EXPECT_EQ(rig.state.settings.SpecialCodes[4], c.taxSoftware) << c.code4;
    EXPECT_EQ(rig.state.settings.SpecialCodes[1], c.fontSet) << c.code1;
    EXPECT_TRUE(rig.folder.Has(FontSetFileName(c.fontSet))) << c.code1;  // the set made is one of 1..9
    EXPECT_EQ(rig.state.EntryCapacity, c.entryCapacity) << c.code7;
    EXPECT_GT(rig.state.fonts.DataCharWidth, 0);
    EXPECT_GT(rig.state.fonts.AccountsCharWidth, 0);
  }
}

TEST(Startup, DataPathNeverChosenOpensConfigurationAtEveryLoad) {
  StartupRig rig("nopath");
  std::string base = Fixture("CFG.TVR");
  // Swaps the first line, the client data path, for a bare "C:" and keeps the rest from its line
  // break on.
  rig.folder.Put("CFG.TVR", "C:" + base.substr(base.find("\r\n")));
  rig.folder.Put("ClientCreator.txt", Fixture("ClientCreator.txt"));
  ASSERT_EQ(rig.Load(), LoadResult::Shown);
  // "Configuration" selected and run, then Enter for its first row; the client-creator
  // file waits for a start with a data path.
  ASSERT_LT(rig.view.selected, static_cast<int>(rig.view.entries.size()));
  EXPECT_EQ(rig.view.entries[static_cast<size_t>(rig.view.selected)].code, "N3C");
  EXPECT_EQ(rig.view.enters, 1);
  EXPECT_EQ(rig.view.typed, "{enter}");
  EXPECT_TRUE(rig.folder.Has("ClientCreator.txt"));
  EXPECT_EQ(rig.dialogs.shown.size(), 1u);  // only the new font set
  rig.state.session.ClientRef = "X";
  ASSERT_EQ(rig.Load(), LoadResult::Shown);
  EXPECT_EQ(rig.view.enters, 2);
  // Without the Configuration right the start list has no such entry: nothing happens.
  rig.state.ModuleMask[8] = 'C';
  ASSERT_EQ(rig.Load(), LoadResult::Shown);
  EXPECT_EQ(rig.view.enters, 2);
  // The view's record runs over all three loads, so two Enters here mean that the third load typed
  // nothing.
  EXPECT_EQ(rig.view.typed, "{enter}{enter}");
}

TEST(Startup, ClientCreatorFileOpensTheClientThroughTheSelectedEntry) {
  StartupRig rig("creator");
  std::string base = Fixture("CFG.TVR");
  rig.folder.Put("CFG.TVR", rig.folder.Clients() + base.substr(base.find("\r\n")));
  std::filesystem::create_directories(rig.folder.Clients() + "SMITH01");
  rig.folder.Put("ClientCreator.txt", Fixture("ClientCreator.txt"));
  ASSERT_EQ(rig.Load(), LoadResult::Shown);
  EXPECT_EQ(rig.state.session.ClientRef, "SMITH01");
  EXPECT_EQ(rig.state.ClientName, "  ");
  EXPECT_EQ(rig.view.enters, 1);
  // The file is used up once its client is open, so a later start does not open it again; without
  // a data path it is kept, as the test before shows.
  EXPECT_FALSE(rig.folder.Has("ClientCreator.txt"));
}

TEST(Startup, SessionFileIsReadOnlyWhileNoClientIsNamed) {
  StartupRig rig("session");
  rig.folder.Put("CFG.TVR", Fixture("CFG.TVR"));
  rig.folder.Put("cfgtmp.TVR", Fixture("cfgtmp.TVR"));
  ASSERT_EQ(rig.Load(), LoadResult::Shown);
  EXPECT_EQ(rig.state.session.ClientRef, "SMITH01");
  EXPECT_EQ(rig.state.session.MainWindowRect, (std::array<int16_t, 4>{120, 0, 9000, 6000}));
  // The new first field has the same four characters' width but another value, so a second reading
  // would show as 999 instead of 120. The first load named client SMITH01, which is what keeps the
  // file unread.
  rig.folder.Put("cfgtmp.TVR", Fixture("cfgtmp-13.TVR").replace(0, 4, " 999"));
  ASSERT_EQ(rig.Load(), LoadResult::Shown);
  EXPECT_EQ(rig.state.session.MainWindowRect[0], 120);
}

TEST(StartList, RightsHidePositionsAndEditionsChangeThem) {
  // One character for each position: a blank shows the entry, a letter hides it. Entries after a
  // hidden one move up, so with 4 and 5 hidden "Fixed assets register", at position 7, lands at
  // index 5.
  std::string mask(50, ' ');
  mask[4] = 'T';
  mask[5] = 'F';
  mask[8] = 'C';
  auto list = BuildStartList("QB", mask);
  std::vector<std::string> texts;
  for (const auto& e : list) texts.push_back(e.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Accounts", "Sales ledger", "Purchase ledger", "Word-processor",
                                             "Editor", "Fixed assets register", "Backup and Restore", "Quit"}));
  EXPECT_EQ(list[5].code, "Pellor");
  EXPECT_EQ(BuildStartList("QA", std::string(50, ' '))[4].code, "N3TR");
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// A practice database whose upgrade number the test sets; nothing when closed.
class FakePracticeDatabase : public PracticeDatabase {
 public:
  // An assignment, not a comparison: a refused open also leaves the database marked closed.
  bool Open(const std::string&) override { return open = canOpen; }
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }
  std::string Folder() const override { return "/practice"; }
  std::string LastError() const override { return {}; }
  // Empty has two causes, a closed database and an open one that stores no number; the launcher
  // must tell them apart through IsOpen.
  std::optional<int> UpgradeNumber() const override { return open ? number : std::nullopt; }
  bool canOpen = true;
  bool open = false;
  std::optional<int> number;
};

TEST(UpgradeLauncher, RunsOnlyForAnOpenDatabaseBelowTheRequiredNumber) {
  testing::ProgramFolder folder("upgrade");
  folder.Put("rvdbupgrade", "#!/bin/sh\n");
  platform::MemoryRegistry registry;
  // The launcher learns the folder of the upgrade program from this registry value; the runner is
  // a fake, so the script put there is not executed.
  registry.Set("RV+", "Controls", "exePath", folder.Program());
  struct Case {
    bool canOpen;
    std::optional<int> number;
    bool runs;
  } cases[] = {{true, 31, true}, {true, std::nullopt, true}, {true, 32, false}, {false, std::nullopt, false}};
  // The limit is 32: 31 runs the upgrade, 32 does not, and an open database without a number
  // counts as below it. A database that did not open is left alone without a message, and the
  // required number is returned in every case.
  for (const auto& c : cases) {
    FakePracticeDatabase db;
    db.canOpen = c.canOpen;
    db.number = c.number;
    db.Open("");
    platform::FakeProcessRunner processes;
    testing::RecordingDialogs dialogs;
    EXPECT_EQ(CheckandlaunchRVupgrade(db, registry, processes, dialogs), 32);
    ASSERT_EQ(processes.calls.size(), c.runs ? 1u : 0u) << c.canOpen << " " << c.number.value_or(-1);
    if (c.runs) {
      EXPECT_EQ(processes.calls[0].program, folder.File("rvdbupgrade"));
      EXPECT_TRUE(processes.calls[0].waited);
      EXPECT_TRUE(db.IsOpen());  // opened again after the upgrade
    }
    EXPECT_TRUE(dialogs.shown.empty());
  }
  // An upgrade that fails is told, never passed over as if the database were current.
  FakePracticeDatabase db;
  db.number = 10;
  db.Open("");
  platform::FakeProcessRunner processes;
  processes.result = {true, 3, {}};
  testing::RecordingDialogs dialogs;
  CheckandlaunchRVupgrade(db, registry, processes, dialogs);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].title, "Practice database");
}

// The stored upgrade number is text in the database: one beyond an int is held at the
// int's limit, not converted out of range.
TEST(PracticeDatabase, UpgradeNumberBeyondAnIntIsHeldAtItsLimit) {
  // The stored text goes into the SQL as it stands, so 31 is inserted as an integer and the quoted
  // values as text. '99E99' reads as a number far beyond an int and stops at the maximum; 'x' has
  // no digits and gives 0.
  const struct {
    const char* stored;
    int number;
  } cases[] = {{"31", 31}, {"'32'", 32}, {"'99E99'", std::numeric_limits<int>::max()},
               {"'-99E99'", std::numeric_limits<int>::min()}, {"'x'", 0}};
  for (const auto& c : cases) {
    testing::ProgramFolder folder("upgrade");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((folder.Program() + "Hesperline.sqlite").c_str(), &raw), SQLITE_OK);
    // The column is declared without a type, so SQLite keeps each value in the form it was
    // inserted and does not turn numeric text into a number.
    std::string sql = std::string("CREATE TABLE SYSTEM_INFO (db_upgrade_no); INSERT INTO SYSTEM_INFO VALUES (") +
                      c.stored + ");";
    sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
    // Closed before the class under test opens the same file, so that the two connections never
    // overlap.
    sqlite3_close(raw);
    platform::MemoryRegistry registry;
    clientstore::FilePracticeDatabase db(registry);
    ASSERT_TRUE(db.Open(folder.Program())) << db.LastError();
    // An empty result would differ from any int, so this also fails when no number is found.
    EXPECT_EQ(db.UpgradeNumber(), c.number) << c.stored;
  }
}

}  // namespace
}  // namespace shell
