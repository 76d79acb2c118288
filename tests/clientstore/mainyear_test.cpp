/*
 * Holds the main year file's reader and writer to two fixtures, DEMO3 with a trailer and DEMO4
 * without one. ParseMainYearFile turns bytes into tables and MainYearFileBytes turns them back, so
 * a reading is checked both by its field values and byte for byte. The refusal tests patch or
 * shorten a copy of DEMO3 and tell a damaged file from one that merely needs more room than the
 * capacities give.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "clientstore/ClientFiles.h"
#include "clientstore/MainYearFile.h"
#include "TestFolder.h"
#include "core/Files.h"

namespace clientstore {
namespace {

using testing::FixtureBytes;
using testing::TempFolder;

// LedgerCapacity keeps the default of MainYearCapacities; a test that needs another limit changes
// its own copy.
MainYearCapacities Caps() {
  MainYearCapacities caps;
  caps.EntryCapacity = 600;
  caps.HighestCode = 999;
  return caps;
}

TEST(MainYearFile, ReadsEverySectionOfTheFixture) {
  // Records count from slot 1, which is why 600 entries take 601 slots below. Texts keep their
  // padding, and amounts such as 12.5 and -50.25 are exact in binary, so plain equality is enough.
  MainYearTables t = ParseMainYearFile(FixtureBytes("DEMO3", "310325"), "310325", Caps(), "DEMO3");
  EXPECT_EQ(t.CalcLineCount, 1);
  EXPECT_EQ(t.CalcLines[1].Code, 300);
  EXPECT_EQ(t.CalcLines[1].Formula, "C1*0.2" + std::string(25, ' '));
  EXPECT_EQ(t.CalcLines[1].Result, 12.5);
  EXPECT_EQ(t.FormatCount, 1);
  EXPECT_EQ(t.Formats[1].FormatFileName, "ACCS    ");
  EXPECT_EQ(t.Formats[1].MasterClient, std::string(8, ' '));
  EXPECT_EQ(t.Formats[1].OptionCodes, "01100");
  EXPECT_EQ(t.LastFormat, 1);
  EXPECT_EQ(t.TrailerFlag, 1);
  EXPECT_EQ(t.EntryCount, 5);
  EXPECT_EQ(t.Entries[1].Code, 200);
  EXPECT_EQ(t.Entries[1].Date, 5.0f);
  EXPECT_EQ(t.Entries[2].Amount, -180.0);
  EXPECT_EQ(t.Entries[3].Date, 250115.0f);
  EXPECT_EQ(t.Entries[3].Vat, 20.0);
  EXPECT_EQ(t.Entries[4].Code, -1);
  EXPECT_EQ(t.CurrentScheduleType, 4);
  EXPECT_EQ(t.TypeListPositions[4], 2);
  EXPECT_EQ(t.TypeListPositions[12], 1);
  EXPECT_EQ(t.ScheduleCount, 3);
  EXPECT_EQ(t.Schedules[1].TypeLetter, 'D');
  EXPECT_EQ(t.Schedules[1].Altered, 'A');
  EXPECT_EQ(t.Schedules[2].LedgerCount, 2);
  EXPECT_EQ(t.Schedules[3].Number, 12);
  EXPECT_EQ(t.Schedules[3].Period, -3);
  EXPECT_EQ(t.LedgerCount, 2);
  EXPECT_EQ(t.SummaryLedger[2].Code, 840);
  EXPECT_EQ(t.SummaryLedger[2].Amount, -50.25);
  EXPECT_EQ(t.TrailerCount, 2);
  EXPECT_EQ(t.TrailerList[2], -3);
  // Tables are sized to their capacities.
  EXPECT_EQ(t.Entries.size(), 601u);
  EXPECT_EQ(t.Schedules.size(), 251u);
}

TEST(MainYearFile, WritesTheFixtureBackUnchanged) {
  for (const char* client : {"DEMO3", "DEMO4"}) {
    std::string name = std::string(client) == "DEMO3" ? "310325" : "300625";
    MainYearCapacities caps = Caps();
    caps.HighestCode = 1999;
    MainYearTables t = ParseMainYearFile(FixtureBytes(client, name), name, caps, client);
    // The 0 means that no format is open, so LastFormat goes out as it was read. Comparing the
    // bytes first tells a layout error from one in writing to disk.
    EXPECT_EQ(MainYearFileBytes(t, 0), FixtureBytes(client, name)) << client;
    TempFolder dir;
    WriteMainYearFile(dir.File(name), t, 0);
    EXPECT_EQ(core::ReadWholeFile(dir.File(name)), FixtureBytes(client, name)) << client;
  }
}

TEST(MainYearFile, LastFormatIsTheOpenFormatWhenOneIsOpen) {
  MainYearTables t = ParseMainYearFile(FixtureBytes("DEMO3", "310325"), "310325", Caps(), "DEMO3");
  t.LastFormat = 1;
  std::string bytes = MainYearFileBytes(t, 7);
  // Offset 115: the calculation count and one 41-byte line, then the format count and one 70-byte
  // format. The open format 7 is written there in place of the table's own 1.
  size_t at = 2 + 41 + 2 + 70;
  EXPECT_EQ(bytes.substr(at, 2), std::string("\x07\x00", 2));
}

TEST(MainYearFile, WithoutTrailerItEndsAfterTheLedgerAndIgnoresWhatFollows) {
  // With trailer flag 0 the reader stops at the last ledger line, so the added text is neither an
  // error nor kept.
  std::string bytes = FixtureBytes("DEMO4", "300625") + "trailing garbage";
  MainYearTables t = ParseMainYearFile(bytes, "300625", Caps(), "DEMO4");
  EXPECT_EQ(t.TrailerFlag, 0);
  EXPECT_EQ(t.TrailerCount, 0);
  EXPECT_EQ(MainYearFileBytes(t, 0), FixtureBytes("DEMO4", "300625"));
}

TEST(MainYearFile, EveryTruncationIsRefusedWithoutCrashing) {
  std::string full = FixtureBytes("DEMO3", "310325");
  // The trailer ends the file: every shorter prefix lacks something.
  for (size_t n = 0; n < full.size(); ++n) {
    // EXPECT_THROW also accepts classes derived from AppError, so this proves a refusal but not
    // its kind.
    EXPECT_THROW(ParseMainYearFile(std::string_view(full).substr(0, n), "310325", Caps(), "DEMO3"),
                 core::AppError)
        << "prefix of " << n << " bytes";
  }
}

// Offsets in the fixture of the counts and fields changed below.
constexpr size_t kCalcCount = 0;
// Each offset builds on the one before, using DEMO3's own counts: 43, 115, 121, 127, 403, 433,
// 435, 531 and 553. Another line or entry in the fixture would move the offsets after it.
constexpr size_t kFormatCount = 2 + 41;
constexpr size_t kLastFormat = kFormatCount + 2 + 70;
constexpr size_t kEntryCount = kLastFormat + 6;
constexpr size_t kFirstEntryCode = kEntryCount + 2 + 4;
constexpr size_t kScheduleType = kEntryCount + 2 + 5 * 56;
constexpr size_t kScheduleCount = kScheduleType + 2 + 28;
constexpr size_t kFirstSchedule = kScheduleCount + 2;
constexpr size_t kLedgerCount = kFirstSchedule + 3 * 32;
constexpr size_t kTrailerCount = kLedgerCount + 2 + 2 * 10;

// Takes the string by value, so the caller's fixture stays intact and calls can be nested. The low
// byte goes first: 3001 becomes B9 0B.
std::string WithInt16(std::string bytes, size_t at, int16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
  return bytes;
}

TEST(MainYearFile, CountsOutOfRangeRefuseTheFile) {
  const std::string full = FixtureBytes("DEMO3", "310325");
  // Stops the test if the offsets no longer match the fixture, since the patches would then hit
  // other fields.
  ASSERT_EQ(full.substr(kFirstSchedule, 1), "D");
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Several counts go one past a limit, such as 151 or 251; 30 formats is below the limit of 40
  // but would need 2100 bytes of records. In a 32-byte schedule the ledger count is at 28 and the
  // block count at 30.
  const Case cases[] = {
      {"calculation lines above 150", WithInt16(full, kCalcCount, 151)},
      {"negative calculation lines", WithInt16(full, kCalcCount, -1)},
      {"formats above 40", WithInt16(full, kFormatCount, 41)},
      {"more formats than bytes", WithInt16(full, kFormatCount, 30)},
      {"last format beyond the table", WithInt16(full, kLastFormat, 41)},
      {"negative entry count", WithInt16(full, kEntryCount, -5)},
      {"schedule type 15", WithInt16(full, kScheduleType, 15)},
      {"schedules above 250", WithInt16(full, kScheduleCount, 251)},
      {"ledger lines above 3000", WithInt16(full, kLedgerCount, 3001)},
      {"schedule letter outside A..N", [&] { std::string b = full; b[kFirstSchedule] = 'Z'; return b; }()},
      {"slices not adding up", WithInt16(full, kFirstSchedule + 28, 4)},
      {"a slice of one record", WithInt16(WithInt16(full, kFirstSchedule + 28, 1), kFirstSchedule + 32 + 28, 4)},
      {"blocks not adding up", WithInt16(full, kFirstSchedule + 32 + 30, 1)},
      {"trailer longer than the file", WithInt16(full, kTrailerCount, 3)},
      {"negative trailer count", WithInt16(full, kTrailerCount, -1)},
  };
  for (const Case& c : cases) {
    try {
      ParseMainYearFile(c.bytes, "310325", Caps(), "DEMO3");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const ClientFileError& e) {
      // A damaged file must not be reported with the capacity message, so this handler stands
      // ahead of the general one and fails the case.
      ADD_FAILURE() << c.what << ": " << e.text();
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrDamagedFile) << c.what << ": " << e.text();
      EXPECT_NE(e.text().find("310325"), std::string::npos) << c.what;
    }
  }
}

TEST(MainYearFile, ACodeAboveTheHighestIsKeptAsStored) {
  // One stray code must not make the year unreadable: it is kept, written back as it
  // was, and bounded where it posts (to the suspense code).
  std::string full(FixtureBytes("DEMO3", "310325"));
  std::string stray = WithInt16(full, kFirstEntryCode, 1000);
  MainYearTables t = ParseMainYearFile(stray, "310325", Caps(), "DEMO3");
  EXPECT_EQ(t.Entries[1].Code, 1000);
  EXPECT_EQ(MainYearFileBytes(t, 0), stray);
}

TEST(MainYearFile, MoreEntriesThanTheCapacityGiveTheCapacityMessage) {
  MainYearCapacities caps = Caps();
  // The fixture holds 5 entries, one more than this; the message gives the number needed, not the
  // capacity.
  caps.EntryCapacity = 4;
  try {
    ParseMainYearFile(FixtureBytes("DEMO3", "310325"), "310325", caps, "DEMO3");
    FAIL();
  } catch (const ClientFileError& e) {
    EXPECT_EQ(e.text(), "Insufficient Data Memory (requires 5. See Special codes (number 7) in manual");
    EXPECT_EQ(e.title(), "Client DEMO3");
    EXPECT_EQ(e.helpTopic(), 7090);
  }
}

TEST(MainYearFile, AFailedWriteLeavesTheOldFile) {
  TempFolder dir;
  std::string path = dir.File("310325");
  core::WriteFileAtomically(path, FixtureBytes("DEMO3", "310325"));
  MainYearTables t = ParseMainYearFile(FixtureBytes("DEMO3", "310325"), "310325", Caps(), "DEMO3");
  // The last slot is 600, so a count of 601 would reach past the table.
  t.EntryCount = static_cast<int>(t.Entries.size());  // inconsistent: refused before writing
  EXPECT_THROW(WriteMainYearFile(path, t, 0), core::AppError);
  EXPECT_EQ(core::ReadWholeFile(path), FixtureBytes("DEMO3", "310325"));
}

}  // namespace
}  // namespace clientstore
