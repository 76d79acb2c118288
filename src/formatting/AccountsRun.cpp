/*
 * Forms a client's accounts and then pages them, carrying state between the long-lived client,
 * view and program objects and a run object made for each call. Each step copies its inputs into
 * the run, calls the free function of the formatting namespace, and copies the results back. The
 * forming mode and the view's ScrollTo link the two steps: RunDriver stores them and PagesScreen
 * starts from them, so forming has to come first.
 */
#include "formatting/AccountsRun.h"

#include <algorithm>

#include "listwin/ListWindow.h"

namespace formatting {

void AccountsRunner::FormAccounts(const std::string& layoutSource) { RunDriver(layoutSource, nullptr); }

// The mode set here replaces the state's former one and is not put back, so a later forming must
// set its own, as FormAndPage does.
bool AccountsRunner::TestFormula(const std::string& formula) {
  std::string text = formula;
  a_.state.FormingMode = kFormTestFormula;
  return RunDriver({}, &text);
}

bool AccountsRunner::RunDriver(const std::string& layoutSource, std::string* testFormula) {
  FormattingState& state = a_.state;
  clientstore::ClientState& client = a_.client;
  // The client's comparative mode is the one that counts; the forming works on a copy.
  state.ComparativeMode = client.ComparativeMode;

  FormingInputs inputs(state, page_, client.TbFigures, client.CodeList, a_.ui, s_.client);
  inputs.AccountRanges = program_.settings.AccountRanges;
  inputs.TBColumns = client.TBColumns;
  inputs.YearColumnMap = client.TBYearOrder;
  inputs.ProgramVersion = program_.settings.ProgramVersion;
  inputs.TodayShort = program_.TodayShort;
  const auto& fonts = program_.fonts.FontSets;
  // The height comes from the second font set; with fewer than two sets it is 0.
  inputs.LineHeight = fonts.size() > 1 ? fonts[1].LineHeight : 0;
  inputs.AccountsCharWidth = program_.fonts.AccountsCharWidth;
  inputs.TrapErrors = program_.TrapErrors;

  FormingRun run(inputs, ClientFolder{program_.settings.ClientDataPath, client.ClientRef}, s_.progress, s_.output,
                 program_);
  run.FormingMode = state.FormingMode;
  run.LayoutSource = layoutSource;
  run.FontSetCount = program_.fonts.FontSetCount();
  if (testFormula) run.ScreenText = *testFormula;
  formatting::FormAccounts(run);
  state.FormingMode = run.FormingMode;
  // A formula test returns before ScrollTo is set, so it leaves the view's row alone.
  if (testFormula) return run.TestFormulaOk == 1;
  a_.view.ScrollTo = run.CurRow;
  return true;
}

void AccountsRunner::PagesScreen(listwin::ListContext& ctx) {
  FormattingState& state = a_.state;
  PagesScreenRun run(state, a_.pages, a_.ui);
  run.Paging = AccountsPagingSettings(program_);
  run.FormingMode = state.FormingMode;
  run.CurRow = a_.view.ScrollTo;
  run.TrapErrors = program_.TrapErrors;
  run.PageViewSlotOpen = ctx.Slot(kPageViewSlot).SlotOpen;
  run.ContentsSlotOpen = ctx.Slot(kFormatContentsSlot).SlotOpen;
  // The namespace is needed: inside the class the plain name finds the member function.
  formatting::PagesScreen(run);

  // The page view is built afresh for the new pages.
  if (run.UnloadPageView) listwin::CloseListWindow(ctx, kPageViewSlot);
  ctx.Slot(kPageViewSlot).SlotRowCount = run.PageViewRows;
  // The run works on its own copy of the slot's state; the window is closed only when that copy
  // ends as 1 while the slot itself reads -1.
  if (run.ContentsSlotOpen == 1 && ctx.Slot(kFormatContentsSlot).SlotOpen == -1) {
    listwin::CloseListWindow(ctx, kFormatContentsSlot);
  }
  ctx.draw.DrawnContents = run.DrawnContents;
  a_.view.ContentsStartRow = run.StartRow;
  a_.view.ScrollTo = run.ScrollTo;
  // Outside these two cases the view keeps the page it had.
  if (run.Next == PagesNextScreen::PageView) a_.view.CurrentPage = run.CurrentPage;
  // The whole format formed anew starts again at its first entry, and so at its first
  // page: a page kept from before belongs to other accounts (another format's).
  else if (run.FormingMode == kFormWholeFormat) a_.view.CurrentPage = 1;

  // The next screen is opened last, once the slots, drawing and view hold the new results.
  switch (run.Next) {
    case PagesNextScreen::LayoutEditor:
      ctx.EditorStartColumn = run.StartCol;
      listwin::OpenScreen(ctx, kLayoutEditorScreen);
      break;
    case PagesNextScreen::FormatContents:
      listwin::OpenScreen(ctx, kFormatContentsScreen);
      break;
    case PagesNextScreen::PageView:
      listwin::OpenScreen(ctx, kPageViewScreen);
      break;
  }
}

void AccountsRunner::FormAndPage(listwin::ListContext& ctx, int formingMode, const std::string& layoutSource) {
  // RunDriver reads the mode from the state, so it is set before forming; paging then uses the
  // mode as the forming left it.
  a_.state.FormingMode = formingMode;
  FormAccounts(layoutSource);
  PagesScreen(ctx);
}

}  // namespace formatting
