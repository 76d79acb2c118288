#pragma once
// The code list comparer (`CodeListCompareScreen`, screen 3130, slot 1): the open
// client's code names beside another client's of the same code width, code by code.
// Names (whole code records) are taken over from the other client into the open
// client's code list, each change written at once; the other client's list is only
// read, and is held in its own table beside CodeList, never in it.

#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "clientstore/ListPrompts.h"
#include "clientstore/TrialBalanceScreen.h"
#include "listwin/Contract.h"

namespace clientstore {

inline constexpr int kCodeListCompareScreen = 3130;
inline constexpr int kConfigurationScreen = 3030;

class CodeListComparer {
 public:
  CodeListComparer(ClientState& client, ListPrompts& prompts, ClientScreenLinks& links)
      : client_(client), prompts_(prompts), links_(links) {}

  // `CompareCodeList`: from the Configuration screen: loads another client's list and
  // shows the comparer, or goes back to Configuration when nothing was loaded.
  void CompareCodeList(listwin::ListContext& ctx);
  // `LoadOtherCodeList`: asks for the other client and loads its code list; true when
  // loaded (OtherClientRef is then its reference). Only a client reference is taken.
  bool LoadOtherCodeList(listwin::ListContext& ctx);
  // `ClearCodeListCompare`: drops the other client's list and the rows.
  void ClearCodeListCompare();
  // `CodeListCompareScreen`: the screen procedure.
  void operator()(listwin::ListContext& ctx);

  // The other client's records by code (element 0 unused), the work record of Get
  // and Put, the rows' codes and the display mode (1 full, 2 differences).
  core::CodeList OtherCodeList;
  core::CodeRecord Buffer;
  std::vector<int> CompareRowCodes{0};
  int CompareDisplayMode = 2;

 private:
  void Open(listwin::ListContext& ctx);
  void BuildRows(listwin::ListContext& ctx);
  std::string Cell(int row, int col) const;
  int RowCode(int row) const;
  void EditName(listwin::ListContext& ctx, int code);
  void Get(listwin::ListContext& ctx, int code, int col);
  void Put(listwin::ListContext& ctx, int code, int col);
  void Menu(listwin::ListContext& ctx);
  void Complete(listwin::ListContext& ctx, int code);
  void Restore(listwin::ListContext& ctx) const;

  ClientState& client_;
  ListPrompts& prompts_;
  ClientScreenLinks& links_;
};

void RegisterCodeListCompareScreen(listwin::ListContext& ctx, CodeListComparer& comparer);

}  // namespace clientstore
