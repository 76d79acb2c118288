/*
 * Pins the reading and writing of numbers and lines in text files, and the replacing of a file as
 * a whole. NumberText puts a blank or a minus sign before the digits and Val skips blanks, so
 * numbers written this way can be read back. The tests that touch the disk each use a folder of
 * their own under the system's temporary folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/Error.h"
#include "core/Files.h"
#include "core/TextFile.h"

namespace core {
namespace {

// Blanks are skipped even between digits, so "1 2 3" is 123. Reading stops at the first character
// that cannot continue the number, and a text with no number is 0, not an error.
TEST(Val, ReadsTheLeadingNumber) {
  EXPECT_EQ(Val(""), 0);
  EXPECT_EQ(Val(" 15"), 15);
  EXPECT_EQ(Val("-3"), -3);
  EXPECT_EQ(Val("1 2 3"), 123);
  EXPECT_EQ(Val("12a"), 12);
  EXPECT_EQ(Val(" .5"), 0.5);
  EXPECT_EQ(Val("1.5E2"), 150);
  EXPECT_EQ(Val("7E"), 7);
  EXPECT_EQ(Val("abc"), 0);
}

// Where the reading takes a shortcut for whole numbers and where it hands over; exponents
// ("D" too); numbers beyond a double; and what the C library would give for each.
TEST(Val, EdgesOfTheReading) {
  struct Case {
    std::string text;
    double value;
  };
  const Case cases[] = {
      {"123456789012345", 123456789012345.0},
      {"9007199254740993", 9007199254740992.0},  // 16 digits: rounded to even
      {"12 3", 123},  {"12.", 12},     {"5:7", 5},      {"C5", 0},       {"+7", 7},
      {"- 5", -5},    {"2D3", 2000},   {"2d-2", 0.02},  {"1.5e", 1.5},   {"3 E2", 300},
      {"0.1", 0.1},   {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL}, {"1e-400", 0},
      {"1" + std::string(69, '0'), 1e69},
      {"0." + std::string(80, '0') + "25", 25e-82},
  };
  // Compared exactly, not within a tolerance, so the last bit of each double has to match the
  // literal.
  for (const Case& c : cases) EXPECT_EQ(Val(c.text), c.value) << c.text;
  // -0 equals 0 in a comparison, so it takes signbit to show that the sign was kept, also when the
  // value underflows to zero.
  EXPECT_TRUE(std::signbit(Val("-0")));
  EXPECT_TRUE(std::signbit(Val("-1e-400")));
}

TEST(NumberText, FifteenSignificantDigitsWithACapitalExponent) {
  EXPECT_EQ(NumberText(1.0 / 3), " .333333333333333");
  EXPECT_EQ(NumberText(-2.0 / 3), "-.666666666666667");
  EXPECT_EQ(NumberText(1234567.891), " 1234567.891");
  EXPECT_EQ(NumberText(1e20), " 1E+20");
  EXPECT_EQ(NumberText(-0.000001), "-1E-06");
  // 1000000000000000 has 16 digits, one more than the 15 allowed, so the text turns to exponent
  // form and the half is lost.
  EXPECT_EQ(NumberText(1e15 + 0.5), " 1E+15");
}

TEST(NumberText, LeadingBlankForNonNegative) {
  EXPECT_EQ(NumberText(0LL), " 0");
  EXPECT_EQ(NumberText(15LL), " 15");
  EXPECT_EQ(NumberText(-15LL), "-15");
  EXPECT_EQ(NumberText(12.5), " 12.5");
  EXPECT_EQ(NumberText(0.5), " .5");
  EXPECT_EQ(NumberText(-0.25), "-.25");
  EXPECT_EQ(NumberText(3.0), " 3");
}

TEST(TextFileReader, LinesFieldsAndNumbers) {
  // Each call uses up a whole line: Field returns QA, and the x after the comma is gone. Lines may
  // end in CR LF or LF alone, and the last needs no ending.
  TextFileReader r("C:\\data\r\n  \"QA\",x\r\n\r\n 42\r\nQB , more\nlast");
  EXPECT_EQ(r.LineCount(), 6u);
  EXPECT_EQ(*r.Line(), "C:\\data");
  EXPECT_EQ(*r.Field(), "QA");
  EXPECT_EQ(*r.Number(), 0);  // an empty line reads as 0
  EXPECT_EQ(*r.Number(), 42);
  EXPECT_EQ(*r.Field(), "QB");
  EXPECT_EQ(*r.Line(), "last");
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.Line().has_value());
  int16_t kept = 7;
  EXPECT_FALSE(r.ReadInt16(kept));
  EXPECT_EQ(kept, 7);  // a short file leaves the value as it was
}

TEST(TextFileReader, OutOfRangeNumberIsADamagedFileNotAWrap) {
  TextFileReader r(" 70000\r\n");
  int16_t v = 0;
  try {
    // Wrapped to 16 bits, 70000 would come back as 4464; it has to throw instead.
    r.ReadInt16(v);
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), kErrDamagedFile);
  }
}

TEST(TextFileWriter, CrLfAndLeadingBlanksRoundTrip) {
  TextFileWriter w;
  w.Line("C:");
  w.Number(20LL);
  w.Number(-1LL);
  w.Line("");
  EXPECT_EQ(w.Bytes(), "C:\r\n 20\r\n-1\r\n\r\n");
}

TEST(WriteFileAtomically, ReplacesWholeAndLeavesNoTemporary) {
  auto dir = std::filesystem::temp_directory_path() / "tavora_atomic_test";
  // A run that left at FAIL() skips the removal at the end, and a leftover file would upset the
  // count below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string path = (dir / "f.txt").string();
  WriteFileAtomically(path, "old");
  WriteFileAtomically(path, "new content");
  EXPECT_EQ(ReadWholeFile(path), "new content");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  // A folder that does not exist: an error, nothing written.
  EXPECT_THROW(WriteFileAtomically((dir / "no/such/f.txt").string(), "x"), AppError);
  try {
    ReadWholeFile((dir / "missing").string());
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), kErrFileNotFound);
  }
  // ProbeFile reports a missing file in its result, where ReadWholeFile throws.
  ProbeResult probe = ProbeFile((dir / "missing").string());
  EXPECT_FALSE(probe.found);
  EXPECT_EQ(probe.errNumber, 53);
  EXPECT_EQ(probe.errorText, "File not found");
  EXPECT_TRUE(ProbeFile(path).found);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// In a folder its group may write, so that the group keeps its write permission.
TEST(WriteFileAtomically, KeepsTheOldFilesPermissions) {
  auto dir = std::filesystem::temp_directory_path() / "tavora_atomic_mode_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::permissions(dir, std::filesystem::perms(0775));
  std::string path = (dir / "shared.txt").string();
  WriteFileAtomically(path, "one");
  // 0660 is not what a new file gets under a usual umask such as 022, which is 0644, so a
  // replacement with the default mode would be noticed.
  std::filesystem::permissions(path, std::filesystem::perms(0660));
  WriteFileAtomically(path, "two");
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all, std::filesystem::perms(0660));
  EXPECT_EQ(ReadWholeFile(path), "two");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace core
