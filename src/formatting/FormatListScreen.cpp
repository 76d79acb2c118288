#include "formatting/FormatListScreen.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Files.h"
#include "core/FixedRecord.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "formatting/FormatFiles.h"
#include "formatting/FormatOptionsCode.h"
#include "formatting/LineTable.h"
#include "formatting/Rounding.h"
#include "listwin/ErrorReport.h"
#include "listwin/ListPrinting.h"
#include "listwin/ListWindow.h"

namespace formatting {
namespace {

constexpr int kHelp = 1030;
constexpr int kHelpFull = 7060;
constexpr int kWholeFormat = 131;
constexpr int kAnswerYes = 6;
constexpr const char* kTitle = "List of Formats";
constexpr const char* kBadName = "Must be 1-8 letters or numbers only";

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A number as printed, with a leading blank when it is not negative.
std::string Printed(int n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

}  // namespace

bool IsValidFormatName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

std::string StandardCodeOfFormat(std::string_view fileName) {
  switch (fileName.empty() ? ' ' : fileName.front()) {
    case 'C': return "CA1";
    case 'A': return "ABBR";
    case 'D': return "DORM";
    case 'F': return "FRS102";
    case 'S': return "S444";
    default: return {};
  }
}

void FormatListScreen::Here(listwin::ListContext& ctx) const {
  ctx.ScreenId = kFormatListScreen;
  ctx.WinSlot = kFormatListSlot;
}

FormatRecord& FormatListScreen::Row(int row) { return a_.state.Formats.at(static_cast<size_t>(row)); }

void FormatListScreen::operator()(listwin::ListContext& ctx) {
  Here(ctx);
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      Open(ctx);
    } else if (key.empty()) {
      const int row = ctx.CurRow;
      ctx.ScreenText.clear();
      if (row >= 1 && row <= a_.state.FormatCount) {
        const FormatRecord& r = Row(row);
        if (ctx.CurCol == 1) ctx.ScreenText = r.FormatFileName;
        if (ctx.CurCol == 2) ctx.ScreenText = r.MasterClient;
        if (ctx.CurCol == 3) ctx.ScreenText = r.FormatDescription;
      }
    } else if (key == "rtn") {
      Enter(ctx);
    } else if (key == "esc") {
      if (a_.state.CurrentFormat > 0) {
        listwin::OpenScreen(ctx, kFormatOptionsScreen);
      } else {
        // The menu bar in menu mode, moved on to its fourth title, the Accounts menu.
        listwin::SendKeystrokes(*ctx.services.keys, "%", false);
        listwin::SendKeystrokes(*ctx.services.keys, "{right 3}", false);
      }
    } else if (key == "f2") {
      Edit(ctx);
    } else if (key == "ins") {
      Insert(ctx);
    } else if (key == "del") {
      Delete(ctx);
    } else if (key == "print") {
      listwin::PrintCurrentList(ctx);
    }
  } catch (const core::AppError& e) {
    listwin::ReportScreenError(ctx, kFormatListScreen, kFormatListSlot, e);
  }
}

void FormatListScreen::Open(listwin::ListContext& ctx) {
  ctx.WinCaption = kTitle;
  listwin::ClearSubHeadings(ctx);
  ctx.ColumnSpec = "L, ,1,L,File,12,L,Master,12,L,Description,35,";
  listwin::SlotTables& t = ctx.Slot(kFormatListSlot);
  t.SlotKeys = "PHIU02EPEDRDLR";
  t.SlotMode = 3;
  t.SlotRowCount = a_.state.FormatCount;
  t.SlotSpareRow = 1;
  t.SlotFirstRow = 1;
  ctx.StartRow = a_.state.CurrentFormat > 0 ? a_.state.CurrentFormat : a_.state.LastFormat;
  listwin::OpenListWindow(ctx);
  Here(ctx);
}

void FormatListScreen::Enter(listwin::ListContext& ctx) {
  const int row = ctx.CurRow;
  if (row < 1 || row > a_.state.FormatCount) return;
  if (row != a_.state.CurrentFormat) {
    OpenFormat(ctx, row);
    return;
  }
  if (a_.state.ReformNeeded == 1 && a_.state.ProductionMode == kProductionLayout) {
    links_.MgmtStartSession();
    links_.FormAndPage(ctx, kWholeFormat);
  } else {
    listwin::OpenScreen(ctx, kFormatContentsScreen);
  }
}

bool FormatListScreen::NameOnOtherRow(const std::string& name, int row) const {
  for (int f = 1; f <= a_.state.FormatCount; ++f)
    if (f != row && core::TrimFixed(a_.state.Formats.at(static_cast<size_t>(f)).FormatFileName) == name) return true;
  return false;
}

void FormatListScreen::Insert(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  const int capacity =
      std::min(ctx.program.MaxFormats, static_cast<int>(s.Formats.size()) - 1);
  if (s.FormatCount >= capacity) {
    a_.ui.ShowMessage("The List is full", "0", kTitle, kHelpFull);
    return;
  }
  const int row = std::clamp(ctx.CurRow, 1, s.FormatCount + 1);
  if (s.CurrentFormat >= row) s.CurrentFormat += 1;
  s.FormatCount += 1;
  for (int j = s.FormatCount; j > row; --j) Row(j) = Row(j - 1);
  ctx.Slot(kFormatListSlot).SlotRowCount = s.FormatCount;
  links_.MarkChanged();

  // The scratch record becomes a new format; its lock code and last reserved
  // characters stay as they were.
  FormatRecord& scratch = Row(0);
  FormatRecord fresh = NewFormatRecord();
  fresh.LockCode = scratch.LockCode;
  fresh.Reserved68 = scratch.Reserved68;
  scratch = fresh;
  if (s.FigureMode == 0) s.FigureMode = 1;
  Row(row) = scratch;
  listwin::RefreshRowCount(ctx);
  Here(ctx);

  for (;;) {
    std::optional<std::string> answer = a_.ui.AskLine("Format file name", 8, "", kHelp);
    const std::string name = answer ? core::UpperCase(core::Trim(*answer)) : std::string();
    if (name.empty()) {
      RemoveRow(ctx, row);
      return;
    }
    if (!IsValidFormatName(name)) {
      a_.ui.ShowMessage(kBadName, "0", "Name", kHelp);
      continue;
    }
    // Two rows of one name would share one format file.
    if (NameOnOtherRow(name, row)) continue;
    Row(row).FormatFileName = Padded(name, 8);
    break;
  }
  listwin::RefreshCurrentRow(ctx);
  Here(ctx);
  OpenFormat(ctx, row);
}

void FormatListScreen::Delete(listwin::ListContext& ctx) {
  const int row = ctx.CurRow;
  if (row < 1 || row > a_.state.FormatCount) return;
  if (a_.ui.ShowMessage("Delete file from list", "4", kTitle, kHelp) != kAnswerYes) return;
  if (row == a_.state.CurrentFormat) CloseOpenFormat(ctx);
  RemoveRow(ctx, row);
}

// Only the row goes: the format file stays on disk.
void FormatListScreen::RemoveRow(listwin::ListContext& ctx, int row) {
  FormattingState& s = a_.state;
  if (row < s.CurrentFormat) s.CurrentFormat -= 1;
  for (int j = row; j < s.FormatCount; ++j) Row(j) = Row(j + 1);
  Row(s.FormatCount) = FormatRecord{};
  s.FormatCount -= 1;
  ctx.Slot(kFormatListSlot).SlotRowCount = s.FormatCount;
  links_.MarkChanged();
  Here(ctx);
  listwin::RefreshRowCount(ctx);
  Here(ctx);
}

void FormatListScreen::Edit(listwin::ListContext& ctx) {
  const int row = ctx.CurRow;
  if (row < 1 || row > a_.state.FormatCount) return;
  if (ctx.CurCol == 1) EditName(ctx, row);
  else if (ctx.CurCol == 2) EditMaster(ctx, row);
  else if (ctx.CurCol == 3) EditDescription(ctx, row);
  else return;
  Here(ctx);
  listwin::FocusListWindow(ctx);
}

void FormatListScreen::EditName(listwin::ListContext& ctx, int row) {
  FormattingState& s = a_.state;
  if (row != s.CurrentFormat) {
    a_.ui.ShowMessage("Select the format first", "0", "Edit", kHelp);
    return;
  }
  const std::string old = core::TrimFixed(Row(row).FormatFileName);
  for (;;) {
    std::optional<std::string> answer =
        a_.ui.AskLine("Rename Format file (Letters/numbers only)", 8, old, kHelp);
    if (!answer) return;
    const std::string name = core::UpperCase(core::Trim(*answer));
    if (!IsValidFormatName(name)) {
      a_.ui.Beep();
      ctx.PromptTextRefused = true;
      continue;
    }
    if (NameOnOtherRow(name, row)) {
      ctx.PromptTextRefused = true;
      continue;
    }
    if (name == old) return;
    // The format file is next written under the new name; the old file stays.
    Row(row).FormatFileName = Padded(name, 8);
    s.FormatChanged = 1;
    links_.MarkChanged();
    Here(ctx);
    listwin::RefreshCurrentRow(ctx);
    return;
  }
}

void FormatListScreen::EditMaster(listwin::ListContext& ctx, int row) {
  FormattingState& s = a_.state;
  if (row == s.CurrentFormat) {
    // The format stops being open whatever the answer: write its changes while it
    // still is, or they would be lost.
    links_.SaveFormat(ctx);
    s.CurrentFormat = 0;
  }
  const std::string old = core::TrimFixed(Row(row).MasterClient);
  for (;;) {
    std::optional<std::string> answer = a_.ui.AskLine("Master client reference", 8, old, kHelp);
    if (!answer) break;
    const std::string ref = core::UpperCase(core::Trim(*answer));
    // Blank means no master client; anything else names a client folder.
    if (!ref.empty() && !core::IsValidClientRef(ref)) {
      a_.ui.Beep();
      ctx.PromptTextRefused = true;
      continue;
    }
    if (ref != old) {
      Row(row).MasterClient = Padded(ref, 8);
      links_.MarkChanged();
    }
    break;
  }
  Here(ctx);
  listwin::RefreshCurrentRow(ctx);
}

void FormatListScreen::EditDescription(listwin::ListContext& ctx, int row) {
  FormattingState& s = a_.state;
  if (row != s.CurrentFormat) {
    a_.ui.ShowMessage("Select the format first", "0", "Edit", kHelp);
    return;
  }
  const std::string old = core::TrimFixed(Row(row).FormatDescription);
  std::optional<std::string> answer = a_.ui.AskLine("Description", 21, old, kHelp);
  if (!answer || *answer == old) return;
  Row(row).FormatDescription = Padded(core::Trim(*answer), 21);
  s.FormatChanged = 1;
  links_.MarkChanged();
  Here(ctx);
  listwin::RefreshCurrentRow(ctx);
}

namespace {

// 0 when the format file is there, else the error of opening it (53 not found, 76 no
// folder). A name or reference that could leave the data folder is never looked up.
int ProbeFormatFile(const std::string& path, const std::string& name, const std::string& ref) {
  if (!IsValidFormatName(name) || !core::IsValidClientRef(ref)) return core::kErrFileNotFound;
  core::ProbeResult probe = core::ProbeFile(path);
  if (probe.found) return 0;
  // A missing file and a missing folder look alike to open(); the folder tells.
  if (probe.errNumber == core::kErrFileNotFound && !core::FolderExists(core::FolderOf(path)))
    return core::kErrPathNotFound;
  return probe.errNumber;
}

}  // namespace

// A master client reference, "NEW", or the empty text for Esc or a blank answer.
std::string FormatListScreen::AskMasterOrNew(listwin::ListContext& ctx, const std::string& name,
                                             const std::string& master) {
  for (;;) {
    std::optional<std::string> answer =
        a_.ui.AskLine("Format file: " + name + " Enter Master Client Ref, [NEW] or [Esc]", 8, master, kHelp);
    std::string ref = answer ? core::UpperCase(core::Trim(*answer)) : std::string();
    if (ref.empty() || ref == "NEW" || core::IsValidClientRef(ref)) return ref;
    a_.ui.Beep();
    ctx.PromptTextRefused = true;
  }
}

void FormatListScreen::OpenFormat(listwin::ListContext& ctx, int row) {
  FormattingState& s = a_.state;
  clientstore::ClientState& client = a_.client;
  const std::string& dataPath = ctx.program.settings.ClientDataPath;
  const std::string name = core::TrimFixed(Row(row).FormatFileName);
  std::string master = core::Trim(core::TrimFixed(Row(row).MasterClient));
  client.OtherClientRef = client.ClientRef;
  bool fromMaster = false;
  bool masterTried = false;
  std::string path;

  for (;;) {
    path = core::ClientFilePath(dataPath, client.OtherClientRef, name + ".F");
    const int error = ProbeFormatFile(path, name, client.OtherClientRef);
    if (error == 0) break;
    if (error == core::kErrFileNotFound) {
      if (!masterTried && core::IsValidClientRef(master)) {
        masterTried = true;
        client.OtherClientRef = master;
        fromMaster = true;
        continue;
      }
      const std::string ref = AskMasterOrNew(ctx, name, master);
      if (ref.empty()) {
        s.LastFormat = row;
        return;
      }
      if (ref == "NEW") {
        CloseOpenFormat(ctx);
        StartFormat(ctx, row, name);
        return;
      }
      Row(row).MasterClient = Padded(ref, 8);
      links_.MarkChanged();
      master = ref;
      masterTried = true;
      client.OtherClientRef = ref;
      fromMaster = true;
      continue;
    }
    const std::string prompt = error == core::kErrPathNotFound
                                   ? "No Directory for " + path
                                   : "Error" + Printed(error) + " " + path + " Not found";
    const int choice = a_.ui.ChooseOption(prompt, "Delete-from-list,Retain,", 1, kHelp);
    if (choice == 1) {
      RemoveRow(ctx, row);
      return;
    }
    if (choice == 2) return;
  }

  // The whole file is read before anything changes, so a damaged file leaves the open
  // format open and the list as it was.
  FormatFile file;
  ctx.services.screen->SetBusy(true);
  try {
    const int capacity = std::min(ctx.program.MaxContents, static_cast<int>(s.Contents.size()) - 1);
    file = ReadFormatFile(path, std::max(capacity, 0));
  } catch (const core::AppError& error) {
    ctx.services.screen->SetBusy(false);
    ShowOpeningError(error, path);
    return;
  }
  ctx.services.screen->SetBusy(false);
  Here(ctx);
  CloseOpenFormat(ctx);

  FormatRecord record = file.Format;
  record.FormatFileName = Row(row).FormatFileName;
  record.MasterClient = fromMaster ? Padded(client.OtherClientRef, 8) : Row(row).MasterClient;
  Row(row) = record;
  const int count = static_cast<int>(file.Entries.size());
  for (int k = 1; k <= count; ++k) {
    ContentsRecord& entry = s.Contents.at(static_cast<size_t>(k));
    entry = file.Entries[static_cast<size_t>(k - 1)];
    if (fromMaster) entry.LayoutStatus = kStatusMaster;
  }
  s.ContentsCount = count;
  StartFormat(ctx, row, name);
}

// From here on a format is open: its working values, the description it must have, and
// the forming and paging of its accounts.
void FormatListScreen::StartFormat(listwin::ListContext& ctx, int row, const std::string& name) {
  FormattingState& s = a_.state;
  // A new format has no file, but its record holds options like any other, so the
  // working values come from it here as they do after a reading; otherwise a new format
  // would inherit those of the format open before it.
  a_.state.AccountsStandardCode = StandardCodeOfFormat(name);
  ReadWorkingOptions(Row(row), s);
  // The corrections in hand were worked out for the format open before, in its unit.
  ClearRoundedColumns(s);

  s.CurrentFormat = row;
  const std::string& rights = ctx.program.UserRights;
  s.FormatReadOnly = rights.size() >= 4 && rights[3] == 'N' ? 1 : 0;
  s.FormatName = name;
  while (core::Trim(Row(row).FormatDescription).empty()) {
    std::optional<std::string> answer = a_.ui.AskLine("Description for file: " + name, 21, "", kHelp);
    Row(row).FormatDescription = Padded(answer ? core::Trim(*answer) : std::string(), 21);
    s.FormatChanged = 1;
    links_.MarkChanged();
  }
  Here(ctx);
  listwin::RefreshCurrentRow(ctx);
  links_.FormAndPage(ctx, kWholeFormat);
}

void FormatListScreen::CloseOpenFormat(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  // Changes to the open format are written before it goes (when auto save is on and the
  // user may change formats), not dropped.
  if (s.CurrentFormat > 0) links_.SaveFormat(ctx);
  s.CurrentFormat = 0;
  s.FormatChanged = 0;
  EmptyWorkSections(s);
  ResetFormedAccounts(s);
  s.ContentsCount = 0;
  s.EditedContents = 0;
  for (int slot : {kFormatContentsSlot, kLayoutEditorSlot, kPageViewSlot}) listwin::CloseListWindow(ctx, slot);
  Here(ctx);
}

void FormatListScreen::ShowOpeningError(const core::AppError& error, const std::string& path) {
  a_.ui.Beep();
  const std::string text = "No." + Printed(error.number()) + "  " + error.text() + "  Ref" + Printed(5);
  if (error.number() == core::kErrFileNotFound)
    a_.ui.ShowMessage("Error " + text, "0", "File " + path, kHelp);
  else
    a_.ui.ShowMessage(text, "0", "Error", kHelp);
}

void RegisterFormatListScreen(listwin::ListContext& ctx, FormatListScreen& screen) {
  ctx.RegisterScreen(kFormatListScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

}  // namespace formatting
