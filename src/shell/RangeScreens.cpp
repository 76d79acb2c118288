#include "shell/RangeScreens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "core/Error.h"
#include "core/Figures.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "listwin/ErrorReport.h"
#include "listwin/Keystrokes.h"
#include "listwin/ListWindow.h"
#include "shell/ConfigScreens.h"
#include "shell/SettingsFiles.h"

namespace shell {
namespace {


void Begin(listwin::ListContext& ctx, int screenId) {
  ctx.ScreenId = screenId;
  ctx.WinSlot = kSettingsSlot;
}

void MarkSettingsChanged(listwin::ListContext& ctx) { ctx.program.settings.SettingsChanged = -1; }

// The number typed into a prompt: an empty answer is 0; a text that is not one figure
// as core::ReadFigure reads it gives nothing, so that a slip of the keyboard ("abc") or
// a figure written another way ("17,5") is asked again instead of being stored as the
// number it begins with.
std::optional<double> EnteredNumber(const std::string& text) {
  if (core::Trim(text).empty()) return 0.0;
  return core::ReadFigure(text);
}

// A whole number shown without a leading blank.
std::string PlainNumber(long long value) { return core::Trim(core::NumberText(value)); }

// ---- Account Codes and Ranges ----

constexpr int kRangeRows = 8;
constexpr int kHighestCodeRow = 4;
constexpr int kSuspenseRow = 5;
constexpr int kFirstSectionRow = 8;

const std::array<const char*, kRangeRows + 1> kRangeRowTexts = {
    "",
    "1st section's last code",
    "2nd section's last code",
    "3rd section's last code",
    "4th section's last code",
    "Suspense account",
    "Code for Rounding a/c P&L",
    "Code for Rounding a/c BS",
    "P&L or BS as first section",
};

std::string RangeCellText(const core::Settings& s, int row, int col) {
  if (row < 1 || row > kRangeRows) return {};
  if (col == 1) return kRangeRowTexts[static_cast<size_t>(row)];
  if (col != 2) return {};
  if (row == kFirstSectionRow) return s.AccountRanges[kFirstSectionRow] == 1 ? "P&L" : "BS";
  return PlainNumber(s.AccountRanges[static_cast<size_t>(row)]);
}

// The first row whose range breaks the order the rest of the program relies on:
// sections 1..4 rising (equal neighbours allowed), then the suspense and rounding
// accounts at or below the highest code. 0 when all hold.
int FirstRangeOutOfOrder(const core::Settings& s) {
  const auto& r = s.AccountRanges;
  for (size_t i = 1; i <= 3; ++i)
    if (r[i] > r[i + 1]) return static_cast<int>(i);
  for (size_t i = 5; i <= 7; ++i)
    if (r[i] > r[kHighestCodeRow]) return static_cast<int>(i);
  return 0;
}

// ---- Data Schedule Control Codes ----

constexpr int kScheduleTypes = 14;
constexpr int kFirstControlledType = 2;
constexpr int kLastControlledType = 12;

bool CarriesControlCodes(int type) { return type >= kFirstControlledType && type <= kLastControlledType; }

// ---- VAT codes ----

constexpr double kHighestVatRate = 100.0;

// The rate in hundredths of a per cent. The product is first cut to six decimals so
// that a typed half (0.295 %) counts as a half despite its binary form, then rounded
// with halves to the even neighbour.
int16_t VatRateHundredths(double percent) {
  const double hundredths = std::round(percent * 100.0 * 1e6) / 1e6;
  return static_cast<int16_t>(RoundHalfEven(hundredths));
}

std::string VatRateText(int16_t hundredths) { return core::NumberText(hundredths / 100.0); }

int VatCount(const core::Settings& s) { return std::max(s.VatCodeCount(), 0); }

}  // namespace

// ---- AccountRangesScreen ----

void AccountRangesScreen::operator()(listwin::ListContext& ctx) {
  Begin(ctx, kAccountRangesScreen);
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      OpenSettingsWindow(ctx, {kAccountRangesScreen, kSettingsSlot, "Account Codes and Ranges",
                               ",,1,L,Title,30,L,Entry,7,", "PH00ffEPE0000E", 2, 0, kRangeRows, 1});
    } else if (key.empty()) {
      ctx.ScreenText = RangeCellText(ctx.program.settings, ctx.CurRow, ctx.CurCol);
    } else if (key == "rtn" || key == "f2") {
      Edit(ctx);
    } else if (key == "esc") {
      Leave(ctx);
    }
  } catch (const core::AppError& e) {
    listwin::ReportScreenError(ctx, kAccountRangesScreen, kSettingsSlot, e);
  }
}

void AccountRangesScreen::Edit(listwin::ListContext& ctx) {
  const int row = ctx.CurRow;
  if (row < 1 || row > kRangeRows || row == kHighestCodeRow) return;
  core::Settings& s = ctx.program.settings;
  const int helpId = kAccountRangesScreen + row;

  if (row == kFirstSectionRow) {
    int16_t& first = s.AccountRanges[kFirstSectionRow];
    const int choice = prompts_->ChooseOption(ctx, "Select the section which comes first in the codelist", "P&L,BS,",
                                              first, helpId);
    Begin(ctx, kAccountRangesScreen);
    if (choice < 1 || choice == first) return;
    first = static_cast<int16_t>(choice);
    Changed(ctx, row);
    return;
  }

  int16_t& range = s.AccountRanges[static_cast<size_t>(row)];
  const std::optional<std::string> answer =
      prompts_->AskLine(ctx, kRangeRowTexts[static_cast<size_t>(row)], 4, PlainNumber(range), helpId);
  Begin(ctx, kAccountRangesScreen);
  if (!answer) return;
  const std::optional<double> number = EnteredNumber(*answer);
  const long long value = number ? RoundHalfEven(*number) : 0;
  if (!number || value < 1 || value > s.AccountRanges[kHighestCodeRow]) {
    AskAgain(ctx);
    return;
  }
  if (value == range) return;
  range = static_cast<int16_t>(value);
  Changed(ctx, row);
}

void AccountRangesScreen::Changed(listwin::ListContext& ctx, int row) {
  MarkSettingsChanged(ctx);
  // The suspense account only says where postings beyond the highest code land; every
  // other row changes how the formed accounts read and round the trial balance.
  if (row != kSuspenseRow) {
    links_->ClearRoundedColumns();
    links_->UnloadSideWindows(ctx);
    Begin(ctx, kAccountRangesScreen);
  }
  listwin::RefreshCurrentRow(ctx);
}

void AccountRangesScreen::Leave(listwin::ListContext& ctx) {
  const core::Settings& s = ctx.program.settings;
  // With no usable highest code no entry can be stored here, so the ranges cannot be
  // put in order on this screen: holding the user in it would leave no way out.
  const int offending = s.AccountRanges[kHighestCodeRow] >= 1 ? FirstRangeOutOfOrder(s) : 0;
  if (offending == 0) {
    ReturnToConfiguration(ctx);
    return;
  }
  ctx.services.screen->Beep();
  ctx.services.dialogs->ShowMessage("Out of range", platform::kButtonsOk, "Code", kAccountRangesScreen);
  Begin(ctx, kAccountRangesScreen);
  ctx.Slot(kSettingsSlot).SlotScrollRow = offending;
  listwin::RepaintListWindow(ctx);
}

// ---- ControlCodesScreen ----

void ControlCodesScreen::operator()(listwin::ListContext& ctx) {
  Begin(ctx, kControlCodesScreen);
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      OpenSettingsWindow(ctx, {kControlCodesScreen, kSettingsSlot, "Data Schedule Control Codes",
                               ",,1,L,Schedule type,27,L," + ctx.program.VatLabel + ",8,L,Total,8,",
                               "KT1QkkKXB8QQDM", 2, 0, kScheduleTypes, 2});
    } else if (key.empty()) {
      const int type = ctx.CurRow;
      ctx.ScreenText.clear();
      if (type < 1 || type > kScheduleTypes) return;
      if (ctx.CurCol == 1) {
        ctx.ScreenText = ctx.program.ScheduleTypeNames[static_cast<size_t>(type)];
      } else if ((ctx.CurCol == 2 || ctx.CurCol == 3) && CarriesControlCodes(type)) {
        const auto& codes = ctx.program.settings.ScheduleControlCodes[static_cast<size_t>(type)];
        ctx.ScreenText = core::NumberText(static_cast<long long>(codes[static_cast<size_t>(ctx.CurCol - 2)]));
      }
    } else if (key == "rtn" || key == "f2") {
      Edit(ctx);
    } else if (key == "esc") {
      ReturnToConfiguration(ctx);
    }
  } catch (const core::AppError& e) {
    listwin::ReportScreenError(ctx, kControlCodesScreen, kSettingsSlot, e);
  }
}

void ControlCodesScreen::Edit(listwin::ListContext& ctx) {
  const int type = ctx.CurRow;
  const int col = ctx.CurCol;
  if (!CarriesControlCodes(type) || (col != 2 && col != 3)) return;
  core::Settings& s = ctx.program.settings;
  int16_t& code = s.ScheduleControlCodes[static_cast<size_t>(type)][static_cast<size_t>(col - 2)];
  const std::optional<std::string> answer = prompts_->AskLine(
      ctx, "Schedule Control Account Code Number", 4, code == 0 ? std::string() : PlainNumber(code), 3053);
  Begin(ctx, kControlCodesScreen);
  if (!answer) return;
  const std::optional<double> number = EnteredNumber(*answer);
  const long long value = number ? RoundHalfEven(*number) : 0;
  if (!number || value < 0 || value > s.AccountRanges[kHighestCodeRow]) {
    AskAgain(ctx);
    return;
  }
  if (value == code) return;
  code = static_cast<int16_t>(value);
  MarkSettingsChanged(ctx);
  listwin::RefreshCurrentRow(ctx);
}

// ---- VatCodesScreen ----

void VatCodesScreen::operator()(listwin::ListContext& ctx) {
  Begin(ctx, kVatCodesScreen);
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      OpenSettingsWindow(ctx, {kVatCodesScreen, kSettingsSlot, ctx.program.VatLabel + " Codes",
                               ",,1,L,Code No.,20,L,Rate %,20,", "PHI0ffEPED000E", 3, 1,
                               VatCount(ctx.program.settings), 1});
    } else if (key.empty()) {
      const core::Settings& s = ctx.program.settings;
      const int code = ctx.CurRow;
      ctx.ScreenText.clear();
      if (code < 1 || code > VatCount(s)) return;
      if (ctx.CurCol == 1) ctx.ScreenText = core::NumberText(static_cast<long long>(code));
      else if (ctx.CurCol == 2) ctx.ScreenText = VatRateText(s.VatRates[static_cast<size_t>(code)]);
    } else if (key == "rtn" || key == "f2") {
      Edit(ctx);
    } else if (key == "ins") {
      Insert(ctx);
    } else if (key == "del") {
      Delete(ctx);
    } else if (key == "esc") {
      ReturnToConfiguration(ctx);
    }
  } catch (const core::AppError& e) {
    listwin::ReportScreenError(ctx, kVatCodesScreen, kSettingsSlot, e);
  }
}

void VatCodesScreen::Edit(listwin::ListContext& ctx) {
  const int code = ctx.CurRow;
  core::Settings& s = ctx.program.settings;
  if (code < 1 || code > VatCount(s)) return;
  const std::optional<std::string> answer =
      prompts_->AskLine(ctx, "Enter " + ctx.program.VatLabel + " rate", 7,
                        core::Trim(VatRateText(s.VatRates[static_cast<size_t>(code)])), 3063);
  Begin(ctx, kVatCodesScreen);
  if (!answer) return;
  const std::optional<double> percent = EnteredNumber(*answer);
  if (!percent || !(*percent >= 0.0 && *percent <= kHighestVatRate)) {
    AskAgain(ctx);
    return;
  }
  // Stored and marked even when the rate is unchanged: Enter confirms what is shown.
  s.VatRates[static_cast<size_t>(code)] = VatRateHundredths(*percent);
  listwin::RefreshCurrentRow(ctx);
  MarkSettingsChanged(ctx);
}

void VatCodesScreen::Insert(listwin::ListContext& ctx) {
  core::Settings& s = ctx.program.settings;
  const int count = VatCount(s);
  // Only the spare row adds a code (the new code takes that row, where the rate prompt
  // then opens), and never beyond what the settings file can hold.
  if (ctx.CurRow != count + 1 || count >= kMaxVatCodes) return;
  s.VatRates.resize(static_cast<size_t>(count) + 2, 0);
  // Marked at once: the new code is kept even when its rate prompt is left with Esc.
  MarkSettingsChanged(ctx);
  ctx.Slot(kSettingsSlot).SlotRowCount = count + 1;
  listwin::RefreshRowCount(ctx);
  listwin::RefreshCurrentRow(ctx);
  if (ctx.services.keys) listwin::SendKeystrokes(*ctx.services.keys, "{enter}", false);
}

void VatCodesScreen::Delete(listwin::ListContext& ctx) {
  core::Settings& s = ctx.program.settings;
  const int count = VatCount(s);
  // The first two codes always stay; only the last code may go.
  if (ctx.CurRow != count || count < 3) return;
  const int answer =
      ctx.services.dialogs->ShowMessage(ctx.program.VatLabel + " Code" + core::NumberText(static_cast<long long>(count)),
                                        platform::kButtonsYesNo, "Delete entry", kVatCodesScreen);
  Begin(ctx, kVatCodesScreen);
  if (answer != platform::kYes) return;
  s.VatRates.resize(static_cast<size_t>(count));
  ctx.Slot(kSettingsSlot).SlotRowCount = count - 1;
  listwin::RefreshRowCount(ctx);
  listwin::RefreshCurrentRow(ctx);
  MarkSettingsChanged(ctx);
}

void RegisterRangeScreens(listwin::ListContext& ctx, clientstore::ListPrompts& prompts, ConfigLinks& links) {
  ctx.RegisterScreen(kAccountRangesScreen, AccountRangesScreen(prompts, links));
  ctx.RegisterScreen(kControlCodesScreen, ControlCodesScreen(prompts));
  ctx.RegisterScreen(kVatCodesScreen, VatCodesScreen(prompts));
}

}  // namespace shell
