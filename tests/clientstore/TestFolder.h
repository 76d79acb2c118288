#pragma once
// A temporary folder for one test, removed afterwards, and the fixture clients.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/Files.h"
#include "core/ProgramState.h"

namespace clientstore::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavora-cs-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    path_ += "/";
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

inline std::string FixtureClient(const std::string& ref) {
  return std::string(TAVORA_FIXTURES) + "/clients/" + ref + "/";
}
inline std::string FixtureFile(const std::string& ref, const std::string& name) {
  return FixtureClient(ref) + name;
}
inline std::string FixtureBytes(const std::string& ref, const std::string& name) {
  return core::ReadWholeFile(FixtureFile(ref, name));
}

// The program state the fixtures are made for: 3-digit codes up to 999 (section 2
// ends at 400), or 4-digit codes up to 1999.
inline core::ProgramState FixtureProgram(int codeWidth = 3) {
  core::ProgramState p;
  p.settings.CodeWidth = codeWidth;
  p.settings.ProgramVersion = codeWidth == 3 ? "QA" : "QB";
  p.settings.AccountRanges = {0, 300, 400, 800, static_cast<int16_t>(codeWidth == 3 ? 999 : 1999),
                              static_cast<int16_t>(codeWidth == 3 ? 999 : 1999), 0, 0, 1};
  p.EntryCapacity = 600;
  p.TBColumns = 5;
  return p;
}

}  // namespace clientstore::testing
