/*
 * Answers the events of the list window in which printer margins are shown and edited. operator()
 * routes on ctx.ScreenKey; an empty key asks for one cell's text, which goes back in
 * ctx.ScreenText. The settings keep margins in twips, and the unit is applied only on the way out
 * in Cell and on the way in in AskMargin. An accepted edit ends in Changed, which marks the
 * settings as changed and has the rows drawn again.
 */
#include "shell/MarginsScreen.h"

#include <array>

#include "core/Error.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "formatting/PagingEngine.h"
#include "listwin/ErrorReport.h"
#include "listwin/ListWindow.h"
#include "shell/PageSize.h"

namespace shell {
namespace {

constexpr int kRowCount = 5;
constexpr int kTwipsPerInch = 1440;
constexpr int kTwipsPerCentimetre = 567;
constexpr int kMarginLength = 6;

const std::array<const char*, kRowCount + 1> kRowTexts{"",           "Scale mode",  "Left margin",
                                                       "Right margin", "Top margin", "Bottom margin"};

// The scale mode in use: 2 centimetres, anything else inches (0 is stored as 1 when
// first seen, as the settings readers do).
bool Centimetres(const core::Settings& s) { return s.LeftMargins[1] == 2; }
int Unit(const core::Settings& s) { return Centimetres(s) ? kTwipsPerCentimetre : kTwipsPerInch; }

// The margin array of rows 2 to 5.
std::array<int16_t, 4>& MarginsOfRow(core::Settings& s, int row) {
  // Both callers deal with row 1 and out-of-range rows beforehand, so the default stands for row 5
  // alone; any other row passed here would reach the bottom margins.
  switch (row) {
    case 2: return s.LeftMargins;
    case 3: return s.RightMargins;
    case 4: return s.TopMargins;
    default: return s.BottomMargins;
  }
}

}  // namespace

void MarginsScreen::operator()(listwin::ListContext& ctx) {
  ctx.ScreenId = kMarginsScreen;
  ctx.WinSlot = kSettingsSlot;
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      Open(ctx);
    } else if (key.empty()) {
      ctx.ScreenText = Cell(ctx, ctx.CurRow, ctx.CurCol);
    } else if (key == "rtn" || key == "f2") {
      const int row = ctx.CurRow, col = ctx.CurCol;
      // Column 1 holds the row texts. In row 1 both remaining columns show the same unit, so
      // either of them opens the choice.
      if (col < 2 || col > 3) return;
      if (row == 1) ChooseScaleMode(ctx);
      else if (row >= 2 && row <= kRowCount) AskMargin(ctx, row, col);
    } else if (key == "esc") {
      ReturnToConfiguration(ctx);
    }
  } catch (const core::AppError& e) {
    listwin::ReportScreenError(ctx, kMarginsScreen, kSettingsSlot, e);
  }
}

void MarginsScreen::Open(listwin::ListContext& ctx) {
  OpenSettingsWindow(ctx, {kMarginsScreen, kSettingsSlot, "Printer margins", ",,1,L,Margin,20,L,Data,10,L,Accounts,10,",
                           "KT1QkkKXB8QQDM", 2, 0, kRowCount, 1});
}

std::string MarginsScreen::Cell(listwin::ListContext& ctx, int row, int col) {
  core::Settings& s = ctx.program.settings;
  if (s.LeftMargins[1] == 0) s.LeftMargins[1] = 1;
  if (row < 1 || row > kRowCount || col < 1 || col > 3) return {};
  if (col == 1) return kRowTexts[static_cast<size_t>(row)];
  if (row == 1) return Centimetres(s) ? "cms." : "inches";
  // The column number doubles as the index into the margin array: 2 for Data, 3 for Accounts.
  const int twips = MarginsOfRow(s, row)[static_cast<size_t>(col)];
  return core::Trim(core::AmountText(static_cast<double>(twips) / Unit(s)));
}

void MarginsScreen::ChooseScaleMode(listwin::ListContext& ctx) {
  core::Settings& s = ctx.program.settings;
  const int choice = prompts_.ChooseOption(ctx, "Scale mode", "inches,cms.,", Centimetres(s) ? 2 : 1, kMarginsScreen);
  // The stored twips are not converted: a margin of 1440 shows as 1 inch, or as 1440 / 567 = 2.54
  // cms.
  if (choice == 1 || choice == 2) s.LeftMargins[1] = static_cast<int16_t>(choice);
  // Esc too: the side windows close and the rows are drawn again in the unit in force.
  Changed(ctx);
}

void MarginsScreen::AskMargin(listwin::ListContext& ctx, int row, int col) {
  core::Settings& s = ctx.program.settings;
  const std::string shown = Cell(ctx, row, col);
  const std::optional<std::string> entry =
      prompts_.AskLine(ctx, kRowTexts[static_cast<size_t>(row)], kMarginLength, shown, kMarginsScreen);
  // Set again before the first return, so that a cancelled entry also leaves this screen's ids in
  // the context.
  ctx.ScreenId = kMarginsScreen;
  ctx.WinSlot = kSettingsSlot;
  // The shown text is rounded to hundredths of the unit: taken back as it stands it
  // would move the margin by a few twips, so an unchanged entry keeps the exact value.
  if (!entry || *entry == shown) return;
  // An entry of 2.5 in centimetres gives 2.5 x 567 = 1417.5 twips, stored below as 1418.
  const double twips = core::Val(*entry) * Unit(s);
  // Written as a negated range test so that a NaN is refused too, before the narrowing cast to
  // int16_t.
  if (!(twips >= 0 && twips <= formatting::kMaxMargin)) {
    if (ctx.services.screen) ctx.services.screen->Beep();
    return;
  }
  MarginsOfRow(s, row)[static_cast<size_t>(col)] = static_cast<int16_t>(RoundHalfEven(twips));
  // The usable page is derived from the margins, so it is brought up to date before the windows
  // are refreshed.
  ComputePageSize(ctx.program);
  Changed(ctx);
}

// The ids are set after the side windows are unloaded and before the refresh, so that
// RefreshRowCount runs with this screen's ids whatever the unloading left in the context.
void MarginsScreen::Changed(listwin::ListContext& ctx) {
  links_.UnloadSideWindows(ctx);
  ctx.program.settings.SettingsChanged = -1;
  ctx.ScreenId = kMarginsScreen;
  ctx.WinSlot = kSettingsSlot;
  listwin::RefreshRowCount(ctx);
}

void RegisterMarginsScreen(listwin::ListContext& ctx, MarginsScreen& screen) {
  ctx.RegisterScreen(kMarginsScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

}  // namespace shell
