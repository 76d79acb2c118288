#include <gtest/gtest.h>

#include <vector>

#include "core/Error.h"
#include "core/FileLimits.h"
#include "core/Files.h"
#include "core/TextFile.h"
#include "core/OversizedFiles.h"

namespace core {
namespace {

using oversized::ScratchFolder;

int DamagedOrNot(const std::function<void()>& read) {
  try {
    read();
    return 0;
  } catch (const AppError& e) {
    return e.number();
  }
}

TEST(ReadWholeFile, RefusesAFileBeyondItsLimitAsDamaged) {
  ScratchFolder folder("bounded_read");
  const std::string path = folder.Path("f");
  WriteFileAtomically(path, std::string(1000, 'x'));
  EXPECT_EQ(ReadWholeFile(path, 1000).size(), 1000u);  // exactly the limit is read
  try {
    ReadWholeFile(path, 999);
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), kErrDamagedFile);
    EXPECT_NE(e.text().find(path), std::string::npos);
  }
  // A missing file is still reported as missing, whatever the limit.
  EXPECT_EQ(DamagedOrNot([&] { ReadWholeFile(folder.Path("missing"), 10); }), kErrFileNotFound);
  // A file without a size is held to the limit while it is read, rather than read
  // without end.
  EXPECT_EQ(DamagedOrNot([] { ReadWholeFile("/dev/zero", 1 << 20); }), kErrDamagedFile);
}

// Every way a line can end, as the readers of all text files have always split them.
TEST(TextFileReader, SplitsLinesAtCrLfCrOrLf) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"\r\n", {""}},
      {"\r", {""}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\rb", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {" 1\r\n\r\n x \r\n", {" 1", "", " x "}},
  };
  for (const Case& c : cases) {
    TextFileReader r(c.bytes);
    EXPECT_EQ(r.LineCount(), c.lines.size()) << testing::PrintToString(c.bytes);
    std::vector<std::string> read;
    while (!r.AtEnd()) {
      EXPECT_EQ(r.LinesLeft(), c.lines.size() - read.size());
      read.push_back(*r.Line());
    }
    EXPECT_EQ(read, c.lines) << testing::PrintToString(c.bytes);
    EXPECT_EQ(r.LinesLeft(), 0u);
  }
}

TEST(TextFileReader, AnIntegerOutOfRangeNamesTheFileTheLineAndItsText) {
  ScratchFolder folder("bounded_text");
  const std::string path = folder.Path("t");
  WriteFileAtomically(path, " 1\r\n 2\r\n 99\r\n");
  TextFileReader r = TextFileReader::FromFile(path, kSettingsFileLimit);
  r.Integer(0, 9);
  r.Integer(0, 9);
  try {
    r.Integer(0, 9);
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), kErrDamagedFile);
    EXPECT_EQ(e.text(), "Damaged file " + path + ": line 3 holds  99, expected a number from 0 to 9");
  }
}

// 100 MB of empty lines is refused before it is read; 15 MB of them, within a 16 MB
// limit, is read line by line in memory of the order of the file, not of a string for
// every line.
TEST(TextFileReader, MemoryStaysWithinTheFileSizeLimit) {
  ScratchFolder folder("bounded_memory");
  const std::string huge = folder.Path("huge"), large = folder.Path("large");
  oversized::WriteBlankLines(huge, 100);
  oversized::WriteBlankLines(large, 15);

  auto refused = oversized::RunInChild([&] { TextFileReader::FromFile(huge, kSettingsFileLimit); });
  EXPECT_EQ(refused.outcome, oversized::kRefusedAsDamaged);

  auto read = oversized::RunInChild([&] {
    TextFileReader r = TextFileReader::FromFile(large, 16 * kMegabyte);
    while (auto line = r.Line())
      if (!line->empty()) throw AppError(kErrInvalidCall);
    if (r.LineCount() != 15u * (1 << 19)) throw AppError(kErrInvalidCall);
  });
  EXPECT_EQ(read.outcome, oversized::kRead);

  EXPECT_LT(oversized::MeasuredPeak(refused), oversized::kPeakLimitKilobytes);
  EXPECT_LT(oversized::MeasuredPeak(read), oversized::kPeakLimitKilobytes);
}

}  // namespace
}  // namespace core
