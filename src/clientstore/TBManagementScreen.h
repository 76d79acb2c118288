#pragma once
// The "Trial balances" screen (`TBManagementScreen`, screen 2030, slot 1): one row per
// trial-balance column with the order in which the accounts use the columns and the
// summary files merged into each; Enter shows the column in the trial-balance window,
// F4 moves a column in the order, writes it out as a summary file or reads one in.
//
// And "Management account types" (`ManagementTypesScreen`, screen 2040, slot 1): the
// six management-account types with their first and last periods; Enter or Esc chooses
// the type the next session uses.

#include <optional>
#include <string>

#include "clientstore/ClientState.h"
#include "clientstore/ListPrompts.h"
#include "clientstore/TrialBalanceScreen.h"
#include "listwin/Contract.h"

namespace clientstore {

inline constexpr int kTBManagementScreen = 2030;
inline constexpr int kManagementTypesScreen = 2040;
inline constexpr int kSlotOne = 1;

// A summary base name as typed for Output and Input: exactly 7 characters which, upper
// cased, are all A-Z or 0-9. Returns the upper-cased name, nothing when it is not one.
std::optional<std::string> SummaryBaseNameOf(const std::string& typed);

class TBManagementScreen {
 public:
  TBManagementScreen(ClientState& client, TrialBalanceState& state, ListPrompts& prompts, ClientScreenLinks& links)
      : client_(client), state_(state), prompts_(prompts), links_(links) {}

  void operator()(listwin::ListContext& ctx);
  std::string Cell(listwin::ListContext& ctx, int row, int col) const;

 private:
  void Open(listwin::ListContext& ctx);
  void Enter(listwin::ListContext& ctx);
  void Menu(listwin::ListContext& ctx);
  void Move(listwin::ListContext& ctx, int row, int by);
  void Output(listwin::ListContext& ctx, int row);
  void Input(listwin::ListContext& ctx, int row);
  std::string& Files(int row);
  void Restore(listwin::ListContext& ctx) const;

  ClientState& client_;
  TrialBalanceState& state_;
  ListPrompts& prompts_;
  ClientScreenLinks& links_;
};

class ManagementTypesScreen {
 public:
  ManagementTypesScreen(ClientState& client, ListPrompts& prompts, ClientScreenLinks& links)
      : client_(client), prompts_(prompts), links_(links) {}
  void operator()(listwin::ListContext& ctx);
  std::string Cell(int row, int col) const;

 private:
  void Restore(listwin::ListContext& ctx) const;
  void EditPeriod(listwin::ListContext& ctx);

  ClientState& client_;
  ListPrompts& prompts_;
  ClientScreenLinks& links_;
};

void RegisterTBManagementScreen(listwin::ListContext& ctx, TBManagementScreen& screen);
void RegisterManagementTypesScreen(listwin::ListContext& ctx, ManagementTypesScreen& screen);

}  // namespace clientstore
