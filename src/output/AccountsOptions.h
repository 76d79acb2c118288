#pragma once
// The Accounts Options popup (`AccountsOutputOptions`, screen 1080, slot 1): everything
// that can be done with the formed accounts the page view shows. Rows 1 to 3 move page
// breaks and open the layout of the cursor row; rows 4 to 6 print the accounts through
// the print dialog; rows 7 to 12 hand the accounts to the exports.

#include <string>

#include "formatting/AccountsScreens.h"
#include "formatting/FormingDriver.h"
#include "listwin/Contract.h"
#include "output/PrintDialogModel.h"

namespace output {

inline constexpr int kAccountsOptionsSlot = 1;
inline constexpr int kAccountsOptionsRows = 12;
// Paging again after a page break was enforced or removed.
inline constexpr int kFormingModePageBreak = 20000;

// The rows 7 to 12: the exports and hand-offs of the formed accounts, which the program
// answers (AccountsExportRows).
class AccountsExports {
 public:
  virtual ~AccountsExports() = default;
  virtual void Run(listwin::ListContext& ctx, int row, const std::string& rowText) = 0;
  // Row 8 once its own checks have passed: the HTML accounts and their conversion.
  virtual void WriteHtmlAccounts(listwin::ListContext& ctx) = 0;
};

// The box saying that the work of the popup's row `rowText` is not available.
void ShowRowNotAvailable(listwin::ListContext& ctx, const std::string& rowText);

// Row 8's checks: why the formed accounts cannot go to the iXBRL conversion, given the
// format's first layout (its trimmed file name) and `AccountsStandardCode`; empty when
// they can. The message is shown titled "iXBRL not activated".
std::string IxbrlRefusal(const std::string& firstLayout, const std::string& standardCode);

// What the popup needs of the program around it.
struct AccountsOptionsServices {
  formatting::AccountsLinks& links;        // paging again
  formatting::FormingProgress& progress;   // the main window's progress panel
  AccountsExports& exports;
  PrintState& print;                       // the range the print dialog chose
  // Lets pending window events run (once, after a print job).
  std::function<void()> processEvents;
  // Before the print dialog: where the accounts go when printed to a file.
  std::function<void(listwin::ListContext&)> preparePrintOutput;
};

class AccountsOutputOptions {
 public:
  AccountsOutputOptions(formatting::AccountsContext& accounts, AccountsOptionsServices services)
      : a_(accounts), s_(std::move(services)) {}

  void operator()(listwin::ListContext& ctx);

  // The text of row `row` (1..12); empty outside.
  std::string RowText(const listwin::ListContext& ctx, int row) const;
  // Row 6's first page: the first page that does not start with a layout whose file
  // name begins "XBRL"; page 1 when that is the last page or there is none.
  int FirstPageAfterXbrl() const;
  // The accounts print job over pages first..last (the dialog's proposal).
  void PrintAccounts(listwin::ListContext& ctx, int first, int last);

 private:
  void Own(listwin::ListContext& ctx) const;
  void Open(listwin::ListContext& ctx);
  void Act(listwin::ListContext& ctx, int row);
  void EnforcePageBreak(listwin::ListContext& ctx, int pageRow);
  void RemovePageBreak(listwin::ListContext& ctx, int pageRow);
  void EditSection(listwin::ListContext& ctx);
  void ConvertToIxbrl(listwin::ListContext& ctx);
  // One printed page; leaves DrawY where the next row goes.
  void PrintPage(listwin::ListContext& ctx, int page, int lastPage);
  void Cancelled(listwin::ListContext& ctx, int rememberedPage);

  formatting::AccountsContext& a_;
  AccountsOptionsServices s_;
};

void RegisterAccountsOutputOptions(listwin::ListContext& ctx, AccountsOutputOptions& screen);

}  // namespace output
