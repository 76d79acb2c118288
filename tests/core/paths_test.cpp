#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Paths.h"

namespace core {
namespace {

TEST(JoinPath, ExactlyOneSeparator) {
  EXPECT_EQ(JoinPath("/data/  ", "  CFF.TVR "), "/data/CFF.TVR");
  EXPECT_EQ(JoinPath("/data", "CFF.TVR"), "/data/CFF.TVR");
  EXPECT_EQ(JoinPath("/data/", "/a/b"), "/data/a/b");
  EXPECT_EQ(JoinPath("", "name"), "name");
}

TEST(ClientRef, OnlyOneToEightLettersOrDigits) {
  for (const char* ok : {"A", "SMITH01", "12345678", "abc"}) EXPECT_TRUE(IsValidClientRef(ok)) << ok;
  for (const char* bad : {"", "123456789", "../X", "A/B", "A.B", "A B", ".."})
    EXPECT_FALSE(IsValidClientRef(bad)) << bad;
  EXPECT_EQ(ClientFilePath("/data/", "SMITH", "L.TMP"), "/data/SMITH/L.TMP");
}

TEST(FileTests, ExistenceAndData) {
  auto dir = std::filesystem::temp_directory_path() / "tavora_paths_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string empty = (dir / "empty").string(), full = (dir / "full").string();
  std::ofstream(empty).close();
  std::ofstream(full) << "x";
  EXPECT_TRUE(FileExists(empty));
  EXPECT_FALSE(FileHasData(empty));
  EXPECT_TRUE(FileHasData(full));
  EXPECT_FALSE(FileExists(dir.string()));
  EXPECT_TRUE(FolderExists(dir.string()));
  EXPECT_FALSE(FolderExists(full));
  EXPECT_FALSE(FileHasData((dir / "none").string()));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace core
