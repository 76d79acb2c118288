#include "listwin/ListKeys.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Numbers.h"
#include "listwin/CellEditing.h"
#include "listwin/ListWindow.h"
#include "listwin/RowPainter.h"

namespace listwin {
namespace {

constexpr int kKeySpace = 32;
constexpr int kKeyC = 'C', kKeyD = 'D', kKeyU = 'U';
constexpr int kKeyPadPlus = 107, kKeyPadMinus = 109, kKeyPlusEquals = 187, kKeyMinus = 189;
constexpr int kKeyF2 = kKeyF1 + 1, kKeyF4 = kKeyF1 + 3, kKeyF9 = kKeyF1 + 8, kKeyF10 = kKeyF1 + 9,
              kKeyF11 = kKeyF1 + 10;
constexpr int kPageViewStep = 1500;  // twips per Left or Right in the page view

// After a key: the handler either ends at once or goes on to the common last step.
enum class After { Stop, Settle };

bool VariableHeights(int s) { return s == 12 || s == 13 || s == 14; }

int GridHeight(ListContext& ctx) { return ctx.Window(ctx.WinSlot).Grid.height; }

void PageUp(ListContext& ctx) {
  SlotTables& t = ctx.Current();
  if (!VariableHeights(ctx.WinSlot)) {
    SetVScroll(ctx, std::max(t.SlotRow - (t.SlotShownBottom - t.SlotShownTop), t.SlotFirstRow));
    return;
  }
  if (t.SlotShownTop < t.SlotRow) {
    SetVScroll(ctx, t.SlotShownTop);
    return;
  }
  int newRow = t.SlotFirstRow, total = 0;
  for (int r = t.SlotShownTop - 1; r >= t.SlotFirstRow; --r) {
    AddRowHeight(ctx, r, total);
    if (total > GridHeight(ctx)) {
      newRow = r == t.SlotShownTop - 1 ? r : r + 1;
      break;
    }
  }
  SetVScroll(ctx, newRow);
}

void PageDown(ListContext& ctx) {
  SlotTables& t = ctx.Current();
  int last = t.LastRow();
  if (!VariableHeights(ctx.WinSlot)) {
    SetVScroll(ctx, std::min(t.SlotRow + (t.SlotShownBottom - t.SlotShownTop), last));
    return;
  }
  if (t.SlotRow < t.SlotShownBottom && t.SlotShownTop < t.SlotShownBottom) {
    SetVScroll(ctx, t.SlotShownBottom);
    return;
  }
  int newRow = last, total = 0;
  for (int r = t.SlotShownBottom + 1; r <= last; ++r) {
    AddRowHeight(ctx, r, total);
    if (total > GridHeight(ctx)) {
      newRow = r == t.SlotShownBottom + 1 ? r : r - 1;
      break;
    }
  }
  SetVScroll(ctx, std::min(newRow, last));
}

// End: the last row; in the page view the first row of the page after the cursor's
// page, or the last row from the last page. A cursor on the last row of a page still
// belongs to that page, so End from there goes to the very next page.
void End(ListContext& ctx) {
  SlotTables& t = ctx.Current();
  if (ctx.WinSlot == 13) {
    int pages = ctx.hooks->PageCount();
    int page = 0;
    for (int p = 1; p <= pages; ++p) {
      if (ctx.hooks->PageLastRow(p) >= ctx.CurRow) {
        page = p;
        break;
      }
    }
    int newRow = page > 0 && page < pages ? ctx.hooks->PageLastRow(page) + 1 : t.SlotRowCount;
    t.SlotTopRow = t.SlotRowCount;
    if (newRow > 0) SetVScroll(ctx, newRow);
    return;
  }
  // A screen that makes its rows as they are asked for counts some rows ahead of those
  // it has made; painting the rows at the end makes more. End goes on to the last row
  // until the count stands, so that it lands on the very last row, built to the end.
  for (int last = t.LastRow(); last > 0; last = t.LastRow()) {
    SetVScroll(ctx, last);
    if (t.LastRow() == last) break;
  }
}

// Home: the first row; in the page view the first row of the cursor's page, or of the
// page before when the cursor is already there.
void Home(ListContext& ctx) {
  SlotTables& t = ctx.Current();
  int newRow = t.SlotFirstRow;
  if (ctx.WinSlot == 13) {
    newRow = 0;
    for (int p = ctx.hooks->PageCount(); p >= 0; --p) {
      int last = p == 0 ? 0 : ctx.hooks->PageLastRow(p);
      if (last < ctx.CurRow - 1) {
        newRow = last + 1;
        break;
      }
    }
  }
  if (newRow > 0) SetVScroll(ctx, newRow);
}

void CopyCell(ListContext& ctx) {
  int s = ctx.WinSlot;
  if (s == 13) return;
  std::string text;
  if (s == 12) {
    text = ctx.hooks->LayoutCellText(ctx, ctx.CurRow, ctx.CurCol);
  } else {
    text = CellText(ctx, ctx.CurRow, ctx.CurCol);
    size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
  ctx.ScreenText = text;
  ctx.services.clipboard->SetText(text);
}

// F11 in the layout editor: the cleaned clipboard text into an empty cursor cell.
After PasteLayout(ListContext& ctx) {
  SlotTables& t = ctx.Current();
  if (!ctx.hooks->LayoutCellText(ctx, t.SlotRow, t.SlotCol).empty()) return After::Settle;
  // A character text cannot hold as itself is told, as where text is keyed, rather than
  // stored as "?" (or "œ" as the currency sign's byte).
  if (const std::string refusal = ctx.services.clipboard->Refusal(); !refusal.empty()) {
    ctx.services.screen->Beep();
    ctx.services.dialogs->ShowMessage(refusal, platform::kButtonsOk, "Character not entered", ctx.HelpId);
    return After::Stop;
  }
  std::string text = core::CleanClipboardText(ctx.services.clipboard->Text());
  if (text.empty() || t.SlotRow > t.SlotRowCount) {
    ctx.services.screen->Beep();
    return After::Stop;
  }
  if (!ctx.hooks->CheckLayoutEditable(ctx)) return After::Stop;
  ctx.hooks->StoreLayoutCell(ctx, t.SlotRow, t.SlotCol, text);
  LayoutListWindow(ctx);
  PaintListWindow(ctx);
  return After::Stop;
}

After ActOnKey(ListContext& ctx, int key) {
  int s = ctx.WinSlot;
  SlotTables& t = ctx.Current();
  ListWindow& w = ctx.Window(s);
  switch (key) {
    case kKeyEnter:
      if (ctx.CurRow <= t.SlotRowCount) ctx.ScreenKey = "rtn";
      return After::Settle;
    case kKeyEsc: ctx.ScreenKey = "esc"; return After::Settle;
    case kKeyPageUp: PageUp(ctx); return After::Stop;
    case kKeyPageDown: PageDown(ctx); return After::Stop;
    case kKeyEnd: End(ctx); return After::Stop;
    case kKeyHome: Home(ctx); return After::Stop;
    case kKeyLeft:
      if (s == 13) {
        if (w.hscl1.value >= 2) SetHScroll(ctx, std::max(w.hscl1.value - kPageViewStep, 1));
      } else if (t.SlotCol > t.SlotMinCol) {
        SetHScroll(ctx, t.SlotCol - 1);
      }
      return After::Stop;
    case kKeyRight:
      if (s == 13) {
        if (w.hscl1.value < w.hscl1.max) SetHScroll(ctx, std::min(w.hscl1.value + kPageViewStep, w.hscl1.max));
      } else if (t.SlotCol < t.SlotColCount) {
        SetHScroll(ctx, t.SlotCol + 1);
      }
      return After::Stop;
    case kKeyUp:
      if (ctx.CurRow <= t.SlotFirstRow) return After::Settle;
      SetVScroll(ctx, ctx.CurRow - 1);
      return After::Stop;
    case kKeyDown:
      if (ctx.CurRow >= t.LastRow()) return After::Settle;
      SetVScroll(ctx, ctx.CurRow + 1);
      return After::Stop;
    case kKeyInsert:
      if (t.SlotSpareRow == 1) ctx.ScreenKey = "ins";
      return After::Settle;
    case kKeyDelete:
      if (t.SlotMode == 0 || ctx.CurRow > t.SlotRowCount) return After::Stop;
      ctx.ScreenKey = "del";
      return After::Settle;
    case kKeyC:
    case kKeyF10: CopyCell(ctx); return After::Settle;
    case kKeyD: ctx.ScreenKey = "D"; return After::Settle;
    case kKeyU: ctx.ScreenKey = "U"; return After::Settle;
    case kKeyPadPlus:
    case kKeyPlusEquals: ctx.ScreenKey = "+"; return After::Settle;
    case kKeyPadMinus:
    case kKeyMinus: ctx.ScreenKey = "-"; return After::Settle;
    case kKeyF2:
      if (ctx.CurRow <= t.SlotRowCount) {
        ctx.EditorStartColumn = 1;
        ctx.ScreenKey = "f2";
        return After::Settle;
      }
      ctx.services.dialogs->ShowMessage("Bottom row is unused - Press Insert", platform::kButtonsOk, "F2 pressed",
                                        ctx.HelpId);
      return After::Stop;
    case kKeyF4:
      ctx.ScreenKey = "f4";
      DispatchScreen(ctx);
      return After::Stop;
    case kKeyF9:
      ctx.EditorStartColumn = 1;
      ctx.ScreenKey = "f9";
      DispatchScreen(ctx);
      return After::Stop;
    case kKeyF11:
      if (s != 12) return After::Settle;
      return PasteLayout(ctx);
    default: return After::Settle;
  }
}

// The common last step: the event goes to the screen; without one, a scroll request
// still pending from an earlier key is brought in step.
void Settle(ListContext& ctx) {
  SlotTables& t = ctx.Current();
  if (!ctx.ScreenKey.empty()) {
    ctx.CurRow = t.SlotRow;
    ctx.CurCol = t.SlotCol;
    DispatchScreen(ctx);
    return;
  }
  FocusListWindow(ctx);
  if (t.SlotScrollRow != t.SlotRow) SetVScroll(ctx, t.SlotScrollRow);
  else if (ctx.WinSlot != 13 && t.SlotScrollCol != t.SlotCol) SetHScroll(ctx, t.SlotScrollCol);
}

// Esc left the screen of slot s for one in another window: the window left goes off
// the screen and out of the Window menu, where it would only stand behind the new one.
// It stays open: its screen, opened again, shows it as it was.
void LeaveAfterEsc(ListContext& ctx, int s) {
  const int now = ctx.WinSlot;
  if (now == s || now < 1 || now > WinSlotCount) return;
  ListWindow& w = ctx.Window(s);
  if (ctx.Slot(s).SlotOpen != -1 || ctx.Slot(now).SlotOpen != -1 || !w.port || !ctx.Window(now).port) return;
  w.leftBehind = true;
  w.port->Hide();
}

}  // namespace

void ListKeyDown(ListContext& ctx, int s, int keyCode, int shift, int pictureIndex) {
  ActivateListWindow(ctx, s);
  if (shift == kAlt) return;
  try {
    if (pictureIndex > 0) FocusListWindow(ctx);
    if (keyCode == kKeySpace && ctx.PrintRunState == 1) {
      ctx.PrintRunState = 2;
      return;
    }
    SlotTables& t = ctx.Current();
    ctx.ScreenKey.clear();
    ctx.CurRow = t.SlotRow;
    ctx.CurCol = t.SlotCol;
    if (ActOnKey(ctx, keyCode) == After::Settle) Settle(ctx);
    if (keyCode == kKeyEsc) LeaveAfterEsc(ctx, s);
  } catch (const core::AppError&) {
    // With errors trapped, a failing key is passed over.
    if (ctx.program.TrapErrors != 1) throw;
  }
}

void ListKeyPress(ListContext& ctx, int s, char ch) {
  if (s == 12) {
    LayoutGridKeyPress(ctx, ch);
    return;
  }
  if (s != 2) return;
  auto code = static_cast<unsigned char>(ch);
  if (code < 32 || code > 122) return;
  ActivateListWindow(ctx, s);
  SlotTables& t = ctx.Current();
  if (ctx.hooks->TbRowCode(t.SlotRow) < 1) return;
  if (!CellText(ctx, t.SlotRow, t.SlotCol).empty()) {
    ctx.services.screen->Beep();
    return;
  }
  ctx.ScreenText = std::string(1, ch);
  ctx.ScreenKey = "-f2";
  ctx.CurRow = t.SlotRow;
  ctx.CurCol = t.SlotCol;
  ctx.ScreenId = 2010;
  DispatchScreen(ctx);
}

void ListWindowKeyDown(ListContext& ctx, int s, int keyCode) {
  if (keyCode == kKeyF1 && ctx.services.help) ctx.services.help->ShowHelp(keyCode, ctx.HelpId);
}

// A click's failure is told at the click: nothing above a button would catch it, and the
// program would end with the user's unsaved work.
template <typename Press>
static void TellingFailure(ListContext& ctx, Press press) {
  try {
    press();
  } catch (const core::AppError& e) {
    ErrorReporter(*ctx.services.dialogs, *ctx.services.screen).ReportError(ctx.ErrorContext(e.number(), 0, e.text()));
  }
}

static void PressEditButton(ListContext& ctx, int s, int n, const Rect& button);

void ToolbarButtonClick(ListContext& ctx, int s, int n) {
  TellingFailure(ctx, [&] {
    ActivateListWindow(ctx, s);
    FocusListWindow(ctx);
    if (n >= 1 && n <= 14) SendKeystrokes(*ctx.services.keys, ButtonKeystroke(n), false);
  });
}

void EditButtonClick(ListContext& ctx, int s, int n, const Rect& button) {
  TellingFailure(ctx, [&] { PressEditButton(ctx, s, n, button); });
}

static void PressEditButton(ListContext& ctx, int s, int n, const Rect& button) {
  ActivateListWindow(ctx, s);
  ListWindow& w = ctx.Window(s);
  ctx.ScreenText.clear();
  if (n == 0) ctx.ScreenText = "{Esc}";
  if (n == 2) ctx.ScreenText = "{Enter}";
  if (n == 1) {
    int q = ctx.services.host->TwipsPerPixelY();
    ctx.hooks->ShowMenuF4Popup(ctx, w.left + button.left, w.top + button.top + button.height + 7 * q);
  }
  // The key goes to the editor of the running edit: on the grid it would end the edit.
  if (ctx.Editors) {
    bool multiLine = ctx.CellEdits[static_cast<size_t>(s)].Text2.visible;
    ctx.Editors->SetFocus(ctx, s, multiLine ? EditFocus::MultiLine : EditFocus::EntryLine);
  } else {
    FocusListWindow(ctx);
  }
  if (!ctx.ScreenText.empty()) SendKeystrokes(*ctx.services.keys, ctx.ScreenText, false);
}

}  // namespace listwin
