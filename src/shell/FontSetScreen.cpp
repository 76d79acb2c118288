/*
 * Shows the entries of the font set in use as rows of a list window and lets the user edit, add
 * and remove them. The list window calls the screen with a key and a current row and column, and
 * the screen answers with cell text or runs an edit. Edits change the shared font state in memory,
 * mark what changed, save, and then refresh or rebuild what is displayed. Because prompts and
 * dialogs run in between, the screen claims the context again before it goes on.
 */
#include "shell/FontSetScreen.h"

#include <algorithm>
#include <limits>

#include "core/Error.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "listwin/ErrorReport.h"
#include "listwin/Keystrokes.h"
#include "listwin/ListWindow.h"
#include "shell/FontSets.h"

namespace shell {
namespace {

constexpr int kHelpId = kFontSetScreen;


// Both limits fit the uint8_t that holds the width code. The prompt in EditWidth quotes them as
// text, so the two must change together.
constexpr int kLowestWidthCode = 70;
constexpr int kHighestWidthCode = 175;

// Makes this screen and its slot the current ones. It is repeated after prompts, dialogs and link
// calls, since the refresh calls that follow take no slot and rely on the context.
void OwnContract(listwin::ListContext& ctx) {
  ctx.ScreenId = kFontSetScreen;
  ctx.WinSlot = kSettingsSlot;
}

int16_t ClampToInt16(long long value, long long lowest) {
  return static_cast<int16_t>(std::clamp<long long>(value, lowest, std::numeric_limits<int16_t>::max()));
}

// Flags are -1 for yes and 0 for no, as ChooseFont writes them. A flag of 1 would show as N.
std::string YesNo(int16_t flag) { return flag == -1 ? "Y" : "N"; }

// The printer correction as a decimal number: 1000 is "1", 950 is ".95".
double CorrectionValue(int16_t correction) { return correction / 1000.0; }

// The window keeps one row per entry; after a save has raised the count to the six a
// set always keeps, the window follows.
void FollowEntryCount(listwin::ListContext& ctx) {
  ctx.Slot(kSettingsSlot).SlotRowCount = ctx.program.fonts.FontSetCount();
  listwin::RefreshRowCount(ctx);
}

}  // namespace

// Under program version "QC" the one colour 128,0,128 is replaced by 79,45,127. Any other choice
// is kept as it is.
platform::Rgb KeptFontColour(platform::Rgb chosen, const std::string& programVersion) {
  if (programVersion == "QC" && chosen == platform::MakeRgb(128, 0, 128)) return platform::MakeRgb(79, 45, 127);
  return chosen;
}

// An empty key is a request for the text of the cell at CurRow and CurCol, returned in ScreenText.
// An AppError from a handler is reported here and ends that action, while keys not listed do
// nothing.
void FontSetScreen::operator()(listwin::ListContext& ctx) {
  OwnContract(ctx);
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      Open(ctx);
    } else if (key.empty()) {
      ctx.ScreenText = Cell(ctx);
    } else if (key == "rtn" || key == "f2") {
      Edit(ctx);
    } else if (key == "ins") {
      Insert(ctx);
    } else if (key == "del") {
      Delete(ctx);
    } else if (key == "esc") {
      // Saved before leaving: if the save throws an AppError, the return to Configuration is
      // skipped.
      SaveFontSets(ctx.program);
      ReturnToConfiguration(ctx);
    } else if (key == "print") {
      prompts_.PrintCurrentList(ctx);
    }
  } catch (const core::AppError& e) {
    listwin::ReportScreenError(ctx, kFontSetScreen, kSettingsSlot, e);
  }
}

// Also called by EditWidth and ChooseFont to lay the window out afresh when entry 1 changes.
void FontSetScreen::Open(listwin::ListContext& ctx) {
  OpenSettingsWindow(
      ctx, {kFontSetScreen, kSettingsSlot,
            "Font Set" + core::NumberText(static_cast<long long>(ctx.program.settings.SpecialCodes[1])),
            ",,1,L,No,4,L,Description,15,L,Font name,16,L,Adj,5,L,Width,5,L,B,3,L,I,3,L,U,3,R,Size,4,",
            "PHIUffEPEDRDLE", 3, 1, ctx.program.fonts.FontSetCount(), 1});
}

// Rows count from 1 and index the vectors directly, so element 0 is not shown. Names and
// attributes lie in separate vectors, hence the check against the size of FontSets besides the
// count.
std::string FontSetScreen::Cell(const listwin::ListContext& ctx) const {
  const core::FontState& fonts = ctx.program.fonts;
  const int r = ctx.CurRow;
  if (r < 1 || r > fonts.FontSetCount() || r >= static_cast<int>(fonts.FontSets.size())) return {};
  const core::FontSetEntry& e = fonts.FontSets[static_cast<size_t>(r)];
  switch (ctx.CurCol) {
    // Numbering starts at the third row, so row 3 shows 1. Rows 1 and 2 leave this column blank.
    case 1: return r >= 3 ? core::NumberText(static_cast<long long>(r - 2)) : std::string();
    case 2: return fonts.FontSetNames[static_cast<size_t>(r)];
    case 3: return e.FontName;
    // The correction applies from row 2 and the width up to row 2, so row 2 alone has both. Edit
    // must keep the same limits, or a blank cell would open a prompt.
    case 4: return r >= 2 ? core::NumberText(CorrectionValue(e.PrinterCorrection)) : std::string();
    case 5: return r <= 2 ? core::NumberText(static_cast<long long>(e.WidthCode)) : std::string();
    case 6: return YesNo(e.Bold);
    case 7: return YesNo(e.Italic);
    case 8: return YesNo(e.Underline);
    case 9: return core::NumberText(static_cast<long long>(e.FontSize));
    default: return {};
  }
}

void FontSetScreen::Edit(listwin::ListContext& ctx) {
  const core::FontState& fonts = ctx.program.fonts;
  const int r = ctx.CurRow;
  if (r < 1 || r > fonts.FontSetCount() || r >= static_cast<int>(fonts.FontSets.size())) return;
  switch (ctx.CurCol) {
    case 2: EditDescription(ctx, r); break;
    case 4:
      if (r >= 2) EditPrinterCorrection(ctx, r);
      break;
    case 5:
      if (r <= 2) EditWidth(ctx, r);
      break;
    case 3:
    case 6:
    case 7:
    case 8:
    // The font dialog sets face, style and size together, so these columns all lead to it.
    case 9: ChooseFont(ctx, r); break;
    default: break;
  }
}

void FontSetScreen::EditDescription(listwin::ListContext& ctx, int row) {
  std::string& description = ctx.program.fonts.FontSetNames[static_cast<size_t>(row)];
  std::optional<std::string> text = prompts_.AskLine(ctx, "Font Description", 26, description, kHelpId);
  OwnContract(ctx);
  if (!text || *text == description) return;
  description = *text;
  // Only the names are marked as changed, because the entry itself is untouched.
  ctx.program.fonts.FontSetNamesChanged = 1;
  SaveFontSets(ctx.program);
  listwin::RefreshCurrentRow(ctx);
}

void FontSetScreen::EditPrinterCorrection(listwin::ListContext& ctx, int row) {
  core::FontSetEntry& e = ctx.program.fonts.FontSets[static_cast<size_t>(row)];
  std::optional<std::string> text = prompts_.AskLine(ctx, "Printer correction multiplier", 5,
                                                     core::Trim(core::NumberText(CorrectionValue(e.PrinterCorrection))),
                                                     kHelpId);
  OwnContract(ctx);
  if (!text) return;
  // Out of range is dropped without a word: the prompt's own limits are the message.
  const double x = core::Val(*text);
  if (x < 0.5 || x > 1.5) return;
  // Stored in thousandths: .95 becomes 950, and the accepted range runs from 500 to 1500. An
  // unchanged value returns below without saving or unloading the side windows.
  const auto n = static_cast<int16_t>(RoundHalfEven(x * 1000));
  if (n == e.PrinterCorrection) return;
  e.PrinterCorrection = n;
  ctx.program.fonts.FontSetChanged = 1;
  SaveFontSets(ctx.program);
  listwin::RefreshCurrentRow(ctx);
  links_.UnloadSideWindows(ctx);
  OwnContract(ctx);
}

void FontSetScreen::EditWidth(listwin::ListContext& ctx, int row) {
  core::FontState& fonts = ctx.program.fonts;
  std::string text = std::to_string(fonts.FontSets[static_cast<size_t>(row)].WidthCode);
  long long v = 0;
  for (;;) {
    std::optional<std::string> typed =
        prompts_.AskLine(ctx, "Column width multiplier (70-175)", 3, text, kHelpId);
    OwnContract(ctx);
    // Esc or an empty answer leaves the loop with the old width. Otherwise it goes on until the
    // number is in range.
    if (!typed || typed->empty()) return;
    v = RoundHalfEven(core::Val(*typed));
    if (v >= kLowestWidthCode && v <= kHighestWidthCode) break;
    // Asked again showing what was typed, so that the user can correct it.
    if (ctx.services.screen) ctx.services.screen->Beep();
    text = *typed;
    ctx.PromptTextRefused = true;
  }
  fonts.FontSets[static_cast<size_t>(row)].WidthCode = static_cast<uint8_t>(v);
  fonts.FontSetChanged = 1;
  SaveFontSets(ctx.program);
  // Whole pixels, and never less than one: column widths are divided by it.
  const int16_t width = CharWidthTwips(static_cast<uint8_t>(v), ctx.program.TwipsPerPixelX);
  // Entry 1 sets the character width of the list windows and entry 2 that of the accounts, so each
  // refreshes different windows. Edit lets no other row reach this point.
  if (row == 1) {
    fonts.DataCharWidth = width;
    // Laid out again: the columns are counted in this width.
    Open(ctx);
  } else {
    fonts.AccountsCharWidth = width;
    listwin::RefreshCurrentRow(ctx);
    links_.UnloadSideWindows(ctx);
    OwnContract(ctx);
  }
}

void FontSetScreen::ChooseFont(listwin::ListContext& ctx, int row) {
  core::FontState& fonts = ctx.program.fonts;
  const core::FontSetEntry& entry = fonts.FontSets[static_cast<size_t>(row)];
  platform::FontChoice presets;
  presets.face = entry.FontName;
  presets.bold = entry.Bold == -1;
  presets.italic = entry.Italic == -1;
  presets.underline = entry.Underline == -1;
  presets.size = entry.FontSize;
  presets.colour = entry.Colour;
  const std::string title = "Font Set" +
                            core::NumberText(static_cast<long long>(ctx.program.settings.SpecialCodes[1])) + ": " +
                            fonts.FontSetNames[static_cast<size_t>(row)];
  std::optional<platform::FontChoice> chosen = fontDialog_.ChooseFont(title, presets);
  OwnContract(ctx);
  if (!chosen) return;

  // Looked up again after the dialog, since a reference into a vector does not survive a
  // reallocation.
  core::FontSetEntry& e = fonts.FontSets[static_cast<size_t>(row)];
  e.FontName = e.SecondFontName = chosen->face;
  e.Bold = chosen->bold ? -1 : 0;
  e.Italic = chosen->italic ? -1 : 0;
  e.Underline = chosen->underline ? -1 : 0;
  e.FontSize = ClampToInt16(RoundHalfEven(chosen->size), 1);
  e.Colour = KeptFontColour(chosen->colour, ctx.program.settings.ProgramVersion);

  // Measured after the new face, style and size are stored, because the measurement reads them
  // from the entry.
  e.LineHeight = MeasuredLineHeight(measure_, e);

  fonts.FontSetChanged = 1;
  SaveFontSets(ctx.program);

  // Accounts formed before are out of date whichever entry changed: every formed line
  // takes its height from entry 1, and the cells are drawn in the entries from 2 on.
  links_.UnloadSideWindows(ctx);
  links_.ReleaseEditedLayout(ctx);
  if (row == 1) {
    // Every list window is drawn in entry 1: the others close and this one is rebuilt
    // in the new font.
    links_.SetMeasureFont(ctx);
    // Slot 1 is left open. The measuring font is set before this, so that Open lays out the window
    // with the new one.
    for (int s = 2; s <= listwin::WinSlotCount; ++s) listwin::CloseListWindow(ctx, s);
    links_.ProcessPendingEvents();
    Open(ctx);
    links_.ProcessPendingEvents();
  }
  OwnContract(ctx);
  listwin::RefreshCurrentRow(ctx);
}

void FontSetScreen::Insert(listwin::ListContext& ctx) {
  core::FontState& fonts = ctx.program.fonts;
  const int count = fonts.FontSetCount();
  // Works only from below the last entry, so entries are added at the end and the existing ones
  // keep their numbers.
  if (ctx.CurRow <= count || count >= kMaxFontSetEntries) return;
  // Trims or pads the vector to end at the last entry, which is then copied. With 6 entries it is
  // sized to 7, and the copy becomes element 7 with an empty description.
  fonts.FontSets.resize(static_cast<size_t>(count) + 1);
  fonts.FontSets.push_back(fonts.FontSets.back());
  fonts.FontSetNames.emplace_back();
  // Both files hold the count: written now, the new entry is there at the next start.
  fonts.FontSetChanged = 1;
  fonts.FontSetNamesChanged = 1;
  SaveFontSets(ctx.program);
  // Comes before the Enter is sent, so that the window already has the new row when the key
  // arrives.
  FollowEntryCount(ctx);
  // Acts on the new row as Enter would (in column 2 the description prompt opens).
  if (ctx.services.keys) listwin::SendKeystrokes(*ctx.services.keys, "{enter}", false);
}

void FontSetScreen::Delete(listwin::ListContext& ctx) {
  core::FontState& fonts = ctx.program.fonts;
  const int count = fonts.FontSetCount();
  // Only the last entry can go, so no other entry is renumbered, and entries 1 and 2 always stay.
  if (ctx.CurRow != count || count < 3) return;
  // A description guards its entry against deletion. One just inserted has none and can be removed
  // at once.
  if (!fonts.FontSetNames.back().empty()) {
    ctx.services.dialogs->ShowMessage("Not until description is erased", platform::kButtonsOk, "Delete", kHelpId);
    OwnContract(ctx);
    return;
  }
  fonts.FontSetNames.pop_back();
  // Element 0 counts too, so the old count is the new size: from 7 entries, size 7 leaves elements
  // 0 to 6.
  fonts.FontSets.resize(static_cast<size_t>(count));
  fonts.FontSetChanged = 1;
  fonts.FontSetNamesChanged = 1;
  SaveFontSets(ctx.program);
  FollowEntryCount(ctx);
}

// The context keeps a reference to the screen, not a copy, so the screen must outlive it.
void RegisterFontSetScreen(listwin::ListContext& ctx, FontSetScreen& screen) {
  ctx.RegisterScreen(kFontSetScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

}  // namespace shell
