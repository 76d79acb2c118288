/*
 * Moves a client forward into a new accounting year or back to the previous one. Going forward,
 * the closing figures in column 1 of TbFigures become opening figures in column 0, which then
 * become the entries of schedule 1 in the new year. The carry steps read the old year's Tables and
 * column 1, so they must finish before WriteNewYear loads the new year's tables and zeroes columns
 * 1 to 3. A YearEndRefusal stops the run before files are committed. New files are built in memory
 * and go to disk in one journalled save.
 */
#include "clientstore/YearEnd.h"

#include <sys/stat.h>

#include <cmath>
#include <utility>

#include "clientstore/TBSummaryFile.h"
#include "clientstore/YearEndChange.h"
#include "clientstore/YearEndDates.h"
#include "core/Error.h"
#include "core/HeldFolders.h"
#include "core/Numbers.h"
#include "core/Paths.h"
#include "core/SaveJournal.h"
#include "core/TextFile.h"

namespace clientstore {
namespace {

constexpr int kYearEndHelp = 5015;

// A number as the messages show it: a leading blank when not negative.
std::string Str(double value) { return core::NumberText(value); }
std::string Str(int value) { return Str(static_cast<double>(value)); }

// Both ends belong to the range. The default, 1 to 0, is empty: Holds is then false for any code.
struct Range {
  int First = 1, Last = 0;
  bool Holds(int code) const { return code >= First && code <= Last; }
};
// AccountRanges[8] says which block comes first. With AccountRanges[1] = 399 and AccountRanges[2]
// = 999, the value 1 puts the balance sheet on 400 to 999 and profit and loss on 1 to 399; any
// other value swaps the two.
Range BalanceSheetRange(const core::Settings& s) {
  return s.AccountRanges[8] == 1 ? Range{s.AccountRanges[1] + 1, s.AccountRanges[2]} : Range{1, s.AccountRanges[1]};
}
Range ProfitAndLossRange(const core::Settings& s) {
  return s.AccountRanges[8] == 1 ? Range{1, s.AccountRanges[1]} : Range{s.AccountRanges[1] + 1, s.AccountRanges[2]};
}

// A code beyond the list counts as 0. CarryBalanceSheet takes 0 as "keep the code's own row",
// CarryOtherBalances as "nothing to carry".
int CarryOf(const ClientState& c, int code) {
  return static_cast<size_t>(code) < c.CodeList.size() ? c.CodeList[static_cast<size_t>(code)].cfCode : 0;
}

// Cuts as well as pads: text longer than the length loses its end, so the result has exactly that
// length.
std::string Padded(std::string text, size_t length) {
  text.resize(length, ' ');
  return text;
}

// Calls f(schedule index, first record index) for each schedule's slice of Entries.
template <class F>
void ForEachSlice(const MainYearTables& t, F&& f) {
  // Slices lie one after another from record 1, in schedule order. Entry counts of 3, 0 and 2 give
  // first records 1, 4 and 4; an empty schedule gets the start of the next one, so the callback
  // must look at EntryCount itself.
  int offset = 0;
  for (int i = 1; i <= t.ScheduleCount; ++i) {
    f(i, offset + 1);
    offset += t.Schedules[static_cast<size_t>(i)].EntryCount;
  }
}


}  // namespace

std::optional<YearEndRefusal> CarryBalanceSheet(ClientState& c, const core::Settings& s) {
  const int highest = s.HighestAccountCode();
  // Cleared up to the highest code, not just over the balance sheet, because CarryOtherBalances
  // later adds to and subtracts from column 0 on other rows too.
  for (int code = 1; code <= highest; ++code) c.TbFigures.Ref(code, 0) = 0;
  const Range bs = BalanceSheetRange(s);
  double difference = 0;
  for (int code = bs.First; code <= bs.Last; ++code) {
    // Rounded before it is added, so that column 0 and the difference are built from the same
    // amounts.
    const double a = core::RoundAmount(c.TbFigures.At(code, 1));
    const int f = CarryOf(c, code);
    const std::string title = "Year-end: Code" + Str(code) + "   TB, C/F entry is";
    if (f < 0)
      return YearEndRefusal{title + " =" + std::to_string(-f),
                            "This is a P&L type of entry rather than BS.\r\nCheck Configuration, Account codes and "
                            "ranges, last P&L code.",
                            true};
    if (f > s.AccountRanges[2]) return YearEndRefusal{title + Str(f), "This is beyond the end of the BS. Check TB, C/F", true};
    // Added rather than assigned, because several codes may carry to one. If 501 and 502 both name
    // 500, row 500 ends up with its own balance plus theirs.
    c.TbFigures.Ref(f == 0 ? code : f, 0) += a;
    difference += a;
  }
  // The closing balances must cancel out. Rounding the sum again drops floating-point residue,
  // while a real difference such as 100.00 against -99.99 still refuses the year-end.
  const double d = core::RoundAmount(difference);
  if (d != 0) return YearEndRefusal{"Closing Balance Sheet Difference " + Str(d), "Please investigate", false};
  return std::nullopt;
}

// Runs after CarryBalanceSheet, which clears column 0, and while Tables still holds the old year.
// The profit and loss pass comes last because it moves on what the accruals and prepayments pass
// has put on those rows.
std::optional<YearEndRefusal> CarryOtherBalances(ClientState& c, const core::Settings& s) {
  const int highest = s.HighestAccountCode();
  const int lastControlled = s.AccountRanges[2];
  for (int code = lastControlled + 1; code <= highest; ++code) {
    const int f = CarryOf(c, code);
    if (f < 1) continue;
    // Above the highest code is refused too: the opening column has no such row.
    if (f <= lastControlled || f > highest)
      return YearEndRefusal{"Code" + Str(code) + " c/f to out of range!", "Please investigate", false};
    c.TbFigures.Ref(f, 0) = c.TbFigures.At(code, 1);
  }
  // Accruals and prepayments: the opening column takes minus what the schedule posted,
  // on the row the recompute posted it to (a code outside the table went to suspense).
  const int suspense = s.AccountRanges[5];
  const MainYearTables& t = c.Tables;
  ForEachSlice(t, [&](int i, int first) {
    const ScheduleRecord& sr = t.Schedules[static_cast<size_t>(i)];
    const int type = ScheduleTypeOf(sr.TypeLetter);
    if ((type != 10 && type != 11) || sr.EntryCount == 0) return;
    // An entry of 120 with 20 VAT has a net of 100. For type 10 the sign is -1, so column 0 rises
    // by 100; for type 11 it falls by 100.
    const int sign = type == 10 ? -1 : 1;
    for (int r = first; r < first + sr.EntryCount; ++r) {
      const EntryRecord& e = t.Entries[static_cast<size_t>(r)];
      const int row = core::TrialBalanceRow(std::abs(e.Code), highest, suspense);
      c.TbFigures.Ref(row, 0) -= (e.Amount - e.Vat) * sign;
    }
  });
  const Range pl = ProfitAndLossRange(s);
  // Goes upwards through the codes, so a balance can move more than once: with 10 carrying to 20
  // and 20 to 30, the figure of 10 reaches 30. The source row is zeroed after each move to keep
  // the total unchanged.
  for (int code = pl.First; code <= pl.Last; ++code) {
    const int f = CarryOf(c, code);
    if (f < 1 || f == code) continue;
    if (!pl.Holds(f))
      return YearEndRefusal{"Code" + Str(code) + " Any c/f must be to P&L a/c code!", "Please investigate", false};
    c.TbFigures.Ref(f, 0) += c.TbFigures.At(code, 0);
    c.TbFigures.Ref(code, 0) = 0;
  }
  return std::nullopt;
}

// Leaves one flag per code: 0 for no opening balance, 1 for a single record, and -n for a bank row
// described by BankSplits element n - 1. OpeningRecordCount includes the two head records that
// OpeningRecords puts first, so it must match the length of the list built there.
OpeningBalances WorkOutOpeningBalances(ClientState& c, const core::Settings& s, YearEndLinks& links,
                                       int oldYearIndex) {
  const int highest = s.HighestAccountCode();
  OpeningBalances o;
  o.OpeningFlags.assign(static_cast<size_t>(highest) + 1, 0);
  for (int code = 1; code <= highest; ++code)
    if (core::RoundAmount(c.TbFigures.At(code, 0)) != 0) {
      o.OpeningFlags[static_cast<size_t>(code)] = 1;
      ++o.OpeningCodeCount;
    }
  o.OpeningRecordCount = o.OpeningCodeCount + 2;

  const MainYearTables& t = c.Tables;
  for (int i = 1; i <= t.ScheduleCount; ++i) {
    const ScheduleRecord& sr = t.Schedules[static_cast<size_t>(i)];
    if (sr.TypeLetter != 'H' || sr.EntryCount == 0) continue;
    const int code = links.TotalControlCode(c, i);
    // The bank's balance is on the row the recompute booked the control code to.
    const int b = code == 0 ? 0 : core::TrialBalanceRow(code, highest, s.AccountRanges[5]);
    // A row that is already split is passed over, so two bank schedules booked to the same row
    // cannot count its balance twice.
    if (b == 0 || o.OpeningFlags[static_cast<size_t>(b)] < 0) continue;
    const std::vector<double> balances = links.BankListBalances(c, code, oldYearIndex);
    // The last element decides whether the bank is split at all; the one before it is taken as the
    // unticked part. With an empty list or a last balance of zero the row keeps the flag it had.
    if (balances.empty() || core::RoundAmount(balances.back()) == 0) continue;
    int& flag = o.OpeningFlags[static_cast<size_t>(b)];
    // The split's records replace the single one. A row of 1000 with 200 unticked leaves 800 as
    // Rest: the count goes down by one and up by two. A part that is zero gets no record and is
    // not counted.
    if (flag == 1) --o.OpeningRecordCount;
    BankSplit split;
    split.Code = b;
    split.Unticked = balances.size() >= 2 ? core::RoundAmount(balances[balances.size() - 2]) : 0;
    split.Rest = core::RoundAmount(c.TbFigures.At(b, 0) - split.Unticked);
    o.BankSplits.push_back(split);
    flag = -static_cast<int>(o.BankSplits.size());
    if (split.Unticked != 0) ++o.OpeningRecordCount;
    if (split.Rest != 0) ++o.OpeningRecordCount;
  }
  return o;
}

// Builds two head records, the first holding the record count in its Date field, then the balances
// in code order. The same balances serve the schedule file, where each narrative is "Bal B/F", and
// the tables in memory, which get the code's name or "Unticked".
std::vector<EntryRecord> OpeningRecords(const ClientState& c, const OpeningBalances& o, const std::string& oldYearCode,
                                        bool fileNarratives) {
  std::vector<EntryRecord> records(2);
  records[0].Date = static_cast<float>(o.OpeningRecordCount);
  records[1].Narrative = Padded("L", EntryRecord::kNarrativeLength);
  // Turns the three digit pairs of the year code round and reads them as one number: "240331"
  // becomes 310324, and "050406" becomes 60405 because the leading zero is lost. Six digits fit a
  // float exactly.
  const float date = static_cast<float>(std::stoi(oldYearCode.substr(4, 2) + oldYearCode.substr(2, 2) +
                                                  oldYearCode.substr(0, 2)));
  auto line = [&](int code, double amount, const std::string& name) {
    EntryRecord e;
    e.Date = date;
    e.Code = static_cast<int16_t>(code);
    e.Amount = amount;
    e.Narrative = Padded(fileNarratives ? "Bal B/F" : name, EntryRecord::kNarrativeLength);
    records.push_back(std::move(e));
  };
  for (size_t code = 1; code < o.OpeningFlags.size(); ++code) {
    const int flag = o.OpeningFlags[code];
    const std::string name = code < c.CodeList.size() ? c.CodeList[code].name.substr(0, 34) : std::string();
    const int k = static_cast<int>(code);
    if (flag == 1) {
      line(k, c.TbFigures.At(k, 0), name);
    } else if (flag < 0) {
      const BankSplit& b = o.BankSplits[static_cast<size_t>(-flag - 1)];
      if (b.Unticked != 0) line(k, b.Unticked, "Unticked");
      // The rest of a bank balance goes under the negative code, which keeps it apart from the
      // unticked part. CarryOtherBalances uses the absolute code, so both signs reach the same
      // row.
      if (b.Rest != 0) line(-k, b.Rest, name);
    }
  }
  return records;
}

namespace {

// One file of the new year: its bytes, or nothing when the file is to go.
struct NewYearFile {
  std::string Name;  // within the client folder
  std::optional<std::string> Bytes;
};

// Whether anything stands under the name, in the folder the opening holds.
bool Present(const std::string& path) {
  // lstat looks at the name itself, so a symbolic link counts as present even when its target does
  // not exist.
  struct stat st;
  return ::lstat(core::ReachPath(path).c_str(), &st) == 0;
}

// Replaces the year-end's files of the client folder as File > Save replaces a year's:
// each new file written in full beside its name and flushed, then one journal, then
// the renames. A failure before the journal is on disk leaves every old file as it
// was; after it the next opening finishes the renames. The control file goes first,
// so that whatever a cut-short year-end leaves behind names it.
void CommitYearFiles(const std::string& folder, core::FileOps& ops, const std::string& controlBytes,
                     const std::vector<NewYearFile>& files) {
  // A save of this session cut short after its journal is finished first: a new
  // journal must not take the place of one still to be followed.
  core::FinishInterruptedSave(folder, ops);
  core::JournalledSave save(folder, ops);
  save.Add(std::string(kClientControlFile), controlBytes);
  for (const NewYearFile& f : files) {
    // An entry without bytes means the file must go. It is added as a removal just when something
    // stands under that name.
    if (f.Bytes) save.Add(f.Name, *f.Bytes);
    else if (Present(folder + f.Name)) save.Remove(f.Name);
  }
  save.Commit();
}

// Whether `e` is the refusal of the client folder `folder` as a link that another user
// put in its place, the folder still being that link: the files are written into the
// folder only, never through such a link.
bool RefusedFolderLink(const core::AppError& e, const std::string& folder) {
  if (e.number() != core::kErrPermissionDenied) return false;
  // The check is run again because the error number alone does not tell where the refusal came
  // from. If the folder passes now, or the words differ, the error is reported as an ordinary
  // failure.
  try {
    core::RefuseFolderLinkOfAnotherUser(folder);
  } catch (const core::AppError& refusal) {
    return refusal.number() == e.number() && refusal.text() == e.text();
  }
  return false;
}

class YearEndRun {
 public:
  YearEndRun(ClientState& c, const core::ProgramState& p, YearEndLinks& l, TrialBalanceService& tb,
             ClientDialogs& d, core::FileOps& ops)
      : c_(c), p_(p), s_(p.settings), links_(l), tb_(tb), dialogs_(d), ops_(ops) {}

  // The step under way, named in the error report.
  int step = 0;

  // Goes back by moving the index and saving the control file alone; the files of both years stay
  // as they are. The first year has none before it, so nothing happens there.
  void Previous() {
    if (c_.CurrentYearIndex < 2) return;
    step = 18;
    --c_.CurrentYearIndex;
    CommitYearFiles(Folder(), ops_, ClientControlFileBytes(ControlFileOf(c_)), {});
  }

  void Next() {
    step = 5;
    if (Refused(CarryBalanceSheet(c_, s_))) return;
    step = 7;
    int old = c_.CurrentYearIndex;
    const std::string oldCode = c_.YearCode;
    ++c_.CurrentYearIndex;
    // True when the list already has a following year, as after going back with Previous. Its code
    // is then reused and no date is asked for.
    const bool held = c_.YearCount >= c_.CurrentYearIndex;
    const size_t slots = static_cast<size_t>(p_.MaxYears) + 1;
    if (c_.YearCodes.size() < slots) c_.YearCodes.resize(slots);
    if (c_.YearFlags.size() < slots) c_.YearFlags.resize(slots);
    if (!held) {
      if (c_.YearCount < p_.MaxYears) {
        ++c_.YearCount;
      } else {
        // The oldest year leaves the list; its files stay in the folder.
        for (int i = 1; i < p_.MaxYears; ++i) {
          c_.YearCodes[static_cast<size_t>(i)] = c_.YearCodes[static_cast<size_t>(i) + 1];
          c_.YearFlags[static_cast<size_t>(i)] = c_.YearFlags[static_cast<size_t>(i) + 1];
        }
        // The shift moved each year down one place, so both indexes follow. With MaxYears 7 and
        // year 7 current, the index went to 8 and returns to 7 for the new year, while old becomes
        // 6.
        --c_.CurrentYearIndex;
        --old;
      }
      const std::string code = AskNewYearCode(oldCode);
      if (code.empty()) return;
      c_.YearCodes[static_cast<size_t>(c_.CurrentYearIndex)] = code;
      c_.YearFlags[static_cast<size_t>(c_.CurrentYearIndex)] = 0;
    }
    c_.YearCode = c_.YearCodes[static_cast<size_t>(c_.CurrentYearIndex)];
    step = 11;
    if (Refused(CarryOtherBalances(c_, s_))) return;
    step = 14;
    // YearCode and CurrentYearIndex already point at the new year here, so the old year's index is
    // passed separately for the bank balances.
    const OpeningBalances opening = WorkOutOpeningBalances(c_, s_, links_, old);
    step = 17;
    WriteNewYear(opening, oldCode, held);
  }

 private:
  std::string PathOf(const std::string& name) const {
    return core::ClientFilePath(s_.ClientDataPath, c_.ClientRef, name);
  }
  std::string Folder() const { return PathOf(""); }

  bool Refused(const std::optional<YearEndRefusal>& r) {
    if (!r) return false;
    if (r->Beep) dialogs_.Beep();
    dialogs_.ShowMessage(r->Text, 0, r->Title, kYearEndHelp);
    return true;
  }

  // Empty when the user gives no date.
  std::string AskNewYearCode(const std::string& oldCode) {
    const std::string prompt = "Old year-end date  " + oldCode + "\r\nEnter new year-end date";
    // Asks until the answer is accepted or left empty. An answer that is neither accepted nor
    // marked for a beep simply brings the question back.
    for (;;) {
      const AskTextResult a = dialogs_.AskText(prompt, "Year-end date", ProposedNextYearCode(oldCode), kYearEndHelp);
      if (a.text.empty()) return {};
      const NextYearAnswer n = CheckNextYearAnswer(oldCode, a.text);
      if (n.Result == NextYearAnswer::Kind::Accepted) return n.YearCode;
      if (n.Result == NextYearAnswer::Kind::Beep) dialogs_.Beep();
    }
  }

  // Column 0 must be complete on entry, since Tables is replaced here. An existing main file is
  // read and kept apart from its schedule 1; without one the year starts with empty tables.
  void WriteNewYear(const OpeningBalances& opening, const std::string& oldCode, bool held) {
    MainYearTables& t = c_.Tables;
    const MainYearCapacities caps = CapacitiesOf(p_);
    const std::string mainPath = PathOf(c_.YearCode);
    if (Present(mainPath)) {
      t = ReadMainYearFile(mainPath, caps, c_.ClientRef);
    } else {
      if (held) dialogs_.ShowMessage("Will make new", 0, "No Main File " + mainPath, kYearEndHelp);
      t.TypeListPositions.fill(0);
      t.ScheduleCount = t.LedgerCount = t.EntryCount = 0;
      t.LastFormat = 0;
    }
    c_.CurrentFormat = 0;
    const int highest = s_.HighestAccountCode();
    // Column 0 is left alone, because the opening records below are made from it.
    for (int code = 1; code <= highest; ++code)
      for (int col = 1; col <= 3 && col <= c_.TbFigures.LastColumn(); ++col) c_.TbFigures.Ref(code, col) = 0;

    const std::string prefix = YearPrefixOf(c_.YearCode);
    std::vector<NewYearFile> files;
    files.push_back({prefix + "A01", links_.ScheduleFileBytes(OpeningRecords(c_, opening, oldCode, true))});
    // Receives a reference into files, so nothing may be added to that vector until the call
    // returns. It can also clear the bytes of the A01 file. The main file is built afterwards and
    // so includes schedule 1 as placed here.
    PlaceOpeningBalances(opening, oldCode, files.back());

    files.push_back({c_.YearCode, MainYearFileBytes(t, 0)});
    c_.CurrentPeriod = 0;
    tb_.RecomputeTrialBalance(c_);
    files.push_back({TBSummaryNameOf(prefix),
                     TBSummaryFileBytes(CollectTBSummaryLines(c_.TbFigures, highest), s_.CodeWidth)});
    const std::string databaseName = DatabaseFileNameOf(c_.YearCode);
    // A database file the year already has is kept; rolling the old year's database forward is for
    // a year without one.
    if (!Present(PathOf(databaseName)))
      files.push_back({databaseName, DatabaseFileBytes(RollDatabase(c_.Database, oldCode, c_.YearCode),
                                                       c_.DatabaseRowLimit)});
    step = 18;
    CommitYearFiles(Folder(), ops_, ClientControlFileBytes(ControlFileOf(c_)), files);
  }

  // Puts the balances into schedule 1 (letter A, number 1) of the tables, as entries if they fit,
  // otherwise as summary lines, otherwise not at all. The vectors must keep their sizes, because
  // size less one is used as the capacity.
  void PlaceOpeningBalances(const OpeningBalances& opening, const std::string& oldCode, NewYearFile& a01) {
    MainYearTables& t = c_.Tables;
    const int capacity = static_cast<int>(t.Schedules.size()) - 1;
    const bool slotHeld = t.ScheduleCount >= 1 && t.Schedules[1].TypeLetter == 'A' && t.Schedules[1].Number == 1;
    if (!slotHeld) {
      if (t.ScheduleCount >= capacity) {
        dialogs_.ShowMessage("Will place Data File on disk only", 0, "Too many batches to insert Opening Balances",
                             kYearEndHelp);
        return;
      }
      // Inserting at 1 moves the other schedules up, and dropping the last element restores the
      // size. The capacity check above ensures that the dropped slot is a spare one.
      t.Schedules.insert(t.Schedules.begin() + 1, ScheduleRecord{});
      t.Schedules.pop_back();
      ScheduleRecord& r = t.Schedules[1];
      r.TypeLetter = 'A';
      r.Number = 1;
      ++t.ScheduleCount;
    }
    ScheduleRecord& first = t.Schedules[1];
    const int removedEntries = first.EntryCount, removedLines = first.LedgerCount;
    // Schedule 1 comes first, so its records start at element 1 in both tables. Resizing
    // afterwards refills the end with blank records and restores the capacity.
    t.Entries.erase(t.Entries.begin() + 1, t.Entries.begin() + 1 + removedEntries);
    t.Entries.resize(t.Entries.size() + static_cast<size_t>(removedEntries));
    t.SummaryLedger.erase(t.SummaryLedger.begin() + 1, t.SummaryLedger.begin() + 1 + removedLines);
    t.SummaryLedger.resize(t.SummaryLedger.size() + static_cast<size_t>(removedLines));
    t.EntryCount -= removedEntries;
    t.LedgerCount -= removedLines;
    first.EntryCount = first.LedgerCount = 0;
    // Asked when schedule 1 held nothing. Balances that were there before are replaced without a
    // question.
    if (removedEntries == 0 && removedLines == 0) {
      for (;;) {
        const int answer = dialogs_.ShowMessage("Create opening balances (schedule 1) for " + c_.YearCode, 4,
                                                c_.ClientName, kYearEndHelp);
        if (answer == 6) break;
        // Declining takes back the whole step: the A01 file loses its bytes, so the commit removes
        // any such file on disk, and schedule 1 leaves the table with a blank slot added at the
        // end.
        if (answer == 7) {
          a01.Bytes.reset();
          t.Schedules.erase(t.Schedules.begin() + 1);
          t.Schedules.emplace_back();
          --t.ScheduleCount;
          return;
        }
        dialogs_.Beep();
      }
    }
    const int entryCapacity = static_cast<int>(t.Entries.size()) - 1;
    const int ledgerCapacity = static_cast<int>(t.SummaryLedger.size()) - 1;
    // The total must stay below the capacity: with room for 1000 and 900 in use, 99 records fit
    // and 100 do not. The resize after the insertion therefore cuts off unused records only.
    if (t.EntryCount + opening.OpeningRecordCount < entryCapacity) {
      const std::vector<EntryRecord> records = OpeningRecords(c_, opening, oldCode, false);
      t.Entries.insert(t.Entries.begin() + 1, records.begin(), records.end());
      t.Entries.resize(static_cast<size_t>(entryCapacity) + 1);
      t.EntryCount += opening.OpeningRecordCount;
      first.EntryCount = static_cast<int16_t>(opening.OpeningRecordCount);
      return;
    }
    dialogs_.ShowMessage("Will post as a Summary File", 0, "Too many entries to place Opening Balances as a Data File",
                         7160);
    if (t.LedgerCount + opening.OpeningCodeCount < ledgerCapacity) {
      std::vector<LedgerRecord> lines;
      // One line per flagged code with its whole column 0 figure; the split of a bank balance is
      // not kept in this form.
      for (size_t code = 1; code < opening.OpeningFlags.size(); ++code)
        if (opening.OpeningFlags[code] != 0)
          lines.push_back({static_cast<int16_t>(code), c_.TbFigures.At(static_cast<int>(code), 0)});
      t.SummaryLedger.insert(t.SummaryLedger.begin() + 1, lines.begin(), lines.end());
      t.SummaryLedger.resize(static_cast<size_t>(ledgerCapacity) + 1);
      t.LedgerCount += opening.OpeningCodeCount;
      first.LedgerCount = static_cast<int16_t>(opening.OpeningCodeCount);
      return;
    }
    dialogs_.ShowMessage("Will place Data File on disk only", 0,
                         "Too many entries to place Opening Balances as a Summary File", 7160);
  }

  ClientState& c_;
  const core::ProgramState& p_;
  const core::Settings& s_;
  YearEndLinks& links_;
  TrialBalanceService& tb_;
  ClientDialogs& dialogs_;
  core::FileOps& ops_;
};

}  // namespace

void YearEnd(ClientState& client, const core::ProgramState& program, int choice, YearEndLinks& links,
             TrialBalanceService& trialBalance, ClientDialogs& dialogs) {
  core::SystemFileOps ops;
  YearEnd(client, program, choice, links, trialBalance, dialogs, ops);
}

void YearEnd(ClientState& client, const core::ProgramState& program, int choice, YearEndLinks& links,
             TrialBalanceService& trialBalance, ClientDialogs& dialogs, core::FileOps& ops) {
  // The management session must end first, because while one runs the trial-balance columns hold
  // its periods instead of the year's figures.
  links.HideTickedTotal();
  links.EndManagementSession();
  YearEndRun run(client, program, links, trialBalance, dialogs, ops);
  try {
    // Choice 3 goes back a year and choice 1 goes forward. With any other value neither runs, but
    // the client is still reopened below.
    if (choice == 3) run.Previous();
    if (choice == 1) run.Next();
  } catch (const ClientFileError& e) {
    // A held year's main file the tables cannot take: told, and nothing written.
    dialogs.ShowMessage(e.text(), 0, e.title(), e.helpTopic());
  } catch (const core::AppError& e) {
    if (RefusedFolderLink(e, core::ClientFilePath(program.settings.ClientDataPath, client.ClientRef, ""))) {
      // Not a failure: nothing was written through the link, and the refusal's own
      // words say why, as a save's and a change of year-end date's do.
      dialogs.ShowMessage(e.text(), 0, "Client " + client.ClientRef, kYearEndHelp);
    } else {
      // The step number tells how far the run came: a failure while committing the files gives the
      // error text followed by " Ref. 18 n1ye".
      const std::string title = e.number() == core::kErrFileNotFound
                                    ? std::string(e.what()) + " Not found"
                                    : std::string(e.what()) + " Ref." + Str(run.step) + " n1ye";
      dialogs.ShowMessage("System unable to recover without restarting", 0, title, 7060);
    }
  }
  // Reached after success, a refusal, a cancelled date and the errors caught above, since the run
  // may have changed the client in memory without saving it.
  links.Reopen();
}

}  // namespace clientstore
