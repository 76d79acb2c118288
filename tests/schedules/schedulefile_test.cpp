/*
 * Checks the schedule type tables and the reading and writing of schedule files as 56-byte
 * records. On disk the Date of the first record holds the number of records, so the parser's
 * result depends on that float as well as on the length of the bytes. The fixture is parsed,
 * serialised again and compared byte for byte, and the damaged inputs are the same fixture cut
 * short or with one field patched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>

#include "core/Error.h"
#include "core/Files.h"
#include "schedules/ScheduleFile.h"
#include "schedules/ScheduleSummary.h"

namespace schedules {
namespace {

std::string Fixture(const std::string& name) {
  return core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/clients/DEMO3/" + name);
}

TEST(ScheduleTypes, LettersSignsAndNames) {
  auto names = StandardScheduleTypeNames("QA");
  // Element 0 is a filler, so that a type from 1 to 14 indexes its own sign: signs[2] is -1.
  const int signs[15] = {0, 1, -1, 1, -1, -1, -1, 1, 1, 1, -1, 1, 1, 1, 1};
  for (int type = 1; type <= 14; ++type) {
    EXPECT_EQ(clientstore::ScheduleTypeOf(clientstore::ScheduleTypeLetter(type)), type);
    EXPECT_EQ(ScheduleSign(type), signs[type]) << names[type];
  }
  EXPECT_EQ(clientstore::ScheduleTypeLetter(1), 'A');
  EXPECT_EQ(clientstore::ScheduleTypeLetter(14), 'N');
  // 'O' follows the last type letter, and 0 means that no type has it.
  EXPECT_EQ(clientstore::ScheduleTypeOf('O'), 0);
  EXPECT_EQ(names[8], "Bank Payments");
  EXPECT_EQ(names[11], "Creditors & Accruals");
  EXPECT_EQ(StandardScheduleTypeNames("QC")[11], "Creditors & Stocks");
  EXPECT_EQ(names[15], "Esc");
}

TEST(ScheduleFile, NamesFollowTheYearTypeAndNumber) {
  EXPECT_EQ(ScheduleFileNameOf("2503", 'L', 7), "2503L07");
  EXPECT_EQ(ScheduleFileNameOf("2503", 'D', 12), "2503D12");
  // Just the last two digits reach the name, so 2502 gives 02.
  EXPECT_EQ(ScheduleFileNameOf("2503", 'B', 2502), "2503B02");  // a yymm number
  EXPECT_EQ(ScheduleNumberText(5), "05");
}

TEST(ScheduleFile, ReadsTheFixtureAndWritesItBackUnchanged) {
  std::vector<EntryRecord> records = ParseScheduleFile(Fixture("2503D01"), "2503D01", 600);
  // ASSERT stops the test here on a wrong size, since the lines below index up to records[4].
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].Date, 5.0f);
  EXPECT_EQ(records[0].Code, 200);
  EXPECT_EQ(records[0].Narrative.substr(0, 12), "Shop takings");
  EXPECT_EQ(records[1].Amount, -180.0);
  EXPECT_EQ(records[4].Code, 450);
  EXPECT_EQ(ScheduleFileBytes(records), Fixture("2503D01"));

  // The process id keeps test programs running at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("tavora-sf-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  WriteScheduleFile((dir / "2503D01").string(), records);
  EXPECT_EQ(core::ReadWholeFile((dir / "2503D01").string()), Fixture("2503D01"));
  std::filesystem::remove_all(dir);
}

TEST(ScheduleFile, RecordsAfterTheCountAreNotPartOfIt) {
  // The extra 56 bytes make one whole sixth record, which the count of 5 leaves unread.
  std::string bytes = Fixture("2503D01") + std::string(56, 'x');
  EXPECT_EQ(ParseScheduleFile(bytes, "F", 600).size(), 5u);
  // An empty schedule: exactly the two control records, Date 2 in record 1.
  std::vector<EntryRecord> empty(2);
  std::string two = ScheduleFileBytes(empty);
  EXPECT_EQ(two.size(), 112u);
  float date;
  std::memcpy(&date, two.data(), 4);
  EXPECT_EQ(date, 2.0f);
  EXPECT_EQ(ParseScheduleFile(two, "F", 600).size(), 2u);
}

TEST(ScheduleFile, DamagedFilesAreRefused) {
  const std::string full = Fixture("2503D01");
  auto withDate = [&](float date) {
    std::string b = full;
    std::memcpy(b.data(), &date, 4);
    return b;
  };
  // Records count from 0 here and the Code follows the four-byte Date, so record 3 is patched at
  // byte 3 * 56 + 4 = 172.
  auto withCode = [&](size_t record, int16_t code) {
    std::string b = full;
    std::memcpy(b.data() + record * 56 + 4, &code, 2);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The fixture is 5 * 56 = 280 bytes. A count of 6 would need 336, and the last case keeps 234
  // bytes, four whole records and ten bytes of the fifth, while its count still says 5.
  const Case cases[] = {
      {"empty", ""},
      {"one record", full.substr(0, 56)},
      {"count beyond the file", withDate(6)},
      {"count of one", withDate(1)},
      {"count not whole", withDate(3.5f)},
      {"negative count", withDate(-5)},
      {"count beyond the capacity", withDate(5e6f)},
      {"cut inside a record", full.substr(0, 4 * 56 + 10)},
  };
  // A code beyond the highest is kept as stored, not a reason to refuse the file.
  EXPECT_EQ(ParseScheduleFile(withCode(3, 1000), "2503D01", 600)[3].Code, 1000);
  for (const Case& c : cases) {
    try {
      ParseScheduleFile(c.bytes, "2503D01", 600);
      // Reached only when the parser accepts the bytes.
      ADD_FAILURE() << c.what;
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrDamagedFile) << c.what;
      EXPECT_NE(e.text().find("2503D01"), std::string::npos) << c.what;
    }
  }
}

// An amount that is not a finite number, which the reader refuses as damaged, is never
// written: neither to a schedule file nor to a summary file, where it would read back 0.
TEST(ScheduleFile, AnAmountThatIsNoFiniteNumberIsNeverWritten) {
  const double inf = std::numeric_limits<double>::infinity();
  // The first element spells out std::pair so that the bare braces after it take its type.
  for (auto [amount, vat] : {std::pair{inf, 0.0}, {0.0, -inf}, {std::nan(""), 0.0}}) {
    // The bad values go in index 2, which the message, counting from 1, calls record 3.
    std::vector<EntryRecord> records(3);
    records[2].Amount = amount;
    records[2].Vat = vat;
    try {
      ScheduleFileBytes(records);
      ADD_FAILURE() << "written: " << amount << " " << vat;
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.text(), "Record 3 of the schedule holds an amount too large to write");
    }
  }
  // One bad total refuses the whole summary, even after a good line for 400.
  EXPECT_THROW(ScheduleSummaryFileBytes({{400, 10}, {401, inf}}, 3), core::AppError);
  // The first line holds the number of code lines that follow, here 1.
  EXPECT_EQ(ScheduleSummaryFileBytes({{400, 10}}, 3), " 1 \r\n400 10 \r\n");
}

}  // namespace
}  // namespace schedules
