#pragma once
// Printing the current list window: what the window shows, row by row from its first
// row to its last, with a page header, the column headings in bold, page breaks that
// keep room for the footer, and "Page n" at the bottom right. A job is opened with the
// print dialog, printed, and ended; a run over several lists shares one dialog and goes
// on with the page numbers. While TrapErrors is 1 a failing printer step is passed
// over and the last error is shown once as "Printer error".

#include <deque>
#include <string>
#include <vector>

#include "listwin/Contract.h"

namespace listwin {

// The print dialog of the accounts output and the return to the default printer.
class PrintDialog {
 public:
  virtual ~PrintDialog() = default;
  // `FWprint`, modal. pageCount is `PageCount` negated, which makes the dialog offer no
  // page range. True after Print, with the printer set up; false after Cancel.
  virtual bool FWprint(ListContext& ctx, int pageCount) = 0;
  // `FWprint` for a job of pages: the page "Current page" prints is `currentPage`, and
  // the range proposed and chosen is the print state's that the dialog shares with
  // the job.
  virtual bool FWprintPages(ListContext& ctx, int pageCount, int currentPage) { return FWprint(ctx, pageCount); }
  // `RestoreDefaultPrinter`.
  virtual void RestoreDefaultPrinter(ListContext& ctx) = 0;
};

// Answers each dialog from a script, for tests: true Print, false Cancel; when the
// script is used up, Print.
class ScriptedPrintDialog : public PrintDialog {
 public:
  bool FWprint(ListContext&, int pageCount) override {
    pageCounts.push_back(pageCount);
    if (answers.empty()) return true;
    bool print = answers.front();
    answers.pop_front();
    return print;
  }
  void RestoreDefaultPrinter(ListContext&) override { ++restores; }

  std::deque<bool> answers;
  std::vector<int> pageCounts;  // as each dialog got it
  int restores = 0;
};

// What the program offers while it has no print dialog: "Printing is not available
// yet." and Cancel.
class UnavailablePrintDialog : public PrintDialog {
 public:
  bool FWprint(ListContext& ctx, int pageCount) override;
  void RestoreDefaultPrinter(ListContext&) override {}
};

// The reaction to "print": prints the current window when it has rows and columns
// (`RunPrintJob`, `EndPrintJob` when printing took place), then turns the busy pointer
// off. A printer error while TrapErrors is 0 ends the job and is thrown on.
void PrintCurrentList(ListContext& ctx);
// Opens the job (the dialog for the first list of a job or run) and prints the pages
// of the current window. Leaves PrintingOn at 1 when printing took place, 0 when the
// dialog was cancelled.
void RunPrintJob(ListContext& ctx);
// Prints the rows of window WinSlot on the open job; the last page's footer is left to
// EndPrintJob. Leaves CurRow at the last row printed.
void PrintListPages(ListContext& ctx);
// "Page n" at the bottom right of the current page; raises ListPageNumber.
void PrintPageFooter(ListContext& ctx);
// Prints the last footer, ends the document and closes the job; a single list that
// printed without an error says "complete".
void EndPrintJob(ListContext& ctx);

// The product line of a page header: "(Tavora", the start-up date and the time when
// their stamps are "Y", and ") ".
std::string ProductLine(ListContext& ctx);

}  // namespace listwin
