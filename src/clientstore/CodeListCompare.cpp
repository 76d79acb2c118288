/*
 * Shows the open client's code names beside those of a second client and lets records be carried
 * across. CompareCodeList loads the second list through LoadOtherCodeList and dispatches the
 * "open" key, which reaches Open by way of operator(). BuildRows turns the two lists into
 * CompareRowCodes, and RowCode translates a screen row back into an account code for the cells and
 * the commands. A change to the open client's list ends in Complete, which refreshes the dependent
 * views and saves the entry.
 */
#include "clientstore/CodeListCompare.h"

#include <algorithm>
#include <cctype>

#include "clientstore/ClientFiles.h"
#include "core/Error.h"
#include "core/FileLimits.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "listwin/ListWindow.h"

namespace clientstore {
namespace {

constexpr int kSlot = 1;

void ShowConfiguration(listwin::ListContext& ctx) {
  ctx.ScreenKey = "open";
  ctx.ScreenId = kConfigurationScreen;
  listwin::DispatchScreen(ctx);
}

}  // namespace

// Points the shared context back at this screen and slot; the methods here call it after a prompt,
// so that what follows acts on the comparer's window.
void CodeListComparer::Restore(listwin::ListContext& ctx) const {
  ctx.ScreenId = kCodeListCompareScreen;
  ctx.WinSlot = kSlot;
}

void CodeListComparer::ClearCodeListCompare() {
  OtherCodeList.clear();
  // Element 0 is a filler, so that screen row n is element n and the number of rows is the size
  // less one.
  CompareRowCodes.assign(1, 0);
}

void CodeListComparer::CompareCodeList(listwin::ListContext& ctx) {
  client_.OtherClientRef.clear();
  if (LoadOtherCodeList(ctx)) {
    ctx.ScreenKey = "open";
    ctx.ScreenId = kCodeListCompareScreen;
    listwin::DispatchScreen(ctx);
    return;
  }
  ClearCodeListCompare();
  ShowConfiguration(ctx);
}

bool CodeListComparer::LoadOtherCodeList(listwin::ListContext& ctx) {
  // Dropped before the question is asked, so a cancelled or refused answer leaves no earlier
  // client's list behind.
  ClearCodeListCompare();
  const auto typed = prompts_.AskLine(ctx, "Compare codelist with that of client:", 8, "", 3132);
  if (!typed) return false;
  // Trimmed and put in capitals before the tests below, so that the open client's own reference is
  // recognised however it was typed.
  const std::string ref = core::UpperCase(core::Trim(*typed));
  // The reference names a folder under the data path: nothing but a client reference.
  if (ref.empty() || ref == client_.ClientRef || !core::IsValidClientRef(ref)) return false;
  const core::Settings& s = ctx.program.settings;
  const std::string path = core::ClientFilePath(s.ClientDataPath, ref, "CLIST");
  const core::ProbeResult probe = core::ProbeFile(path);
  if (!probe.found) {
    ctx.services.dialogs->ShowMessage("File " + path, platform::kButtonsOk, probe.errorText, 7060);
    return false;
  }
  // The limit is the lower of the program's highest code and the last code in the open client's
  // list, so the other list is not asked for codes that have no counterpart here.
  const int highest = std::min<int>(s.HighestAccountCode(), static_cast<int>(client_.CodeList.size()) - 1);
  try {
    OtherCodeList = ParseCodeListFile(core::ReadWholeFile(path, core::kCodeListFileLimit), s.CodeWidth,
                                      std::max(highest, 1), s.ProgramVersion);
  } catch (const ClientFileError& e) {
    ctx.services.dialogs->ShowMessage(e.what(), platform::kButtonsOk, e.title(), e.helpTopic());
    ClearCodeListCompare();
    return false;
  }
  Buffer.name.clear();
  // Set last, after the file has been parsed, so a failed load never names a client whose list is
  // not in memory.
  client_.OtherClientRef = ref;
  return true;
}

int CodeListComparer::RowCode(int row) const {
  // Code 0 stands for no row; the callers test for a code below 1 before they index a code list.
  if (row < 1 || row >= static_cast<int>(CompareRowCodes.size())) return 0;
  return CompareRowCodes[static_cast<size_t>(row)];
}

void CodeListComparer::BuildRows(listwin::ListContext& ctx) {
  // The last code both lists have: with 1000 and 800 elements it is 799. An empty list gives -1,
  // and the loops below then add no rows.
  const int highest = std::min<int>(static_cast<int>(OtherCodeList.size()), static_cast<int>(client_.CodeList.size())) - 1;
  CompareRowCodes.assign(1, 0);
  CompareRowCodes.reserve(static_cast<size_t>(std::max(highest, 0)) + 1);
  if (CompareDisplayMode == 2) {
    for (int c = 1; c <= highest; ++c)
      if (CodeNameField(client_.CodeList[static_cast<size_t>(c)].name) != CodeNameField(OtherCodeList[static_cast<size_t>(c)].name))
        CompareRowCodes.push_back(c);
    // A size of 1 means just the filler is there, so the names do not differ anywhere. The mode
    // changes to full display and the next test, which must come after this one, fills the rows.
    if (CompareRowCodes.size() == 1) CompareDisplayMode = 1;
  }
  if (CompareDisplayMode == 1)
    for (int c = 1; c <= highest; ++c) CompareRowCodes.push_back(c);
  ctx.Slot(kSlot).SlotRowCount = static_cast<int>(CompareRowCodes.size()) - 1;
}

void CodeListComparer::Open(listwin::ListContext& ctx) {
  ctx.WinCaption = "Codelist comparer";
  listwin::ClearSubHeadings(ctx);
  ctx.ColumnSpec = ", ,1,R,Acc,5,L," + client_.ClientRef + ",27,L," + client_.OtherClientRef + " (unalterable),27,";
  listwin::SlotTables& t = ctx.Slot(kSlot);
  t.SlotKeys = "KT1QKKKXB8QQDm";
  t.SlotMode = 2;
  t.SlotSpareRow = 0;
  ctx.StartRow = 1;
  t.SlotFirstRow = 1;
  // Each opening asks for the differences first; BuildRows may turn this into the full display. It
  // runs before the window is opened because it sets the slot's row count.
  CompareDisplayMode = 2;
  BuildRows(ctx);
  listwin::OpenListWindow(ctx);
  Restore(ctx);
}

std::string CodeListComparer::Cell(int row, int col) const {
  const int code = RowCode(row);
  if (code < 1) return {};
  switch (col) {
    case 1: return core::NumberText(static_cast<long long>(code));
    case 2: return CodeNameField(client_.CodeList[static_cast<size_t>(code)].name);
    case 3: return CodeNameField(OtherCodeList[static_cast<size_t>(code)].name);
    default: return {};
  }
}

void CodeListComparer::operator()(listwin::ListContext& ctx) {
  Restore(ctx);
  const std::string key = ctx.ScreenKey;
  try {
    const int code = RowCode(ctx.CurRow);
    if (key == "open") {
      Open(ctx);
    } else if (key.empty()) {
      ctx.ScreenText = Cell(ctx.CurRow, ctx.CurCol);
    } else if (key == "f2") {
      if (code >= 1 && ctx.CurCol == 2) EditName(ctx, code);
    } else if (key == "f4") {
      Menu(ctx);
    } else if (key == "f10") {
      Get(ctx, code, ctx.CurCol);
    } else if (key == "f11") {
      Put(ctx, code, ctx.CurCol);
    } else if (key == "print") {
      prompts_.PrintCurrentList(ctx);
    } else if (key == "esc") {
      ShowConfiguration(ctx);
    }
  } catch (const core::AppError& e) {
    listwin::ReportScreenError(ctx, kCodeListCompareScreen, kSlot, e);
  }
}

void CodeListComparer::EditName(listwin::ListContext& ctx, int code) {
  core::CodeRecord& r = client_.CodeList[static_cast<size_t>(code)];
  if (r.lockType == 'M') {
    ctx.services.dialogs->ShowMessage("Master Locked Type", platform::kButtonsOk, "Cannot edit", 3130);
    return;
  }
  const auto answer = prompts_.AskLine(ctx, "Account code name", CodeNameMaxLength(ctx), r.name, 3134);
  Restore(ctx);
  // When TakeCodeName returns false, nothing is refreshed or saved.
  if (!TakeCodeName(r, answer)) return;
  Complete(ctx, code);
}

void CodeListComparer::Get(listwin::ListContext&, int code, int col) {
  if (code < 1) return;
  // The whole record is taken, not just the name, from whichever client's column the cursor is in;
  // in another column Buffer keeps what it had.
  if (col == 2) Buffer = client_.CodeList[static_cast<size_t>(code)];
  else if (col == 3) Buffer = OtherCodeList[static_cast<size_t>(code)];
}

void CodeListComparer::Put(listwin::ListContext& ctx, int code, int col) {
  if (code < 1 || col != 2) return;
  core::CodeRecord& r = client_.CodeList[static_cast<size_t>(code)];
  // Put fills a free code and does not overwrite: a record whose name holds more than blanks is
  // left as it is.
  if (!core::Trim(r.name).empty()) return;
  r = Buffer;
  Complete(ctx, code);
}

void CodeListComparer::Menu(listwin::ListContext& ctx) {
  const int row = ctx.CurRow, col = ctx.CurCol;
  const int code = RowCode(row);
  const int choice = prompts_.ChooseOptionFirst(
      ctx, "Codelist comparer", "Get,Put,Copy-same-row,Full-display,Differences-display,", 3135);
  Restore(ctx);
  switch (choice) {
    case 1: Get(ctx, code, col); break;
    case 2: Put(ctx, code, col); break;
    case 3:
      if (code < 1) return;
      // Works from the row alone, whatever the column, and goes past Buffer, so a record fetched
      // earlier with Get is still there afterwards.
      client_.CodeList[static_cast<size_t>(code)] = OtherCodeList[static_cast<size_t>(code)];
      Complete(ctx, code);
      break;
    case 4:
    case 5: {
      CompareDisplayMode = choice == 4 ? 1 : 2;
      BuildRows(ctx);
      listwin::SlotTables& t = ctx.Slot(kSlot);
      // The new list may be shorter than the old one, so the cursor and the scroll position go
      // back to the first row before the window is refreshed.
      t.SlotRow = 1;
      t.SlotScrollRow = 1;
      listwin::RefreshRowCount(ctx);
      listwin::FocusListWindow(ctx);
      break;
    }
    default: break;
  }
}

// Last step of a name edit, a Put and a same-row copy. The record must already be changed in the
// code list, since the row is redrawn and the entry saved from here. The trial balance and nominal
// ledger are invalidated because they were built with the old record.
void CodeListComparer::Complete(listwin::ListContext& ctx, int code) {
  listwin::RefreshCurrentRow(ctx);
  links_.ClearRoundedColumns();
  listwin::InvalidateTrialBalance(ctx);
  listwin::InvalidateNominalLedger(ctx);
  links_.UnloadSideWindows(ctx);
  Restore(ctx);
  SaveCodelistEntry(ctx, client_, code);
}

void RegisterCodeListCompareScreen(listwin::ListContext& ctx, CodeListComparer& comparer) {
  // The comparer is captured by reference, so it must outlive the registration.
  ctx.RegisterScreen(kCodeListCompareScreen, [&comparer](listwin::ListContext& c) { comparer(c); });
}

}  // namespace clientstore
