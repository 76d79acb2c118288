#include "formatting/FormatContentsScreen.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/Ascii.h"
#include "core/Error.h"
#include "core/Paths.h"
#include "core/TextFile.h"
#include "formatting/FormingDriver.h"
#include "formatting/LineTable.h"
#include "listwin/Keystrokes.h"
#include "listwin/ListPrinting.h"
#include "listwin/ListWindow.h"

namespace formatting {
namespace {

constexpr int kSlot = kFormatContentsSlot;

// Column numbers of the window.
constexpr int kColFile = 1;
constexpr int kColPageType = 2;
constexpr int kColPage = 3;
constexpr int kColNote = 4;
constexpr int kColLen = 5;
constexpr int kColExcl = 6;
constexpr int kColIndent = 7;

std::string RightTrim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = core::AsciiUpper(c);
  return s;
}

// A number as the system puts it into a text: one leading blank unless negative.
std::string NumberText(int n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

// Page types from code 90 up are numbered pages: code 90 + n starts a page printed as n.
// The type is a byte; read unsigned so that numbers above 37 stay numbers.
int TypeCode(char pageType) { return static_cast<unsigned char>(pageType); }
bool IsNumberedType(char pageType) { return TypeCode(pageType) >= 90; }

// The digit of ContentsColumn as a number; a blank or any other character counts as 1.
int ColumnValue(char column) { return column >= '1' && column <= '9' ? column - '0' : 1; }

bool IsLayoutName(const std::string& name) {
  if (name.size() < 2 || name.size() > 8) return false;
  return std::all_of(name.begin(), name.end(),
                      [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

std::string FixedWidth(const std::string& text, size_t width) {
  std::string s = text.substr(0, width);
  s.resize(width, ' ');
  return s;
}

// The layout a typed answer names: its file name and, when the answer was
// "Master\Name", the master client it comes from.
struct NamedLayout {
  std::string master;
  std::string name;
};

// Empty when the answer must be asked again. A master part is a client folder, so it
// passes only as a client reference; a name only as 2 to 8 letters and digits.
std::optional<NamedLayout> ParseLayoutAnswer(const std::string& answer) {
  NamedLayout layout;
  const size_t slash = answer.find('\\');
  if (slash == std::string::npos) {
    layout.name = answer;
  } else {
    if (slash == 0 || slash + 1 == answer.size()) return std::nullopt;
    layout.master = answer.substr(0, slash);
    layout.name = answer.substr(slash + 1);
    if (!core::IsValidClientRef(layout.master)) return std::nullopt;
  }
  if (!IsLayoutName(layout.name)) return std::nullopt;
  return layout;
}

}  // namespace

ContentsRecord& FormatContentsScreen::Entry(int k) {
  if (k < 0 || static_cast<size_t>(k) >= a_.state.Contents.size()) throw core::AppError(core::kErrSubscript);
  return a_.state.Contents[static_cast<size_t>(k)];
}

const ContentsRecord& FormatContentsScreen::Entry(int k) const {
  if (k < 0 || static_cast<size_t>(k) >= a_.state.Contents.size()) throw core::AppError(core::kErrSubscript);
  return a_.state.Contents[static_cast<size_t>(k)];
}

bool FormatContentsScreen::IsEntryRow(int row) const { return row >= 1 && row <= a_.state.ContentsCount; }

void FormatContentsScreen::operator()(listwin::ListContext& ctx) {
  ctx.ScreenId = kFormatContentsScreen;
  ctx.WinSlot = kSlot;
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      Open(ctx);
    } else if (key.empty()) {
      ctx.ScreenText = CellText(ctx.CurRow, ctx.CurCol);
    } else if (key == "rtn") {
      Enter(ctx);
    } else if (key == "esc") {
      Escape(ctx);
    } else if (key == "f2") {
      F2(ctx);
    } else if (key == "f4") {
      if (ctx.program.ModuleChoice == 1) links_.SaveFormat(ctx);
      if (SaveLayoutKeepingAccounts(links_, a_.state, ctx)) listwin::OpenScreen(ctx, kFormatOptionsScreen);
    } else if (key == "f9") {
      if (a_.state.FormatReadOnly == 0 && IsEntryRow(ctx.CurRow)) {
        ctx.Choice = ctx.CurRow;
        ctx.StartRow = 1;
        links_.OpenLayout(ctx);
      }
    } else if (key == "ins") {
      Insert(ctx);
    } else if (key == "del") {
      Delete(ctx);
    } else if (key == "print") {
      listwin::PrintCurrentList(ctx);
    }
  } catch (const core::AppError& e) {
    ctx.ScreenId = kFormatContentsScreen;
    ctx.WinSlot = kSlot;
    a_.ui.ReportError(e);
  }
}

void FormatContentsScreen::Open(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  std::string description;
  if (s.CurrentFormat >= 1 && static_cast<size_t>(s.CurrentFormat) < s.Formats.size())
    description = RightTrim(s.Formats[static_cast<size_t>(s.CurrentFormat)].FormatDescription);
  ctx.WinCaption = "Format Contents: " + s.FormatName + " " + description;
  listwin::ClearSubHeadings(ctx);
  ctx.ColumnSpec = "L,,1,L, File,10,C,Pg,3,C,Page,5,C,Note,5,C,Len,4,C,Excl,5,L,1     2     3     4,33,";

  // The row to open on: the top row kept over a change, else the entry the Pages
  // screen left, else the entry of the top row the page view shows. Each is used once.
  listwin::SlotTables& t = ctx.Slot(kSlot);
  int row = 0;
  if (reopenRow_ >= 1 && reopenRow_ <= s.ContentsCount) row = reopenRow_;
  reopenRow_ = 0;
  if (row == 0 && a_.view.ContentsStartRow >= 1 && a_.view.ContentsStartRow <= s.ContentsCount + 1)
    row = a_.view.ContentsStartRow;
  a_.view.ContentsStartRow = 0;
  if (row == 0) {
    row = 1;
    const listwin::SlotTables& pv = ctx.Slot(kPageViewSlot);
    const int pageRows = a_.pages.PageRowCount;
    if (pv.SlotRow == pageRows + 1) {
      row = std::max(1, s.ContentsCount);
    } else if (pv.SlotScrollRow <= pageRows) {
      const int top = std::min<int>(pv.SlotScrollRow, static_cast<int>(a_.pages.PageMap.size()) - 1);
      for (int r = top; r >= 1; --r) {
        const int index = a_.pages.PageMap[static_cast<size_t>(r)].ContentsIndex;
        if (index > 0) {
          row = std::min(index, s.ContentsCount + 1);
          break;
        }
      }
    }
  }
  if (row != t.SlotScrollRow && t.SlotOpen == -1) {
    t.SlotRow = row;
    listwin::RefreshRowCount(ctx);
    listwin::SetVScroll(ctx, row);
  }
  ctx.StartRow = row;
  t.SlotScrollRow = row;

  t.SlotKeys = s.CurrentFormat >= 1 ? "PHIU42EPEDRDLR" : "PHIUFFEPEDRDLR";
  t.SlotMode = 3;
  t.SlotRowCount = s.ContentsCount;
  t.SlotSpareRow = 1;
  t.SlotFirstRow = 1;
  ctx.ScreenId = kFormatContentsScreen;
  ctx.WinSlot = kSlot;
  listwin::OpenListWindow(ctx);
}

std::string FormatContentsScreen::CellText(int row, int col) const {
  if (!IsEntryRow(row)) return {};
  const ContentsRecord& e = Entry(row);
  const bool paged = e.PagingStatus != 'X' && e.LineCount != 0;
  switch (col) {
    case kColFile: {
      std::string name = RightTrim(e.LayoutFileName);
      if (!name.empty() && e.LayoutStatus != 'M') name += "(s)";
      return name;
    }
    case kColPageType:
      if (e.PageType == 'A') return {};
      if (IsNumberedType(e.PageType)) return std::to_string(TypeCode(e.PageType) - 90);
      if (e.PageType == 'B' && e.ContentsColumn > '1') return {};
      if (e.PageType == 'P' && e.ContentsColumn == '1') return {};
      return std::string(1, e.PageType);
    case kColPage:
      if (!paged) return {};
      if (row > 1 && Entry(row - 1).PageNumber == e.PageNumber) return {};
      return NumberText(e.PageNumber);
    case kColNote: {
      if (!paged) return {};
      // A note that runs on from the paged entry above shows its number only once. The
      // walk passes only entries that are not paged, so a whole list costs one pass.
      for (int k = row - 1; k >= 1; --k) {
        const ContentsRecord& above = Entry(k);
        if (above.LineCount > 0 && above.PagingStatus != 'X') {
          if (above.NoteNumber == e.NoteNumber && above.NoteLetter == e.NoteLetter) return {};
          break;
        }
      }
      return (e.NoteNumber == 0 ? std::string() : NumberText(e.NoteNumber)) + std::string(1, e.NoteLetter);
    }
    case kColLen:
      return paged ? NumberText(e.LineCount) : std::string();
    case kColExcl:
      return e.ExcludeMark == 'X' ? "  X" : "";
    case kColIndent:
      return std::string(static_cast<size_t>(7 * (ColumnValue(e.ContentsColumn) - 1)), ' ') +
             RightTrim(e.LayoutDescription);
    default:
      return {};
  }
}

void FormatContentsScreen::Enter(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  if (!IsEntryRow(ctx.CurRow)) return;
  if (a_.pages.PageRowCount <= 0) {
    // The page view would only hand straight back: say why instead.
    a_.ui.ShowMessage("Nothing is paged: no entry has formed lines that are included", "0",
                      "Format Contents", kFormatContentsScreen);
    return;
  }
  int k = ctx.CurRow;
  while (k > 1 && Entry(k).PagingStatus == 'X') --k;
  s.CurrentContents = k;
  while (k > 1 && Entry(k).FirstPage == 0) --k;
  int page = Entry(k).FirstPage;
  if (page < 1 || page > a_.pages.PageCount) page = 1;
  a_.view.CurrentPage = page;
  listwin::OpenScreen(ctx, kPageViewScreen);
}

void FormatContentsScreen::Escape(listwin::ListContext& ctx) {
  links_.SaveFormat(ctx);
  if (a_.state.CurrentFormat >= 1) {
    // Back to the main menu bar in menu mode, moved on to its fourth title, the Accounts
    // menu (with every title shown, as in the Accounts module).
    listwin::SendKeystrokes(*ctx.services.keys, "%", false);
    listwin::SendKeystrokes(*ctx.services.keys, "{right 3}", false);
    return;
  }
  // A saved-accounts document: its windows go and the Editor list comes back.
  for (int slot = 1; slot <= listwin::WinSlotCount; ++slot)
    if (ctx.Slot(slot).SlotOpen != 0) listwin::CloseListWindow(ctx, slot);
  listwin::OpenScreen(ctx, kEditorFileListScreen);
}

void FormatContentsScreen::DropEditedLayout(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  const int last = std::min<int>(s.SectionLimit[2], static_cast<int>(s.LineTable.size()) - 1);
  for (int i = 1; i <= last; ++i) s.LineTable[static_cast<size_t>(i)] = LineRecord{};
  s.SectionEnd[1] = 0;
  s.SectionEnd[2] = 0;
  s.EditedContents = 0;
  if (ctx.Slot(kLayoutEditorSlot).SlotOpen == -1) listwin::CloseListWindow(ctx, kLayoutEditorSlot);
  ctx.ScreenId = kFormatContentsScreen;
  ctx.WinSlot = kSlot;
}

// The entry leaves the list; the layout in the editor keeps pointing at its own entry.
void FormatContentsScreen::RemoveEntry(listwin::ListContext& ctx, int row) {
  FormattingState& s = a_.state;
  for (int j = row; j < s.ContentsCount; ++j) Entry(j) = Entry(j + 1);
  Entry(s.ContentsCount) = ContentsRecord{};
  s.ContentsCount -= 1;
  ctx.Slot(kSlot).SlotRowCount = s.ContentsCount;
  if (s.EditedContents == row) DropEditedLayout(ctx);
  else if (s.EditedContents > row) s.EditedContents -= 1;
  if (ctx.Slot(kSlot).SlotOpen == -1) listwin::RefreshRowCount(ctx);
}

void FormatContentsScreen::AfterChange(listwin::ListContext& ctx) {
  a_.state.FormatChanged = 1;
  a_.state.AccountsChanged = 1;
  reopenRow_ = ctx.Slot(kSlot).SlotTopRow;
  links_.PageAgain(ctx, kFormNotFormed);
}

void FormatContentsScreen::Insert(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  const int row = ctx.CurRow;
  if (s.FormatReadOnly == 1) {
    listwin::FocusListWindow(ctx);
    return;
  }
  const int capacity = std::min<int>(kMaxContents, static_cast<int>(s.Contents.size()) - 1);
  if (s.ContentsCount >= capacity) {
    a_.ui.ShowMessage("Too many schedules", "0", "Insert", 7160);
    return;
  }
  if (row < 1 || row > s.ContentsCount + 1) return;
  if (row <= s.ContentsCount && RightTrim(Entry(row).LayoutFileName).empty()) {
    a_.ui.ShowMessage("Use line below", "0", "Insert", 7060);
    return;
  }

  s.CurrentContents = row;
  if (!SaveLayoutKeepingAccounts(links_, s, ctx)) return;
  ctx.ScreenId = kFormatContentsScreen;
  ctx.WinSlot = kSlot;
  if (s.EditedContents >= row) s.EditedContents += 1;
  s.ContentsCount += 1;
  ctx.Slot(kSlot).SlotRowCount = s.ContentsCount;
  for (int j = s.ContentsCount; j > row; --j) Entry(j) = Entry(j - 1);
  // The new entry starts from the copy that stood here; the driver replaces the rest
  // from the layout file.
  ContentsRecord& e = Entry(row);
  e.LayoutFileName = std::string(8, ' ');
  e.FontSetCode = 2;
  e.ExcludeMark = ' ';
  e.ContentsColumn = '1';
  e.LayoutStatus = ' ';
  e.Reserved76 = ' ';
  e.LineCount = 0;
  e.PageType = 'P';
  e.PageNumber = 0;
  e.RoundingsMark = ' ';
  e.NoteNumber = 0;
  e.NoteLetter = ' ';
  e.FirstPage = 0;
  e.Reserved87 = 0;
  e.TestFormula = std::string(18, ' ');
  if (ctx.Slot(kSlot).SlotOpen == -1) listwin::RefreshRowCount(ctx);

  std::optional<NamedLayout> layout;
  while (!layout) {
    ctx.ScreenText.clear();
    std::optional<std::string> answer = a_.ui.AskLine("Layout file: Name or Master\\Name", 19, "", 1015);
    if (!answer) {
      RemoveEntry(ctx, row);
      AfterChange(ctx);
      return;
    }
    layout = ParseLayoutAnswer(Upper(*answer));
  }

  std::string source;
  if (layout->master.empty()) {
    Entry(row).LayoutStatus = 's';
  } else {
    std::string ownMaster;
    if (s.CurrentFormat >= 1 && static_cast<size_t>(s.CurrentFormat) < s.Formats.size())
      ownMaster = Upper(RightTrim(s.Formats[static_cast<size_t>(s.CurrentFormat)].MasterClient));
    if (layout->master == ownMaster) {
      Entry(row).LayoutStatus = 'M';
    } else {
      // Read once from that client's folder; the driver makes it the client's own copy.
      Entry(row).LayoutStatus = 's';
      source = layout->master;
    }
  }
  Entry(row).LayoutFileName = FixedWidth(layout->name, 8);

  if (ctx.Slot(kSlot).SlotOpen == -1) {
    listwin::RefreshCurrentRow(ctx);
    listwin::RepaintListWindow(ctx);
  }
  DropEditedLayout(ctx);

  s.FormatChanged = 1;
  ctx.Choice = row;
  LayoutLineOffset(s, row);
  Entry(0) = Entry(row);
  source_.SetLayoutSource(source);
  links_.FormAndPage(ctx, kFormInsertedLayout);
}

void FormatContentsScreen::Delete(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  const int row = ctx.CurRow;
  if (s.FormatReadOnly == 1 || !IsEntryRow(row) || RightTrim(Entry(row).LayoutFileName).empty()) {
    listwin::FocusListWindow(ctx);
    return;
  }
  if (!SaveLayoutKeepingAccounts(links_, s, ctx)) return;
  ctx.ScreenId = kFormatContentsScreen;
  ctx.WinSlot = kSlot;
  if (a_.ui.ChooseOption("Delete file", "No,Yes,", 1, 1016) != 2) {
    listwin::FocusListWindow(ctx);
    return;
  }
  ctx.Choice = row;
  LayoutLineOffset(s, row);
  RemoveLayoutLines(s);
  // The layout file itself stays on disk.
  RemoveEntry(ctx, row);
  AfterChange(ctx);
}

void FormatContentsScreen::F2(listwin::ListContext& ctx) {
  FormattingState& s = a_.state;
  const int row = ctx.CurRow;
  if (s.FormatReadOnly == 1 || !IsEntryRow(row) || RightTrim(Entry(row).LayoutFileName).empty()) return;
  s.CurrentContents = row;
  switch (ctx.CurCol) {
    case kColFile:
      ctx.ScreenKey = "f9";
      (*this)(ctx);
      return;
    case kColPageType:
      PageTypeChoice(ctx, row);
      return;
    case kColPage:
    case kColNote:
    case kColLen:
      listwin::FocusListWindow(ctx);
      return;
    case kColExcl:
      ExcludeChoice(ctx, row);
      return;
    case kColIndent:
      ColumnChoice(ctx, row);
      return;
    default:
      return;
  }
}

// A footer belongs in the continuation column, where note numbering passes it over and
// paging repeats it; so choosing Footer moves the entry there. Every other choice keeps
// the entry's column: the column is the user's own setting, made on the last column.
void FormatContentsScreen::PageTypeChoice(listwin::ListContext& ctx, int row) {
  const char old = Entry(row).PageType;
  int initial = 4;
  if (old == 'C') initial = 1;
  else if (old == 'P') initial = 2;
  else if (old == 'B') initial = 3;
  else if (IsNumberedType(old)) initial = 5;
  const int choice =
      a_.ui.ChooseOption("Page type", "Continuous-text,Page-new,Block,Footer,Number,", initial, 1012);
  if (choice < 1 || choice > 5) return;
  char type = ' ';
  if (choice == 5) {
    int n = -1;
    while (n < 0) {
      ctx.ScreenText.clear();
      std::optional<std::string> answer = a_.ui.AskLine("Set page number", 2, "", 1013);
      if (!answer) return;
      n = static_cast<int>(std::trunc(core::Val(*answer)));
      if (n < 0) a_.ui.Beep();
    }
    type = static_cast<char>(90 + n);
  } else {
    type = "CPBF"[choice - 1];
    if (type == old) return;
    if (type == 'F') Entry(row).ContentsColumn = '4';
  }
  Entry(row).PageType = type;
  if (ctx.Slot(kSlot).SlotOpen == -1) listwin::RefreshCurrentRow(ctx);
  AfterChange(ctx);
}

void FormatContentsScreen::ExcludeChoice(listwin::ListContext& ctx, int row) {
  FormattingState& s = a_.state;
  if (s.CurrentFormat < 1) return;
  if (!SaveLayoutKeepingAccounts(links_, s, ctx)) return;
  ctx.ScreenId = kFormatContentsScreen;
  ctx.WinSlot = kSlot;
  const bool excluded = Entry(row).ExcludeMark == 'X';
  const int choice = a_.ui.ChooseOption("Accounts production schedule", "Exclude,Include,", excluded ? 1 : 2, 1014);
  if (choice == 0 || choice == (excluded ? 1 : 2)) return;
  Entry(row).ExcludeMark = choice == 1 ? 'X' : ' ';
  s.CurrentContents = row;
  reopenRow_ = ctx.Slot(kSlot).SlotTopRow;
  s.FormatChanged = 1;
  links_.MarkChanged();
  links_.FormAndPage(ctx, kFormWholeFormat);
  // The cursor comes back to the entry that changed.
  ctx.ScreenId = kFormatContentsScreen;
  ctx.WinSlot = kSlot;
  if (ctx.Slot(kSlot).SlotOpen == -1) listwin::SetVScroll(ctx, row);
}

void FormatContentsScreen::ColumnChoice(listwin::ListContext& ctx, int row) {
  FormattingState& s = a_.state;
  ContentsRecord& e = Entry(row);
  if (e.PageType == 'F') return;
  const int initial = e.ContentsColumn >= '1' && e.ContentsColumn <= '9' ? e.ContentsColumn - '0' : 1;
  const int choice =
      a_.ui.ChooseOption("Column: 1-main 2-notes 3-subnotes 4-continuation", "1,2,3,4,", initial, 10147);
  if (choice < 1 || choice > 4) {
    listwin::FocusListWindow(ctx);
    return;
  }
  e.ContentsColumn = static_cast<char>('0' + choice);
  e.PageType = choice == 1 ? 'P' : 'B';
  // The work copy holds the layout in the editor; it follows only when that is this entry.
  if (s.EditedContents == row) {
    Entry(0).ContentsColumn = e.ContentsColumn;
    Entry(0).PageType = e.PageType;
  }
  AfterChange(ctx);
}

void RegisterFormatContentsScreen(listwin::ListContext& ctx, FormatContentsScreen& screen) {
  ctx.RegisterScreen(kFormatContentsScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

}  // namespace formatting
