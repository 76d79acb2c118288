/*
 * Lists, code by code, what makes up column 1 of the trial balance: schedule entries, posted
 * ledger lines, calculation results and any remainder. The builder indexes the sources by code and
 * hands finished records to the screen, which keeps them in a work file per listing kind and cuts
 * cells out of them. Codes are built on demand, as a cell asks for a row not yet there, while
 * printing builds the whole listing first. State carries the row counts and the next code between
 * calls, and a rebuild mark makes Act start afresh. An AppError stops the listing at the rows
 * built so far.
 */
#include "schedules/NominalLedger.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Error.h"
#include "core/Numbers.h"
#include "core/Paths.h"
#include "core/TextFile.h"
#include "listwin/Keystrokes.h"
#include "listwin/ListWindow.h"
#include "schedules/ScheduleFile.h"
#include "schedules/ScheduleList.h"

namespace schedules {
namespace {

// Rows announced beyond those built while the listing is unfinished, so that the window can ask
// for them and so have them built.
constexpr int kLookaheadRows = 1000;

// Rounds down to pence after a small lift: 5.29999 gives 5.30, but 5.297 gives 5.29.
double Pence(double x) { return std::floor(x * 100 + 0.1) / 100; }

std::string TrimRight(std::string s) {
  // On an all-blank string the search gives npos, and npos + 1 wraps to 0, so everything is
  // erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
std::string TrimLeft(std::string s) {
  // The min turns npos into the full length for an all-blank string.
  s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
  return s;
}

std::string Fixed(double a) { return core::FixedDecimals(a, 2, 100, 11); }

// Positions count from 1, and text past the record's end is cut off. It writes over characters
// already there, so r.Text must have its full length beforehand.
void Put(NlRecord& r, int position, const std::string& text) {
  for (size_t i = 0; i < text.size() && position - 1 + static_cast<int>(i) < kNlRecordText; ++i)
    r.Text[static_cast<size_t>(position - 1) + i] = text[i];
}

// The amount columns of a kind: debit and credit start.
int DebitAt(int kind) { return kind == 1 ? 18 : 49; }
// With 11 characters a field, kind 1 has debit at 18 to 28 and credit at 29 to 39, kind 2 at 49 to
// 59 and 60 to 70. NlCellText cuts at the same positions, so both must change together.
int CreditAt(int kind) { return kind == 1 ? 29 : 60; }

// A debit into the debit field, a credit's magnitude into the credit field.
void PutAmount(NlRecord& r, int kind, double a) {
  if (a < 0) Put(r, CreditAt(kind), Fixed(-a));
  else Put(r, DebitAt(kind), Fixed(a));
}

// Element 0 gathers debits and element 1 credits as positive amounts: -30 adds 30 to element 1.
void AddTo(std::array<double, 2>& totals, double a) {
  if (a < 0) totals[1] += -a;
  else totals[0] += a;
}

// A code outside the list gives 40 blanks.
std::string Name40(const clientstore::ClientState& c, int code) {
  std::string n = code >= 0 && code < static_cast<int>(c.CodeList.size()) ? c.CodeList[static_cast<size_t>(code)].name : "";
  n.resize(40, ' ');
  return n;
}

}  // namespace

// Drops the posted files read as well, so that the next build reads them again.
void NominalLedgerBuilder::Reset() {
  indexed_ = false;
  sources_.clear();
  calcLine_.clear();
  files_.clear();
  FilesRead = 0;
}

// Goes through the schedule directory once and notes for each code where its figures are, so that
// Build need not search the tables for every code.
void NominalLedgerBuilder::BuildIndex(int highestCode) {
  const auto& t = client_.Tables;
  sources_.assign(static_cast<size_t>(highestCode) + 1, {});
  calcLine_.assign(static_cast<size_t>(highestCode) + 1, 0);
  const int period = client_.CurrentPeriod;
  // Running starts of each schedule's entries and ledger lines. They move on for schedules outside
  // the period too, since the slices lie end to end.
  int entryPos = 1, ledgerPos = 1;
  for (int i = 1; i <= t.ScheduleCount && i < static_cast<int>(t.Schedules.size()); ++i) {
    const clientstore::ScheduleRecord& s = t.Schedules[static_cast<size_t>(i)];
    // A current period of 0 or less takes in every schedule; otherwise the period must match,
    // whatever its sign.
    const bool inPeriod = period <= 0 || std::abs(static_cast<int>(s.Period)) == period;
    if (s.EntryCount > 0) {
      const int last = std::min<int>({entryPos + s.EntryCount - 1, t.EntryCount, static_cast<int>(t.Entries.size()) - 1});
      if (inPeriod)
        for (int p = entryPos; p <= last; ++p) {
          const int code = std::abs(static_cast<int>(t.Entries[static_cast<size_t>(p)].Code));
          if (code > highestCode) continue;
          auto& list = sources_[static_cast<size_t>(code)];
          // Schedules come in ascending order, so looking at the last source is enough to keep one
          // source per schedule and code.
          if (list.empty() || list.back().Schedule != i) list.push_back({i, false, {}});
          list.back().Positions.push_back(p);
        }
      entryPos += s.EntryCount;
    } else if (s.LedgerCount != 0) {
      const int lines = std::max<int>(s.LedgerCount, 0);
      if (inPeriod)
        for (int k = ledgerPos; k < ledgerPos + lines && k <= t.LedgerCount && k < static_cast<int>(t.SummaryLedger.size());
             ++k) {
          const int code = t.SummaryLedger[static_cast<size_t>(k)].Code;
          if (code < 0 || code > highestCode) continue;
          auto& list = sources_[static_cast<size_t>(code)];
          // Keeps only the first line a block has for the code, which is the one Build reads as
          // Positions[0].
          if (list.empty() || list.back().Schedule != i) list.push_back({i, true, {k}});
        }
      ledgerPos += lines;
    }
  }
  for (int n = std::min<int>(t.CalcLineCount, static_cast<int>(t.CalcLines.size()) - 1); n >= 1; --n) {
    const clientstore::CalcLine& line = t.CalcLines[static_cast<size_t>(n)];
    if (line.Result != 0 && line.Code >= 0 && line.Code <= highestCode && calcLine_[static_cast<size_t>(line.Code)] == 0)
      calcLine_[static_cast<size_t>(line.Code)] = n;
  }
  indexed_ = true;
  // Lets Build notice a changed period and index again.
  indexedPeriod_ = period;
}

// Reads a posted file once and keeps it for the codes that follow. A failure is kept as well, with
// File empty and the error text set, so the file is not tried again until Reset.
NominalLedgerBuilder::CachedFile& NominalLedgerBuilder::PostedFileOf(int schedule, const std::string& folder) {
  auto found = files_.find(schedule);
  if (found != files_.end()) return found->second;
  CachedFile& c = files_[schedule];
  const clientstore::ScheduleRecord& s = client_.Tables.Schedules[static_cast<size_t>(schedule)];
  ++FilesRead;
  try {
    c.File = ReadPostedFile(folder, s, client_.YearPrefix, c.Path);
    for (const PostedFile::Block& b : c.File->Blocks) {
      // Record numbers by code for one block, in file order, so that Build finds a code's rows
      // without reading through the block.
      std::map<int, std::vector<int>> byCode;
      for (int r = b.First; r <= b.Last; ++r)
        byCode[std::abs(static_cast<int>(c.File->Records[static_cast<size_t>(r)].Code))].push_back(r);
      c.ByCode.push_back(std::move(byCode));
    }
  } catch (const core::AppError& e) {
    c.File.reset();
    c.ErrorTitle = e.text();
  }
  return c;
}

// Writes all records of one code through `write`. A code without any figures writes nothing,
// because every part calls codeHeading first and the totals depend on it.
void NominalLedgerBuilder::Build(int codeNo, const NlOptions& o, NominalLedgerState& st, const std::string& folder,
                                 const std::function<void(const NlRecord&)>& write) {
  const core::ProgramState& program = ctx_.program;
  const int highest = std::min<int>(program.settings.HighestAccountCode(), client_.TbFigures.HighestCode());
  if (!indexed_ || indexedPeriod_ != client_.CurrentPeriod) BuildIndex(highest);
  const auto& t = client_.Tables;
  const int kind = o.FileKind;
  const bool full = kind == 1;
  const std::string& currency = client_.Settings.CurrencySign;
  // Debits and credits of the code, then the debits and credits that came from type 10 and 11
  // schedules alone.
  std::array<double, 4> codeTotals{};
  std::array<double, 2> scheduleTotals{};
  bool heading = false;
  bool reserves = false;
  std::string title;

  auto emit = [&](const NlRecord& r) {
    write(r);
    // Counted after the write, because the writer uses the count as the number of the row it is
    // writing.
    ++st.NlBuiltRows[static_cast<size_t>(kind)];
  };
  // Writes the heading once per code. State 0 means no heading yet, so the first goes without a
  // blank record and sets 2, which puts one before each later heading; state 1, a range of one
  // code, stays without.
  auto codeHeading = [&] {
    if (heading) return;
    heading = true;
    if (st.NlHeadingState == 2) emit(NlRecord{});
    else if (st.NlHeadingState == 0) st.NlHeadingState = 2;
    NlRecord h;
    h.Kind = 'H';
    Put(h, 1, core::CodeText(codeNo, program.settings.CodeWidth) + "  " + Name40(client_, codeNo));
    emit(h);
  };
  auto entryRow = [&](const clientstore::EntryRecord& e, int sign) {
    NlRecord r;
    if (e.Date != 0 && o.DateOption != 2) {
      // A date held as 20240105 leaves 240105 and is stored as 050124; the zeros put in front keep
      // early years at six digits.
      std::string d = std::to_string(static_cast<long long>(std::llround(e.Date)) % 1000000);
      d.insert(0, 6 - std::min<size_t>(6, d.size()), '0');
      Put(r, 1, d.substr(4, 2) + d.substr(2, 2) + d.substr(0, 2));
    }
    if (e.Vat != 0) Put(r, 7, Fixed(e.Vat * sign));
    const double n = (e.Amount - e.Vat) * sign;
    AddTo(scheduleTotals, n);
    PutAmount(r, kind, n);
    std::string narrative = e.Narrative;
    // Cut or filled to 34 characters, which from position 41 ends exactly at the record's last
    // text character.
    narrative.resize(34, ' ');
    Put(r, 41, narrative);
    emit(r);
  };
  // Works on its own copy of the record, so blanking the date and narrative leaves the tables and
  // the cached file unchanged.
  auto controlRow = [&](clientstore::EntryRecord e, int sign) {
    e.Date = 0;
    e.Narrative = "Control Total";
    entryRow(e, sign);
  };
  // Adds the source's totals to the code's and writes its closing row: the net amount before the
  // title for kind 1, debits and credits apart for kind 2. It does not clear scheduleTotals, so
  // each source has to start by doing so.
  auto closeSource = [&] {
    codeTotals[0] += scheduleTotals[0];
    codeTotals[1] += scheduleTotals[1];
    if (reserves) {
      codeTotals[2] += scheduleTotals[0];
      codeTotals[3] += scheduleTotals[1];
    }
    NlRecord r;
    if (full) {
      r.Kind = 'U';
      Put(r, 1, " " + currency + TrimLeft(Fixed(scheduleTotals[0] - scheduleTotals[1])) + " " + title);
    } else {
      Put(r, 1, title);
      if (scheduleTotals[0] != 0) Put(r, DebitAt(kind), Fixed(scheduleTotals[0]));
      if (scheduleTotals[1] != 0) Put(r, CreditAt(kind), Fixed(scheduleTotals[1]));
    }
    emit(r);
  };
  auto labelledRow = [&](const std::string& label, double amount, char recordKind = ' ') {
    NlRecord r;
    r.Kind = recordKind;
    Put(r, full ? 41 : 1, label);
    PutAmount(r, kind, amount);
    emit(r);
  };

  // 2. The schedules in directory order.
  if (codeNo >= 0 && codeNo < static_cast<int>(sources_.size()))
    for (const Source& src : sources_[static_cast<size_t>(codeNo)]) {
      const clientstore::ScheduleRecord& s = t.Schedules[static_cast<size_t>(src.Schedule)];
      // Letter A gives 1, B gives 2 and so on.
      const int type = s.TypeLetter - 64;
      const std::string typeName = TrimRight(type >= 1 && type <= 15 ? program.ScheduleTypeNames[static_cast<size_t>(type)] : "");
      const bool ledger = type == 2 || type == 3;
      const std::string periodText = LedgerPeriodText(s.Number);
      title = ledger ? (full ? std::string(type == 2 ? "Sales" : "Purchases") : typeName) + " " + periodText
                     : typeName + core::NumberText(static_cast<long long>(s.Number)) + "  " + TrimRight(s.Name);
      reserves = type == 10 || type == 11;
      int sign = ScheduleSign(type);
      // In a single period's listing, a schedule with a negative period is shown with its sign
      // turned.
      if (client_.CurrentPeriod > 0 && s.Period < 0) sign = -sign;
      scheduleTotals = {};
      if (!src.Posted) {
        int sliceStart = 1;
        // Finds where the schedule's entries begin, counting as BuildIndex does. If they begin at
        // 11, entries 11 and 12 are its control records and 13 onwards ordinary ones.
        for (int i = 1; i < src.Schedule; ++i) sliceStart += std::max<int>(t.Schedules[static_cast<size_t>(i)].EntryCount, 0);
        codeHeading();
        for (int p : src.Positions) {
          const clientstore::EntryRecord& e = t.Entries[static_cast<size_t>(p)];
          if (!full) AddTo(scheduleTotals, (e.Amount - e.Vat) * sign);
          else if (p - sliceStart < 2) controlRow(e, sign);
          else entryRow(e, sign);
        }
        closeSource();
        continue;
      }
      codeHeading();
      // The stored line carries its sign already, so only the turn for a negative period applies
      // here, not ScheduleSign.
      const double lineAmount = t.SummaryLedger[static_cast<size_t>(src.Positions[0])].Amount *
                                (client_.CurrentPeriod > 0 && s.Period < 0 ? -1 : 1);
      // The summary kind needs only the ledger line and does not open the posted file.
      if (!full) {
        AddTo(scheduleTotals, lineAmount);
        closeSource();
        continue;
      }
      CachedFile& c = PostedFileOf(src.Schedule, folder);
      if (!c.File) {
        if (ctx_.services.dialogs) ctx_.services.dialogs->ShowMessage("File " + c.Path, platform::kButtonsOk, c.ErrorTitle, 0);
        // The ledger line's amount takes the place of the details that could not be read, so the
        // code's totals still include this schedule.
        AddTo(scheduleTotals, lineAmount);
        closeSource();
        continue;
      }
      for (size_t b = 0; b < c.File->Blocks.size(); ++b) {
        const PostedFile::Block& block = c.File->Blocks[b];
        // The second block is a source of its own with its own title; the first has already been
        // added to the code's totals, so the sums start again.
        if (b == 1) {
          title = std::string(type == 2 ? "SL Receipts" : "PL Payments") + " " + periodText;
          scheduleTotals = {};
        }
        bool found = false;
        const auto hit = c.ByCode[b].find(codeNo);
        if (hit != c.ByCode[b].end())
          for (int r : hit->second) {
            found = true;
            const clientstore::EntryRecord& e = c.File->Records[static_cast<size_t>(r)];
            if (r - block.First < 2) controlRow(e, sign);
            else entryRow(e, sign);
          }
        // A block without the code gets no closing row.
        if (found) closeSource();
      }
    }
  // Keeps the calculation line out of the type 10 and 11 totals.
  reserves = false;

  // 3. The calculation line.
  if (codeNo >= 0 && codeNo < static_cast<int>(calcLine_.size()) && calcLine_[static_cast<size_t>(codeNo)] > 0) {
    const double result = t.CalcLines[static_cast<size_t>(calcLine_[static_cast<size_t>(codeNo)])].Result;
    scheduleTotals = {};
    title = "Calculations";
    AddTo(scheduleTotals, result);
    codeHeading();
    if (full) {
      NlRecord r;
      PutAmount(r, kind, result);
      emit(r);
    }
    closeSource();
  }

  // 4. The remainder.
  if (codeNo >= 0 && codeNo <= client_.TbFigures.HighestCode()) {
    const double tb = Pence(client_.TbFigures.At(codeNo, 1));
    // What column 1 holds beyond the listed sources. Debits of 500 and credits of 200 against a
    // column figure of 350 leave 50, shown as a debit under Other.
    const double r = tb - codeTotals[0] + codeTotals[1];
    // Floating-point noise such as -0.000001 comes out as 0 here and gives no row.
    if (Pence(r) != 0) {
      if (r < 0) codeTotals[1] += -r;
      else codeTotals[0] += r;
      codeHeading();
      labelledRow("Other", r);
    }
  }

  // 5. Balancing, totals and the balance brought down.
  if (heading) {
    const double b = core::RoundAmount(codeTotals[0] - codeTotals[1]);
    const auto& ranges = program.settings.AccountRanges;
    // The first two code ranges are balance sheet and profit and loss, and ranges[8] says which is
    // which. Codes beyond both get totals but no balancing row.
    const bool first = codeNo >= 1 && codeNo <= ranges[1];
    const bool second = codeNo > ranges[1] && codeNo <= ranges[2];
    const bool balanceSheet = ranges[8] == 2 ? first : second;
    const bool profitAndLoss = ranges[8] == 2 ? second : first;
    if (b != 0 && (first || second)) {
      // Read from column 2, which a management-accounts session fills with its own figures while
      // it runs.
      const double py = client_.TbFigures.HighestCode() >= codeNo && client_.TbFigures.LastColumn() >= 2
                            ? core::RoundAmount(client_.TbFigures.At(codeNo, 2))
                            : 0;
      labelledRow(std::string(profitAndLoss ? "P&L a/c" : "Bal c/d") + "  (PY " + currency +
                      TrimLeft(core::AmountText(py)) + ")",
                  -b);
      // Brings both sides level: debits 500 and credits 200 give b = 300, the row shows 300 as a
      // credit, and both totals become 500.
      if (-b < 0) codeTotals[1] += b;
      else codeTotals[0] += -b;
    }
    NlRecord u;
    u.Kind = 'U';
    emit(u);
    NlRecord totals;
    totals.Kind = 'T';
    Put(totals, full ? 41 : 1, core::CodeText(codeNo, program.settings.CodeWidth) + " " + Name40(client_, codeNo));
    Put(totals, DebitAt(kind), Fixed(codeTotals[0]));
    Put(totals, CreditAt(kind), Fixed(codeTotals[1]));
    emit(totals);
    NlRecord l;
    l.Kind = 'L';
    emit(l);
    // Only balance-sheet codes carry their balance down, below the totals and with the side it had
    // before balancing.
    if (b != 0 && balanceSheet) labelledRow("Bal b/d", b, 'B');
    if (std::abs(codeTotals[2]) + std::abs(codeTotals[3]) != 0 && profitAndLoss) {
      NlRecord r;
      Put(r, full ? 41 : 1, "Dr/Cr b/d");
      // The sides are swapped on purpose: credits taken from type 10 and 11 schedules are brought
      // down as debits, and debits as credits.
      if (codeTotals[3] != 0) Put(r, DebitAt(kind), Fixed(codeTotals[3]));
      if (codeTotals[2] != 0) Put(r, CreditAt(kind), Fixed(codeTotals[2]));
      emit(r);
    }
  }
  // 6. The listing is complete after the last code.
  if (codeNo >= o.LastCode) st.NlComplete[static_cast<size_t>(kind)] = true;
}

std::string NlCellText(const NlRecord& record, int kind, int column, bool* bold,
                       bool* currencyCell) {
  NlRecord r = record;
  // Gives the text its full length so that the fixed positions cut out below lie inside it.
  r.Text.resize(kNlRecordText, ' ');
  if (bold) *bold = false;
  if (currencyCell) *currencyCell = false;
  auto part = [&](int from, int length) { return r.Text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(length)); };
  const bool totals = r.Kind == 'T';
  // The totals' amounts get the currency sign through the cell attribute.
  auto amount = [&](int from) {
    if (totals && currencyCell) *currencyCell = true;
    return TrimLeft(part(from, 11));
  };
  if (kind == 1) {
    if (r.Kind == 'H') {
      if (column != 5) return {};
      if (bold) *bold = true;
      return TrimRight(r.Text);
    }
    // Both a schedule's closing row and the line above the code's totals have this kind; only the
    // first has text for column 5.
    if (r.Kind == 'U') {
      if (column == 3 || column == 4) return "-";
      return column == 5 ? TrimRight(r.Text) : std::string();
    }
    if (r.Kind == 'L' && (column == 3 || column == 4)) return "=";
    switch (column) {
      case 1: {
        const std::string d = part(1, 6);
        // A blank date field counts as 0 and leaves the cell empty; 050124 shows as 05.01.24.
        if (core::Val(d) == 0) return {};
        return d.substr(0, 2) + "." + d.substr(2, 2) + "." + d.substr(4, 2);
      }
      case 2: return core::Val(part(7, 11)) == 0 ? std::string() : part(7, 11);
      case 3: return amount(18);
      case 4: return amount(29);
      case 5: return TrimRight(r.Text.substr(40));
      default: return {};
    }
  }
  if (r.Kind == 'H') {
    if (column != 1) return {};
    if (bold) *bold = true;
    return TrimRight(r.Text);
  }
  switch (column) {
    case 1: return part(1, 48);
    case 2: return r.Kind == 'U' ? "-" : r.Kind == 'L' ? "=" : amount(49);
    case 3: return r.Kind == 'U' ? "-" : r.Kind == 'L' ? "=" : amount(60);
    default: return {};
  }
}

NlOptions NominalLedgerScreen::Options(listwin::ListContext& ctx) const {
  const core::ProgramState& p = ctx.program;
  NlOptions o;
  o.FileKind = p.NlDetail == 2 ? 2 : 1;
  o.Mode = p.NlMode;
  o.DateOption = p.NlDateSuppressed;
  // At least 1, because clamp needs its lower bound not to exceed its upper one.
  const int highest = std::max(1, std::min<int>(p.settings.HighestAccountCode(), client_.TbFigures.HighestCode()));
  o.FirstCode = std::clamp<int>(p.session.NlFirstCode, 1, highest);
  o.LastCode = std::clamp<int>(p.session.NlLastCode, 1, highest);
  return o;
}

// NlBuiltRows is one more than the rows written. Once the listing is complete or stopped, no
// further rows are announced.
int NominalLedgerScreen::RowCount(int kind) const {
  const int built = State.NlBuiltRows[static_cast<size_t>(kind)];
  return State.NlComplete[static_cast<size_t>(kind)] || stopped_ ? built : built + kLookaheadRows;
}

// Makes the work file ready and either goes on with the listing or starts it over. Opening,
// activating and printing come through here, as does a cell asked for after the file was closed;
// each clears an earlier stop.
void NominalLedgerScreen::Act(listwin::ListContext& ctx) {
  const NlOptions o = Options(ctx);
  stopped_ = false;
  file_.Close();
  const std::string folder = core::ClientFilePath(ctx.program.settings.ClientDataPath, client_.ClientRef, "");
  // A work file made now (none was there, or what stood there was not this user's own)
  // holds none of the records built so far: the listing starts again.
  const bool madeAfresh = file_.Open(folder + (o.FileKind == 1 ? "nlf.tmp" : "nls.tmp"));
  if (madeAfresh || ctx.NlRebuild == 1 || client_.NlRebuild == 1 || !Builder) {
    if (ctx.Slot(kNominalLedgerSlot).SlotOpen == -1) ctx.Slot(kNominalLedgerSlot).SlotOpen = 1;
    // Elements 1 and 2 belong to the two kinds. They start at 1 because the count is also the
    // number of the next row.
    State.NlBuiltRows = {0, 1, 1};
    State.NlComplete = {};
    State.NlNextCode = o.FirstCode;
    // The blank record before each further heading belongs to the listing: set when it
    // starts, kept while it goes on (a Display or Print of a listing part-built).
    State.NlHeadingState = o.FirstCode >= o.LastCode ? 1 : 0;
    if (!Builder) Builder = std::make_unique<NominalLedgerBuilder>(client_, ctx);
    Builder->Reset();
    ctx.NlRebuild = 0;
    client_.NlRebuild = 0;
  }
}

void NominalLedgerScreen::Open(listwin::ListContext& ctx) {
  const NlOptions o = Options(ctx);
  ctx.WinCaption = "Nominal ledger";
  listwin::ClearSubtitlePanel(ctx, kNominalLedgerSlot);
  ctx.ColumnSpec = o.FileKind == 1 ? "L,,1,L,Date,7,R," + ctx.program.VatLabel + ",10,R,Dr,11,R,Cr,11,L,Narrative,41,"
                                   : std::string("L,,1,L,Schedule,35,R,Dr,11,R,Cr,11,");
  listwin::SlotTables& t = ctx.Slot(kNominalLedgerSlot);
  t.SlotKeys = "PHiU00EPEdRDL0";
  ctx.StartRow = 1;
  Act(ctx);
  ctx.ScreenId = kNominalLedgerScreen;
  ctx.WinSlot = kNominalLedgerSlot;
  t.SlotMode = 1;
  // Has to follow Act, which may have set the row counts back.
  t.SlotRowCount = RowCount(o.FileKind);
  t.SlotSpareRow = 0;
  t.SlotFirstRow = 1;
  listwin::OpenListWindow(ctx);
}

// Builds one code, which may add no rows at all, and returns false only when the listing was
// already complete.
bool NominalLedgerScreen::BuildNext(listwin::ListContext& ctx) {
  const NlOptions o = Options(ctx);
  const int kind = o.FileKind;
  if (State.NlComplete[static_cast<size_t>(kind)]) return false;
  const std::string folder = core::ClientFilePath(ctx.program.settings.ClientDataPath, client_.ClientRef, "");
  const int code = State.NlNextCode;
  // A code that fails half-way is built again from its first record the next time.
  const NominalLedgerState before = State;
  try {
    Builder->Build(code, o, State, folder, [&](const NlRecord& r) {
      const int n = State.NlBuiltRows[static_cast<size_t>(kind)];
      // Records are 75 bytes, the text followed by Kind, so row 1 is at 74 and row 2 at 149.
      // ReadRecord uses the same sum.
      file_.Write(static_cast<std::uint64_t>(75) * static_cast<std::uint64_t>(n) - 1, r.Text + r.Kind);
    });
    file_.Flush();
  } catch (...) {
    State = before;
    throw;
  }
  // A range past its last code (first code above last) is complete after its first.
  if (code >= o.LastCode) State.NlComplete[static_cast<size_t>(kind)] = true;
  State.NlNextCode = code + 1;
  // In mode 3 codes 1230 and 1231 are passed over, unless the range begins with one of them.
  if (o.Mode == 3 && (State.NlNextCode == 1230 || State.NlNextCode == 1231)) State.NlNextCode = 1232;
  listwin::SetRowCountWhilePainting(ctx, kNominalLedgerSlot, RowCount(kind));
  return true;
}

NlRecord NominalLedgerScreen::ReadRecord(int row) {
  NlRecord r;
  const std::string bytes = file_.Read(static_cast<std::uint64_t>(75) * static_cast<std::uint64_t>(row) - 1, 75);
  // A short read leaves the record as newly made instead of taking part of a row.
  if (bytes.size() == 75) {
    r.Text = bytes.substr(0, kNlRecordText);
    r.Kind = bytes[kNlRecordText];
  }
  return r;
}

void NominalLedgerScreen::Cell(listwin::ListContext& ctx) {
  ctx.ScreenText.clear();
  const NlOptions o = Options(ctx);
  const int kind = o.FileKind;
  const int row = ctx.CurRow;
  if (row < 1) return;
  // Esc and F4 close the work file while the window stays: used again, it reads and
  // builds on from where it was, as the window activated again would.
  if (!file_.IsOpen()) {
    if (stopped_) return;
    Act(ctx);
  }
  // One cell may build many codes, since codes without figures add no rows. The loop ends when the
  // row exists or the last code completes the listing.
  for (;;) {
    const int built = State.NlBuiltRows[static_cast<size_t>(kind)];
    const bool complete = State.NlComplete[static_cast<size_t>(kind)];
    // Complete with the count still at 1 means no row was written, so a single notice appears in
    // row 1.
    if (complete && built == 1) {
      if (row == 1 && ctx.CurCol == 3) ctx.ScreenText = "No entries";
      return;
    }
    // Rows 1 to built - 1 are in the file.
    if (row < built) break;
    if (complete || stopped_) return;
    BuildNext(ctx);
  }
  const NlRecord r = ReadRecord(row);
  bool bold = false, currency = false;
  ctx.ScreenText = NlCellText(r, kind, ctx.CurCol, &bold, &currency);
  if (ctx.CurCol >= 1 && ctx.CurCol <= listwin::kMaxColumns) {
    if (bold) ctx.draw.CellAttrs[static_cast<size_t>(ctx.CurCol)][2] = 11;
    if (currency) ctx.draw.CellAttrs[static_cast<size_t>(ctx.CurCol)][1] = -1;
  }
  // Printing with codes on separate pages: the separator before a heading ends the page.
  const int lastColumn = kind == 1 ? 5 : 3;
  if (ctx.program.NlSeparatePages == 1 && ctx.draw.PrintingOn == 1 && ctx.CurCol == lastColumn && r.Kind == ' ' &&
      r.Text.find_first_not_of(' ') == std::string::npos)
    ctx.draw.PrinterY = ctx.PrintPageBottom;
}

// Handles the window's events by key; an empty key asks for the text of one cell.
void NominalLedgerScreen::operator()(listwin::ListContext& ctx) {
  ctx.ScreenId = kNominalLedgerScreen;
  ctx.WinSlot = kNominalLedgerSlot;
  const std::string key = ctx.ScreenKey;
  try {
    if (key == "open") {
      Open(ctx);
    } else if (key == "act") {
      Act(ctx);
    } else if (key.empty()) {
      Cell(ctx);
    } else if (key == "print") {
      Act(ctx);
      // The printer prints the rows there are when it starts: the listing is finished
      // first, however long it is.
      while (BuildNext(ctx)) {
      }
      ctx.ScreenId = kNominalLedgerScreen;
      ctx.WinSlot = kNominalLedgerSlot;
      prompts_.PrintCurrentList(ctx);
    } else if (key == "esc" || key == "f4") {
      file_.Close();
      if (ctx.services.keys) listwin::SendKeystrokes(*ctx.services.keys, "%N", false);
    }
  } catch (const core::AppError& e) {
    // Told once: the listing stops where it is, with the rows built so far, until the
    // window is opened or activated again, rather than failing anew for every cell the
    // window asks for.
    stopped_ = true;
    // Comes after stopped_ is set, so that RowCount leaves out the rows announced ahead and the
    // window does not ask for them.
    listwin::SetRowCountWhilePainting(ctx, kNominalLedgerSlot, RowCount(Options(ctx).FileKind));
    if (ctx.services.dialogs) ctx.services.dialogs->ShowMessage(e.text(), platform::kButtonsOk, "Nominal ledger", 0);
  }
}

void RegisterNominalLedgerScreen(listwin::ListContext& ctx, NominalLedgerScreen& screen) {
  // The handler keeps a reference, so the screen object must live as long as it is registered.
  ctx.RegisterScreen(kNominalLedgerScreen, [&screen](listwin::ListContext& c) { screen(c); });
}

}  // namespace schedules
