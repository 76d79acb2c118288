/*
 * Builds the current list window's rows as comma-separated text and writes them to a file. Each
 * cell's text comes from CellText and passes through CsvCell before it joins the row. The whole
 * text is ready before the file is touched, and the message follows only a write that did not
 * throw.
 */
#include "listwin/ListCsv.h"

#include "core/Files.h"

namespace listwin {

namespace {

std::string SlashedDate(const std::string& text) {
  // "050124" becomes "05/01/24" and, below, "50124" becomes "5/01/24"; other lengths pass
  // unchanged.
  if (text.size() == 6) return text.substr(0, 2) + "/" + text.substr(2, 2) + "/" + text.substr(4, 2);
  if (text.size() == 5) return text.substr(0, 1) + "/" + text.substr(1, 2) + "/" + text.substr(3, 2);
  return text;
}

}  // namespace

std::string CsvCell(std::string text, int slot, int col) {
  if (text == "-") text.clear();
  if ((slot == 1 || slot == 5) && col == 1) text = SlashedDate(text);
  if (text == "TicK") text = "Y";
  // Tested after the replacements above, so it judges the text that is really written.
  if (text.find_first_of("\",\r\n") == std::string::npos) return text;
  // Quoted: a line break inside a cell would otherwise end its row for every reader.
  std::string quoted = "\"";
  for (char c : text) {
    // A cell a"b is written as "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string ListCsvText(ListContext& ctx) {
  const int slot = ctx.WinSlot;
  const int screen = ctx.ScreenId;
  SlotTables& t = ctx.Slot(slot);
  const int savedRow = ctx.CurRow;
  ctx.ScreenKey.clear();
  int last = t.SlotRowCount;
  if (slot == 2 && ctx.TbShownColumn > 0 && ctx.program.session.TbIncludeNonAccounting == 2) last -= 3;
  std::string out;
  for (int row = t.SlotFirstRow; row <= last; ++row) {
    for (int col = 1; col <= t.SlotColCount; ++col) {
      if (col > 1) out += ',';
      // Set again for each cell, so a change made while answering one cell cannot redirect the
      // next.
      ctx.ScreenId = screen;
      ctx.WinSlot = slot;
      out += CsvCell(CellText(ctx, row, col), slot, col);
    }
    out += "\r\n";
  }
  ctx.ScreenId = screen;
  ctx.WinSlot = slot;
  ctx.CurRow = savedRow;
  return out;
}

void SaveListCsv(ListContext& ctx, const std::string& fullPath) {
  core::SystemFileOps ops;
  SaveListCsv(ctx, fullPath, ops);
}

void SaveListCsv(ListContext& ctx, const std::string& fullPath, core::FileOps& ops) {
  std::string bytes = ListCsvText(ctx);
  core::WriteFileAtomically(fullPath, bytes, ops);
  ModalBox box(ctx);
  ctx.services.dialogs->ShowMessage(fullPath, platform::kButtonsOk, "CSV file saved", ctx.HelpId);
}

}  // namespace listwin
