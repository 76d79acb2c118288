#include "listwin/ListEvents.h"

#include <algorithm>
#include <cstdlib>

#include "listwin/ListWindow.h"
#include "listwin/RowPainter.h"

namespace listwin {
namespace {

constexpr int kClientListScreen = 3090;
constexpr int kCodeListCompareScreen = 3130;
constexpr int kEntryListerScreen = 3140;
constexpr int kEditorFileListScreen = 3100;
constexpr int kFormatContentsScreen = 1010;
constexpr int kMinDragX = 100;  // twips from the strip's left
constexpr int kEntriesSlot = 5;  // the posting entries

bool Inside(const Rect& r, int x, int y) {
  return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
}

// The row under y on the grid: walks only the rows on the screen. Below the last one
// shown is the row after it; never past the last row.
int RowAt(ListContext& ctx, SlotTables& t, int y) {
  int row = t.SlotShownBottom + 1;
  int total = 0;
  for (int r = t.SlotShownTop; r <= t.SlotShownBottom; ++r) {
    AddRowHeight(ctx, r, total);
    if (total >= y) {
      row = r;
      break;
    }
  }
  return std::max(std::min(row, t.LastRow()), t.SlotFirstRow);
}

// The column under x, from SlotMinCol on, where the grid's left shows `origin` of the
// column table.
int ColumnAt(const SlotTables& t, int x, int origin) {
  int last = std::min(t.SlotColCount, kMaxColumns);
  int c = std::max(t.SlotMinCol, 1);
  while (c < last && x > t.Left(c + 1) - origin) ++c;
  return c;
}

int ShownOrigin(const SlotTables& t) { return t.Left(std::clamp(t.SlotLeftCol, 1, kMaxColumns + 1)); }

void TagPopup(ListContext& ctx, int s, int row, int x, int y) {
  if (ctx.hooks->AccountsStandardCode().empty()) {
    ctx.services.dialogs->ShowMessage(
        "First Layout must be 'XBRL' and Format named CA1, ABBR or other required name.", platform::kButtonsOk,
        "iXBRL not activated", 0);
    return;
  }
  SlotTables& t = ctx.Slot(s);
  ctx.CurRow = row;
  int col = t.SlotScrollCol;
  if (s == 13) {
    const int entry = std::abs(ctx.hooks->PageRowInfo(row).contentsIndex);
    if (entry == 0) return;
    // The column table holds the columns of the entry drawn last, which need not be the
    // pressed row's.
    ctx.hooks->LoadPageSettings(ctx, entry);
    // The page is drawn scrolled left by the bar's value; its least value, 1, is the
    // unscrolled page.
    const int scroll = ctx.Window(s).hscl1.value;
    col = ColumnAt(t, x, scroll > 1 ? scroll : 0);
    // Right of the row's last column is that column: the columns after it have no width.
    while (col > std::max(t.SlotMinCol, 1) && t.Width(col) == 0) --col;
  }
  // The layout editor selects the first tag for editing; the page view only shows them.
  ctx.hooks->OpenTagPopup(ctx, row, col, x, y, s == 12);
}

void ResizeColumn(ListContext& ctx, int s, int c, int x) {
  SlotTables& t = ctx.Slot(s);
  int p = ctx.services.host->TwipsPerPixelX();
  int margin = t.SlotHeadingRect[0] * p;
  t.SlotColumns[0][static_cast<size_t>(c)] = std::max(x - margin + ShownOrigin(t) - t.Left(c), 2 * p);
  // The user's width stands: the painter's fitting no longer widens this column.
  std::vector<bool>& byHand = ctx.Window(s).sizedByHand;
  if (byHand.size() <= static_cast<size_t>(c)) byHand.resize(static_cast<size_t>(c) + 1, false);
  byHand[static_cast<size_t>(c)] = true;
  int last = std::min(t.SlotColCount, kMaxColumns);
  for (int k = c; k <= last; ++k)
    t.SlotColumns[1][static_cast<size_t>(k + 1)] = t.Left(k) + t.Width(k);
  PaintColumnHeadings(ctx);
  if (s == 12) ctx.hooks->MeasureLayoutSection(ctx);
  LayoutListWindow(ctx);
  PaintListWindow(ctx);
}

}  // namespace

int GridPictureAt(const ListWindow& w, int& x, int& y) {
  if (!w.highlightVisible) return 0;
  int gx = x + w.Grid.left, gy = y + w.Grid.top;
  // The cursor bar lies over the highlight's bottom edge.
  for (auto [index, r] : {std::pair{2, w.CursorBar}, std::pair{1, w.Highlight}}) {
    if (Inside(r, gx, gy)) {
      x = gx - r.left;
      y = gy - r.top;
      return index;
    }
  }
  return 0;
}

void GridMouseDown(ListContext& ctx, int s, int pictureIndex, int button, int shift, int x, int y) {
  if (button == kRightButton && s != 12 && s != 13) return;
  ListWindow& w = ctx.Window(s);
  if (w.Tag == "0") return;
  ActivateListWindow(ctx, s);
  FocusListWindow(ctx);
  SlotTables& t = ctx.Slot(s);
  if (t.SlotColCount == 0) return;
  if (pictureIndex == 2) {
    y = w.CursorBar.top + y - w.Grid.top;
  } else if (pictureIndex == 1) {
    if (button != kRightButton || s != 12) return;
    x = w.Highlight.left + x - w.Grid.left;
    y = w.Highlight.top + y - w.Grid.top;
  }

  int row = RowAt(ctx, t, y);
  t.SlotScrollRow = row;
  if (t.SlotColCursor == 1) t.SlotScrollCol = ColumnAt(t, x, ShownOrigin(t));
  // When both bars move, the second change repaints: the first finds the other out of step.
  SetVScroll(ctx, t.SlotScrollRow);
  if (s != 13) SetHScroll(ctx, t.SlotScrollCol);
  PaintListWindow(ctx);
  if (button == kRightButton) TagPopup(ctx, s, row, x, y);
}

void HighlightClick(ListContext& ctx, int s) {
  if (s == 12 || ctx.Slot(s).SlotColCount == 0 || !ctx.services.keys) return;
  SendKeystrokes(*ctx.services.keys, "{ENTER}", false);
}

void MouseWheel(ListContext& ctx, int mouseKeys, int rotation) {
  (void)mouseKeys;
  if (!ctx.services.keys) return;
  // Queued, not called: the wheel never re-enters the painter.
  SendKeystrokes(*ctx.services.keys, rotation <= 0 ? "{pgdn}" : "{pgup}", false);
}

void MouseWheelHook::Hook(WheelTarget& window) {
  if (window_ == &window) return;
  Unhook();
  window_ = &window;
  gathered_ = 0;
  Attach(window);
}

void MouseWheelHook::Unhook() {
  if (!window_) return;
  WheelTarget* window = window_;
  window_ = nullptr;
  gathered_ = 0;
  Detach(*window);
}

bool MouseWheelHook::Turn(int mouseKeys, int delta) {
  if (!window_ || delta == 0) return false;
  if ((gathered_ < 0 && delta > 0) || (gathered_ > 0 && delta < 0)) gathered_ = 0;
  gathered_ += delta;
  int whole = gathered_ - gathered_ % kWheelNotch;  // towards zero: keeps the sign
  if (whole == 0) return false;
  gathered_ -= whole;
  window_->MouseWheel(mouseKeys, whole);
  return true;
}

void WheelOnActivate(const ListContext& ctx, MouseWheelHook& hook, WheelTarget& window) {
  if (ctx.program.TrapErrors == 1) hook.Hook(window);
}

void WheelOnDeactivate(const ListContext& ctx, MouseWheelHook& hook, WheelTarget& window) {
  if (ctx.program.TrapErrors == 1 && hook.Hooked() == &window) hook.Unhook();
}

void ListWindowActivated(ListContext& ctx, int s) {
  if (ctx.Window(s).Tag == "0") return;
  if (s == 12) ctx.hooks->LayoutEditorActivated(ctx);
}

void ListWindowDeactivated(ListContext& ctx, int s) {
  if (ctx.Window(s).Tag == "0") return;
  if (s == 6) ctx.hooks->CloseNominalLedgerFile(ctx);
  if (s == 12) ctx.hooks->PaintToolbar(ctx);
}

void HeadingMouseMove(ListContext& ctx, int s, int button, int x, int y) {
  if (!(button & kLeftButton)) return;
  ListWindow& w = ctx.Window(s);
  if (w.Tag == "0") return;
  ActivateListWindow(ctx, s);
  FocusListWindow(ctx);
  SlotTables& t = ctx.Slot(s);
  if (!w.headingStrip) return;
  int p = ctx.services.host->TwipsPerPixelX(), q = ctx.services.host->TwipsPerPixelY();
  int margin = t.SlotHeadingRect[0] * p;
  int origin = ShownOrigin(t);
  int last = std::min(t.SlotColCount, kMaxColumns);
  if (!w.sizingPointer) {
    // A border is where the strip shows it: scrolled by the first shown column.
    for (int c = std::max(t.SlotLeftCol, 1); c <= last; ++c) {
      if (std::abs(x - (margin + t.Left(c + 1) - origin)) < p) {
        w.sizingPointer = true;
        w.sizingColumn = c;
        break;
      }
    }
  }
  if (!w.sizingPointer) return;
  int bandTop = t.SlotHeadingRect[1] * q;
  bool inBand = y >= bandTop && y <= bandTop + w.picpnlHeight;
  if (inBand && x >= kMinDragX && x <= w.Pict1.width - 2 * margin) {
    ResizeColumn(ctx, s, w.sizingColumn, x);
  } else {
    HeadingMouseUp(ctx, s);
  }
}

void HeadingMouseUp(ListContext& ctx, int s) {
  ListWindow& w = ctx.Window(s);
  w.sizingPointer = false;
  w.sizingColumn = 0;
}

namespace {

// Runs one closing duty; a duty that fails is reported and the close goes on, since
// what it would have written stays in memory, marked as not yet written.
template <class Duty>
void RunDuty(ListContext& ctx, Duty&& duty) {
  try {
    duty();
  } catch (const core::AppError& e) {
    ErrorReporter(*ctx.services.dialogs, *ctx.services.screen).ReportError(ctx.ErrorContext(e.number(), 0, e.text()));
  }
}

// What closing the window of slot s keeps: the trial balance's keyed comparatives, the
// Configuration's settings and font sets, the comparer's and the entry lister's working
// lists, the posting entries' Replace window, the layout editor's changed layout and
// the main window's strip, the nominal ledger's work file.
void KeepingDuties(ListContext& ctx, int s) {
  ListWindowHooks& hooks = *ctx.hooks;
  const int screen = ctx.Slot(s).SlotScreen;
  switch (s) {
    case 1:
      if (screen == kCodeListCompareScreen) RunDuty(ctx, [&] { hooks.ClearCodeListCompare(ctx); });
      if (screen == kEntryListerScreen) RunDuty(ctx, [&] { hooks.ClearEntryLister(ctx); });
      break;
    case 2: RunDuty(ctx, [&] { hooks.SaveTBSummaries(ctx); }); break;
    case 3:
      RunDuty(ctx, [&] { hooks.SaveSettings(ctx); });
      RunDuty(ctx, [&] { hooks.SaveFontSets(ctx); });
      break;
    case 5: RunDuty(ctx, [&] { hooks.CloseFindReplace(ctx); }); break;
    case 6: RunDuty(ctx, [&] { hooks.CloseNominalLedgerFile(ctx); }); break;
    case 12:
      RunDuty(ctx, [&] { hooks.SaveLayoutIfChanged(ctx); });
      RunDuty(ctx, [&] { hooks.PaintToolbar(ctx); });
      break;
    default: break;
  }
}

}  // namespace

bool QueryUnloadListWindow(ListContext& ctx, int s) {
  ListWindowHooks& hooks = *ctx.hooks;
  if (hooks.CellEditorOpen(ctx)) return false;
  SlotTables& t = ctx.Slot(s);
  switch (s) {
    case 1:
      if (ctx.program.session.ClientRef.empty() && t.SlotScreen == kClientListScreen) hooks.FocusStartWindow(ctx);
      break;
    case 5:
      // The "Replace" window serves these entries only: it goes with them, changed or not.
      RunDuty(ctx, [&] { hooks.CloseFindReplace(ctx); });
      if (hooks.ChangeMark() != " ") {
        ctx.Choice = hooks.CheckControlTotals(ctx);
        if (ctx.Choice == 1) return false;
      }
      break;
    case 9:
      if (hooks.CurrentFormat() == 0 && ctx.WinSlot == 9) {
        // The screen closes its own window; the slot stays open until it does.
        ctx.ScreenId = kFormatContentsScreen;
        ctx.ScreenKey = "esc";
        DispatchScreen(ctx);
        return false;
      }
      break;
    default:
      break;
  }
  if (s != 5) KeepingDuties(ctx, s);
  t.SlotOpen = 1;
  if (s == 3 && ctx.program.ConfigOpenedFrom == "frm1" && ctx.WinSlot == 3) hooks.FocusStartWindow(ctx);
  if (s == 1 && ctx.WinSlot == 1 && ctx.ScreenId == kEditorFileListScreen) {
    hooks.FocusStartWindow(ctx);
    if (ctx.services.keys) SendKeystrokes(*ctx.services.keys, "{enter}", false);
  }
  return true;
}

bool CloseListWindow(ListContext& ctx, int s, EntryCheck check) {
  ListWindow& w = ctx.Window(s);
  SlotTables& t = ctx.Slot(s);
  // A duty may itself close windows, this one among them: the inner close finds the
  // window closing already and leaves it to the outer one.
  if (!w.port || t.SlotOpen != -1 || w.closing) return true;
  w.closing = true;
  bool stays = false;
  {
    // The duties may show a box, and report under the closing window's screen; the
    // caller's shared values are its own again after.
    KeptContract kept(ctx);
    const int choice = ctx.Choice;
    ctx.WinSlot = s;
    ctx.ScreenId = t.SlotScreen;
    // Unsaved entries whose schedule may not be left keep their window, with the
    // check's own message, as when the user closes it; the Replace window stays with
    // them.
    if (s == kEntriesSlot && check == EntryCheck::Run && ctx.hooks->ChangeMark() != " ")
      stays = ctx.hooks->CheckControlTotals(ctx) == 1;
    if (!stays) KeepingDuties(ctx, s);
    ctx.Choice = choice;
  }
  w.closing = false;
  if (stays) return false;
  // A duty that let events run may have seen the window closed or taken down meanwhile.
  if (!w.port || t.SlotOpen != -1) return true;
  w.port->Close();
  t.SlotOpen = 1;
  return true;
}

}  // namespace listwin
