#pragma once
// Format Options (`FormatOptions`, screen 1070, slot 1): the thirteen options of the open
// format, each on its own row with its value, changed by Enter or F2 on the row. Most
// changes mark the format and the formed accounts changed and close the formed-accounts
// windows, so that the accounts are formed again; a change of paper size fits the formed
// accounts to the new page at once, without forming them again, unless they are out of
// date: then they are formed again first, on the new page.

#include "formatting/AccountsScreens.h"
#include "formatting/MasterChecks.h"

namespace formatting {

inline constexpr int kFormatOptionsSlot = 1;
inline constexpr int kFormatOptionsRows = 13;

class FormatOptions {
 public:
  FormatOptions(AccountsContext& accounts, AccountsLinks& links) : a_(accounts), links_(links) {}
  void operator()(listwin::ListContext& ctx);

  // The name of paper code 1 to 4 (`RightMargins` element 1); empty for another code.
  static std::string PaperName(int code);

  // The window of the master-client checks (row 13); without one the row says that the
  // checks are not available.
  void SetMasterChecksView(MasterChecksView* view) { checksView_ = view; }

 private:
  void Open(listwin::ListContext& ctx);
  std::string Cell(listwin::ListContext& ctx, int row, int col);
  void Act(listwin::ListContext& ctx, int row);
  void Esc(listwin::ListContext& ctx);

  void ProductionMode(listwin::ListContext& ctx);
  void ContinuationText(listwin::ListContext& ctx);
  void PoundPosition(listwin::ListContext& ctx, int row);
  void NoteLetters(listwin::ListContext& ctx);
  void Roundings(listwin::ListContext& ctx);
  void Comparatives(listwin::ListContext& ctx);
  void NarrowUnderlines(listwin::ListContext& ctx);
  void JustifyText(listwin::ListContext& ctx);
  void PaperSize(listwin::ListContext& ctx);
  void AutoSave(listwin::ListContext& ctx);
  void MasterChecks(listwin::ListContext& ctx);

  // Mark-and-refresh: the format and the formed accounts changed, the formed-accounts
  // windows unloaded (the accounts must be formed again), the cursor row redrawn.
  void MarkAndRefresh(listwin::ListContext& ctx);
  void RefreshRow(listwin::ListContext& ctx);
  FormatRecord& Format();
  bool AccountsModule(const listwin::ListContext& ctx) const;

  AccountsContext& a_;
  AccountsLinks& links_;
  MasterChecksView* checksView_ = nullptr;
};

// Registers the screen under its id; the screen must outlive the context.
void RegisterFormatOptions(listwin::ListContext& ctx, FormatOptions& screen);

}  // namespace formatting
