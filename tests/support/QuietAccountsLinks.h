#pragma once
// What the accounts screens reach in the program, for tests that run them without it:
// nothing is formed, saved or opened, a line measures 0. Tests override what they watch.

#include "formatting/AccountsScreens.h"

namespace formatting::testing {

class QuietAccountsLinks : public AccountsLinks {
 public:
  void MarkChanged() override {}
  void FormAndPage(listwin::ListContext&, int) override {}
  void PageAgain(listwin::ListContext&, int) override {}
  void UnloadSideWindows(listwin::ListContext&) override {}
  void SaveLayoutIfChanged(listwin::ListContext&) override {}
  void SaveFormat(listwin::ListContext&) override {}
  void ComputePageSize(listwin::ListContext&) override {}
  void MgmtStartSession() override {}
  int MeasureLineHeight(const std::string&, const PageLayoutValues&, int) override { return 0; }
  void SetToolbarFont(int) override {}
  void OpenLayout(listwin::ListContext&) override {}
};

}  // namespace formatting::testing
