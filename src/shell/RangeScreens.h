#pragma once
// Three small settings screens opened from the Configuration screen, each a list window
// in slot 1 that edits program-wide settings in place and marks them for saving
// (SettingsChanged -1): the account code ranges (3040), the data schedules' control
// account codes (3050) and the VAT codes with their rates (3060). Esc on any of them
// goes back to the Configuration window.
//
// Esc on a value prompt leaves the value as it was: a stored value the screen would
// refuse as an entry (a suspense account of 0, say) must not bring the prompt back
// without end.

#include "clientstore/ListPrompts.h"
#include "listwin/Contract.h"
#include "shell/ConfigScreens.h"

namespace shell {

// "Account Codes and Ranges": AccountRanges 1..8, one a row. Row 4 (the highest
// account code) cannot be changed here; Esc keeps the screen open until sections 1..4
// are in order and rows 5..7 lie at or below the highest code. The formed accounts and
// their rounding read the sections, the rounding accounts and which section comes
// first: a change of any of these leaves every column to be rounded again and the
// formed accounts out of date.
class AccountRangesScreen {
 public:
  AccountRangesScreen(clientstore::ListPrompts& prompts, ConfigLinks& links) : prompts_(&prompts), links_(&links) {}
  // The screen procedure: "open", the cell request, "rtn" and "f2", "esc".
  void operator()(listwin::ListContext& ctx);

 private:
  void Edit(listwin::ListContext& ctx);
  void Changed(listwin::ListContext& ctx, int row);
  void Leave(listwin::ListContext& ctx);
  clientstore::ListPrompts* prompts_;
  ConfigLinks* links_;
};

// "Data Schedule Control Codes": row t is schedule type t (1..14), column 2 its VAT
// control account code, column 3 its total control account code (0 = none). Only
// types 2..12 carry control codes.
class ControlCodesScreen {
 public:
  explicit ControlCodesScreen(clientstore::ListPrompts& prompts) : prompts_(&prompts) {}
  // The screen procedure: "open", the cell request, "rtn" and "f2", "esc".
  void operator()(listwin::ListContext& ctx);

 private:
  void Edit(listwin::ListContext& ctx);
  clientstore::ListPrompts* prompts_;
};

// The VAT codes: row n is code n with its rate in per cent (stored in hundredths of a
// per cent). Insert on the spare row adds a code with rate 0 and asks its rate; Delete
// removes the last code once there are three or more. At most kMaxVatCodes codes, so
// that a saved settings file always reads back.
class VatCodesScreen {
 public:
  explicit VatCodesScreen(clientstore::ListPrompts& prompts) : prompts_(&prompts) {}
  // The screen procedure: "open", the cell request, "rtn" and "f2", "ins", "del", "esc".
  void operator()(listwin::ListContext& ctx);

 private:
  void Edit(listwin::ListContext& ctx);
  void Insert(listwin::ListContext& ctx);
  void Delete(listwin::ListContext& ctx);
  clientstore::ListPrompts* prompts_;
};

// Registers the three screens under their ids; `prompts` and `links` must outlive the
// context.
void RegisterRangeScreens(listwin::ListContext& ctx, clientstore::ListPrompts& prompts, ConfigLinks& links);

}  // namespace shell
