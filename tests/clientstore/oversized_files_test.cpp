#include <gtest/gtest.h>

#include <functional>

#include "clientstore/ClientFiles.h"
#include "clientstore/ClientLock.h"
#include "clientstore/ClientSettingsFile.h"
#include "clientstore/DatabaseFile.h"
#include "clientstore/MainYearFile.h"
#include "clientstore/MasterClientFiles.h"
#include "clientstore/TBSummaryFile.h"
#include "core/Files.h"
#include "core/OversizedFiles.h"

namespace clientstore {
namespace {

using oversized::kRead;
using oversized::kRefusedAsDamaged;

void Expect(bool ok, const char* what) {
  if (!ok) throw core::AppError(core::kErrInvalidCall, what);
}

// 100 MB of empty lines in place of each client file: the files a client cannot open
// without are refused as damaged, the client settings file (whose damage the opening
// passes over) is read as empty, and no read takes more than a few megabytes.
TEST(OversizedClientFiles, AreRefusedOrIgnoredInLittleMemory) {
  oversized::ScratchFolder folder("oversized_client");
  const std::string big = folder.Path("big");
  oversized::WriteBlankLines(big, 100);
  const std::string path = folder.Path("file");

  struct Case {
    const char* file;
    oversized::Outcome outcome;
    std::function<void()> read;
  };
  const Case cases[] = {
      {"control file", kRefusedAsDamaged, [&] { ReadClientControlFile(path, 20); }},
      {"control file, locked", kRefusedAsDamaged,
       [&] {
         ControlFileGuard guard;
         Expect(guard.Lock(path), "not locked");
         guard.ReadAll();
       }},
      {"Database", kRefusedAsDamaged, [&] { ReadDatabaseFile(path, 200); }},
      {"TB summary", kRefusedAsDamaged, [&] { ReadTBSummaryFile(path, 4, 9999); }},
      {"currency codes", kRefusedAsDamaged, [&] { ReadCurrencyCodesFile(path); }},
      {"code list", kRefusedAsDamaged, [&] { ReadCodeListFile(path, 4, 9999, "QB"); }},
      {"code list, one record written", kRefusedAsDamaged,
       [&] { WriteCodeListRecord(path, 1, core::CodeRecord{"Sales", 0, ' '}, 4); }},
      {"main year file", kRefusedAsDamaged, [&] { ReadMainYearFile(path, MainYearCapacities{}, "SMITH01"); }},
      {"client settings", kRead,
       [&] {
         ClientSettings s = ReadClientSettingsFile(path, "GBP");
         Expect(s.MinimumTagging == 1 && s.CurrencyCode == "GBP" && s.Taxonomy == "uk-gaap", "not the defaults");
       }},
  };
  for (const Case& c : cases) {
    oversized::LinkAs(big, path);
    auto run = oversized::RunInChild(c.read);
    EXPECT_EQ(run.outcome, c.outcome) << c.file;
    EXPECT_LT(oversized::MeasuredPeak(run), oversized::kPeakLimitKilobytes) << c.file;
    EXPECT_EQ(std::filesystem::file_size(path), 100u << 20) << c.file << " changed the file";
  }
}

// A Database within its limit but of 15 MB of empty lines before its one entry: the
// empty lines are read past one by one, never held all at once.
TEST(OversizedClientFiles, ADatabaseOfManyEmptyLinesIsReadInLittleMemory) {
  oversized::ScratchFolder folder("blank_database");
  const std::string path = folder.Path("250331D");
  oversized::WriteBlankLines(path, 15);  // 15 × 2^19 lines: whole five-line entries
  {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    std::fputs(" 7\r\nNotes\r\n 7\r\n 7\r\nText\r\n", f);
    std::fclose(f);
  }
  auto run = oversized::RunInChild([&] {
    ClientDatabase db = ReadDatabaseFile(path, 200);
    Expect(db.DatabaseRowCount == 7 && db.Rows[7].Title == "Notes" && db.Rows[7].Text == "Text", "entry 7 not read");
  });
  EXPECT_EQ(run.outcome, kRead);
  EXPECT_LT(oversized::MeasuredPeak(run), oversized::kPeakLimitKilobytes);
}

// The master-client files of the program folder: 100 MB of empty lines as the update
// report is refused as damaged, as the update state is read as no state, as a package
// is refused; and a report and a state of empty lines as large as their limits allow
// keep no row for them. None takes more than a few megabytes.
TEST(OversizedClientFiles, MasterClientFilesAreRefusedOrReadInLittleMemory) {
  oversized::ScratchFolder folder("oversized_master");
  const std::string big = folder.Path("big");
  oversized::WriteBlankLines(big, 100);
  const std::string path = folder.Path("file");
  auto noState = [&] { Expect(!ReadMasterClientUserState(path), "a state was read"); };
  auto unpack = [&] {
    MasterContext ctx;
    ctx.ProgramFolder = folder.Root();
    ctx.CurrentMasterClient = "MC1";
    UnpackMasterPackage(ctx, path);
    if (ctx.ErrNumber != 0) throw core::AppError(ctx.ErrNumber);
  };

  struct Case {
    const char* file;
    oversized::Outcome outcome;
    std::function<void()> read;
  };
  const Case cases[] = {
      {"update report", kRefusedAsDamaged, [&] { ReadMasterClientUpdateList(path); }},
      {"update state", kRead, noState},
      {"package", kRefusedAsDamaged, unpack},
  };
  for (const Case& c : cases) {
    oversized::LinkAs(big, path);
    auto run = oversized::RunInChild(c.read);
    EXPECT_EQ(run.outcome, c.outcome) << c.file;
    EXPECT_LT(oversized::MeasuredPeak(run), oversized::kPeakLimitKilobytes) << c.file;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path("MC1-T")));

  std::filesystem::remove(path);
  oversized::WriteBlankLines(path, core::kMasterUpdateReportFileLimit / core::kMegabyte);
  auto run = oversized::RunInChild([&] {
    MasterClientUpdateList list = ReadMasterClientUpdateList(path);
    Expect(list.Rows.empty(), "rows kept for empty lines");
  });
  EXPECT_EQ(run.outcome, kRead);
  EXPECT_LT(oversized::MeasuredPeak(run), oversized::kPeakLimitKilobytes);

  std::filesystem::remove(path);
  // 4 MB of empty lines: eleven numbers, then whole rows of three lines.
  oversized::WriteBlankLines(path, core::kMasterUpdateStateFileLimit / core::kMegabyte - 1);
  run = oversized::RunInChild([&] {
    std::optional<MasterClientUserState> s = ReadMasterClientUserState(path);
    Expect(s && s->Rows.empty(), "rows kept for empty lines");
  });
  EXPECT_EQ(run.outcome, kRead);
  EXPECT_LT(oversized::MeasuredPeak(run), oversized::kPeakLimitKilobytes);
}

}  // namespace
}  // namespace clientstore
