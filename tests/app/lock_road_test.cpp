// The client lock on the demo installation: what an opening killed while it made its
// lock file leaves behind is cleared by the next opening without a word of a save.

#include <algorithm>
#include <filesystem>

#include "AppDriver.h"
#include "core/Files.h"

namespace apptest {

TEST_F(AppRoad, AnOpeningKilledWhileMakingItsLockLeavesNoSaveMessage) {
  const std::string left = install.ClientFolder() + "L.TMP.new~Ab3dE9";
  core::WriteFileAtomically(left, "");
  StartProgram();
  OpenClient();
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
  for (const SeenBox& box : boxes->seen)
    EXPECT_EQ(box.text.find("was interrupted"), std::string::npos) << Describe(box);
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_TRUE(std::filesystem::exists(install.ClientFolder() + "L.TMP"));
}

}  // namespace apptest
