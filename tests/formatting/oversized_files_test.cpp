#include <gtest/gtest.h>

#include <functional>

#include "core/OversizedFiles.h"
#include "formatting/FormatFiles.h"

namespace formatting {
namespace {

// 100 MB in place of a format, layout or saved-accounts file is more than any of them
// can hold: each is refused as damaged before it is read.
TEST(OversizedFormatFiles, AreRefusedInLittleMemory) {
  oversized::ScratchFolder folder("oversized_format");
  const std::string path = folder.Path("ACCTS");
  oversized::WriteBlankLines(path, 100);
  struct Case {
    const char* file;
    std::function<void()> read;
  };
  const Case cases[] = {
      {"format file", [&] { ReadFormatFile(path, 150); }},
      {"layout file", [&] { ReadLayoutFile(path, 250); }},
      {"saved accounts", [&] { ReadSavedAccountsFile(path, 150, 2000); }},
  };
  for (const Case& c : cases) {
    auto run = oversized::RunInChild(c.read);
    EXPECT_EQ(run.outcome, oversized::kRefusedAsDamaged) << c.file;
    EXPECT_LT(oversized::MeasuredPeak(run), oversized::kPeakLimitKilobytes) << c.file;
  }
}

}  // namespace
}  // namespace formatting
