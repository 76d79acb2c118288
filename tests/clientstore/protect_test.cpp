#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ConfigHome.h"
#include "core/Files.h"
#include "core/Protect.h"

namespace core {
namespace {

using clientstore::testing::ConfigHome;

TEST(Protect, RoundTripsUnderAPrivateKeyAndNeverShowsTheClearText) {
  ConfigHome home;
  std::string stored = ProtectText("AB12CD");
  EXPECT_TRUE(IsProtectedText(stored));
  EXPECT_EQ(stored.find("AB12CD"), std::string::npos);
  EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos);
  EXPECT_NE(ProtectText("AB12CD"), stored);  // a fresh nonce every time
  EXPECT_EQ(UnprotectText(stored), "AB12CD");
  EXPECT_EQ(UnprotectText(ProtectText("")), "");

  struct stat st;
  ASSERT_EQ(::stat(ProtectKeyPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ProtectKeyPath(), home.Path() + "protect.key");
}

TEST(Protect, AlteredOrForeignTextIsNotUnprotected) {
  ConfigHome home;
  std::string stored = ProtectText("AB12CD");
  std::string altered = stored;
  // A character in the middle: every one of its bits is part of the data (near the end
  // some bits are only padding).
  altered[12] = altered[12] == 'A' ? 'Q' : 'A';
  EXPECT_EQ(UnprotectText(altered), std::nullopt);
  EXPECT_EQ(UnprotectText("AB12CD"), std::nullopt);
  EXPECT_EQ(UnprotectText("P1:"), std::nullopt);
  EXPECT_EQ(UnprotectText("P1:!!!!"), std::nullopt);
  {
    ConfigHome otherUser;
    EXPECT_EQ(UnprotectText(stored), std::nullopt);
  }
  EXPECT_EQ(UnprotectText(stored), "AB12CD");
}

}  // namespace
}  // namespace core
