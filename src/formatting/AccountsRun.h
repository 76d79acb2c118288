#pragma once
// One forming of the accounts as the program runs it: the forming driver over the open
// client's trial balance, code list and Database, then the Pages screen, which numbers
// and pages the formed accounts, and the window it names, opened where paging left it.

#include <string>

#include "core/ProgramState.h"
#include "formatting/AccountsScreens.h"
#include "formatting/FormingDriver.h"
#include "formatting/PagesScreen.h"

namespace formatting {

// What a forming run needs outside the formatting subsystem.
struct FormingServices {
  FormingClient& client;      // Database texts, dates, the time, the input box
  FormingProgress& progress;  // the main window's progress panel
  FormingOutput& output;      // measuring formed lines, the toolbar font, two windows
};

class AccountsRunner {
 public:
  AccountsRunner(AccountsContext& accounts, FormingServices services, const core::ProgramState& program)
      : a_(accounts), s_(services), program_(program) {}

  // `FormAccounts`: the driver in state.FormingMode; leaves its result there.
  // layoutSource: another master client's folder for an inserted layout, or empty.
  void FormAccounts(const std::string& layoutSource = {});

  // The driver in test-formula mode: true when the engine evaluates the formula.
  bool TestFormula(const std::string& formula);

  // The Pages screen (1130) for the accounts formed in state.FormingMode, then the
  // screen it names ("open"), placed where paging left it.
  void PagesScreen(listwin::ListContext& ctx);

  // Both, as the Accounts menu's Reform accounts and the screens run them.
  void FormAndPage(listwin::ListContext& ctx, int formingMode, const std::string& layoutSource = {});

  // The page settings of the layout in hand, the driver's work copy.
  PageLayoutValues& Page() { return page_; }

 private:
  // One driver run in state.FormingMode; with a test formula, whether it passed.
  bool RunDriver(const std::string& layoutSource, std::string* testFormula);

  AccountsContext& a_;
  FormingServices s_;
  const core::ProgramState& program_;
  PageLayoutValues page_;
};

}  // namespace formatting
