// The Configuration screen driven through the list-window contract with no display:
// a first start that opens it by itself, scripted sessions over its rows, the
// font-set switch and the special codes.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>

#include "ConfigRig.h"
#include "core/Files.h"
#include "listwin/ListKeys.h"
#include "shell/ConfigurationScreen.h"
#include "shell/FontSets.h"
#include "shell/Launcher.h"
#include "shell/SettingsFiles.h"

namespace shell {
namespace {

using listwin::kKeyEnter;
using listwin::kKeyEsc;
using testing::ConfigRig;
using testing::Fixture;

class FakeHost : public ConfigurationHost {
 public:
  PathAnswer PickDataPath(const std::string& title, const std::string& prompt, const std::string& start,
                          int helpId) override {
    pickedAt.push_back(start);
    pickerTitle = title;
    pickerPrompt = prompt;
    if (paths.empty()) return {start, 27};
    PathAnswer a = paths.front();
    paths.pop_front();
    return a;
  }
  std::string AskCurrencySign(const std::string& present) override { return sign; }
  std::string PickCurrencyCode(const std::string& present) override { return code; }
  void CompareCodeList(listwin::ListContext&) override { calls.push_back("compare"); }
  void EntryLister(listwin::ListContext&) override { calls.push_back("lister"); }
  std::deque<PathAnswer> paths;
  std::vector<std::string> pickedAt;
  std::string pickerTitle, pickerPrompt, sign, code;
  std::vector<std::string> calls;
};

// The window's close as the program has it: the settings and the font sets are
// written, and the start window takes the focus.
class ConfigHooks : public listwin::DetachedListHooks {
 public:
  std::string DescribeTag(const std::string& tag) override { return tag; }
  void SaveSettings(listwin::ListContext& ctx) override { shell::SaveSettings(ctx.program); }
  void SaveFontSets(listwin::ListContext& ctx) override { shell::SaveFontSets(ctx.program); }
  void FocusStartWindow(listwin::ListContext&) override { ++startFocus; }
  int startFocus = 0;
};

// A rig over a program folder with the base settings, the settings and font-set files
// of a first start, and the settings screens recorded instead of opened.
struct Rig : ConfigRig {
  explicit Rig(const std::string& tag, const std::string& dataPath = "")
      : ConfigRig(tag), startup(tag + "_start") {
    ctx.hooks = &hooks;
    std::string base = Fixture("CFG.TVR");
    std::string path = dataPath.empty() ? folder.Clients() : dataPath;
    folder.Put("CFG.TVR", path + base.substr(base.find("\r\n")));
    // The start-up reads the files into the program state.
    startup.state.ProgramFolder = folder.Program();
    startup.state.ModuleChoice = 0;
    EXPECT_EQ(LoadStart(), LoadResult::Shown);
    program = startup.state;
    program.UserRights = "5YYYYYY";
    RegisterConfigurationScreen(ctx, screen);
    for (int id : {kFontSetScreen, kMarginsScreen, kAccountRangesScreen, kControlCodesScreen, kVatCodesScreen,
                   kPasswordsScreen})
      ctx.RegisterScreen(id, [this, id](listwin::ListContext&) { opened.push_back(id); });
  }
  LoadResult LoadStart() {
    StartupServices services = startup.Services();
    return LoadStartWindow(startup.state, services, startup.view);
  }
  void OpenFrom(const std::string& from) { OpenConfiguration(ctx, from); }
  void Row(int row, int key = kKeyEnter) { KeyAt(kConfigurationSlot, row, 1, key); }

  testing::StartupRig startup;
  ConfigHooks hooks;
  FakeHost host;
  testing::PointMeasure measure;
  ConfigurationScreen screen{prompts, links, host, measure};
  std::vector<int> opened;
};

// Clears the default text and types `text`, then Enter.
std::string Typed(const std::string& text) { return "{bs 10}" + text + "{enter}"; }

// The settings file a first start leaves when the data path is the program folder: the
// base settings' values, LeftMargins(1) 0 read as 1, the new file's two VAT rates.
std::string ExpectedSettingsFile(const std::string& dataPath, const std::string& currencySign,
                                 const std::string& specialCode4) {
  std::string lines = dataPath + "\r\nC:\r\n" + currencySign + "\r\nY\r\nN\r\n 2\r\n 2000\r\n 1750\r\n";
  for (const char* m : {" 1", " 1000", " 1200", " 1", " 500", " 600", " 0", " 700", " 800", " 0", " 900", " 1000"})
    lines += std::string(m) + "\r\n";
  lines += " 3\r\nQA\r\n";
  for (const char* r : {" 0", " 199", " 399", " 599", " 999", " 990", " 991", " 992", " 1"})
    lines += std::string(r) + "\r\n";
  lines += " 1\r\n 0\r\n 0\r\n" + specialCode4 + "\r\n 0\r\n 0\r\n 500\r\n 12\r\n";
  for (int k = 9; k <= 28; ++k) lines += " 0\r\n";
  for (int t = 1; t <= 14; ++t) lines += " " + std::to_string(100 + t) + "\r\n " + std::to_string(200 + t) + "\r\n";
  return lines + " 15\r\n";
}

TEST(Configuration, FirstStartChoosesTheDataPathAndWritesTheSettings) {
  Rig rig("first", "C:");
  ASSERT_EQ(rig.program.settings.ClientDataPath, "C:");
  rig.folder.Put("ClientCreator.txt", Fixture("ClientCreator.txt"));
  // The start list runs "Configuration"; Enter then arrives on its first row.
  ASSERT_EQ(rig.startup.view.typed, "{enter}");
  rig.OpenFrom("frm1");
  EXPECT_EQ(rig.ctx.Slot(kConfigurationSlot).SlotRow, 1);
  EXPECT_EQ(rig.Cell(1, 2), "C:");
  rig.Key(kConfigurationSlot, kKeyEnter);
  // The picker starts at the program folder; Cancel takes it.
  ASSERT_EQ(rig.host.pickedAt, std::vector<std::string>{rig.folder.Program()});
  EXPECT_EQ(rig.host.pickerTitle, "Client Data Path");
  EXPECT_EQ(rig.program.settings.ClientDataPath, rig.folder.Program());
  EXPECT_EQ(rig.Cell(1, 2), rig.folder.Program());
  EXPECT_TRUE(rig.folder.Has("ClientCreator.txt"));

  rig.Key(kConfigurationSlot, kKeyEsc);
  EXPECT_EQ(rig.folder.Read("CFF.TVR"),
            ExpectedSettingsFile(rig.folder.Program(), std::string(1, core::kPoundSign), " 3"));
  EXPECT_EQ(rig.hooks.startFocus, 1);
  EXPECT_TRUE(rig.Port(kConfigurationSlot).closed);
  EXPECT_TRUE(rig.SentKeys(""));  // no File menu: it was opened from the start list

  // The start window loads again with the new path: no Configuration this time, and the
  // client-creator file is taken.
  rig.startup.state.settings = rig.program.settings;
  rig.startup.state.session.ClientRef.clear();
  rig.startup.view.typed.clear();
  int enters = rig.startup.view.enters;
  ASSERT_EQ(rig.LoadStart(), LoadResult::Shown);
  EXPECT_EQ(rig.startup.view.typed, "");
  EXPECT_FALSE(rig.folder.Has("ClientCreator.txt"));
  EXPECT_EQ(rig.startup.view.enters, enters);  // its client folder does not exist
}

TEST(Configuration, DataPathLoopKeepsAskingUntilAFolderExists) {
  Rig rig("pathloop");
  rig.OpenFrom("frm1");
  std::string other = rig.folder.Program() + "other";
  std::filesystem::create_directories(other);
  rig.host.paths = {{rig.folder.Program() + "missing", 0}, {other, 0}};
  rig.Row(1);
  EXPECT_EQ(rig.host.pickedAt,
            (std::vector<std::string>{rig.folder.Clients(), rig.folder.Program() + "missing/"}));
  EXPECT_EQ(rig.program.settings.ClientDataPath, other + "/");  // the closing slash added
  EXPECT_EQ(rig.program.settings.SettingsChanged, -1);

  // The present path again, or Cancel once a path is set: nothing changes.
  rig.program.settings.SettingsChanged = 0;
  rig.host.paths = {{other + "/", 0}};
  rig.Row(1);
  rig.Row(1);  // cancelled
  EXPECT_EQ(rig.program.settings.ClientDataPath, other + "/");
  EXPECT_EQ(rig.program.settings.SettingsChanged, 0);
}

TEST(Configuration, FromTheMainWindowTheDataPathOnlySaysWhereAndEscOpensTheFileMenu) {
  Rig rig("mdif");
  rig.OpenFrom("mdif");
  rig.Row(1);
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);
  EXPECT_EQ(rig.dialogs.asked[0].prompt, "Quit and access Configuration from Startup Menu");
  EXPECT_EQ(rig.dialogs.asked[0].title, "Data directory path");
  EXPECT_EQ(rig.dialogs.asked[0].helpTopic, 3031);
  EXPECT_TRUE(rig.host.pickedAt.empty());
  // Rows 13 and 14 run with a client open; from the start list they need one.
  rig.Row(13);
  rig.Row(14);
  EXPECT_EQ(rig.host.calls, (std::vector<std::string>{"compare", "lister"}));
  rig.Key(kConfigurationSlot, kKeyEsc);
  EXPECT_TRUE(rig.SentKeys("%F{down}"));
  EXPECT_EQ(rig.hooks.startFocus, 0);
  EXPECT_FALSE(rig.folder.Has("CFF.TVR") && rig.folder.Read("CFF.TVR").find("other") != std::string::npos);

  Rig start("mdif_start");
  start.OpenFrom("frm1");
  start.Row(13);
  start.Row(14);
  EXPECT_TRUE(start.host.calls.empty());
  ASSERT_EQ(start.dialogs.asked.size(), 2u);
  EXPECT_EQ(start.dialogs.asked[0].prompt, "Load a client before using this option");
  EXPECT_EQ(start.dialogs.asked[1].title, "Account code entry lister");
  EXPECT_EQ(start.ConfigRig::screen.beeps, 2);
}

TEST(Configuration, RowsShowTheSettingsAndOpenTheSettingsScreens) {
  Rig rig("rows");
  rig.program.session.DefaultCurrencyCode = "GBP";
  rig.OpenFrom("frm1");
  const listwin::SlotTables& t = rig.ctx.Slot(kConfigurationSlot);
  EXPECT_EQ(rig.ctx.Window(kConfigurationSlot).Caption, "Configuration");
  EXPECT_EQ(t.SlotKeys, "KT1QkkKXB8QQDM");
  EXPECT_EQ(t.SlotRowCount, 15);
  const std::map<int, std::pair<std::string, std::string>> rows = {
      {1, {"Data directory path", rig.folder.Clients()}},
      {2, {"Currency sign", std::string(1, core::kPoundSign) + " "}},
      {3, {"Date stamp on Printouts", "Yes"}},
      {4, {"Time stamp on Printouts", "No"}},
      {5, {"Font Set", "1"}},
      {6, {"Edit current Font Set", ""}},
      {11, {"VAT rates", ""}},
      {12, {"Tax program", "Tax Assistant"}},
      {15, {"Currency code for iXBRL", "GBP"}}};
  for (const auto& [row, texts] : rows) {
    EXPECT_EQ(rig.Cell(row, 1), texts.first) << row;
    EXPECT_EQ(rig.Cell(row, 2), texts.second) << row;
  }
  EXPECT_EQ(rig.Cell(16, 1), "");
  for (int row : {6, 7, 8, 9, 11}) rig.Row(row);
  EXPECT_EQ(rig.opened, (std::vector<int>{kFontSetScreen, kMarginsScreen, kAccountRangesScreen, kControlCodesScreen,
                                          kVatCodesScreen}));
  // The window opens again at the row acted on last.
  EXPECT_EQ(rig.screen.RememberedRow(), 11);
}

TEST(Configuration, SignStampsTaxProgramAndCurrencyCodeThenEscWritesTheSettings) {
  Rig rig("session");
  rig.OpenFrom("frm1");
  rig.host.sign = "$";
  rig.Row(2);
  rig.bar.replies = {"{right}{enter}"};  // Date stamp: "No"
  rig.Row(3);
  rig.bar.replies = {"{left}{left}{left}{enter}"};  // Tax program "None"
  rig.Row(12);
  ASSERT_EQ(rig.bar.asked.size(), 2u);
  EXPECT_EQ(rig.bar.asked[1].prompt, "Tax program for Self Assessment");
  EXPECT_EQ(rig.bar.asked[1].highlighted, 4);
  rig.host.code = "USD";
  rig.Row(15);
  EXPECT_EQ(rig.Cell(2, 2), "$ ");
  EXPECT_EQ(rig.Cell(3, 2), "No");
  EXPECT_EQ(rig.Cell(12, 2), "");
  EXPECT_EQ(rig.program.session.DefaultCurrencyCode, "USD");
  // "None" stays "None" when a settings screen returns: the export must not go to a
  // program nobody chose.
  rig.OpenFrom("frm1");
  EXPECT_EQ(rig.program.settings.SpecialCodes[4], 0);

  rig.Key(kConfigurationSlot, kKeyEsc);
  std::string expected = ExpectedSettingsFile(rig.folder.Clients(), "$", " 0");
  expected.replace(expected.find("\r\nY\r\nN\r\n"), 8, "\r\nN\r\nN\r\n");
  EXPECT_EQ(rig.folder.Read("CFF.TVR"), expected);
}

TEST(Configuration, EscWithNothingChangedWritesNothing) {
  Rig rig("unchanged");
  rig.folder.Put("CFF.TVR", "kept");
  rig.OpenFrom("frm1");
  rig.bar.replies = {"{enter}"};  // the same stamp again
  rig.Row(3);
  rig.Row(2);  // the currency sign question given up
  rig.Key(kConfigurationSlot, kKeyEsc);
  EXPECT_EQ(rig.folder.Read("CFF.TVR"), "kept");
}

TEST(Configuration, SpecialCodes) {
  const struct Case {
    std::string reference, amount;
    int code;        // the special code looked at afterwards
    int expected;    // its value then
    bool passwords;  // the Passwords screen opened
    std::string rights = "5YYYYYY";
    std::string from = "frm1";
  } cases[] = {
      {"3", "7", 3, 0, false},           // not enterable
      {"29", "7", 28, 0, false},         // beyond the codes
      {"x", "7", 6, 0, false},           // a reference that is no number reads as 0
      {"6", "2.5", 6, 2, false},         // halves to the even neighbour
      {"6", "3.5", 6, 4, false},
      {"6", "32001", 6, 0, false},       // above the highest amount
      {"6", "32000", 6, 32000, false},
      {"6", "-1", 6, 0, false},
      {"7", "1,250", 7, 1250, false},    // a figure as written
      {"27.6", "5", 28, 5, false},       // a reference is rounded once in range
      {"4", "12", 4, 3, false},          // the tax program takes only 0 to 10
      {"4", "10", 4, 10, false},
      {"9", "8461", 9, 0, true},
      {"9", "8461.0", 9, 0, true},       // compared by value
      {"9", "8462", 9, 0, false},
      {"9", "8461", 9, 0, false, "4YYYYYY"},
      {"9", "8461", 9, 0, false, "5YYYYYY", "mdif"},
  };
  for (const Case& c : cases) {
    Rig rig("special");
    rig.program.UserRights = c.rights;
    rig.OpenFrom(c.from);
    rig.bar.replies = {Typed(c.reference), Typed(c.amount)};
    rig.Row(10);
    SCOPED_TRACE(c.reference + " " + c.amount + " " + c.rights + " " + c.from);
    EXPECT_EQ(rig.program.settings.SpecialCodes[static_cast<size_t>(c.code)], c.expected);
    EXPECT_EQ(rig.opened == std::vector<int>{kPasswordsScreen}, c.passwords);
    ASSERT_GE(rig.bar.asked.size(), 1u);
    EXPECT_EQ(rig.bar.asked[0].prompt, "Special Code Reference No.");
    if (rig.bar.asked.size() > 1) {
      EXPECT_EQ(rig.bar.asked[1].prompt, "Enter Amount for Special code " + c.reference);
    }
  }
  // A text that is not one figure is refused with a beep and asked again, the code
  // keeping its value: never held as the number it begins with.
  for (const char* amount : {"abc", "9,99", "1,25", "12x", "1.2.3"}) {
    Rig rig("special_refused");
    rig.OpenFrom("frm1");
    rig.bar.replies = {Typed("7"), Typed(amount)};
    rig.Row(10);
    SCOPED_TRACE(amount);
    EXPECT_EQ(rig.program.settings.SpecialCodes[7], 500);
    EXPECT_EQ(rig.ConfigRig::screen.beeps, 1);
    EXPECT_TRUE(rig.SentKeys("{enter}"));
  }
  // The amount prompt shows the present value without its blank.
  Rig rig("special_shown");
  rig.OpenFrom("frm1");
  rig.bar.replies = {Typed("7")};
  rig.Row(10);
  ASSERT_EQ(rig.bar.asked.size(), 2u);
  EXPECT_EQ(rig.bar.asked[1].text, "500");
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// One font-set entry record, byte by byte, little-endian.
std::string EntryBytes(int widthCode, int correction, int lineHeight, const std::string& face, int bold, int size,
                       uint32_t colour) {
  auto le16 = [](int v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
  };
  std::string b(1, static_cast<char>(widthCode));
  b += le16(correction);
  b += '\0';
  b += le16(lineHeight);
  b += le16(static_cast<int>(face.size())) + face;
  b += le16(static_cast<int>(face.size())) + face;
  b += le16(bold) + le16(0) + le16(0) + le16(0) + le16(size);
  for (int k = 0; k < 4; ++k) b += static_cast<char>((colour >> (8 * k)) & 0xFF);
  return b;
}

TEST(Configuration, NewFontSetBasedOnAnotherIsWrittenAndEdited) {
  Rig rig("basedon");
  // The switch first writes the set in use as the program holds it; the new set must
  // not land on its file.
  SaveFontSets(rig.program);
  const std::string set1 = rig.folder.Read("CFF.1");
  // Set 2 holds five entries; the names file lists six, so the sixth repeats the fifth.
  std::string five;
  five += EntryBytes(90, 0, 240, "Arial", 0, 9, 0);
  five += EntryBytes(120, 1000, 270, "Times", 0, 11, 0x800080);
  five += EntryBytes(100, 950, 300, "Arial", -1, 14, 0);
  five += EntryBytes(100, 0, 240, "Arial", -1, 10, 0);
  five += EntryBytes(100, 0, 200, "Arial", 0, 8, 0);
  rig.folder.Put("CFF.2", std::string("\x05\x00", 2) + five);
  listwin::testing::TestScreen other;
  other.id = 4010;
  other.slot = 4;
  rig.ListFixture::Open(other);
  rig.OpenFrom("frm1");
  rig.bar.replies = {"{right 4}{enter}", "{right}{enter}"};  // set 5, based upon set 2
  rig.Row(5);
  ASSERT_EQ(rig.bar.asked.size(), 2u);
  EXPECT_EQ(rig.bar.asked[1].prompt, rig.folder.File("CFF.5") + " Font set to be based upon:");
  EXPECT_EQ(rig.folder.Read("CFF.5"),
            std::string("\x06\x00", 2) + five + EntryBytes(100, 0, 200, "Arial", 0, 8, 0));
  EXPECT_EQ(rig.folder.Read("CFF.1"), set1);
  EXPECT_EQ(rig.program.settings.SpecialCodes[1], 5);
  EXPECT_EQ(rig.program.settings.SettingsChanged, -1);
  // The widths follow the new set: 90 and 120 twips at 15 twips a pixel.
  EXPECT_EQ(rig.program.fonts.DataCharWidth, 90);
  EXPECT_EQ(rig.program.fonts.AccountsCharWidth, 120);
  EXPECT_EQ(rig.opened, std::vector<int>{kFontSetScreen});
  rig.ctx.ScreenId = kConfigurationScreen;
  EXPECT_EQ(rig.Cell(5, 2), "5");
  // The new set comes into use as a set switched to does: the other windows close and
  // Configuration is laid out again in its font, at the same row.
  EXPECT_TRUE(rig.Port(4).closed);
  EXPECT_EQ(rig.ctx.Slot(kConfigurationSlot).SlotOpen, -1);
  EXPECT_EQ(rig.ctx.Slot(kConfigurationSlot).SlotRow, 5);
  EXPECT_EQ(rig.links.calls,
            (std::vector<std::string>{"unload side windows", "release layout", "page size", "measure font"}));
}

TEST(Configuration, SwitchToAnExistingSetLaysTheWindowsOutAgain) {
  Rig rig("existing");
  rig.folder.Put("CFF.3", std::string("\x02\x00", 2) + EntryBytes(100, 0, 240, "Arial", 0, 9, 0) +
                              EntryBytes(80, 0, 240, "Arial", 0, 9, 0));
  listwin::testing::TestScreen other;
  other.id = 4010;
  other.slot = 4;
  rig.ListFixture::Open(other);
  rig.OpenFrom("frm1");
  rig.bar.replies = {"{right 2}{enter}"};
  rig.Row(5);
  EXPECT_EQ(rig.program.settings.SpecialCodes[1], 3);
  EXPECT_EQ(rig.program.fonts.AccountsCharWidth, 75);  // 80 twips round to 5 pixels
  EXPECT_EQ(rig.program.fonts.FontSetCount(), 6);
  EXPECT_EQ(rig.program.fonts.FontSets[6].WidthCode, 80);  // repeats the set's last entry
  EXPECT_EQ(rig.program.fonts.FontSetNamesChanged, 1);
  EXPECT_TRUE(rig.Port(4).closed);
  EXPECT_EQ(rig.ctx.Slot(kConfigurationSlot).SlotOpen, -1);  // laid out again
  EXPECT_EQ(rig.ctx.Slot(kConfigurationSlot).SlotRow, 5);
  EXPECT_TRUE(rig.opened.empty());
}

TEST(Configuration, BadFontSetChoicesChangeNothing) {
  // A damaged file for the set chosen; a base set that is missing, then Esc.
  Rig rig("badset");
  const core::FontState before = rig.program.fonts;
  rig.folder.Put("CFF.4", std::string("\x03\x00\x64", 3));
  rig.OpenFrom("frm1");
  rig.bar.replies = {"{right 3}{enter}"};
  rig.Row(5);
  EXPECT_EQ(rig.program.settings.SpecialCodes[1], 1);
  EXPECT_EQ(rig.program.fonts.FontSets, before.FontSets);
  ASSERT_EQ(rig.dialogs.asked.size(), 1u);  // the damaged file is reported

  rig.bar.replies = {"{right 6}{enter}", "{right 7}{enter}", "{esc}"};  // set 7, based on 8 (missing)
  rig.Row(5);
  ASSERT_EQ(rig.dialogs.asked.size(), 2u);
  EXPECT_EQ(rig.dialogs.asked[1].prompt, "File " + rig.folder.File("CFF.8"));
  EXPECT_EQ(rig.bar.asked.size(), 4u);  // the question came again, then Esc
  EXPECT_FALSE(rig.folder.Has("CFF.7"));
  EXPECT_EQ(rig.program.settings.SpecialCodes[1], 1);
  EXPECT_EQ(rig.program.fonts.FontSets, before.FontSets);
}

// Whichever way a font set comes into use, an entry without a line height (0, as every
// entry has until its font is chosen on the font-set screen, or below 0 in a damaged
// file) gets the height of "A" in its own font, and a stored height is kept. The
// measuring surface gives 20 twips a point.
TEST(Configuration, FontSetEntriesWithoutALineHeightAreMeasuredAsTheSetComesIntoUse) {
  // Four entries, the fourth repeated into the fifth and sixth: never measured (10 and
  // 14 points), measured once at 300 twips (11 points), damaged (8 points).
  const std::string stored = std::string("\x04\x00", 2) + EntryBytes(100, 0, 0, "Arial", 0, 10, 0) +
                             EntryBytes(100, 0, 300, "Arial", 0, 11, 0) + EntryBytes(0, 0, 0, "Arial", -1, 14, 0) +
                             EntryBytes(0, 0, -20, "Arial", 0, 8, 0);
  const std::vector<int> fromStored = {200, 300, 280, 160, 160, 160};
  // The blank set's sizes: 10, 10, 12 (headings), 10, 8 and 7 points.
  const std::vector<int> blank = {200, 200, 240, 200, 160, 140};
  auto atStart = [](const std::string& tag, const std::string* set) {
    testing::StartupRig start(tag);
    start.folder.Put("CFG.TVR", Fixture("CFG.TVR"));
    if (set) start.folder.Put("CFF.1", *set);
    EXPECT_EQ(start.Load(), LoadResult::Shown);
    return start.state.fonts;
  };
  auto onConfiguration = [](const std::string& tag, std::vector<std::string> replies,
                            const std::function<void(Rig&)>& before) {
    Rig rig(tag);
    before(rig);
    rig.OpenFrom("frm1");
    rig.bar.replies.assign(replies.begin(), replies.end());
    rig.Row(5);
    EXPECT_EQ(rig.bar.replies.size(), 0u) << tag << ": the font set was not switched as scripted";
    return rig.program.fonts;
  };
  struct Case {
    const char* way;
    std::function<core::FontState()> intoUse;
    std::vector<int> heights;  // entries 1 to 6
  } cases[] = {
      {"read from its file at start", [&] { return atStart("lh_read", &stored); }, fromStored},
      {"made blank at start", [&] { return atStart("lh_blank", nullptr); }, blank},
      {"switched to on Configuration",
       [&] {
         return onConfiguration("lh_switch", {"{right 2}{enter}"},
                                [&](Rig& rig) { rig.folder.Put("CFF.3", stored); });
       },
       fromStored},
      {"made based on another",
       [&] {
         return onConfiguration("lh_based", {"{right 4}{enter}", "{right}{enter}"},
                                [&](Rig& rig) { rig.folder.Put("CFF.2", stored); });
       },
       fromStored},
      {"made blank on Configuration",
       [&] {
         // The heights the set in use measured for its own fonts are not the blank set's.
         return onConfiguration("lh_blanked", {"{right 4}{enter}", "{right 9}{enter}"}, [](Rig& rig) {
           for (core::FontSetEntry& e : rig.program.fonts.FontSets) e.LineHeight = 420;
         });
       },
       blank},
  };
  for (const Case& c : cases) {
    const core::FontState fonts = c.intoUse();
    ASSERT_EQ(fonts.FontSetCount(), 6) << c.way;
    for (int k = 1; k <= 6; ++k)
      EXPECT_EQ(fonts.FontSets[static_cast<size_t>(k)].LineHeight, c.heights[static_cast<size_t>(k - 1)])
          << c.way << ", entry " << k;
  }
}

}  // namespace
}  // namespace shell
