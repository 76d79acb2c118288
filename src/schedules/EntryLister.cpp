/*
 * Lists one account's entries over a chosen year with a running balance, plain or as a bank
 * reconciliation. Three screens share one window slot: settings, choice of year and the list.
 * Enter sets the defaults; the last settings row runs Report, which has Build collect the rows,
 * then sorts them, fills in balances and calls ShowList. The account, VAT mode and kind live in
 * the session, the dates, year and rows in State. A changed setting raises ListerRebuild, and
 * without it Report shows the rows it already has. Rows count from 1, element 0 being a
 * placeholder.
 */
#include "schedules/EntryLister.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Numbers.h"
#include "core/Paths.h"
#include "core/TextFile.h"
#include "listwin/ListCsv.h"
#include "listwin/ListWindow.h"
#include "schedules/LedgerPosting.h"
#include "schedules/OtherYear.h"
#include "schedules/PostedFiles.h"

namespace schedules {
namespace {

constexpr char kListerCaption[] = "Account Code Entry Lister";
constexpr char kListerTitle[] = "Account code entry lister";
constexpr char kPound[] = "\xA3";
const char* const kParamLabels[] = {"First date", "Last date", "Account code", "Total or Net",
                                    "Standard or Ticked", "Year", "Do report"};
const char* const kKinds[] = {"Standard", "Reconciliation", "Unticked", "Ticked"};

// These are the stored ListerKind values; they follow the order of kKinds and of the option list
// in Params, so all three must change together.
enum Kind { kStandard = 1, kReconciliation = 2, kUnticked = 3, kTicked = 4 };

std::string CodeName(const clientstore::ClientState& client, int code) {
  std::string name;
  if (code >= 0 && code < static_cast<int>(client.CodeList.size())) name = client.CodeList[static_cast<size_t>(code)].name;
  name.resize(40, ' ');
  return name;
}

// The file abbreviation of a type letter.
std::string FileText(const std::string& source) {
  // Letters A to M index the table. B and C drop the schedule number, so "D3" gives "Ss3" but "B1"
  // gives only "SL  ".
  static const char* const kAbbrev[] = {"OB", "SL  ", "PL  ", "Ss", "BR", "CR", "Ps", "BP", "CP", "Dr", "Cr", "Jl", "Cn"};
  if (source.empty() || source[0] < 'A' || source[0] > 'M') return {};
  const char letter = source[0];
  std::string text = kAbbrev[letter - 'A'];
  if (letter != 'B' && letter != 'C') text += source.substr(1);
  return text;
}

std::string SixDigitDate(double yyyymmdd) {
  // 20050314 leaves 50314, which is padded to "050314" before being turned round to "140305".
  const long long d = static_cast<long long>(std::llround(yyyymmdd)) % 1000000;
  std::string s = std::to_string(d < 0 ? 0 : d);
  s.insert(0, 6 - std::min<size_t>(6, s.size()), '0');
  return s.substr(4, 2) + s.substr(2, 2) + s.substr(0, 2);
}

// Opens the lister's window (slot 1, no subtitle, no spare row) with these settings.
void OpenListerWindow(listwin::ListContext& ctx, int screenId, const std::string& caption, const std::string& columns,
                      const std::string& keys, int rows, int startRow) {
  ctx.ScreenId = screenId;
  ctx.WinSlot = kListerSlot;
  ctx.WinCaption = caption;
  listwin::ClearSubtitlePanel(ctx, kListerSlot);
  ctx.ColumnSpec = columns;
  listwin::SlotTables& t = ctx.Slot(kListerSlot);
  t.SlotKeys = keys;
  t.SlotMode = 2;
  t.SlotSpareRow = 0;
  t.SlotFirstRow = 1;
  t.SlotRowCount = rows;
  ctx.StartRow = startRow;
  listwin::OpenListWindow(ctx);
}

}  // namespace

double ListerDateLimit(const std::string& ddmmyy) {
  // A text that is not six characters long means no limit, returned as 0; callers test for more
  // than 0.
  if (ddmmyy.size() != 6) return 0;
  const std::string yymmdd = ddmmyy.substr(4, 2) + ddmmyy.substr(2, 2) + ddmmyy.substr(0, 2);
  return ExpandDate6(core::Val(yymmdd));
}

void SortListerEntries(ListerState& l) {
  if (l.ListerCount < 2) return;
  // The sort is stable, so entries of one date stay in schedule order. With a first date the blank
  // brought-forward row is already in place and has to sort first, since Report then overwrites
  // row 1.
  std::stable_sort(l.ListerEntries.begin() + 1, l.ListerEntries.begin() + 1 + l.ListerCount,
                   [](const ListerEntry& a, const ListerEntry& b) { return a.Date < b.Date; });
}

void ClearEntryLister(ListerState& l) {
  l.ListerEntries.clear();
  l.ListerEntries.shrink_to_fit();
  l.ListerCount = 0;
}

std::string ListerCellText(const ListerState& l, int kind, int row, int column) {
  if (row < 1 || row > l.ListerCount || row >= static_cast<int>(l.ListerEntries.size())) return {};
  const ListerEntry& e = l.ListerEntries[static_cast<size_t>(row)];
  // Report puts two closing rows at the end of a reconciliation: of 12 rows, 11 and 12 show only
  // balance and narrative.
  const bool closing = kind == kReconciliation && row > l.ListerCount - 2;
  if (closing && column != 7 && column != 8) return {};
  switch (column) {
    case 1: return SixDigitDate(e.Date);
    case 2: return e.Code == 0 ? std::string() : core::NumberText(static_cast<long long>(std::abs(e.Code)));
    case 3: return FileText(e.Source);
    case 4: return e.Amount >= 0 ? core::AmountText(e.Amount) : std::string();
    case 5: return e.Amount < 0 ? core::AmountText(-e.Amount) : std::string();
    case 6: return e.Code < 0 ? "TicK" : std::string();
    case 7: return core::AmountText(e.Balance);
    case 8: return e.Narrative;
    default: return {};
  }
}

// Index, code and prefix are set together: Report compares the index with the open year, while
// Build reads files by the code and prefix.
void EntryLister::SetYear(int index) {
  State.ListerYear = index;
  const std::string code =
      index >= 1 && index < static_cast<int>(client_.YearCodes.size()) ? client_.YearCodes[static_cast<size_t>(index)] : "";
  const OtherYear y = OtherYearOf(code);
  State.OtherYearCode = y.OtherYearCode;
  State.OtherYearPrefix = y.OtherYearPrefix;
}

void EntryLister::Enter(listwin::ListContext& ctx) {
  core::SessionValues& v = ctx.program.session;
  State.ListerRebuild = true;
  if (v.BankCode == 0) {
    v.BankCode = ctx.program.settings.ScheduleControlCodes[9][1];
    v.ListerVatMode = 1;
    v.ListerKind = 1;
  }
  SetYear(client_.CurrentYearIndex);
  State.ListerParamRow = 7;
  for (int s = 2; s <= listwin::WinSlotCount; ++s)
    if (ctx.Slot(s).SlotOpen == -1) listwin::CloseListWindow(ctx, s);
  OpenParams(ctx);
}

void EntryLister::OpenParams(listwin::ListContext& ctx) {
  OpenListerWindow(ctx, kListerParamsScreen, kListerCaption, ", ,1,L,,20,L,,27,", "", 7, State.ListerParamRow);
}

// An empty key asks for the text of the cell at CurRow and CurCol; "rtn" acts on the row. An
// accepted answer is stored and the window reopened, which shows the new value.
void EntryLister::Params(listwin::ListContext& ctx) {
  ctx.ScreenId = kListerParamsScreen;
  ctx.WinSlot = kListerSlot;
  core::SessionValues& v = ctx.program.session;
  const std::string& key = ctx.ScreenKey;
  if (key == "open") return OpenParams(ctx);
  if (key == "yearend") return Report(ctx, true);
  if (key == "f4" || key == "print") return prompts_.PrintCurrentList(ctx);
  if (key == "esc") {
    // The rows go but ListerRebuild is not raised here; Enter raises it when the lister is next
    // opened.
    ClearEntryLister(State);
    links_.ReturnToConfiguration(ctx);
    return;
  }
  if (key.empty()) {
    const int row = ctx.CurRow;
    ctx.ScreenText.clear();
    if (row < 1 || row > 7) return;
    if (ctx.CurCol == 1) ctx.ScreenText = kParamLabels[row - 1];
    if (ctx.CurCol != 2) return;
    switch (row) {
      case 1: ctx.ScreenText = State.ListerFirstDateText; break;
      case 2: ctx.ScreenText = State.ListerLastDateText; break;
      case 3: ctx.ScreenText = core::NumberText(static_cast<long long>(v.BankCode)) + "   " + CodeName(client_, v.BankCode); break;
      case 4: ctx.ScreenText = v.ListerVatMode == 2 ? "Net" : "Total"; break;
      case 5: ctx.ScreenText = kKinds[std::clamp<int>(v.ListerKind, 1, 4) - 1]; break;
      case 6: ctx.ScreenText = State.OtherYearCode; break;
      default: break;
    }
    return;
  }
  if (key != "rtn") return;
  const int row = ctx.CurRow;
  if (row < 1 || row > 7) return;
  State.ListerParamRow = row;
  if (row == 1 || row == 2) {
    std::string& text = row == 1 ? State.ListerFirstDateText : State.ListerLastDateText;
    const auto answer = prompts_.AskLine(ctx, row == 1 ? "First Date (6 digits)" : "Last Date (6 digits)", 6, text,
                                         row == 1 ? 3141 : 3142);
    // Backing out, or a length other than 0 or 6, leaves the limit as it was; an empty answer
    // removes it.
    if (!answer || (!answer->empty() && answer->size() != 6)) return;
    if (*answer != text) State.ListerRebuild = true;
    text = *answer;
    return OpenParams(ctx);
  }
  if (row == 3) {
    const int code = links_.PickCode(ctx, "Account code", v.BankCode, 3143);
    if (code < 1 || code > ctx.program.settings.HighestAccountCode()) return;
    if (code != v.BankCode) State.ListerRebuild = true;
    v.BankCode = static_cast<int16_t>(code);
    return OpenParams(ctx);
  }
  if (row == 4 || row == 5) {
    int16_t& value = row == 4 ? v.ListerVatMode : v.ListerKind;
    const int choice = row == 4 ? prompts_.ChooseOption(ctx, "Show figures including/excluding VAT", "Total,Net,",
                                                        std::max<int>(value, 1), 3144)
                                : prompts_.ChooseOption(ctx, "Nominal listing to be standard or a bank reconciliation",
                                                        "Standard,Reconciliation,Unticked,Ticked,",
                                                        std::max<int>(value, 1), 3145);
    if (choice < 1 || choice > (row == 4 ? 2 : 4)) return;
    if (choice != value) State.ListerRebuild = true;
    value = static_cast<int16_t>(choice);
    return OpenParams(ctx);
  }
  if (row == 6) {
    // Years reads the same key. Left as "rtn", it would take settings row 6 as a choice of the
    // sixth year.
    ctx.ScreenKey = "open";
    return Years(ctx);
  }
  Report(ctx, false);
}

void EntryLister::Years(listwin::ListContext& ctx) {
  ctx.ScreenId = kListerYearsScreen;
  ctx.WinSlot = kListerSlot;
  const std::string& key = ctx.ScreenKey;
  if (key == "open") {
    OpenListerWindow(ctx, kListerYearsScreen, kListerCaption, ", ,1,R,,27,", "", client_.YearCount, State.ListerYear);
  } else if (key.empty()) {
    const int r = ctx.CurRow;
    ctx.ScreenText = r >= 1 && r <= client_.YearCount && r < static_cast<int>(client_.YearCodes.size()) && ctx.CurCol == 1
                         ? client_.YearCodes[static_cast<size_t>(r)]
                         : std::string();
  } else if (key == "rtn") {
    const int r = ctx.CurRow;
    if (r >= 1 && r <= client_.YearCount && r != State.ListerYear) {
      SetYear(r);
      State.ListerRebuild = true;
    }
    OpenParams(ctx);
  } else if (key == "esc") {
    OpenParams(ctx);
  } else if (key == "print") {
    prompts_.PrintCurrentList(ctx);
  }
}

// Runs the lister for the year-end without opening a list. The rows are left in State in reading
// order, the session keeps bankCode, and kind, VAT mode and date limits apply as they stand.
void EntryLister::YearEndPass(listwin::ListContext& ctx, int bankCode, int yearIndex) {
  ctx.program.session.BankCode = static_cast<int16_t>(bankCode);
  SetYear(yearIndex);
  State.ListerRebuild = true;
  Report(ctx, true);
}

void EntryLister::Report(listwin::ListContext& ctx, bool yearEnd) {
  const core::SessionValues& v = ctx.program.session;
  // Nothing has changed since the last list, so its rows are shown again as they are. Returning
  // here also keeps the closing rows of a reconciliation from being added twice.
  if (!State.ListerRebuild) {
    if (!yearEnd) ShowList(ctx);
    return;
  }
  if (v.BankCode == 0) return;
  // Build reads the year through ReadYearHeader, not from the open tables, so unsaved changes to
  // that same year would be left out. Another year is not held up by them.
  if (client_.ChangeMark != " " && State.ListerYear == client_.CurrentYearIndex) {
    links_.Beep();
    if (ctx.services.dialogs)
      ctx.services.dialogs->ShowMessage("Firstly, File and Save current data to disk", platform::kButtonsOk,
                                        kListerTitle, 0);
    return;
  }
  switch (Build(ctx, yearEnd)) {
    case BuildResult::Built: break;
    case BuildResult::NoYear: return;
    case BuildResult::MissingPostedFile:
      ClearEntryLister(State);
      links_.ReturnToConfiguration(ctx);
      return;
  }
  ListerState& l = State;
  if (l.ListerCount == 0 && !yearEnd) {
    if (ctx.services.dialogs) ctx.services.dialogs->ShowMessage("No entries", platform::kButtonsOk, "", 0);
    OpenParams(ctx);
    return;
  }
  if (!yearEnd) SortListerEntries(l);
  if (l.ListerCount > 0) {
    auto& e = l.ListerEntries;
    // Row 1 becomes the brought-forward row, with no amount but with the balance of everything
    // earlier. 500 brought forward, then 100 and -30, gives balances of 500, 600 and 570.
    if (ListerDateLimit(l.ListerFirstDateText) > 0) {
      e[1] = {ListerDateLimit(l.ListerFirstDateText), 0, 0, l.ListerBroughtForward, "b/f", "n/a"};
    } else {
      e[1].Balance = e[1].Amount;
    }
    for (int i = 2; i <= l.ListerCount; ++i)
      e[static_cast<size_t>(i)].Balance = e[static_cast<size_t>(i - 1)].Balance + e[static_cast<size_t>(i)].Amount;
    if (v.ListerKind == kReconciliation) {
      // The bank's figure is the closing balance without the unticked entries: 570 with -30
      // unticked gives 600. The two rows are added after the balances are run, so they do not
      // count in them.
      const double bank = e[static_cast<size_t>(l.ListerCount)].Balance - l.ListerUntickedTotal;
      e.push_back({0, 0, 0, l.ListerUntickedTotal, "Unticked", ""});
      e.push_back({0, 0, 0, bank, bank >= 0 ? "Bank balance" : "Bank balance - Overdrawn", ""});
      l.ListerCount += 2;
    }
  }
  // ListerRebuild stays raised after a year-end run, so an ordinary report does not show these
  // unsorted rows.
  if (yearEnd) return;
  l.ListerRebuild = false;
  if (l.ListerCount < 1) {
    if (ctx.services.dialogs) ctx.services.dialogs->ShowMessage("No entries", platform::kButtonsOk, kListerTitle, 0);
    return;
  }
  ShowList(ctx);
}

// Walks the year's schedules in order and gathers the matching rows. Entries held in the year's
// own tables are filtered directly; those of a posted schedule come from its posted file. The rows
// come out unsorted and without balances, which Report adds.
EntryLister::BuildResult EntryLister::Build(listwin::ListContext& ctx, bool yearEnd) {
  const core::SessionValues& v = ctx.program.session;
  const int bank = v.BankCode;
  const int kind = v.ListerKind;
  const bool net = v.ListerVatMode == 2;
  ListerState& l = State;
  const double first = ListerDateLimit(l.ListerFirstDateText);
  const double last = ListerDateLimit(l.ListerLastDateText);
  ClearEntryLister(l);
  l.ListerEntries.resize(1);
  l.ListerBroughtForward = 0;
  l.ListerUntickedTotal = 0;
  ++BuildsRead;
  const std::optional<clientstore::MainYearTables> year = ReadYearHeader(ctx, client_, l.OtherYearCode);
  if (!year) return BuildResult::NoYear;
  // Row 1 is kept free for the brought-forward figure, which is known only once the blocks have
  // been read.
  if (first > 0) {
    l.ListerEntries.emplace_back();
    l.ListerCount = 1;
  }

  auto filterBlock = [&](const std::vector<clientstore::EntryRecord>& r, int head, int lastRecord, int sign,
                         const std::string& source) {
    if (lastRecord < head + 1) return;
    // A block opens with its VAT and total control records, so entries start at head + 2: a slice
    // of 5 from record 1 yields records 3 to 5. The flag tells BankAmount that the account asked
    // for is the block's own total control account.
    const bool control = r[static_cast<size_t>(head + 1)].Code == bank;
    for (int i = head + 2; i <= lastRecord; ++i) {
      const clientstore::EntryRecord& e = r[static_cast<size_t>(i)];
      if (kind == kUnticked && e.Code < 0) continue;
      if (kind == kTicked && e.Code >= 0) continue;
      const std::optional<double> a = BankAmount(e, bank, control, sign, net);
      if (!a || *a == 0) continue;
      const double d = ExpandDate6(e.Date);
      // The order of these tests matters. An entry after the last date counts nowhere, but an
      // unticked one before the first date still counts in the unticked total as well as in the
      // amount brought forward, because the closing balance includes it.
      if (last > 0 && d > last) continue;
      if (kind == kReconciliation && e.Code >= 0) l.ListerUntickedTotal += *a;
      if (first > 0 && d < first) {
        l.ListerBroughtForward += *a;
        continue;
      }
      std::string narrative = e.Narrative;
      l.ListerEntries.push_back({d, e.Code, *a, 0, narrative, source});
      ++l.ListerCount;
    }
  };

  const std::string folder = core::ClientFilePath(ctx.program.settings.ClientDataPath, client_.ClientRef, "");
  const auto& t = *year;
  // Both positions count from 1 and must move past each schedule's records, wanted or not; a
  // missed step would match later schedules with the wrong records.
  int entryPos = 1, ledgerPos = 1;
  for (int i = 1; i <= t.ScheduleCount; ++i) {
    const clientstore::ScheduleRecord& s = t.Schedules[static_cast<size_t>(i)];
    const int sign = LetterSign(s.TypeLetter);
    const std::string source = (std::string(1, s.TypeLetter) + std::to_string(s.Number)).substr(0, 3);
    const int count = std::max<int>(s.EntryCount, 0);
    if (count != 0) filterBlock(t.Entries, entryPos, entryPos + count - 1, sign, source);
    if (s.LedgerCount > 0) {
      // The summary ledger lines show whether the account was used at all, so a posted file is
      // read only when it can hold something wanted.
      bool holds = false;
      for (int k = ledgerPos; k < ledgerPos + s.LedgerCount; ++k)
        holds = holds || t.SummaryLedger[static_cast<size_t>(k)].Code == bank;
      if (holds) {
        std::optional<PostedFile> file;
        if (yearEnd) {
          std::string path;
          // At the year-end a file that cannot be read gives a message and the pass goes on
          // without it; the ordinary report gives up instead.
          try {
            file = ReadPostedFile(folder, s, l.OtherYearPrefix, path);
          } catch (const core::AppError&) {
            if (ctx.services.dialogs)
              ctx.services.dialogs->ShowMessage("Missing file means that bank ticked information for" +
                                                    core::NumberText(static_cast<long long>(bank)) +
                                                    " will not be reliable",
                                                platform::kButtonsOk, "Year-end", 0);
          }
        } else {
          file = ReadPostedFileReported(ctx, folder, s, l.OtherYearPrefix);
          if (!file) return BuildResult::MissingPostedFile;
        }
        if (file)
          for (const PostedFile::Block& b : file->Blocks) filterBlock(file->Records, b.First, b.Last, sign, source);
      }
      ledgerPos += s.LedgerCount;
    }
    entryPos += count;
  }
  return BuildResult::Built;
}

void EntryLister::ShowList(listwin::ListContext& ctx) {
  const core::SessionValues& v = ctx.program.session;
  std::string caption = core::NumberText(static_cast<long long>(v.BankCode)) + "  " + CodeName(client_, v.BankCode) +
                        "  y/e " + State.OtherYearCode + (v.ListerVatMode == 2 ? " Net of any VAT" : " Includes any VAT");
  if (v.ListerKind == kUnticked) caption += " - Unticked";
  if (v.ListerKind == kTicked) caption += " - Ticked";
  // The Tick column stays in the specification at width 0 for the other kinds, so the column
  // numbers in ListerCellText hold for each kind.
  const std::string columns = std::string(", ,1,L,Date,7,R,Code,7,R,File,7,R,") + kPound + ",11,R," + kPound +
                              ",11,L,Tick," + (v.ListerKind == kReconciliation ? "4" : "0") +
                              ",R,Balance,12,L,Narrative,35,";
  OpenListerWindow(ctx, kListerListScreen, caption, columns, "KT1QKkKXB8QQDm", State.ListerCount, State.ListerCount);
}

void EntryLister::List(listwin::ListContext& ctx) {
  ctx.ScreenId = kListerListScreen;
  ctx.WinSlot = kListerSlot;
  const std::string& key = ctx.ScreenKey;
  if (key == "open") return ShowList(ctx);
  if (key.empty()) {
    ctx.ScreenText = ListerCellText(State, ctx.program.session.ListerKind, ctx.CurRow, ctx.CurCol);
    return;
  }
  if (key == "esc") return OpenParams(ctx);
  if (key != "f4" && key != "print") return;
  const int choice = prompts_.ChooseOption(ctx, "Print", "Printer,CSV-file,", 1, 4165);
  // The prompt is given the same context, so screen and slot are set again before the list is
  // printed or saved.
  ctx.ScreenId = kListerListScreen;
  ctx.WinSlot = kListerSlot;
  if (choice == 1) {
    prompts_.PrintCurrentList(ctx);
  } else if (choice == 2) {
    // Account 840 is saved as Code840.CSV in the client's folder; a failed save shows its error
    // text and leaves the list open.
    const std::string name = "Code" + std::to_string(ctx.program.session.BankCode) + ".CSV";
    const std::string path = core::ClientFilePath(ctx.program.settings.ClientDataPath, client_.ClientRef, name);
    try {
      listwin::SaveListCsv(ctx, path);
    } catch (const core::AppError& e) {
      if (ctx.services.dialogs) ctx.services.dialogs->ShowMessage(e.text(), platform::kButtonsOk, kListerTitle, 0);
    }
  }
}

void RegisterEntryLister(listwin::ListContext& ctx, EntryLister& lister) {
  // The handlers hold a reference, so the lister must outlive the context.
  ctx.RegisterScreen(kListerParamsScreen, [&lister](listwin::ListContext& c) { lister.Params(c); });
  ctx.RegisterScreen(kListerYearsScreen, [&lister](listwin::ListContext& c) { lister.Years(c); });
  ctx.RegisterScreen(kListerListScreen, [&lister](listwin::ListContext& c) { lister.List(c); });
}

}  // namespace schedules
