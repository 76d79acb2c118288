/*
 * Runs the client list window from the key in ctx.ScreenKey, with an empty key asking for the text
 * of one cell. Opening builds the rows once into Lines; drawing, Enter and sorting then work on
 * that vector, so a row number means the same client to each of them. OpenClientListScreen hands
 * over the references and filter before it dispatches "open", which needs the screen to be
 * registered already.
 */
#include "clientstore/ClientListScreen.h"

#include "clientstore/ClientList.h"
#include "core/Error.h"
#include "listwin/ErrorReport.h"
#include "listwin/ListWindow.h"

namespace clientstore {
namespace {

std::string RightTrim(std::string s) {
  // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so everything
  // is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace

void ClientListScreen::operator()(listwin::ListContext& ctx) {
  ctx.ScreenId = kClientListScreen;
  ctx.WinSlot = kClientListSlot;
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      Open(ctx);
    } else if (key.empty()) {
      const std::string* line = Line(ctx.CurRow);
      ctx.ScreenText = line ? ClientListCell(*line, ctx.CurCol) : std::string();
    } else if (key == "rtn") {
      const std::string* line = Line(ctx.CurRow);
      if (!line) return;
      // The row pads the reference to 8 characters, so "AB12    " must become "AB12" before it
      // names a client.
      client_.ClientRef = RightTrim(line->substr(0, 8));
      client_.OpenRequest = 5;
      links_.OpenChosenClient();
    } else if (key == "esc") {
      links_.FocusStartWindow();
    } else if (key == "f4") {
      Menu(ctx);
    } else if (key == "print") {
      prompts_.PrintCurrentList(ctx);
    }
  } catch (const core::AppError& e) {
    listwin::ReportScreenError(ctx, kClientListScreen, kClientListSlot, e);
  }
}

const std::string* ClientListScreen::Line(int row) const {
  // Rows count from 1: with 3 rows, row 3 is Lines[2], while 0 and 4 give nullptr.
  if (row < 1 || row > static_cast<int>(Lines.size())) return nullptr;
  return &Lines[static_cast<size_t>(row - 1)];
}

void ClientListScreen::Open(listwin::ListContext& ctx) {
  ctx.WinCaption = ClientListCaption(ClientListFilter);
  listwin::ClearSubHeadings(ctx);
  ctx.ColumnSpec = ",,1,L,Reference,11,L,Year-end,10,L,Name,34,";
  listwin::SlotTables& t = ctx.Slot(kClientListSlot);
  t.SlotKeys = "PHiUFfEPEdRDLe";
  t.SlotMode = 1;
  t.SlotSpareRow = 0;
  if (ClientRefList.empty()) {
    ctx.services.dialogs->ShowMessage(NoClientsMessage(ClientListFilter), platform::kButtonsOk, "Client list", 3090);
    links_.FocusStartWindow();
    return;
  }
  ctx.services.screen->SetBusy(true);
  Lines = ClientListLines(ctx.program.settings.ClientDataPath, ClientRefList, ctx.program.MaxYears);
  ctx.services.screen->SetBusy(false);
  t.SlotRowCount = static_cast<int>(Lines.size());
  t.SlotFirstRow = 1;
  ctx.StartRow = 1;
  listwin::OpenListWindow(ctx);
  ctx.ScreenId = kClientListScreen;
  ctx.WinSlot = kClientListSlot;
  if (t.SlotColCount >= 2) listwin::SetHScroll(ctx, 2);
}

void ClientListScreen::Menu(listwin::ListContext& ctx) {
  const int choice = prompts_.ChooseOptionFirst(ctx, "Client list", "Print,Sort-by-month,", 3091);
  // Set again after the prompt, so that the dispatch below reaches this screen whatever the prompt
  // left here.
  ctx.ScreenId = kClientListScreen;
  ctx.WinSlot = kClientListSlot;
  if (choice == 1) {
    ctx.ScreenKey = "print";
    listwin::DispatchScreen(ctx);
  } else if (choice == 2) {
    ctx.services.screen->SetBusy(true);
    // Sorts in place, so Enter opens the client now shown in the row.
    SortClientListByMonth(Lines);
    ctx.services.screen->SetBusy(false);
    listwin::RefreshRowCount(ctx);
  }
}

void RegisterClientListScreen(listwin::ListContext& ctx, ClientListScreen& screen) {
  // Captured by reference, so rows kept in the screen last from one call to the next.
  ctx.RegisterScreen(kClientListScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

void OpenClientListScreen(listwin::ListContext& ctx, ClientListScreen& screen,
                          const std::vector<std::string>& clientRefList, const std::string& filter) {
  screen.ClientRefList = clientRefList;
  screen.ClientListFilter = filter;
  ctx.ScreenKey = "open";
  ctx.ScreenId = kClientListScreen;
  listwin::DispatchScreen(ctx);
}

}  // namespace clientstore
