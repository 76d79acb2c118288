// A Jet file's database password in its header: compared in Jet 3 and Jet 4 headers
// written by hand, moved only with the file held exclusively, and never half-written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/FailingFileOps.h"
#include "platform/JetFile.h"
#include "platform/JetHeader.h"
#include "support/HeldFile.h"
#include "support/JetHeaderBytes.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

using namespace testsupport::jet;

constexpr double kCreated = 45275.6125;  // 13 December 2023, 14:42

TEST(JetHeader, TheKeyStreamIsTheFixturesMaskedBlockOverZeros) {
  // The practice database fixture's header is all zeros in the clear.
  const std::string fixture = PracticeFixture();
  ASSERT_GE(fixture.size(), 4096u);
  EXPECT_EQ(GetMasked(fixture, kMaskedAt, 128), std::string(128, '\0'));
}

TEST(JetHeader, ComparesThePasswordOfJet3AndJet4HeadersExactly) {
  testsupport::TempFolder folder;
  const std::string fixture = PracticeFixture();
  struct Case {
    const char* name;
    std::string file;
    std::string given;
    JetPasswordAnswer expected;
  };
  const std::string jet4 = Jet4WithPassword(fixture, u"Secret-Pass15ch", kCreated);
  // Windows-1252 "£" and "€" are U+00A3 and U+20AC in the UCS-2 field.
  const std::string jet4Signs = Jet4WithPassword(fixture, u"\u00A3x\u20AC", kCreated);
  // A date before the day count's start masks with a negative number of days.
  const std::string jet4Early = Jet4WithPassword(fixture, u"Early", -3.5);
  const std::string jet4Full = Jet4WithPassword(fixture, u"ABCDEFGHIJKLMNOPQRST", kCreated);
  const std::string jet3 = Jet3WithPassword("Jet3Pass");
  const std::string jet3Full = Jet3WithPassword("abcdefghijklmnopqrst");
  const std::vector<Case> cases = {
      {"jet 4 right", jet4, "Secret-Pass15ch", JetPasswordAnswer::Matches},
      {"jet 4 letter case", jet4, "secret-pass15ch", JetPasswordAnswer::Wrong},
      {"jet 4 shorter", jet4, "Secret-Pass15", JetPasswordAnswer::Wrong},
      {"jet 4 longer", jet4, "Secret-Pass15chX", JetPasswordAnswer::Wrong},
      {"jet 4 empty", jet4, "", JetPasswordAnswer::Wrong},
      {"jet 4 signs", jet4Signs, "\xA3x\x80", JetPasswordAnswer::Matches},
      {"jet 4 negative date", jet4Early, "Early", JetPasswordAnswer::Matches},
      {"jet 4 twenty characters", jet4Full, "ABCDEFGHIJKLMNOPQRST", JetPasswordAnswer::Matches},
      {"jet 4 twenty-one", jet4Full, "ABCDEFGHIJKLMNOPQRSTU", JetPasswordAnswer::Wrong},
      {"jet 4 none", fixture, "", JetPasswordAnswer::Matches},
      {"jet 4 none, one given", fixture, "Secret-Pass15ch", JetPasswordAnswer::Wrong},
      {"jet 3 right", jet3, "Jet3Pass", JetPasswordAnswer::Matches},
      {"jet 3 letter case", jet3, "JET3PASS", JetPasswordAnswer::Wrong},
      {"jet 3 twenty", jet3Full, "abcdefghijklmnopqrst", JetPasswordAnswer::Matches},
      {"jet 3 with a null", jet3, std::string("Jet3Pass\0x", 10), JetPasswordAnswer::Wrong},
  };
  for (const Case& c : cases) {
    const std::string path = folder.Root() + "case.mdb";
    WriteFile(path, c.file);
    EXPECT_TRUE(IsJetDatabase(path)) << c.name;
    const JetPasswordCheck check = CheckJetPassword(path, c.given);
    EXPECT_EQ(check.answer, c.expected) << c.name;
    EXPECT_TRUE(check.reason.empty()) << c.name;
  }
}

TEST(JetHeader, FilesWithoutAReadableHeaderAreNeitherRightNorWrong) {
  testsupport::TempFolder folder;
  const std::string fixture = PracticeFixture();
  std::string ace = fixture;
  ace[0x14] = 0x02;
  std::string notJet = fixture;
  notJet.replace(4, 15, "Standard ACE DB");
  std::string noDate = fixture;
  PutMasked(noDate, kDateAt, DateBytes(std::numeric_limits<double>::quiet_NaN()));
  std::string farDate = fixture;
  PutMasked(farDate, kDateAt, DateBytes(1e12));
  struct Case {
    const char* name;
    std::optional<std::string> bytes;
    const char* reason;
    bool jet;
  } const cases[] = {
      {"missing", std::nullopt, "File not found", false},
      {"empty", std::string(), "Unrecognized", false},
      {"an SQLite file", std::string("SQLite format 3\0", 16) + std::string(4080, '\0'), "Unrecognized", false},
      {"a later format", ace, "Unrecognized", false},
      {"another engine", notJet, "Unrecognized", false},
      {"part of a page", fixture.substr(0, 1000), "cut short", true},
      {"no date", noDate, "damaged", true},
      {"a date beyond the day count", farDate, "damaged", true},
  };
  for (const Case& c : cases) {
    const std::string path = folder.Root() + "case.mdb";
    std::filesystem::remove(path);
    if (c.bytes) WriteFile(path, *c.bytes);
    EXPECT_EQ(IsJetDatabase(path), c.jet) << c.name;
    const JetPasswordCheck check = CheckJetPassword(path, "");
    EXPECT_EQ(check.answer, JetPasswordAnswer::Unreadable) << c.name;
    EXPECT_NE(check.reason.find(c.reason), std::string::npos) << c.name << ": " << check.reason;
    EXPECT_NE(check.reason.find(path), std::string::npos) << c.name;
    EXPECT_EQ(MoveJetPassword(path, "", "New").outcome, JetPasswordMove::Failed) << c.name;
    if (c.bytes) {
      EXPECT_EQ(ReadFile(path), *c.bytes) << c.name;
    }
  }
}

TEST(JetHeader, MovesOnlyThePasswordFieldAndTheTablesStillRead) {
  testsupport::TempFolder folder;
  const std::string path = folder.Root() + "Client.mdb";
  const std::string before = Jet4WithPassword(PracticeFixture(), u"OldPass", kCreated);
  WriteFile(path, before);

  EXPECT_EQ(MoveJetPassword(path, "oldpass", "NewPassword12!").outcome, JetPasswordMove::WrongPassword);
  EXPECT_EQ(ReadFile(path), before);
  // Longer than the field, or ended early by a null character: not written.
  EXPECT_EQ(MoveJetPassword(path, "OldPass", "ABCDEFGHIJKLMNOPQRSTU").outcome, JetPasswordMove::Failed);
  EXPECT_EQ(MoveJetPassword(path, "OldPass", std::string("New\0Pass", 8)).outcome, JetPasswordMove::Failed);
  EXPECT_EQ(ReadFile(path), before);

  const JetPasswordMoveResult moved = MoveJetPassword(path, "OldPass", "NewPassword12!");
  EXPECT_EQ(moved.outcome, JetPasswordMove::Moved) << moved.reason;
  const std::string after = ReadFile(path);
  ASSERT_EQ(after.size(), before.size());
  // The field holds the new password under both masks; nothing else changed.
  EXPECT_EQ(GetMasked(after, kPasswordAt, 40), Jet4Field(u"NewPassword12!", kCreated));
  std::string expected = before;
  PutMasked(expected, kPasswordAt, Jet4Field(u"NewPassword12!", kCreated));
  EXPECT_EQ(after, expected);
  EXPECT_EQ(CheckJetPassword(path, "NewPassword12!").answer, JetPasswordAnswer::Matches);
  EXPECT_EQ(CheckJetPassword(path, "OldPass").answer, JetPasswordAnswer::Wrong);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 1);

  JetFile jet;
  ASSERT_TRUE(jet.Open(path));
  EXPECT_EQ(jet.FirstValue("SYSTEM_INFO", "db_upgrade_no"), "31");

  // From no password, and in Jet 3.
  WriteFile(path, PracticeFixture());
  EXPECT_EQ(MoveJetPassword(path, "", "First").outcome, JetPasswordMove::Moved);
  EXPECT_EQ(GetMasked(ReadFile(path), kPasswordAt, 40), Jet4Field(u"First", 0));
  WriteFile(path, Jet3WithPassword("Jet3Pass"));
  EXPECT_EQ(MoveJetPassword(path, "Jet3Pass", "Other").outcome, JetPasswordMove::Moved);
  EXPECT_EQ(ReadFile(path), Jet3WithPassword("Other"));
}

TEST(JetHeader, AFileAnotherProgramHoldsIsNotMoved) {
  testsupport::TempFolder folder;
  const std::string path = folder.Root() + "Client.mdb";
  const std::string before = Jet4WithPassword(PracticeFixture(), u"OldPass", kCreated);
  for (const auto lock : {testsupport::HeldFile::Lock::Whole, testsupport::HeldFile::Lock::Record}) {
    WriteFile(path, before);
    testsupport::HeldFile holder(path, lock);
    ASSERT_TRUE(holder.Held());
    const JetPasswordMoveResult refused = MoveJetPassword(path, "OldPass", "NewPassword12!");
    EXPECT_EQ(refused.outcome, JetPasswordMove::Held);
    EXPECT_NE(refused.reason.find("open in another program"), std::string::npos) << refused.reason;
    EXPECT_EQ(ReadFile(path), before);
    holder.Release();
    EXPECT_EQ(MoveJetPassword(path, "OldPass", "NewPassword12!").outcome, JetPasswordMove::Moved);
  }
  // A file the user may not write is not moved either.
  WriteFile(path, before);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  if (::access(path.c_str(), W_OK) != 0) {
    EXPECT_EQ(MoveJetPassword(path, "OldPass", "NewPassword12!").outcome, JetPasswordMove::Failed);
    EXPECT_EQ(ReadFile(path), before);
  }
}

// The database a name leads to is the one moved: through a symbolic link, the file it
// points to (the link stays a link); a file with a second name reads the new password
// under both.
TEST(JetHeader, AMoveThroughAnotherNameChangesTheOneDatabase) {
  testsupport::TempFolder folder;
  const std::string path = folder.Root() + "Client.mdb";
  const std::string other = folder.Root() + "Shortcut.mdb";
  const std::string before = Jet4WithPassword(PracticeFixture(), u"OldPass", kCreated);
  std::string after = before;
  PutMasked(after, kPasswordAt, Jet4Field(u"NewPassword12!", kCreated));
  for (const bool symbolic : {true, false}) {
    const char* name = symbolic ? "symbolic link" : "second hard link";
    std::filesystem::remove(other);
    WriteFile(path, before);
    if (symbolic) std::filesystem::create_symlink(path, other);
    else std::filesystem::create_hard_link(path, other);

    const JetPasswordMoveResult moved = MoveJetPassword(other, "OldPass", "NewPassword12!");
    EXPECT_EQ(moved.outcome, JetPasswordMove::Moved) << name << ": " << moved.reason;
    for (const std::string& each : {path, other}) {
      EXPECT_TRUE(ReadFile(each) == after) << name << ": " << each;
      EXPECT_EQ(CheckJetPassword(each, "NewPassword12!").answer, JetPasswordAnswer::Matches) << name << ": " << each;
    }
    EXPECT_EQ(std::filesystem::is_symlink(other), symbolic) << name;
    EXPECT_FALSE(std::filesystem::is_symlink(path)) << name;
    EXPECT_TRUE(std::filesystem::equivalent(path, other)) << name;
    EXPECT_EQ(std::filesystem::hard_link_count(path), symbolic ? 1u : 2u) << name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 2) << name;
  }
}

// Writes the first half of what it is given, then fails the next write: a write stopped
// part-way.
class HalfWriteFileOps : public core::testing::FailingFileOps {
 public:
  int writes = 0;
  ssize_t Write(int fd, const char* data, size_t size) override {
    ++writes;
    if (writes == 1) return FailingFileOps::Write(fd, data, size / 2);
    if (writes == 2) {
      errno = EIO;
      return -1;
    }
    return FailingFileOps::Write(fd, data, size);
  }
};

// Each file operation of the move failing in turn, alone or with every later one (a
// kill at that moment), and a write stopped part-way: the file holds the old header or
// the new one, whole, the answer says which when the program lives to give it, and no
// copy of the file is left beside it.
TEST(JetHeader, AMoveCutShortAtAnyStepLeavesAWholeHeaderAndNoCopy) {
  testsupport::TempFolder folder;
  const std::string path = folder.Root() + "Client.mdb";
  const std::string before = Jet4WithPassword(PracticeFixture(), u"OldPass", kCreated);
  std::string after = before;
  PutMasked(after, kPasswordAt, Jet4Field(u"NewPassword12!", kCreated));
  const auto onlyTheFile = [&] { return std::distance(std::filesystem::directory_iterator(folder.Root()), {}) == 1; };
  core::testing::FailingFileOps counting;
  WriteFile(path, before);
  ASSERT_EQ(MoveJetPassword(path, "OldPass", "NewPassword12!", counting).outcome, JetPasswordMove::Moved);
  ASSERT_EQ(ReadFile(path), after);
  const int steps = counting.count;
  ASSERT_GE(steps, 2);  // the write and the flush
  for (const bool stops : {false, true}) {
    for (int step = 1; step <= steps; ++step) {
      WriteFile(path, before);
      core::testing::FailingFileOps ops;
      ops.failAt = step;
      ops.stops = stops;
      const JetPasswordMoveResult result = MoveJetPassword(path, "OldPass", "NewPassword12!", ops);
      const std::string now = ReadFile(path);
      EXPECT_TRUE(now == before || now == after) << "step " << step << " stops " << stops;
      if (!stops) {
        EXPECT_EQ(result.outcome == JetPasswordMove::Moved, now == after) << "step " << step;
        EXPECT_NE(result.outcome, JetPasswordMove::Moved) << "step " << step;
      }
      EXPECT_TRUE(onlyTheFile()) << "step " << step << " stops " << stops;
    }
  }

  WriteFile(path, before);
  HalfWriteFileOps half;
  const JetPasswordMoveResult result = MoveJetPassword(path, "OldPass", "NewPassword12!", half);
  EXPECT_EQ(result.outcome, JetPasswordMove::Failed);
  EXPECT_NE(result.reason.find("cannot be written"), std::string::npos) << result.reason;
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_TRUE(onlyTheFile());
}

}  // namespace
}  // namespace platform
