#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "core/Error.h"
#include "shell/SettingsFiles.h"

namespace shell {
namespace {

using testing::Fixture;
using testing::ProgramFolder;

std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

TEST(BaseSettingsFile, ReadsEveryValueOfA3DigitInstallation) {
  ProgramFolder folder("base3");
  folder.Put("CFG.TVR", Fixture("CFG.TVR"));
  ProgramState state;
  ReadBaseSettingsFile(folder.File("CFG.TVR"), state);
  const Settings& s = state.settings;
  EXPECT_EQ(s.ClientDataPath, "/clients/");
  EXPECT_EQ(s.BackupPath, "C:");
  EXPECT_EQ(s.DefaultCurrencySign, "\xA3");
  EXPECT_EQ(s.VatRates, (std::vector<int16_t>{0, 2000, 1750}));
  EXPECT_EQ(s.LeftMargins[1], 1);  // a scale mode of 0 counts as inches
  EXPECT_EQ(s.LeftMargins[3], 1200);
  EXPECT_EQ(s.BottomMargins[3], 1000);
  EXPECT_EQ(s.CodeWidth, 3);
  EXPECT_EQ(s.ProgramVersion, "QA");
  EXPECT_EQ(s.PrintDateStamp, "Y");
  EXPECT_EQ(s.PrintTimeStamp, "N");
  EXPECT_EQ(s.AccountRanges, (std::array<int16_t, 9>{0, 199, 399, 599, 999, 990, 991, 992, 1}));
  EXPECT_EQ(s.SpecialCodes[4], 3);
  EXPECT_EQ(s.SpecialCodes[7], 500);
  EXPECT_EQ(s.ScheduleControlCodes[1][0], 101);
  EXPECT_EQ(s.ScheduleControlCodes[14][1], 214);
  EXPECT_EQ(s.ScheduleControlCodes[15][0], 1001);  // the other code width's set
  EXPECT_FALSE(s.HasStoredUserTable);
}

TEST(BaseSettingsFile, FourDigitEditionTakesLineEightAndTheSecondSet) {
  ProgramFolder folder("base4");
  folder.Put("CFG.TVR", Fixture("CFG-QB.TVR"));
  ProgramState state;
  ReadBaseSettingsFile(folder.File("CFG.TVR"), state);
  const Settings& s = state.settings;
  EXPECT_EQ(s.ProgramVersion, "QB");  // read as a field: quotes and the rest dropped
  EXPECT_EQ(s.CodeWidth, 4);
  EXPECT_EQ(s.PrintDateStamp, "N");
  EXPECT_EQ(s.AccountRanges[4], 9999);
  EXPECT_EQ(s.ScheduleControlCodes[1][0], 1001);
  EXPECT_EQ(s.ScheduleControlCodes[14][1], 2014);
  EXPECT_EQ(s.ScheduleControlCodes[15][0], 101);
  EXPECT_EQ(s.ScheduleControlCodes[28][1], 214);
}

TEST(BaseSettingsFile, ImpossibleCountsAreReportedNotFollowed) {
  ProgramFolder folder("damaged");
  for (const char* count : {" 500", "-1", " 40"}) {  // beyond the table, negative, beyond the file
    folder.Put("CFG.TVR", Lines({"/c/", "C:", "x", count, " 2000"}));
    ProgramState state;
    try {
      ReadBaseSettingsFile(folder.File("CFG.TVR"), state);
      FAIL() << count;
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrDamagedFile) << count;
    }
  }
}

// The fixture's lines with one line, or four characters of it, replaced.
std::string WithLine(const std::string& bytes, size_t index, int column, const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find("\r\n", at);
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  if (column < 0) lines.at(index) = text;
  else lines.at(index).replace(static_cast<size_t>(column), text.size(), text);
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

TEST(SettingsFiles, SixteenBitValuesThatDoNotFitAreDamagedFiles) {
  // CFG.TVR: line 21 is the stamps line (account range k in the four characters from
  // column 45 + 4k); special code k on line 28 + k. CFF.TVR: VAT rate 1 on line 7,
  // account range 4 on line 28, special code 1 on line 33.
  struct Case {
    const char* file;
    size_t line;  // 1-based
    int column;   // -1: the whole line
    const char* text;
    int value;      // read into the field when it fits
    bool damaged;
  } cases[] = {
      {"CFG.TVR", 21, 49, "99E9", 0, true},
      {"CFG.TVR", 21, 49, "-9E9", 0, true},
      {"CFG.TVR", 21, 49, "4E4 ", 0, true},
      {"CFG.TVR", 21, 49, "3E4 ", 30000, false},
      {"CFG.TVR", 21, 49, "-3E4", -30000, false},
      {"CFG.TVR", 21, 61, "1E5 ", 0, true},
      {"CFG.TVR", 29, -1, " 99E9", 0, true},
      {"CFG.TVR", 29, -1, " 32768", 0, true},
      {"CFG.TVR", 29, -1, " 32767", 32767, false},
      {"CFF.TVR", 7, -1, " 1E9", 0, true},
      {"CFF.TVR", 28, -1, " 99E9", 0, true},
      {"CFF.TVR", 33, -1, "-32769", 0, true},
      {"CFF.TVR", 33, -1, "-32768", -32768, false},
  };
  for (const Case& c : cases) {
    std::string where = std::string(c.file) + " line " + std::to_string(c.line) + " " + c.text;
    ProgramFolder folder("int16");
    folder.Put(c.file, WithLine(Fixture(c.file), c.line - 1, c.column, c.text));
    ProgramState state;
    state.ProgramFolder = folder.Program();
    platform::FakeMessageBox box;
    try {
      if (std::string(c.file) == "CFG.TVR") ReadBaseSettingsFile(folder.File(c.file), state);
      else LoadSettings(state, box);
      EXPECT_FALSE(c.damaged) << where;
      const Settings& s = state.settings;
      int read = c.column < 0 ? s.SpecialCodes[1] : s.AccountRanges[1];
      EXPECT_EQ(read, c.value) << where;
    } catch (const core::AppError& e) {
      EXPECT_TRUE(c.damaged) << where << ": " << e.text();
      EXPECT_EQ(e.number(), core::kErrDamagedFile) << where;
      EXPECT_NE(e.text().find(folder.File(c.file)), std::string::npos) << e.text();
    }
  }
}

TEST(SettingsFile, ReadThenWrittenGivesIdenticalBytes) {
  ProgramFolder folder("cff");
  std::string bytes = Fixture("CFF.TVR");
  folder.Put("CFF.TVR", bytes);
  ProgramState state;
  state.ProgramFolder = folder.Program();
  platform::FakeMessageBox box;
  LoadSettings(state, box);
  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(state.settings.ClientDataPath, "/data/clients/");
  EXPECT_EQ(state.settings.VatCodeCount(), 3);
  EXPECT_EQ(state.settings.CodeWidth, 4);
  EXPECT_EQ(state.settings.SpecialCodes[28], -1);
  EXPECT_EQ(state.settings.ScheduleControlCodes[14][1], 4014);
  EXPECT_EQ(SettingsFileBytes(state.settings), bytes);

  // Any closing number loads the same; the file is written with 15 again.
  std::string other = bytes.substr(0, bytes.size() - 5) + " 99\r\n";
  folder.Put("CFF.TVR", other);
  ProgramState again;
  again.ProgramFolder = folder.Program();
  LoadSettings(again, box);
  EXPECT_EQ(SettingsFileBytes(again.settings), bytes);
}

TEST(SettingsFile, ShortFileKeepsTheValuesItDoesNotReach) {
  ProgramFolder folder("short");
  folder.Put("CFF.TVR", Lines({"/new/", "/bk/"}));
  ProgramState state;
  state.ProgramFolder = folder.Program();
  state.settings.DefaultCurrencySign = "$";
  state.settings.ProgramVersion = "QB";
  platform::FakeMessageBox box;
  LoadSettings(state, box);
  EXPECT_EQ(state.settings.ClientDataPath, "/new/");
  EXPECT_EQ(state.settings.DefaultCurrencySign, "$");
  EXPECT_EQ(state.settings.ProgramVersion, "QB");
}

TEST(SettingsFile, DamagedFileChangesNothingInMemory) {
  ProgramFolder folder("cffbad");
  folder.Put("CFF.TVR", Lines({"/new/", "/bk/", "x", "Y", "N", " 30000"}));
  ProgramState state;
  state.ProgramFolder = folder.Program();
  state.settings.ClientDataPath = "/old/";
  platform::FakeMessageBox box;
  EXPECT_THROW(LoadSettings(state, box), core::AppError);
  EXPECT_EQ(state.settings.ClientDataPath, "/old/");
}

TEST(SettingsFile, SaveOnlyWhenChangedAndNeverHalfWritten) {
  ProgramFolder folder("save");
  ProgramState state;
  state.ProgramFolder = folder.Program();
  SaveSettings(state);
  EXPECT_FALSE(folder.Has("CFF.TVR"));
  state.settings.SettingsChanged = -1;
  SaveSettings(state);
  EXPECT_TRUE(folder.Has("CFF.TVR"));
  EXPECT_EQ(state.settings.SettingsChanged, 0);
  for (const auto& file : std::filesystem::directory_iterator(folder.Program()))
    EXPECT_EQ(file.path().string().find(".new~"), std::string::npos) << file.path();
}

TEST(SessionFile, NineteenLinesRoundTripByteForByte) {
  ProgramFolder folder("session");
  std::string bytes = Fixture("cfgtmp.TVR");
  folder.Put("cfgtmp.TVR", bytes);
  SessionValues v;
  ReadSessionFile(folder.File("cfgtmp.TVR"), v);
  EXPECT_EQ(v.MainWindowRect, (std::array<int16_t, 4>{120, -30, 9000, 6000}));
  EXPECT_EQ(v.ClientRef, "SMITH01");
  EXPECT_EQ(v.BankCode, 310);
  EXPECT_EQ(v.DefaultCurrencyCode, "GBP");
  EXPECT_EQ(v.TagWindowRect, (std::array<std::string, 4>{" 100", "", " 5000", ""}));
  EXPECT_EQ(v.TagLabelWidth, 2400);
  EXPECT_EQ(v.TickedMasterClients, "ABBR,FRS102");
  EXPECT_EQ(SessionFileBytes(v), bytes);
}

TEST(SessionFile, WindowRectangleLinesKeepTheirKindWhenWritten) {
  // Lines 1-4 are numbers; lines 14-17 each a number or an empty line for a value
  // never set. Whatever form a value has in memory, the file holds the text-file form.
  struct Case {
    std::array<int16_t, 4> main;
    std::array<std::string, 4> tag;
    const char* expected;  // lines 1-4, then lines 14-17
  } cases[] = {
      {{0, 0, 0, 0}, {"", "", "", ""}, " 0| 0| 0| 0||||"},
      {{120, -30, 9000, 6000}, {"100", " 100", "", "-20"}, " 120|-30| 9000| 6000| 100| 100||-20"},
      {{-1, 32767, -32768, 5}, {"  7 ", "abc", " ", "12.5"}, "-1| 32767|-32768| 5| 7||| 12.5"},
  };
  for (const Case& c : cases) {
    SessionValues v;
    v.MainWindowRect = c.main;
    v.TagWindowRect = c.tag;
    std::string bytes = SessionFileBytes(v);
    std::vector<std::string> lines;
    for (size_t at = 0; at < bytes.size();) {
      size_t end = bytes.find("\r\n", at);
      lines.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    ASSERT_EQ(lines.size(), 19u);
    std::string got = lines[0] + "|" + lines[1] + "|" + lines[2] + "|" + lines[3] + "|" + lines[13] + "|" +
                      lines[14] + "|" + lines[15] + "|" + lines[16];
    EXPECT_EQ(got, c.expected);

    // Read back, each value keeps its kind.
    ProgramFolder folder("sessionkind");
    folder.Put("cfgtmp.TVR", bytes);
    SessionValues back;
    ReadSessionFile(folder.File("cfgtmp.TVR"), back);
    EXPECT_EQ(back.MainWindowRect, c.main);
    EXPECT_EQ(SessionFileBytes(back), bytes);
  }
}

TEST(SessionFile, ThirteenLinesLeaveTheRestAndMissingFileLeavesAll) {
  ProgramFolder folder("session13");
  folder.Put("cfgtmp.TVR", Fixture("cfgtmp-13.TVR"));
  SessionValues v;
  v.TagLabelWidth = 77;
  v.TickedMasterClients = "-";
  ReadSessionFile(folder.File("cfgtmp.TVR"), v);
  EXPECT_EQ(v.DefaultCurrencyCode, "GBP");
  EXPECT_EQ(v.TagLabelWidth, 77);
  EXPECT_EQ(v.TickedMasterClients, "-");

  SessionValues untouched;
  untouched.BankCode = 5;
  ReadSessionFile(folder.File("none.TVR"), untouched);
  EXPECT_EQ(untouched.BankCode, 5);
}

TEST(SessionFile, FittingToTheScreen) {
  struct Case {
    std::array<int16_t, 4> in;
    std::array<int16_t, 4> out;
  } cases[] = {
      {{0, 0, 0, 0}, {0, 0, 0, 0}},                        // never set: stays so
      {{100, 100, 5000, 20000}, {100, 0, 5000, 14910}},    // taller than the screen
      {{-50, -10, 4000, 3000}, {0, 0, 4000, 3000}},        // off the top left
      {{18000, 200, 4000, 3000}, {15200, 200, 4000, 3000}},  // past the right edge
      {{100, 100, 30000, 3000}, {0, 100, 19200, 3000}},    // wider than the screen
  };
  for (const auto& c : cases) {
    SessionValues v;
    v.MainWindowRect = c.in;
    FixSessionValues(v, "\xA3", 19200, 15360);
    EXPECT_EQ(v.MainWindowRect, c.out) << c.in[0] << "," << c.in[1];
    EXPECT_EQ(v.ListerKind, 1);
    EXPECT_EQ(v.ListerVatMode, 1);
  }
  SessionValues euro;
  FixSessionValues(euro, "\x80", 19200, 15360);
  EXPECT_EQ(euro.DefaultCurrencyCode, "EUR");
  EXPECT_EQ(CurrencyCodeForSign("$"), "USD");
  EXPECT_EQ(CurrencyCodeForSign("\xA3"), "GBP");
}

TEST(ClientCreatorFile, OnlyAPlainReferenceWithAFolderIsTaken) {
  ProgramFolder folder("creator");
  std::filesystem::create_directories(folder.Clients() + "SMITH01");
  struct Case {
    const char* ref;
    std::optional<std::string> taken;
  } cases[] = {
      {"smith01", "SMITH01"},  // upper-cased
      {"NOSUCH", std::nullopt},
      {"../program", std::nullopt},  // a path, not a client
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    folder.Put("ClientCreator.txt", "one\r\ntwo\r\n" + std::string(c.ref) + "\r\n");
    EXPECT_EQ(TakeClientCreatorFile(folder.Program(), folder.Clients()), c.taken) << c.ref;
    EXPECT_FALSE(folder.Has("ClientCreator.txt")) << c.ref;  // deleted whatever it named
  }
  folder.Put("ClientCreator.txt", Fixture("ClientCreator.txt"));
  EXPECT_EQ(TakeClientCreatorFile(folder.Program(), folder.Clients()), "SMITH01");
  EXPECT_EQ(TakeClientCreatorFile(folder.Program(), folder.Clients()), std::nullopt);
}

}  // namespace
}  // namespace shell
