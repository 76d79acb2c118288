#pragma once
// Points the user's configuration folder (where the protection key lives) at a
// temporary folder for the length of a test.

#include <stdlib.h>

#include <string>

#include "TestFolder.h"

namespace clientstore::testing {

class ConfigHome {
 public:
  ConfigHome() {
    if (const char* old = ::getenv("TAVORA_CONFIG_HOME")) old_ = old, hadOld_ = true;
    ::setenv("TAVORA_CONFIG_HOME", folder_.Path().c_str(), 1);
  }
  ~ConfigHome() {
    if (hadOld_) ::setenv("TAVORA_CONFIG_HOME", old_.c_str(), 1);
    else ::unsetenv("TAVORA_CONFIG_HOME");
  }
  const std::string& Path() const { return folder_.Path(); }

 private:
  TempFolder folder_;
  std::string old_;
  bool hadOld_ = false;
};

}  // namespace clientstore::testing
