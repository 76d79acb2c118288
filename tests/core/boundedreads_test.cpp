#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "core/Error.h"
#include "core/FileLimits.h"
#include "core/Files.h"
#include "core/TextFile.h"
#include "core/OversizedFiles.h"
#include "support/LeasedFile.h"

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
  // A device is no file, and is not read without end.
  EXPECT_EQ(DamagedOrNot([] { ReadWholeFile("/dev/zero", 1 << 20); }), kErrDamagedFile);
}

// Runs `act` in a child process killed after a few seconds: its answer, or -1 when it
// had to be killed (it waited for something that never came).
int AnswerWithinSeconds(const std::function<int()>& act) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(5);
    ::_exit(act());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// What another user may put under a file's name in a shared folder and is no file (a
// FIFO, with or without a writer at its other end, a device) is refused as damaged,
// naming it, at once; the probe of a file's presence does not wait on it either. A
// folder keeps its own error.
TEST(ReadWholeFile, RefusesWhatIsNoFileWithoutWaiting) {
  ScratchFolder folder("not_a_file");
  const std::string fifo = folder.Path("L1CTL");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string dir = folder.Path("CLIST");
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  for (bool writer : {false, true}) {
    SCOPED_TRACE(writer ? "a writer holds the FIFO" : "nobody holds the FIFO");
    EXPECT_EQ(AnswerWithinSeconds([&] {
                const int held = writer ? ::open(fifo.c_str(), O_RDWR | O_NONBLOCK) : -1;
                if (writer && held < 0) return 2;
                try {
                  ReadWholeFile(fifo);
                } catch (const AppError& e) {
                  return e.number() == kErrDamagedFile &&
                                 e.text() == "Damaged file " + fifo + ": it is a named pipe, not a file"
                             ? 0
                             : 3;
                }
                return 4;
              }),
              0);
    EXPECT_EQ(AnswerWithinSeconds([&] { return ProbeFile(fifo).found ? 0 : 1; }), 0);
  }
  EXPECT_EQ(DamagedOrNot([] { ReadWholeFile("/dev/null"); }), kErrDamagedFile);
  EXPECT_EQ(DamagedOrNot([&] { ReadWholeFile(dir); }), kErrPathFileAccess);
}

// A file that another process holds under a lease (a file server's delegation or
// oplock on the machine that keeps the data path) is opened as a plain open opens it:
// once the lease is given up. A write lease is broken by any open, so the whole-file
// read waits for it; a read lease by an open for writing, as the lock's open of a
// control file makes. Each is read as it stands; a hang ends the test program.
TEST(OpenWithoutWaiting, AFileUnderALeaseOpensOnceTheLeaseIsGivenUp) {
  using testsupport::LeasedFile;
  ScratchFolder folder("leased");
  for (const LeasedFile::Lease lease : {LeasedFile::Lease::Write, LeasedFile::Lease::Read}) {
    const bool write = lease == LeasedFile::Lease::Write;
    SCOPED_TRACE(write ? "a write lease" : "a read lease");
    const std::string path = folder.Path(write ? "CLIST" : "L1CTL");
    WriteFileAtomically(path, "the client's own");
    LeasedFile leased(path, lease);
    if (!leased.Held()) GTEST_SKIP() << "no lease can be taken on " << path;
    ::alarm(30);  // a lease the holder never gives up lasts the system's lease-break-time (45 s)
    if (write) {
      EXPECT_EQ(ReadWholeFile(path), "the client's own");
    } else {
      const int fd = OpenWithoutWaiting(path, O_RDWR | O_CLOEXEC);
      EXPECT_GE(fd, 0) << std::strerror(errno);
      if (fd >= 0) {
        EXPECT_EQ(ReadOpenFile(fd, path, kAnyFileLimit), "the client's own");
        ::close(fd);
      }
    }
    ::alarm(0);
    EXPECT_TRUE(leased.Broken()) << "the lease was not asked for";
  }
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
