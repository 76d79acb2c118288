#include <gtest/gtest.h>

#include "core/OversizedFiles.h"
#include "schedules/ScheduleFile.h"

namespace schedules {
namespace {

// A schedule file of 100 MB cannot hold one schedule's records: it is refused as damaged
// before it is read.
TEST(OversizedScheduleFile, IsRefusedInLittleMemory) {
  oversized::ScratchFolder folder("oversized_schedule");
  const std::string path = folder.Path("2503D01");
  oversized::WriteBlankLines(path, 100);
  auto run = oversized::RunInChild([&] { ReadScheduleFile(path, 32767); });
  EXPECT_EQ(run.outcome, oversized::kRefusedAsDamaged);
  EXPECT_LT(oversized::MeasuredPeak(run), oversized::kPeakLimitKilobytes);
}

}  // namespace
}  // namespace schedules
