#include "shell/Find.h"

#include <algorithm>
#include <cstdlib>

#include "core/Error.h"
#include "core/Files.h"
#include "core/FixedRecord.h"
#include "core/Text.h"
#include "core/TextCase.h"
#include "core/BroughtText.h"
#include "listwin/ListWindow.h"

namespace shell {
namespace {

constexpr int kEntryWindowSlot = 5;
constexpr int kLayoutEditorSlot = 12;
constexpr int kPageViewSlot = 13;
constexpr int kContentsSlot = 9;
constexpr int kHelpReplace = 5170;
constexpr int kHelpSearchLayouts = 5186;
constexpr int kFindMaxLength = 20;

bool ActiveSlotOpen(listwin::ListContext& lists) {
  return lists.WinSlot >= 1 && lists.WinSlot <= listwin::WinSlotCount && lists.Current().SlotOpen == -1;
}

std::string LineText(const formatting::FormattingState& f, int index) {
  index = std::abs(index);
  if (index < 1 || index >= static_cast<int>(f.LineTable.size())) return {};
  return f.LineTable[static_cast<size_t>(index)].Text;
}

std::string RowText(FindServices& s, int row) {
  listwin::ListContext& lists = s.lists;
  if (lists.WinSlot == kLayoutEditorSlot) {
    const auto& map = s.formatting.RowMap;
    return row >= 0 && row < static_cast<int>(map.size()) ? LineText(s.formatting, map[static_cast<size_t>(row)])
                                                          : std::string();
  }
  if (lists.WinSlot == kPageViewSlot) {
    // Text brought in from the Database is found as the page shows it.
    return core::ShownBroughtText(lists.hooks->PageRowInfo(row).lineText);
  }
  lists.ScreenKey.clear();
  return listwin::CellText(lists, row, lists.Current().SlotCol);
}

// Asks for the text; false on Esc or an empty answer.
bool AskFindText(FindServices& s, const std::string& prompt, int helpId) {
  std::optional<std::string> answer = s.prompts.AskLine(prompt, kFindMaxLength, s.program.FindText, helpId);
  if (!answer || answer->empty()) return false;
  s.program.FindText = *answer;
  return true;
}

// Whether a line of the layout file holds the (upper-case) text. The lines are read in
// order and reading stops at the first that holds it, so a file damaged after that line
// is still found; one cut short before it is passed over. A file that is not of the
// searchable version is searched by its test formula only.
bool LayoutLinesContain(const std::string& path, const std::string& wanted) {
  try {
    std::string bytes = core::ReadWholeFile(path, core::kLayoutFileLimit);
    core::RecordReader in(bytes, path);
    if (in.I16() != 1) return false;
    in.Skip(formatting::kPageSettingsSize);
    const int count = in.I16();
    for (int k = 0; k < count; ++k) {
      const int length = in.I16();
      if (length > 0 && core::UpperCaseText(in.Fixed(static_cast<size_t>(length))).find(wanted) != std::string::npos)
        return true;
    }
  } catch (const core::AppError&) {
  }
  return false;
}

// Sends keys to the window that has the focus and returns once they have been delivered
// and acted on (F9 has opened the layout editor): what follows reads the window the keys
// left active. Sent without waiting, they would arrive only after this procedure.
void SendAndHandle(FindServices& s, const char* keys) {
  listwin::SendKeystrokes(s.keys, keys, true);
  s.processEvents();
}

// The row search from below r0, with the prompt again after every match.
void SearchRows(FindServices& s, int r0) {
  listwin::ListContext& lists = s.lists;
  for (;;) {
    listwin::SlotTables& slot = lists.Current();
    lists.CurCol = slot.SlotCol;
    lists.ScreenKey.clear();
    const std::string wanted = core::UpperCaseText(s.program.FindText);
    int found = 0;
    for (int row = r0 + 1; row <= slot.SlotRowCount; ++row) {
      lists.CurRow = row;
      if (core::UpperCaseText(core::TrimLeft(RowText(s, row))).find(wanted) != std::string::npos) {
        found = row;
        break;
      }
    }
    if (found == 0) {
      int back = std::max(std::min(r0, slot.SlotRowCount), lists.Window(lists.WinSlot).Vscl1.min);
      listwin::SetVScroll(lists, back);
      lists.CurRow = back;
      s.dialogs.ShowMessage(s.program.FindText + "  not found", platform::kButtonsOk, "Find", lists.HelpId);
      return;
    }
    listwin::SetVScroll(lists, found);
    s.processEvents();
    if (!AskFindText(s, "Find what text", lists.HelpId)) return;
    r0 = found;
  }
}

}  // namespace

void FindInList(FindServices& s, bool next) {
  listwin::ListContext& lists = s.lists;
  if (!ActiveSlotOpen(lists)) return;
  if (!next && lists.WinSlot == kEntryWindowSlot) {
    lists.HelpId = kHelpReplace;
    s.schedules.ShowReplaceWindow();
    return;
  }
  listwin::SlotTables& slot = lists.Current();
  if (slot.SlotRow >= slot.SlotRowCount) return;
  lists.CurRow = slot.SlotRow;
  if (!next || s.program.FindText.empty()) {
    if (s.program.FindText.empty() && lists.WinSlot != kLayoutEditorSlot && lists.WinSlot != kPageViewSlot) {
      lists.ScreenKey.clear();
      std::string cell = core::Trim(listwin::CellText(lists, slot.SlotRow, slot.SlotCol));
      if (!cell.empty()) s.program.FindText = cell;
    }
    if (!AskFindText(s, "Find what text", lists.HelpId)) return;
  }
  SearchRows(s, slot.SlotRow);
}

void SearchLayouts(FindServices& s) {
  listwin::ListContext& lists = s.lists;
  if (lists.WinSlot < 1 || lists.WinSlot > listwin::WinSlotCount) return;
  listwin::SlotTables& slot = lists.Current();
  if (slot.SlotRow > slot.SlotRowCount) return;
  const int start = slot.SlotRow;
  lists.CurRow = start;
  lists.HelpId = kHelpSearchLayouts;
  if (!AskFindText(s, "Find next Layout occurance of...", kHelpSearchLayouts)) return;
  const std::string wanted = core::UpperCaseText(s.program.FindText);

  const formatting::FormattingState& f = s.formatting;
  std::string master;
  if (f.CurrentFormat >= 1 && f.CurrentFormat < static_cast<int>(f.Formats.size()))
    master = core::TrimRight(f.Formats[static_cast<size_t>(f.CurrentFormat)].MasterClient);

  enum class Match { None, Layout, Formula } match = Match::None;
  int e = start;
  s.screen.SetBusy(true);
  for (; e <= slot.SlotRowCount && e < static_cast<int>(f.Contents.size()); ++e) {
    if (e < 1) continue;
    const auto& entry = f.Contents[static_cast<size_t>(e)];
    std::string folder = entry.LayoutStatus == 'M' && !master.empty() ? master : s.ClientRef;
    std::string path = s.program.settings.ClientDataPath + folder + "/" + core::TrimRight(entry.LayoutFileName) + ".L";
    core::ProbeResult probe = core::ProbeFile(path);
    if (!probe.found) {
      s.dialogs.ShowMessage("File " + path, platform::kButtonsOk, probe.errorText, 0);
      continue;
    }
    if (core::UpperCaseText(entry.TestFormula).find(wanted) != std::string::npos) {
      match = Match::Formula;
      break;
    }
    if (LayoutLinesContain(path, wanted)) match = Match::Layout;
    if (match != Match::None) break;
  }
  s.screen.SetBusy(false);

  if (match == Match::None) {
    if (lists.WinSlot == kContentsSlot) {
      lists.CurRow = start;
      listwin::SetVScroll(lists, start);
    }
    s.dialogs.ShowMessage(s.program.FindText + "  not found", platform::kButtonsOk, "Find", kHelpReplace);
    return;
  }
  listwin::SetVScroll(lists, e);
  lists.CurRow = e;
  SendAndHandle(s, "{f9}");
  if (match == Match::Layout) {
    if (ActiveSlotOpen(lists)) SearchRows(s, 0);
    return;
  }
  SendAndHandle(s, "{f4}");
  if (ActiveSlotOpen(lists)) listwin::SetVScroll(lists, 10);
}

}  // namespace shell
