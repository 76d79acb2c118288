/*
 * Checks how a client's control file (L1CTL) and code list (CLIST) are read, refused and written.
 * The tests on fixtures read a file into its structure, check chosen fields, then turn the
 * structure back into bytes and compare these with the fixture, so padding and line ends must
 * survive as well as values. The damaged and wrongly sized inputs are built in memory and go
 * straight to the parsers, which must refuse with a given error and text. Tests that write to disk
 * do so in a temporary folder, leaving the fixtures as they are.
 */
#include <gtest/gtest.h>

#include "clientstore/ClientFiles.h"
#include "TestFolder.h"
#include "core/Files.h"

namespace clientstore {
namespace {

using testing::FixtureBytes;
using testing::FixtureFile;
using testing::TempFolder;

TEST(ClientControlFile, ReadsTheFixtureAndWritesItBackUnchanged) {
  // The 20 is the most years the caller can hold; the damaged cases below show a count of 21
  // refused against it.
  ClientControl c = ReadClientControlFile(FixtureFile("DEMO3", "L1CTL"), 20);
  EXPECT_EQ(c.ClientName, "Demo Three Ltd");
  EXPECT_EQ(c.YearCount, 2);
  EXPECT_EQ(c.CurrentYearIndex, 2);
  EXPECT_EQ(c.YearCodes[1], "310324");
  // The index counts from 1 and element 0 is not a year, so index 2 of 2 is the last year, 310325.
  EXPECT_EQ(c.YearCodes[c.CurrentYearIndex], "310325");
  EXPECT_EQ(c.YearFlags[2], 0);
  EXPECT_EQ(ClientControlFileBytes(c), FixtureBytes("DEMO3", "L1CTL"));

  TempFolder dir;
  WriteClientControlFile(dir.File("L1CTL"), c);
  EXPECT_EQ(core::ReadWholeFile(dir.File("L1CTL")), FixtureBytes("DEMO3", "L1CTL"));
}

TEST(ClientControlFile, RefusesDamagedFilesWithAClearMessage) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The layout is name, number of years, current index, then a code line and a flag line for each
  // year. Each case breaks one rule of it: the index must lie between 1 and the number of years,
  // each code must be a real date, and no promised line may be absent. A year code also names a
  // file, which is why a path in its place must be refused.
  const Case cases[] = {
      {"empty", ""},
      {"no years", "X\r\n 0 \r\n 1 \r\n"},
      {"more years than held", "X\r\n 21 \r\n 1 \r\n"},
      {"index beyond the years", "X\r\n 1 \r\n 2 \r\n310325\r\n 0 \r\n"},
      {"index 0", "X\r\n 1 \r\n 0 \r\n310325\r\n 0 \r\n"},
      {"month 13", "X\r\n 1 \r\n 1 \r\n311325\r\n 0 \r\n"},
      {"29 February of a common year", "X\r\n 1 \r\n 1 \r\n290223\r\n 0 \r\n"},
      {"a path for a year code", "X\r\n 1 \r\n 1 \r\n../../x\r\n 0 \r\n"},
      {"ends before the second year", "X\r\n 2 \r\n 1 \r\n310325\r\n 0 \r\n"},
      {"ends before a flag", "X\r\n 1 \r\n 1 \r\n310325\r\n"},
  };
  for (const Case& c : cases) {
    try {
      ParseClientControlFile(c.bytes, "L1CTL", 20);
      // Reached only when the parser did not throw. ADD_FAILURE records this and lets the loop go
      // on to the remaining cases.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrDamagedFile) << c.what;
      EXPECT_NE(e.text().find("L1CTL"), std::string::npos) << c.what << ": " << e.text();
    }
  }
}

// A code is day, month and two-digit year. The century decides some leap days: 00 must mean 2000,
// since 1900 had no 29 February, while 96 and 99 are read as 1996 and 1999.
TEST(YearCodes, AreRealDatesAndNameTheYearsFiles) {
  EXPECT_TRUE(IsValidYearCode("290224"));   // 2024 is a leap year
  EXPECT_TRUE(IsValidYearCode("290200"));   // so is 2000
  EXPECT_FALSE(IsValidYearCode("290201"));
  EXPECT_FALSE(IsValidYearCode("290299"));  // 1999
  EXPECT_TRUE(IsValidYearCode("290296"));   // 1996
  EXPECT_FALSE(IsValidYearCode("310425"));  // April has 30 days
  EXPECT_FALSE(IsValidYearCode("000125"));
  EXPECT_FALSE(IsValidYearCode("31032"));
  EXPECT_FALSE(IsValidYearCode("31 325"));

  // The prefix turns the code round to year and month, so 05 04 25 gives 2504. The database name
  // adds the day and a D.
  EXPECT_EQ(YearPrefixOf("050425"), "2504");
  EXPECT_EQ(DatabaseFileNameOf("050425"), "250405D");  // 5 April 2025
}

TEST(CodeListFile, ReadsThreeDigitFixtureAndWritesItBackUnchanged) {
  core::CodeList codes = ReadCodeListFile(FixtureFile("DEMO3", "CLIST"), 3, 999, "QA");
  // The highest code, 999, sets the size: 1000 elements, so that a code is its own index. Element
  // 0 belongs to no code and stays empty.
  ASSERT_EQ(codes.size(), 1000u);
  EXPECT_EQ(codes[0].name, "");
  EXPECT_EQ(codes[1].name, "Sales");
  EXPECT_EQ(codes[100].name, "Bank current account");
  EXPECT_EQ(codes[100].lockType, 'L');
  EXPECT_EQ(codes[840].cfCode, 850);
  EXPECT_EQ(codes[840].lockType, 'O');
  EXPECT_EQ(codes[2].name, "");
  EXPECT_EQ(codes[2].lockType, ' ');
  EXPECT_EQ(CodeListFileBytes(codes, 3), FixtureBytes("DEMO3", "CLIST"));
}

TEST(CodeListFile, ReadsFourDigitFixtureAndWritesItBackUnchanged) {
  core::CodeList codes = ReadCodeListFile(FixtureFile("DEMO4", "CLIST"), 4, 1999, "QB");
  EXPECT_EQ(codes[1200].name, "Bank");
  EXPECT_EQ(codes[1200].lockType, 'L');
  EXPECT_EQ(codes[1999].name, "Suspense");
  EXPECT_EQ(CodeListFileBytes(codes, 4), FixtureBytes("DEMO4", "CLIST"));
}

// The file's size tells the code widths apart. Up to 60000 bytes passes as 3 digit and from 60000
// as 4 digit, so exactly 60000 is accepted for both. 999 records of 48 bytes make 47952 and fall
// on the 3 digit side; 1999 * 40 is 79960, on the other.
TEST(CodeListFile, CodeWidthTestBySize) {
  struct Case {
    size_t size;
    int width;
    const char* refusal;  // nullptr = accepted
  };
  const Case cases[] = {
      {999 * 48, 3, nullptr},
      {999 * 48, 4, "This is a 3 digit code client"},
      {60001, 3, "This is a 4 digit code client"},
      {60000, 3, nullptr},
      {60000, 4, nullptr},
      {59999, 4, "This is a 3 digit code client"},
      {1999 * 40, 4, nullptr},
  };
  for (const Case& c : cases) {
    std::string bytes(c.size, ' ');
    try {
      core::CodeList codes = ParseCodeListFile(bytes, c.width, 999, "QA");
      EXPECT_EQ(c.refusal, nullptr) << c.size << " width " << c.width;
      // The list is sized by the highest code passed in, not by the length of the file, so each
      // accepted size gives 1000 elements.
      EXPECT_EQ(codes.size(), 1000u);
    } catch (const ClientFileError& e) {
      ASSERT_NE(c.refusal, nullptr) << c.size << " width " << c.width;
      EXPECT_EQ(e.text(), c.refusal);
      EXPECT_EQ(e.title(), "Program version QA");
      EXPECT_EQ(e.helpTopic(), 7060);
    }
  }
}

TEST(CodeListFile, TrimsAndCutsNamesAndLeavesCodesBeyondAShortFileEmpty) {
  // A 3 digit record is 48 bytes: 45 of name, 2 of number with the low byte first, 1 of lock type.
  // Three blanks and 14 letters take 17 of the 45. The length 2 given to std::string keeps the
  // zero byte, which would otherwise end the literal.
  std::string record1 = "   Leading blanks" + std::string(45 - 17, ' ') + std::string("\x05\x00", 2) + "C";
  std::string record2 = std::string(45, 'N') + std::string("\xFF\xFF", 2) + " ";
  std::string partial = "Half a record";
  core::CodeList codes = ParseCodeListFile(record1 + record2 + partial, 3, 999, "QA");
  EXPECT_EQ(codes[1].name, "Leading blanks");
  EXPECT_EQ(codes[1].cfCode, 5);
  EXPECT_EQ(codes[1].lockType, 'C');
  // Of the 45 letters stored only 40 are kept as the name. The bytes FF FF read as a signed 16-bit
  // number, hence -1. The 13 bytes left after record 2 are no whole record, so code 3 stays empty.
  EXPECT_EQ(codes[2].name, std::string(40, 'N'));
  EXPECT_EQ(codes[2].cfCode, -1);
  EXPECT_EQ(codes[3].name, "");
  EXPECT_EQ(codes[999].cfCode, 0);
}

TEST(CodeListFile, WritesOneRecordInPlaceOfTheOld) {
  TempFolder dir;
  std::string path = dir.File("CLIST");
  core::WriteFileAtomically(path, FixtureBytes("DEMO3", "CLIST"));
  WriteCodeListRecord(path, 5, core::CodeRecord{"Closing stock", 0, 'L'}, 3);
  std::string bytes = core::ReadWholeFile(path);
  std::string expected = FixtureBytes("DEMO3", "CLIST");
  // Record 5 starts at byte 4 * 48 = 192, as records count from 1. The new one is 13 letters, 32
  // blanks, two zero bytes and the lock type, 48 in all; comparing the whole file shows that its
  // neighbours are untouched.
  expected.replace(4 * 48, 48, "Closing stock" + std::string(32, ' ') + std::string(2, '\0') + "L");
  EXPECT_EQ(bytes, expected);

  // A record past the end extends the file with empty records.
  core::WriteFileAtomically(path, std::string(48, ' '));
  // The file holds one record, so writing the third must also make the second: 3 * 48 = 144 bytes.
  WriteCodeListRecord(path, 3, core::CodeRecord{"Three", 2, ' '}, 3);
  core::CodeList codes = ReadCodeListFile(path, 3, 999, "QA");
  EXPECT_EQ(core::ReadWholeFile(path).size(), 3u * 48);
  EXPECT_EQ(codes[3].name, "Three");
  EXPECT_EQ(codes[3].cfCode, 2);
}

TEST(CodeListFile, MissingFileIsFileNotFound) {
  TempFolder dir;
  try {
    ReadCodeListFile(dir.File("CLIST"), 3, 999, "QA");
    FAIL();
  } catch (const core::AppError& e) {
    EXPECT_EQ(e.number(), core::kErrFileNotFound);
  }
}

}  // namespace
}  // namespace clientstore
