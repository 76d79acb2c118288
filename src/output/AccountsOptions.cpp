/*
 * Runs the options popup that belongs to the page view of the formed accounts: enforced page
 * breaks, section editing, printing and exports. Once registered, operator() receives each key
 * through ctx.ScreenKey; an empty key asks for a row's text, and return goes through Act to the
 * method for that row. Row 8 is checked here before the accounts are written, while rows 7 and 9
 * to 12 go to the exports object. The methods work from the page view's cursor row and current
 * page, not from the popup's own cursor. Printing borrows the shared drawing state and must give
 * it back before windows are painted again.
 */
#include "output/AccountsOptions.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "core/Error.h"
#include "core/Text.h"
#include "listwin/ListPrinting.h"
#include "listwin/ListWindow.h"

namespace output {

namespace {

constexpr int kHelp = formatting::kAccountsOptionsScreen;
constexpr int kHelpPrinterTooSmall = 7300;
// The remembered cursor row is kept for rows 1 to 8; after an export the popup
// starts again at its first row.
constexpr int kLastRememberedRow = 8;

// The index is the row number, so entry 0 is a filler, and the order must match the cases in Act
// and in AccountsExportRows::Run.
constexpr const char* kRowTexts[kAccountsOptionsRows + 1] = {"",
                                                             "Enforce new page at current row",
                                                             "Remove the next enforced page break",
                                                             "Edit section at the cursor",
                                                             "Print current page",
                                                             "Print this and following pages",
                                                             "Print all pages",
                                                             "",  // row 7 names the tax program
                                                             "iXBRL",
                                                             "Companies House Filer",
                                                             "Norwake Corporation Tax",
                                                             "Save accounts",
                                                             "Send to Sharefold"};

// Returns a pointer into RowMap so that callers can change the entry in place, or null for a row
// below 1 or past the table. A negative entry marks an enforced page break; the number itself is
// kept, so turning the sign back removes the break.
int* RowMapEntry(formatting::FormattingState& s, int displayRow) {
  if (displayRow < 1 || static_cast<size_t>(displayRow) >= s.RowMap.size()) return nullptr;
  return &s.RowMap[static_cast<size_t>(displayRow)];
}

}  // namespace

// Also serves AccountsExportRows::Run for row numbers it has no case for. Without a dialog service
// nothing is shown.
void ShowRowNotAvailable(listwin::ListContext& ctx, const std::string& rowText) {
  if (ctx.services.dialogs)
    ctx.services.dialogs->ShowMessage(listwin::NotAvailableText(rowText), platform::kButtonsOk, rowText, kHelp);
}

// Returns the reason for refusing, or "" when layout and code fit together. Two pairings pass:
// "XBRLFRS" with "FRS102" or "S444", and "XBRL" with another code that is not empty.
std::string IxbrlRefusal(const std::string& firstLayout, const std::string& standardCode) {
  const bool frs = standardCode == "FRS102" || standardCode == "S444";
  if ((firstLayout != "XBRL" && firstLayout != "XBRLFRS") || standardCode.empty()) {
    // The wording depends on what is known: without a code the general text is given, otherwise
    // the text names the one layout that code needs.
    if (standardCode.empty())
      return "First layout must be 'XBRL' or 'XBRLFRS' and format named 'CA1', 'ABBR', 'FRS102' or other required "
             "name.";
    if (!frs) return "First layout must be 'XBRL' and the format named 'CA1', 'ABBR' or other required name.";
    return "First layout must be 'XBRLFRS' and the format named 'FRS102'.";
  }
  // From here the layout is one of the two names and a code is set, so only a wrong pairing is
  // left: "XBRL" with "S444" stops here, "XBRLFRS" with "CA1" on the next test.
  if (frs && firstLayout != "XBRLFRS") return "First layout must be 'XBRLFRS' when the format is 'FRS102'.";
  if (!frs && firstLayout == "XBRLFRS") return "First layout must be 'XBRL' when the format is not 'FRS102'.";
  return "";
}

void AccountsOutputOptions::ConvertToIxbrl(listwin::ListContext& ctx) {
  const formatting::FormattingState& s = a_.state;
  std::string firstLayout;
  // Contents is used from entry 1. Without contents the layout stays empty, which IxbrlRefusal
  // turns down. The name is trimmed because the comparison there is exact.
  if (s.ContentsCount >= 1 && s.Contents.size() > 1) firstLayout = core::Trim(s.Contents[1].LayoutFileName);
  const std::string refusal = IxbrlRefusal(firstLayout, s.AccountsStandardCode);
  if (!refusal.empty()) {
    if (ctx.services.dialogs)
      ctx.services.dialogs->ShowMessage(refusal, platform::kButtonsOk, "iXBRL not activated", kHelp);
    return;
  }
  s_.exports.WriteHtmlAccounts(ctx);
}

void AccountsOutputOptions::Own(listwin::ListContext& ctx) const {
  ctx.ScreenId = formatting::kAccountsOptionsScreen;
  ctx.WinSlot = kAccountsOptionsSlot;
}

void AccountsOutputOptions::operator()(listwin::ListContext& ctx) {
  Own(ctx);
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      Open(ctx);
    } else if (key.empty()) {
      // A row outside the popup leaves ScreenText as it was.
      if (ctx.CurRow >= 1 && ctx.CurRow <= kAccountsOptionsRows) ctx.ScreenText = RowText(ctx, ctx.CurRow);
    } else if (key == "rtn") {
      Act(ctx, ctx.CurRow);
    } else if (key == "esc") {
      listwin::CloseListWindow(ctx, kAccountsOptionsSlot);
      // A SlotOpen of -1 means that the window is open, and then moving the focus is enough;
      // otherwise the page view has to be opened afresh.
      if (ctx.Slot(formatting::kPageViewSlot).SlotOpen != -1) {
        listwin::OpenScreen(ctx, formatting::kPageViewScreen);
      } else {
        ctx.WinSlot = formatting::kPageViewSlot;
        listwin::FocusListWindow(ctx);
      }
    } else if (key == "f9") {
      EditSection(ctx);
    }
  } catch (const core::AppError& error) {
    // Errors from the row actions end here, including one that PrintAccounts throws again after
    // clearing up.
    a_.ui.ReportError(error);
  }
}

std::string AccountsOutputOptions::RowText(const listwin::ListContext& ctx, int row) const {
  if (row < 1 || row > kAccountsOptionsRows) return {};
  if (row != 7) return kRowTexts[row];
  // A damaged settings file can hold any tax program number: outside the list the
  // name is empty rather than read from beyond it.
  const int code = ctx.program.settings.SpecialCodes[4];
  const auto& names = ctx.program.TaxSoftwareNames;
  const std::string name = code >= 0 && static_cast<size_t>(code) < names.size() ? names[static_cast<size_t>(code)] : "";
  return "Self assessment (" + name + ")";
}

void AccountsOutputOptions::Open(listwin::ListContext& ctx) {
  Own(ctx);
  ctx.WinCaption = "Accounts Options";
  listwin::ClearSubHeadings(ctx);
  ctx.ColumnSpec = ", ,1,L, ,45,";
  listwin::SlotTables& t = ctx.Slot(kAccountsOptionsSlot);
  t.SlotKeys.clear();
  t.SlotMode = 2;
  t.SlotRowCount = kAccountsOptionsRows;
  t.SlotSpareRow = 0;
  t.SlotFirstRow = 1;
  ctx.StartRow = t.SlotRow >= 1 && t.SlotRow <= kLastRememberedRow ? t.SlotRow : 1;
  listwin::OpenListWindow(ctx);
  // Claimed again so that the context names this popup whatever OpenListWindow left in it.
  Own(ctx);
}

void AccountsOutputOptions::Act(listwin::ListContext& ctx, int row) {
  // The popup has a cursor of its own; the page-break rows need the row where the page view's
  // cursor stands.
  const int pageRow = ctx.Slot(formatting::kPageViewSlot).SlotRow;
  const int pageCount = a_.pages.PageCount;
  switch (row) {
    case 1: EnforcePageBreak(ctx, pageRow); break;
    case 2: RemovePageBreak(ctx, pageRow); break;
    case 3: EditSection(ctx); break;
    case 4:
    case 5:
    case 6: {
      ctx.ScreenText = RowText(ctx, row);
      const int current = a_.view.CurrentPage;
      // With page 3 of 8 showing, row 4 offers 3 to 3, row 5 offers 3 to 8, and row 6 ends at 8
      // but starts past the leading XBRL pages. This is only the range offered: PrintAccounts
      // reads it again after the dialog.
      const int first = row == 6 ? FirstPageAfterXbrl() : current;
      const int last = row == 4 ? current : pageCount;
      PrintAccounts(ctx, first, last);
      break;
    }
    case 8:
      ConvertToIxbrl(ctx);
      break;
    default:
      // Row 8 has its own case above, so this passes on 7 and 9 to 12; a row outside the list does
      // nothing.
      if (row >= 7 && row <= kAccountsOptionsRows) s_.exports.Run(ctx, row, RowText(ctx, row));
  }
}

void AccountsOutputOptions::EnforcePageBreak(listwin::ListContext& ctx, int pageRow) {
  const formatting::PageMapRow* m = formatting::PageMapRowAt(a_.pages, pageRow);
  // A negative contents index marks a row of the page header, where no break can be set.
  if (m && m->ContentsIndex < 0) {
    a_.ui.ShowMessage("Page header", "0", "", kHelp);
    return;
  }
  int* entry = m ? RowMapEntry(a_.state, m->DisplayRow) : nullptr;
  // A beep refuses a row outside the page map, one without a contents entry or RowMap entry, and
  // one that already has a break, since negating that entry again would remove it.
  if (!m || m->ContentsIndex == 0 || !entry || *entry < 0) {
    a_.ui.Beep();
    return;
  }
  *entry = -*entry;
  // So far only a sign in RowMap has changed; the pages follow it once PageAgain has been asked to
  // lay them out again.
  a_.state.FormingMode = kFormingModePageBreak;
  s_.links.PageAgain(ctx, kFormingModePageBreak);
}

void AccountsOutputOptions::RemovePageBreak(listwin::ListContext& ctx, int pageRow) {
  // The search runs down from the cursor row and ends at the first break found, so one call
  // removes one break. The smaller count keeps it to rows that both the window and the page map
  // have.
  const int lastRow = std::min<int>(ctx.Slot(formatting::kPageViewSlot).SlotRowCount, a_.pages.PageRowCount);
  for (int r = std::max(pageRow, 1); r <= lastRow; ++r) {
    const formatting::PageMapRow* m = formatting::PageMapRowAt(a_.pages, r);
    if (!m || m->ContentsIndex <= 0 || m->DisplayRow <= 0) continue;
    int* entry = RowMapEntry(a_.state, m->DisplayRow);
    if (!entry || *entry >= 0) continue;
    *entry = -*entry;
    // The break may lie under another contents entry than the cursor row, so the current entry
    // follows the row where it was found.
    a_.state.CurrentContents = m->ContentsIndex;
    a_.state.FormingMode = kFormingModePageBreak;
    s_.links.PageAgain(ctx, kFormingModePageBreak);
    return;
  }
}

void AccountsOutputOptions::EditSection(listwin::ListContext& ctx) {
  const std::string& rights = ctx.program.UserRights;
  // An 'N' as the fourth character of the rights bars editing; the length test keeps the index
  // inside a shorter string.
  if (rights.size() >= 4 && rights[3] == 'N') return;
  // Opened again, the page view shows the page from its top; the layout edited is the
  // one of the row its cursor stood on when the popup was called.
  const int cursor = ctx.Slot(formatting::kPageViewSlot).SlotRow;
  listwin::OpenScreen(ctx, formatting::kPageViewScreen);
  ctx.ScreenId = formatting::kPageViewScreen;
  ctx.WinSlot = formatting::kPageViewSlot;
  const listwin::SlotTables& view = ctx.Slot(formatting::kPageViewSlot);
  // Scrolls only if the page view did open, the remembered row still exists in it and the cursor
  // is not there already.
  if (view.SlotOpen == -1 && cursor >= 1 && cursor <= view.SlotRowCount && view.SlotRow != cursor)
    listwin::SetVScroll(ctx, cursor);
  // The page view does the editing: it is sent f9 with the context already pointing at it.
  listwin::SendEvent(ctx, "f9");
}

int AccountsOutputOptions::FirstPageAfterXbrl() const {
  const formatting::FormedPages& p = a_.pages;
  const formatting::FormattingState& s = a_.state;
  const int count = std::min<int>(p.PageCount, formatting::kMaxPages);
  for (int page = 1; page <= count; ++page) {
    // PageTable[0] holds the last row of each page, with the row before page 1 at index 0, so a
    // page starts one row after the entry before its own. A page that opens with a header row has
    // a negative index there; abs() finds its contents entry all the same.
    const formatting::PageMapRow* m = formatting::PageMapRowAt(p, p.PageTable[0][static_cast<size_t>(page - 1)] + 1);
    const int entry = m ? std::abs(m->ContentsIndex) : 0;
    const bool xbrl = entry >= 1 && static_cast<size_t>(entry) < s.Contents.size() &&
                      s.Contents[static_cast<size_t>(entry)].LayoutFileName.compare(0, 4, "XBRL") == 0;
    // If pages 1 and 2 of 8 come from XBRL layouts, the answer is 3. It is 1 when no other page is
    // found before the last one.
    if (!xbrl) return page >= count ? 1 : page;
  }
  return 1;
}

void AccountsOutputOptions::Cancelled(listwin::ListContext& ctx, int rememberedPage) {
  ctx.WinSlot = kAccountsOptionsSlot;
  ctx.draw.PrintingOn = 0;
  // An earlier round of the dialog may have moved the current page to the chosen first page, so
  // the page shown before is put back.
  a_.view.CurrentPage = rememberedPage;
  listwin::SlotTables& view = ctx.Slot(formatting::kPageViewSlot);
  if (view.SlotOpen == -1) view.SlotOpen = 1;  // laid out again as it opens
  ctx.draw.DrawnContents = 0;
  listwin::OpenScreen(ctx, formatting::kPageViewScreen);
  ctx.WinSlot = formatting::kPageViewSlot;
  listwin::FocusListWindow(ctx);
}

void AccountsOutputOptions::PrintAccounts(listwin::ListContext& ctx, int first, int last) {
  const int remembered = a_.view.CurrentPage;
  core::ProgramState& program = ctx.program;
  platform::Printer* printer = ctx.ListPrinter;
  if (!ctx.PrintDialogs) return;
  const int left = program.settings.LeftMargins[3];
  const int bottom = program.settings.BottomMargins[3];

  if (s_.preparePrintOutput) s_.preparePrintOutput(ctx);
  // The dialog, again while the chosen printer's paper cannot hold the page.
  for (;;) {
    // Set on each round, because the dialog before it may have changed the range.
    s_.print.PrintFirstPage = first;
    s_.print.PrintLastPage = last;
    ctx.draw.PrintingOn = 0;
    bool print = false;
    try {
      print = ctx.PrintDialogs->FWprintPages(ctx, a_.pages.PageCount, a_.view.CurrentPage);
    } catch (const core::AppError&) {
      // With errors trapped, a failing dialog leaves `print` false and counts as cancelled;
      // otherwise the error goes on to operator().
      if (program.TrapErrors != 1) throw;
    }
    // No printer behind the dialog leaves nothing to print on.
    if (!print || !printer) {
      Cancelled(ctx, remembered);
      return;
    }
    a_.view.CurrentPage = s_.print.PrintFirstPage;
    // The rows run from the top margin down to the page length less the bottom margin,
    // and across from the left margin: both must lie on the paper.
    if (program.PageLength - bottom > printer->Height() || left + program.MaxPageWidth > printer->Width()) {
      a_.ui.ShowMessage(
          "Accounts pages will not fit on current settings - change settings or page size under format options", "0",
          "Printer", kHelpPrinterTooSmall);
      continue;
    }
    break;
  }

  // While the job runs, window events (the main window making room for the progress
  // panel resizes a maximised page view) lay their windows out but paint nothing: a
  // row painted now would go to the printer, over the page being drawn, and would move
  // the drawing state the job carries from row to row. The windows held are painted
  // once the job is over.
  std::optional<listwin::ModalBox> holdWindows;
  holdWindows.emplace(ctx);
  listwin::DrawState& d = ctx.draw;
  d.DrawPicIndex = 0;
  ctx.WinSlot = formatting::kPageViewSlot;
  d.DrawnContents = 0;
  d.MarkFontSet = 0;
  d.PrintingOn = 1;
  ctx.Printer = &printer->Page();
  ctx.ScreenText = "Printing";
  ctx.PrintRunState = 1;
  s_.progress.ShowProgress("Printing");
  // Shared by the normal and the failing way out. Printing is switched off and the printer page
  // dropped before the held windows are released, or their repainting would go to the printer.
  auto end = [&] {
    s_.progress.EndProgress();
    d.PrintingOn = 0;
    ctx.Printer = nullptr;
    ctx.PrintRunState = 0;
    d.DrawnContents = 0;
    holdWindows.reset();
    listwin::RepaintHeldWindows(ctx);
    listwin::OpenScreen(ctx, formatting::kAccountsOptionsScreen);
  };
  try {
    // The range asked for may run past the pages formed, so the smallest of the three limits ends
    // the loop and keeps PrintPage within the formed pages.
    const int lastPage = std::min<int>({s_.print.PrintLastPage, a_.pages.PageCount, formatting::kMaxPages});
    bool printed = false;
    for (int page = std::max(a_.view.CurrentPage, 1); page <= lastPage; ++page) {
      a_.view.CurrentPage = page;
      // A setting of 1 skips pages that divide by 2 and so prints the odd ones; 2 prints the even
      // ones; 0 skips none.
      if (s_.print.PrintEvenOdd > 0 && page % 2 == s_.print.PrintEvenOdd - 1) continue;
      // A new sheet only between printed pages, so that no blank one ends the job.
      if (printed) printer->NewPage();
      PrintPage(ctx, page, lastPage);
      printed = true;
    }
    printer->EndDoc();
    if (s_.processEvents) s_.processEvents();
    if (ctx.services.screen) ctx.services.screen->SetBusy(false);
    // A PDF file stands somewhere the user has to find: the box says where.
    const std::string written = printer->WrittenFile();
    a_.ui.ShowMessage(written.empty() ? std::string("Complete") : "Complete\r\n\r\nWritten to " + written, "0", "Print",
                      kHelp);
    ctx.PrintDialogs->RestoreDefaultPrinter(ctx);
  } catch (const core::AppError& error) {
    try {
      printer->EndDoc();
    } catch (const core::AppError&) {
      // The job is over either way; the first error is the one to report.
    }
    if (ctx.services.screen) ctx.services.screen->SetBusy(false);
    if (program.TrapErrors != 1) {
      // The clearing up must come before the error is thrown again, because the call at the end of
      // the method is then not reached.
      end();
      throw;
    }
    a_.ui.ReportError(error);
  }
  end();
}

void AccountsOutputOptions::PrintPage(listwin::ListContext& ctx, int page, int lastPage) {
  const formatting::FormedPages& p = a_.pages;
  listwin::DrawState& d = ctx.draw;
  const int firstRow = p.PageTable[0][static_cast<size_t>(page - 1)] + 1;
  const int lastRow = p.PageTable[0][static_cast<size_t>(page)];
  auto heightOf = [&p](int row) {
    // Row 0, before the first page, is never used by the paging: it has no height.
    if (row < 1 || static_cast<size_t>(row) >= p.PageMap.size()) return 0;
    return static_cast<int>(p.PageMap[static_cast<size_t>(row)].RowHeight);
  };
  // DrawY is kept one row behind: a row is drawn with its own top less the height of the row
  // before it. With a top margin of 100 and heights of 20 and 30 on page 1, rows 1, 2 and 3 start
  // with 100, 100 and 120.
  d.DrawY = ctx.program.settings.TopMargins[3] - heightOf(firstRow - 1);
  for (int r = firstRow; r <= lastRow; ++r) {
    // Read before the hook runs, so that the next position does not depend on what drawing leaves
    // in DrawY.
    const int y = d.DrawY;
    ctx.CurRow = r;
    ctx.WinSlot = formatting::kPageViewSlot;
    ctx.hooks->DrawFormedLine(ctx);
    d.DrawY = y + heightOf(r - 1);
    if (r % 10 == 0 || r == lastRow) {
      // Rows are numbered through the whole set, not from 1 on each page. Page 2 of 4 at row 30,
      // with 40 as its last row, gives 0.5 * 0.75 = 0.375; the last row of the last page gives 1.
      const double fraction = static_cast<double>(page) / std::max(lastPage, 1) * r / std::max(lastRow, 1);
      s_.progress.UpdateProgressBar(fraction);
    }
  }
}

void RegisterAccountsOutputOptions(listwin::ListContext& ctx, AccountsOutputOptions& screen) {
  // The handler keeps a reference to `screen`, which must therefore outlive the registration.
  ctx.RegisterScreen(formatting::kAccountsOptionsScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

}  // namespace output
