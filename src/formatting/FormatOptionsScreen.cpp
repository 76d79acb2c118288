/*
 * Shows a format's settings as a list of names and values and changes them through prompts. The
 * list window calls operator() with a key: the empty key asks for a cell's text, while Enter and
 * F2 send the cursor row to its own handler. A handler asks, stores the answer in the format
 * record, the formatting state, the client or the program settings, and in many cases ends in
 * MarkAndRefresh. The figure mode and the two text flags live in both the state and the record, so
 * a change must write both.
 */
#include "formatting/FormatOptionsScreen.h"

#include "formatting/FormatOptionsCode.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "core/Error.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "formatting/FormingDriver.h"
#include "formatting/Rounding.h"
#include "listwin/Keystrokes.h"
#include "listwin/ListPrinting.h"
#include "listwin/ListWindow.h"

namespace formatting {
namespace {

constexpr int kAccountsModule = 1;
constexpr int kPaperCount = 4;
// Below this the rounding pass would divide by a unit too small to mean anything.
constexpr double kSmallestRoundingUnit = 0.001;

constexpr int kHelpProductionMode = 1072;
constexpr int kHelpContinuation = 1073;
constexpr int kHelpPoundPosition = 1074;
constexpr int kHelpMasterChecks = 1075;
constexpr int kHelpNoteLetters = 1076;
constexpr int kHelpRoundings = 1078;
constexpr int kHelpRoundingUnit = 10781;
constexpr int kHelpComparatives = 1079;
constexpr int kHelpNarrowUnderlines = 10790;
constexpr int kHelpJustify = 10797;
constexpr int kHelpPaperSize = 10798;
constexpr int kHelpAutoSave = 10799;

// Indexed by row number, with an empty element 0 because rows count from 1. The order must agree
// with the row cases in Cell and Act.
const std::array<const char*, kFormatOptionsRows + 1> kRowNames = {"",
                                                                    "List of formats",
                                                                    "Accounts production mode",
                                                                    "Header continuation text",
                                                                    "Pound position: Pence",
                                                                    "Pound position: Roundings",
                                                                    "Note letters (U/L-case)",
                                                                    "Roundings",
                                                                    "Comparatives",
                                                                    "Narrow underlines",
                                                                    "Justify text",
                                                                    "Accounts page size",
                                                                    "Auto save Format changes",
                                                                    "Master client checks"};

// Indexed by paper code; PaperSize offers the same names in the same order, so a choice number is
// the code itself.
const std::array<const char*, kPaperCount + 1> kPaperNames = {"", "A4 210 x 297mm", "Letter 8 1/2 x 11in",
                                                              "Letter 8 1/2 x 14in", "Executive 7 1/2 x 10in"};

// Points the shared context at this screen and slot; repeated before a redraw and after an error,
// because another window may have left different values there.
void Own(listwin::ListContext& ctx) {
  ctx.ScreenId = kFormatOptionsScreen;
  ctx.WinSlot = kFormatOptionsSlot;
}

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// The stored pound-sign digit 0 to 8, or -1 when the character is not one.
int PoundDigit(const FormatRecord& format, int position) {
  // The options hold a digit as its character: '3' has code 51 and gives 3. A new format's "0  34"
  // gives 3 for pence (position 4) and 4 for roundings (position 5).
  const int code = OptionCode(format, position);
  return code >= '0' && code <= '8' ? code - '0' : -1;
}

}  // namespace

std::string FormatOptions::PaperName(int code) {
  return code >= 1 && code <= kPaperCount ? kPaperNames[static_cast<size_t>(code)] : "";
}

// AppErrors from the handlers end here, so a handler may throw at the point of failure; values it
// stored before that stay stored. A key with no branch does nothing.
void FormatOptions::operator()(listwin::ListContext& ctx) {
  Own(ctx);
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      Open(ctx);
    } else if (key.empty()) {
      ctx.ScreenText = Cell(ctx, ctx.CurRow, ctx.CurCol);
    } else if (key == "rtn" || key == "f2") {
      Act(ctx, ctx.CurRow);
    } else if (key == "esc") {
      Esc(ctx);
    } else if (key == "print") {
      listwin::PrintCurrentList(ctx);
    }
  } catch (const core::AppError& error) {
    Own(ctx);
    a_.ui.ReportError(error);
  }
}

void FormatOptions::Open(listwin::ListContext& ctx) {
  ctx.WinCaption = "Format Options";
  listwin::ClearSubHeadings(ctx);
  ctx.ColumnSpec = ",,1,L, ,25,L, ,15,";
  listwin::SlotTables& t = ctx.Slot(kFormatOptionsSlot);
  t.SlotKeys = "PH0002EPE0000R";
  ctx.StartRow = 1;
  t.SlotMode = 2;
  t.SlotRowCount = kFormatOptionsRows;
  t.SlotSpareRow = 0;
  t.SlotFirstRow = 1;
  listwin::OpenListWindow(ctx);
  Own(ctx);
}

// Throws the subscript error instead of indexing outside Formats. The reference points into that
// vector, so it must not be kept across a call that adds or removes formats.
FormatRecord& FormatOptions::Format() {
  FormattingState& s = a_.state;
  if (s.CurrentFormat < 0 || static_cast<size_t>(s.CurrentFormat) >= s.Formats.size())
    throw core::AppError(core::kErrSubscript);
  return s.Formats[static_cast<size_t>(s.CurrentFormat)];
}

// Module choices of 0 and below count as the accounts module here too, while Esc asks for exactly
// 1.
bool FormatOptions::AccountsModule(const listwin::ListContext& ctx) const {
  return ctx.program.ModuleChoice <= kAccountsModule;
}

// Rows 1 and 13 have no value. The others are read from the place their handler writes, so a
// redraw after a change shows the new value.
std::string FormatOptions::Cell(listwin::ListContext& ctx, int row, int col) {
  if (row < 1 || row > kFormatOptionsRows) return {};
  if (col == 1) return kRowNames[static_cast<size_t>(row)];
  if (col != 2) return {};
  const FormattingState& s = a_.state;
  switch (row) {
    case 2:
      return s.ProductionMode == kProductionLayout ? "Layout (/Text)" : "Text (/Layout)";
    case 3:
      return Format().ContinuationText;
    case 4:
    case 5: {
      // The row number doubles as the options position: row 4 is character 4, row 5 character 5.
      // Code 0 gives empty text, not a zero character.
      const int code = OptionCode(Format(), row);
      return code == 0 ? std::string() : std::string(1, static_cast<char>(code));
    }
    case 6:
      return Format().NoteLetterCase == "U" ? "UPPER-CASE" : "Lower-case";
    case 7:
      return s.FigureMode == 2 ? core::TrimRight(Format().Roundings) : "No";
    case 8:
      return a_.client.ComparativeMode == 2 ? "Yes" : "No";
    case 9:
      return s.NarrowUnderlines == 1 ? "Yes" : "No";
    case 10:
      return s.JustifyText == 1 ? "Right&left" : "Left-only";
    case 11: {
      // Taken by reference: drawing this cell also turns a stored code below 1 into 1 (A4) in the
      // settings.
      int16_t& paper = ctx.program.settings.RightMargins[1];
      if (paper < 1) paper = 1;
      return PaperName(paper);
    }
    case 12:
      return s.AutoSaveOff != 0 ? "No" : "Yes";
    default:
      return {};
  }
}

// Rows 4, 5, 7, 8 and 9 answer only in the accounts module; elsewhere the key is dropped without a
// message.
void FormatOptions::Act(listwin::ListContext& ctx, int row) {
  const bool accounts = AccountsModule(ctx);
  switch (row) {
    case 1:
      if (a_.state.CurrentFormat > 0) listwin::OpenScreen(ctx, kFormatListScreen);
      return;
    case 2: ProductionMode(ctx); return;
    case 3: ContinuationText(ctx); return;
    case 4:
    case 5:
      if (accounts) PoundPosition(ctx, row);
      return;
    case 6: NoteLetters(ctx); return;
    case 7:
      if (accounts) Roundings(ctx);
      return;
    case 8:
      if (accounts) Comparatives(ctx);
      return;
    case 9:
      if (accounts) NarrowUnderlines(ctx);
      return;
    case 10: JustifyText(ctx); return;
    case 11: PaperSize(ctx); return;
    case 12: AutoSave(ctx); return;
    case 13: MasterChecks(ctx); return;
    default: return;
  }
}

void FormatOptions::Esc(listwin::ListContext& ctx) {
  if (ctx.program.ModuleChoice == kAccountsModule && a_.state.ReformNeeded == 1) {
    // The Accounts menu drops down; its first item forms the accounts again.
    listwin::SendKeystrokes(*ctx.services.keys, "%A", false);
    return;
  }
  listwin::OpenScreen(ctx, kFormatContentsScreen);
}

void FormatOptions::RefreshRow(listwin::ListContext& ctx) {
  Own(ctx);
  listwin::RefreshCurrentRow(ctx);
}

void FormatOptions::MarkAndRefresh(listwin::ListContext& ctx) {
  a_.state.FormatChanged = 1;
  a_.state.AccountsChanged = 1;
  links_.UnloadSideWindows(ctx);
  RefreshRow(ctx);
}

void FormatOptions::ProductionMode(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  if (s.CurrentFormat < 1) return;
  // A mode that is neither value is offered as Layout. The test after the prompt uses the raw
  // mode, so choosing Layout then still stores it.
  const int current = s.ProductionMode == kProductionText ? kProductionText : kProductionLayout;
  const int choice = a_.ui.ChooseOption("Accounts production mode", "Layout,Text,", current, kHelpProductionMode);
  if (choice == 0 || choice == s.ProductionMode) return;
  // Edits to the layout are saved first, because the lines below reset the edited entry and close
  // the editor.
  if (s.ProductionMode == kProductionLayout) links_.SaveLayoutIfChanged(ctx);
  s.ProductionMode = choice;
  s.EditedContents = 0;
  listwin::CloseListWindow(ctx, kLayoutEditorSlot);
  MarkAndRefresh(ctx);
}

void FormatOptions::ContinuationText(listwin::ListContext& ctx) {
  FormatRecord& format = Format();
  const std::string stored = core::TrimRight(format.ContinuationText);
  std::optional<std::string> text =
      a_.ui.AskLine("Header continuation text eg (Continued)", 11, stored, kHelpContinuation);
  // No answer means cancelled, whereas an empty answer is a real one and blanks a stored text.
  if (!text || *text == stored) return;
  format.ContinuationText = Padded(*text, 11);
  MarkAndRefresh(ctx);
}

void FormatOptions::PoundPosition(listwin::ListContext& ctx, int row) {
  FormatRecord& format = Format();
  const int stored = PoundDigit(format, row);
  const std::string prompt =
      std::string("Pound signs: ") + (row == 4 ? "Pence" : "Roundings") + ". Position from right-hand end of figures";
  // Choices count from 1 and positions from 0: a stored 3 preselects choice 4. With no valid digit
  // `stored` is -1, so the first choice is preselected, yet picking it still differs from -1 and
  // stores '0'.
  const int choice = a_.ui.ChooseOption(prompt, "0,1,2,3,4,5,6,7,8,", stored + 1 > 0 ? stored + 1 : 1,
                                        kHelpPoundPosition);
  if (choice == 0 || choice - 1 == stored) return;
  SetOptionCode(format, row, '0' + choice - 1);
  MarkAndRefresh(ctx);
}

void FormatOptions::NoteLetters(listwin::ListContext& ctx) {
  FormatRecord& format = Format();
  const int choice = a_.ui.ChooseOption("Note letters", "lower-case,UPPER-CASE,", format.NoteLetterCase == "U" ? 2 : 1,
                                        kHelpNoteLetters);
  if (choice == 0) return;
  format.NoteLetterCase = choice == 2 ? "U" : "l";
  MarkAndRefresh(ctx);
}

void FormatOptions::Roundings(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  FormatRecord& format = Format();
  // The outer loop asks No or Yes, the inner one the unit. Yes on a format without roundings only
  // switches them on; the unit is asked when Yes is chosen with roundings already on.
  for (;;) {
    const int choice = a_.ui.ChooseOption("Roundings", "No,Yes,", s.FigureMode == 2 ? 2 : 1, kHelpRoundings);
    if (choice == 0) return;
    if (choice == 1) {
      if (s.FigureMode != 2) return;
      s.FigureMode = 1;
      SetOptionCode(format, 3, 1);
      MarkAndRefresh(ctx);
      return;
    }
    if (s.FigureMode != 2) {
      // Switching roundings on keeps the unit the format already has.
      s.FigureMode = 2;
      SetOptionCode(format, 3, 2);
      MarkAndRefresh(ctx);
      return;
    }
    const std::string stored = core::TrimRight(format.Roundings);
    for (;;) {
      std::optional<std::string> unit =
          a_.ui.AskLine("Roundings: To the nearest " + ctx.program.CurrencySign, 10, stored, kHelpRoundingUnit);
      if (!unit) break;  // back to the No/Yes choice
      if (*unit == stored) return;
      // Zero, negative and tiny units such as 0.0005 are refused: the flag is raised and the
      // question comes again with the stored unit, not the refused text.
      if (core::Val(*unit) < kSmallestRoundingUnit) {
        ctx.PromptTextRefused = true;
        continue;
      }
      // Every trial-balance column is rounded again at the next forming.
      ClearRoundedColumns(s);
      format.Roundings = Padded(*unit, format.Roundings.size());
      MarkAndRefresh(ctx);
      return;
    }
  }
}

void FormatOptions::Comparatives(listwin::ListContext& ctx) {
  // The client's comparative mode is the one owner; the forming takes it over.
  int& mode = a_.client.ComparativeMode;
  // An unset mode of 0 becomes 1 (No) even when the prompt is then cancelled.
  if (mode == 0) mode = 1;
  const int choice = a_.ui.ChooseOption("Comparative figures", "No,Yes,", mode == 2 ? 2 : 1, kHelpComparatives);
  if (choice == 0) return;
  mode = choice;
  a_.state.ComparativeMode = choice;
  MarkAndRefresh(ctx);
}

void FormatOptions::NarrowUnderlines(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  const int choice =
      a_.ui.ChooseOption("Narrow underlines", "No,Yes,", s.NarrowUnderlines + 1, kHelpNarrowUnderlines);
  if (choice == 0 || choice - 1 == s.NarrowUnderlines) return;
  s.NarrowUnderlines = choice - 1;
  // Character 1 packs both flags, so the whole code is rebuilt from the state: with JustifyText 1,
  // switching narrow underlines on takes it from 1 to 3.
  WriteWorkingOptions(s, Format());
  MarkAndRefresh(ctx);
}

void FormatOptions::JustifyText(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  const int choice = a_.ui.ChooseOption("Justify text", "Left-only,Right&left,", s.JustifyText + 1, kHelpJustify);
  if (choice == 0 || choice - 1 == s.JustifyText) return;
  s.JustifyText = choice - 1;
  WriteWorkingOptions(s, Format());
  MarkAndRefresh(ctx);
}

void FormatOptions::PaperSize(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  core::ProgramState& program = ctx.program;
  int16_t& paper = program.settings.RightMargins[1];
  const int choice = a_.ui.ChooseOption(
      "Accounts paper size", "A4 210 x 297mm,Letter 8 1/2 x 11in,Letter 8 1/2 x 14in,Executive 7 1/2 x 10in,",
      std::clamp<int>(paper, 1, kPaperCount), kHelpPaperSize);
  // Compared with the raw setting, not the clamped one: a stored 9 preselects 4, and choosing 4
  // still replaces it.
  if (choice == 0 || choice == paper) return;
  paper = static_cast<int16_t>(choice);
  // Runs after the new code is stored and before the lines are refitted, which takes the page
  // width from the program state.
  links_.ComputePageSize(ctx);
  RefreshRow(ctx);

  // The formed accounts are fitted to the new page as they stand: the windows that show
  // them are built afresh and the layout in the editor is let go first.
  for (int slot : {kPageViewSlot, kFormatContentsSlot, kLayoutEditorSlot}) listwin::CloseListWindow(ctx, slot);
  links_.SaveLayoutIfChanged(ctx);
  s.EditedContents = 0;
  s.CurrentSection = 3;
  if (s.ReformNeeded == 1 && s.ProductionMode == kProductionLayout && s.CurrentFormat >= 1) {
    // Accounts older than the data are not fitted and shown: they are formed again, on
    // the new paper, as the Accounts menu would form them.
    s.FormatChanged = 1;
    links_.MgmtStartSession();
    links_.FormAndPage(ctx, kFormWholeFormat);
    return;
  }
  try {
    RefitFormedLines(
        s, program.fonts.AccountsCharWidth, program.MaxPageWidth, program.fonts.FontSetCount(),
        [this](const std::string& text, const PageLayoutValues& page, int fontSet) {
          return links_.MeasureLineHeight(text, page, fontSet);
        },
        [this](int fontSet) { links_.SetToolbarFont(fontSet); });
  } catch (const core::AppError&) {
    // Rows half built cannot be paged: the accounts are to be formed again.
    links_.UnloadSideWindows(ctx);
    // Passed on so that operator() reports it; the paging below is skipped.
    throw;
  }
  s.FormatChanged = 1;
  links_.PageAgain(ctx, kFormWholeFormat);
}

void FormatOptions::AutoSave(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  const int choice = a_.ui.ChooseOption("Automatically save Formats/Accounts", "Yes,No,", s.AutoSaveOff != 0 ? 2 : 1,
                                        kHelpAutoSave);
  if (choice == 0) return;
  // The setting is held the other way round: Yes is choice 1 and gives AutoSaveOff 0, No is choice
  // 2 and gives 1.
  s.AutoSaveOff = choice - 1;
  RefreshRow(ctx);
}

// The checks need a master client in the format and a window to show them; each has its own
// message when it is missing.
void FormatOptions::MasterChecks(listwin::ListContext& ctx) {
  const std::string title = kRowNames[13];
  if (core::TrimRight(Format().MasterClient).empty()) {
    a_.ui.ShowMessage("No master", "0", title, kHelpMasterChecks);
    return;
  }
  if (!checksView_) {
    a_.ui.ShowMessage(listwin::NotAvailableText(title), "0", title, kHelpMasterChecks);
    return;
  }
  // The namespace is spelled out because inside the class MasterChecks names this method and hides
  // the type.
  formatting::MasterChecks checks(a_, links_, ClientFolder{ctx.program.settings.ClientDataPath, a_.client.ClientRef});
  // The window opens only if Fill returns true. It is given a local object, so the view must not
  // keep it after ShowModal returns.
  if (checks.Fill()) checksView_->ShowModal(checks);
}

void RegisterFormatOptions(listwin::ListContext& ctx, FormatOptions& screen) {
  ctx.RegisterScreen(kFormatOptionsScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

}  // namespace formatting
