#pragma once
// The printer margins (`MarginsScreen`, screen 3080, list-window slot 1): the unit
// margins are shown and typed in, and the left, right, top and bottom margins of printed
// lists ("Data", element 2 of each margin array) and of printed accounts ("Accounts",
// element 3), all kept in twips. A margin change recomputes the usable page of the
// accounts and closes the windows laid out on the old one.

#include <string>

#include "clientstore/ListPrompts.h"
#include "listwin/Contract.h"
#include "shell/ConfigScreens.h"

namespace shell {

class MarginsScreen {
 public:
  MarginsScreen(clientstore::ListPrompts& prompts, ConfigLinks& links) : prompts_(prompts), links_(links) {}

  // The screen procedure: "open", the cell request, "rtn" and "f2" (one action), "esc".
  void operator()(listwin::ListContext& ctx);

 private:
  void Open(listwin::ListContext& ctx);
  std::string Cell(listwin::ListContext& ctx, int row, int col);
  void ChooseScaleMode(listwin::ListContext& ctx);
  void AskMargin(listwin::ListContext& ctx, int row, int col);
  void Changed(listwin::ListContext& ctx);

  clientstore::ListPrompts& prompts_;
  ConfigLinks& links_;
};

// Registers the screen under its id; the screen must outlive the context.
void RegisterMarginsScreen(listwin::ListContext& ctx, MarginsScreen& screen);

}  // namespace shell
