#pragma once
// The exports rows of the Accounts Options popup for tests that do not reach them:
// nothing is exported or handed on. Tests override what they watch.

#include "output/AccountsOptions.h"

namespace output::testing {

class QuietAccountsExports : public AccountsExports {
 public:
  void Run(listwin::ListContext&, int, const std::string&) override {}
  void WriteHtmlAccounts(listwin::ListContext&) override {}
};

}  // namespace output::testing
