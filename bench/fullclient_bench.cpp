// A client at full capacity, opened and formed as the program does it, timed against
// the plain reading of its folder.
//
// The client is written into a temporary client data path by the system's own writers:
// 999 account codes, three held years with comparative summaries, 3,000 schedule
// entries and a full Summary Ledger, 150 calculation lines, 40 formats, a format of
// 150 Format Contents entries and one layout file of 250 lines per entry (headings,
// conditional headings, code and range formulas, listings, brackets in text, sign
// wording, jumps, totals and store-backs), a Database and the client settings.
//
// One measurement is:
//   read    every file of the client folder read whole (the bytes alone);
//   open    OpenClient: lock, code list, main year file, recompute and calculation
//           lines, comparative summaries, Database, settings;
//   form    the format file read and the whole format formed (rounding pass, every
//           entry's layout through the engine into the formed accounts);
//   page    the Pages screen: note numbering and paging.
// The program prints the median and the fastest of each over the runs and the ratio
// (open + form + page) / read. It is run by hand (build/bench/fullclient_bench [runs [file]]);
// it is not a ctest test. With a second argument it also writes the formed lines, the
// pages and column 1 of the trial balance to that file, to compare two builds.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "clientstore/ClientFiles.h"
#include "clientstore/ClientSettingsFile.h"
#include "clientstore/DatabaseFile.h"
#include "clientstore/MainYearFile.h"
#include "clientstore/Opening.h"
#include "clientstore/TBSummaryFile.h"
#include "core/Files.h"
#include "formatting/FormatFiles.h"
#include "formatting/FormingDriver.h"
#include "formatting/LineTable.h"
#include "formatting/PageSettings.h"
#include "formatting/PagesScreen.h"
#include "schedules/Recompute.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kHighestCode = 999;
constexpr int kEntries = 3000;
constexpr int kFormats = 40;
constexpr int kContents = 150;
constexpr int kLayoutLines = 250;
constexpr const char* kClientRef = "FULL";
const std::vector<std::string> kYearCodes = {"", "310323", "310324", "310325"};

// Codes that carry figures: every code ending in 3 below 900. Every other code of the
// first nine hundred is zero in all years, so that a layout's lines drop or form by
// the codes they name.
bool CarriesFigures(int code) { return code % 10 == 3 && code < 900; }
// The calculation lines' targets, 900 to 989; 999 takes the layouts' store-backs.
int CalcTarget(int line) { return 900 + (line - 1) % 90; }
constexpr int kStoreBackCode = 999;

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string Name(const char* prefix, int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%s%03d", prefix, n);
  return buffer;
}

core::ProgramState Program(const std::string& dataPath) {
  core::ProgramState p;
  p.settings.ClientDataPath = dataPath;
  p.settings.CodeWidth = 3;
  p.settings.ProgramVersion = "QA";
  // Sections end at 299 (P&L), 699 (balance sheet), 899; suspense 998; no rounding
  // accounts; P&L first.
  p.settings.AccountRanges = {0, 299, 699, 899, kHighestCode, 998, 0, 0, 1};
  p.EntryCapacity = kEntries;
  p.TBColumns = 5;
  p.UserRights = "5YYYYYY";
  p.session.DefaultCurrencyCode = "GBP";
  p.TodayShort = "14/12/26";
  return p;
}

// --- The client folder, written by the system's own writers ------------------------

std::string Line(const std::vector<std::pair<int, std::string>>& cells) {
  formatting::LineCells c;
  formatting::CellAttrs a{};
  for (const auto& [n, text] : cells) c[static_cast<size_t>(n)] = text;
  return formatting::JoinLayoutLine(c, a);
}

std::string C(int code) { return std::to_string(code); }

// 250 lines: two heading lines, ten sections of 24 lines and a closing store-back.
// A section names six codes; it forms (a heading, two figure lines, a listed code, an
// underline, a subtotal and a double underline) when its codes carry figures, and
// drops line by line (its totals jumped over) when they do not.
std::vector<std::string> LayoutLines(int k) {
  std::vector<std::string> lines;
  lines.push_back(Line({{2, "[T1]"}}));
  lines.push_back(Line({{2, "Notes to the accounts for the year ended [t5]"}, {4, "\xA3"}, {6, "\xA3"}}));
  for (int j = 0; j < 10; ++j) {
    const bool active = (k * 3 + j) % 8 == 0;
    const int decade = 10 * (1 + (k * 7 + j * 13) % 80);
    const int w = active ? decade : decade + 4;  // w .. w + 5: one code with figures, or none
    const std::vector<std::vector<std::pair<int, std::string>>> section = {
        {{2, "Section " + C(j + 1) + " of [t3]"}, {4, "+C" + C(w) + ":" + C(w + 5) + "N"}},
        {{2, "Item one"}, {4, "+C" + C(w)}},
        {{2, "Item two"}, {4, "-C" + C(w + 1)}},
        {{2, "Item three"}, {4, "+C" + C(w + 2) + "+C" + C(w + 3)}},
        {{2, "Item four"}, {4, "+C" + C(w + 4) + "*2"}},
        {{2, "Item five"}, {4, "+C" + C(w + 5) + "/4"}},
        {{2, "Movement in the year"}, {4, "+D" + C(w) + ":" + C(w + 2)}},
        {{2, "Brought forward"}, {4, "+e" + C(w + 4)}},
        {{2, "  C"}, {4, "+C" + C(w) + ":" + C(w + 5)}},
        {{2, "Net of [+C" + C(w + 3) + "] received"}, {4, "+C" + C(w + 1) + "-C" + C(w + 2)}},
        {{2, "Other \\income\\expense\\ of the year"}, {4, "+C" + C(w + 3) + "-C" + C(w + 4)}},
        {{2, "Accruals"}, {4, "+C" + C(w + 4) + ":" + C(w + 5) + "R"}},
        {{2, "Prepayments [t6]"}, {4, "-C" + C(w) + "F"}},
        {{2, "Over the limit"}, {4, "+C" + C(w) + ">1000"}},
        {{2, "Deferred income"}, {4, "+C" + C(w + 1) + "*-1"}},
        {{2, "Grants"}, {4, "-C" + C(w + 4) + ":" + C(w + 5)}},
        {{2, "*Z"}},
        {{4, "--"}, {6, "--"}},
        {{2, "Total"}, {4, "S"}},
        {{4, "="}, {6, "="}},
        {{1, "*Z"}},
        {{2, "Contingent \\asset\\liability\\"}, {4, "+C" + C(w + 5) + "-C" + C(w)}},
        {{2, "Commitments"}, {4, "+C" + C(w + 1) + ":" + C(w + 2)}},
        {{2, "Post balance sheet [t7]"}, {4, "+C" + C(w + 4)}},
    };
    for (const auto& cells : section) lines.push_back(Line(cells));
  }
  lines.push_back(Line({{2, "/ACW"}, {4, "+C" + C(kStoreBackCode) + "=T"}}));
  while (static_cast<int>(lines.size()) < kLayoutLines) lines.push_back(Line({{2, "Sundry items"}, {4, "+C14"}}));
  lines.back() = Line({{2, "Retained \\profit\\loss\\ for the year"}, {4, "+C" + C(kStoreBackCode)}});
  return lines;
}

formatting::ContentsRecord Entry(int k) {
  formatting::ContentsRecord e = formatting::NewContentsRecord();
  e.LayoutFileName = Padded(Name("L", k), 8);
  e.LayoutDescription = Padded("Note " + C(k), 45);
  const bool statement = k % 10 == 1;
  e.ContentsColumn = statement ? '1' : '2';
  e.PageType = statement ? 'P' : k % 3 == 0 ? 'B' : 'C';
  e.HeaderLines = statement ? 2 : 0;
  // A few entries are shown only when a code carries a figure, and two of them never.
  if (k % 25 == 0) e.TestFormula = Padded("C13", 18);
  if (k % 75 == 0) e.TestFormula = Padded("C14", 18);
  return e;
}

void WriteClient(const std::string& folder, const core::ProgramState& program) {
  fs::create_directories(folder);
  auto path = [&](const std::string& name) { return folder + "/" + name; };

  clientstore::ClientControl control;
  control.ClientName = "Full Capacity Trading Ltd";
  control.YearCount = 3;
  control.CurrentYearIndex = 3;
  control.YearCodes = kYearCodes;
  control.YearFlags = {0, 0, 0, 0};
  clientstore::WriteClientControlFile(path("L1CTL"), control);

  core::CodeList codes(kHighestCode + 1);
  for (int c = 1; c <= kHighestCode; ++c) {
    codes[static_cast<size_t>(c)].name = Padded("Account " + C(c), 40);
    codes[static_cast<size_t>(c)].cfCode = c >= 100 && c < 700 ? c / 10 * 10 : 0;
    codes[static_cast<size_t>(c)].lockType = c >= 900 && c < 990 ? 'C' : c == kStoreBackCode ? 'A' : ' ';
  }
  clientstore::WriteCodeListFile(path("CLIST"), codes, program.settings.CodeWidth);

  clientstore::MainYearTables t;
  t.SizeTo(clientstore::CapacitiesOf(program));
  t.CalcLineCount = program.CalcLineCapacity;
  for (int i = 1; i <= t.CalcLineCount; ++i) {
    clientstore::CalcLine& line = t.CalcLines[static_cast<size_t>(i)];
    line.Code = static_cast<int16_t>(CalcTarget(i));
    const int a = 10 * (i % 80) + 3;
    std::string formula = i % 3 == 0   ? "C" + C(a) + ":" + C(a + 90) + "*0.19"
                          : i % 3 == 1 ? "C" + C(a) + "+C" + C(a + 10) + "-C" + C(a + 20) + "/12"
                                       : "C" + C(a) + ">1000";
    // Some lines build on the result of an earlier one.
    if (i > 1 && i % 10 == 0) formula = "C" + C(CalcTarget(i - 1)) + "*0.25";
    line.Formula = Padded(formula, clientstore::CalcLine::kFormulaLength);
  }
  t.FormatCount = kFormats;
  for (int f = 1; f <= kFormats; ++f) {
    core::FormatRecord& r = t.Formats[static_cast<size_t>(f)];
    r = formatting::NewFormatRecord();
    r.FormatFileName = Padded(Name("FMT", f), 8);
    r.FormatDescription = Padded("Statutory accounts " + C(f), 21);
  }
  // 100 schedules of 30 records (two control records and 28 entries), then 50 posted
  // schedules of 60 Summary Ledger lines.
  const int unposted = 100, perSchedule = kEntries / unposted;
  t.ScheduleCount = unposted + 50;
  int e = 0;
  for (int s = 1; s <= t.ScheduleCount; ++s) {
    clientstore::ScheduleRecord& r = t.Schedules[static_cast<size_t>(s)];
    r.TypeLetter = static_cast<char>('A' + s % 14);
    r.Number = static_cast<int16_t>(s % 99 + 1);
    r.Name = Padded("Schedule " + C(s), clientstore::ScheduleRecord::kNameLength);
    if (s <= unposted) {
      r.EntryCount = static_cast<int16_t>(perSchedule);
      t.Entries[static_cast<size_t>(++e)].Code = 990;  // VAT control
      t.Entries[static_cast<size_t>(++e)].Code = 993;  // total control
      for (int k = 3; k <= perSchedule; ++k) {
        clientstore::EntryRecord& entry = t.Entries[static_cast<size_t>(++e)];
        entry.Date = 250101 + k;
        entry.Code = static_cast<int16_t>(10 * ((s * 7 + k) % 90) + 3);
        entry.Amount = 10.0 * k + s * 0.37;
        entry.Vat = entry.Amount / 6;
      }
    } else {
      r.LedgerCount = static_cast<int16_t>(program.LedgerCapacity / 50);
    }
  }
  t.EntryCount = e;
  t.LedgerCount = program.LedgerCapacity;
  for (int l = 1; l <= t.LedgerCount; ++l)
    t.SummaryLedger[static_cast<size_t>(l)] = {static_cast<int16_t>(10 * (l % 90) + 3), (l % 2 ? 1 : -1) * l * 1.5};
  clientstore::WriteMainYearFile(path(kYearCodes[3]), t, 0);

  // The earlier years' summaries and the comparative before the first year.
  auto summary = [&](double scale) {
    std::vector<clientstore::TBSummaryLine> lines;
    for (int c = 1; c <= kHighestCode; ++c)
      if (CarriesFigures(c)) lines.push_back({c, (c % 20 == 3 ? -1 : 1) * c * scale});
    return lines;
  };
  clientstore::WriteTBSummaryFile(path("2403TBAS"), summary(9.5), program.settings.CodeWidth);
  clientstore::WriteTBSummaryFile(path("2303TBAS"), summary(8.25), program.settings.CodeWidth);
  clientstore::WriteTBSummaryFile(path("2303TBCS"), summary(7.75), program.settings.CodeWidth);

  clientstore::ClientDatabase database;
  database.DatabaseRowCount = 60;
  database.Rows.resize(61);
  for (int i = 1; i <= 60; ++i) database.Rows[static_cast<size_t>(i)] = {"Title " + C(i), "Entry text " + C(i)};
  database.Rows[1] = {"Company name", "Full Capacity Trading Ltd"};
  database.Rows[4] = {"Start", "01/04/2024"};
  database.Rows[5] = {"End", "31/03/2025"};
  clientstore::WriteDatabaseFile(path(clientstore::DatabaseFileNameOf(kYearCodes[3])), database,
                                 program.DatabaseRowLimit);
  clientstore::WriteClientSettingsFile(path(std::string(clientstore::kClientSettingsFile)), {});

  std::vector<formatting::ContentsRecord> entries;
  for (int k = 1; k <= kContents; ++k) entries.push_back(Entry(k));
  for (int f = 1; f <= kFormats; ++f)
    formatting::WriteFormatFile(path(Name("FMT", f) + ".F"), {t.Formats[static_cast<size_t>(f)], entries});
  for (int k = 1; k <= kContents; ++k) {
    formatting::LayoutFile layout;
    layout.PageSettings = formatting::NewLayoutPageSettings();
    layout.Lines = LayoutLines(k);
    layout.Record = Entry(k);
    formatting::WriteLayoutFile(path(Name("L", k) + ".L"), layout);
  }
}

// --- Quiet stand-ins for the windows ------------------------------------------------

class QuietDialogs : public clientstore::ClientDialogs {
 public:
  int shown = 0;
  int ShowMessage(const std::string& prompt, int, const std::string& title, int) override {
    if (shown++ < 3) std::fprintf(stderr, "message: %s (%s)\n", prompt.c_str(), title.c_str());
    return 1;
  }
  clientstore::AskTextResult AskText(const std::string&, const std::string&, const std::string&, int) override {
    ++shown;
    return {};
  }
  int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>&, int, int) override {
    return 0;
  }
  void Beep() override {}
};

class QuietHost : public clientstore::ClientHost {
 public:
  bool opened = false;
  int errors = 0;
  clientstore::PickerAnswer ShowClientPicker(const clientstore::PickerRequest&) override { return {"", 27, {}, {}}; }
  void FocusStartWindow() override {}
  void OpenClientList(const std::vector<std::string>&, const std::string&) override {}
  void RunNewClientWizard() override {}
  void OpenEditorFileList() override {}
  void ShowMainWindow() override { opened = true; }
  void CollectYearTables() override {}
  void SetMainCaption() override {}
  void BusyOn() override {}
  void BusyOff() override {}
  void ReportFileError(const core::AppError& e) override {
    ++errors;
    std::fprintf(stderr, "error %d: %s\n", e.number(), e.text().c_str());
  }
  void ReportError(const core::AppError& e, int) override { ReportFileError(e); }
  int CheckControlTotals() override { return 0; }
  void EndManagementSession() override {}
  void SaveLayoutIfChanged() override {}
  void WriteSessionFile() override {}
  void OpenQuitMenu() override {}
  bool MainWindowShown() const override { return opened; }
};

class QuietUi : public formatting::FormattingUi {
 public:
  int shown = 0;
  int ShowMessage(const std::string& prompt, const std::string&, const std::string& title, int) override {
    if (shown++ < 3) std::fprintf(stderr, "message: %s (%s)\n", prompt.c_str(), title.c_str());
    return 1;
  }
  std::optional<std::string> AskLine(const std::string&, int, const std::string&, int) override { return {}; }
  std::optional<std::string> AskFileName(const std::string&, int, const std::string&, int) override {
    return {};
  }
  int ChooseOption(const std::string& prompt, const std::string&, int, int) override {
    if (shown++ < 3) std::fprintf(stderr, "choice: %s\n", prompt.c_str());
    return 0;
  }
  void Beep() override {}
  void ReportError(const core::AppError& e) override {
    ++shown;
    std::fprintf(stderr, "error %d: %s\n", e.number(), e.text().c_str());
  }
};

// The open client as the forming engine sees it.
class OpenClientView : public formatting::FormingClient {
 public:
  explicit OpenClientView(const clientstore::ClientState& client) : c_(client) {}
  int DatabaseRowCount() const override { return c_.Database.DatabaseRowCount; }
  std::string DatabaseText(int row, int column) const override {
    if (row < 1 || row > c_.Database.DatabaseRowCount) return {};
    const clientstore::DatabaseRow& r = c_.Database.Rows[static_cast<size_t>(row)];
    return column == 2 ? r.Title : column == 3 ? r.Text : std::string();
  }
  std::optional<double> DateValue(const std::string& text) const override {
    int d = 0, m = 0, y = 0;
    if (std::sscanf(text.c_str(), "%d/%d/%d", &d, &m, &y) != 3) return std::nullopt;
    return y * 372.0 + m * 31.0 + d;
  }
  std::string TimeText() const override { return "12:00"; }
  std::string AskText(const std::string&, const std::string&, int) override { return {}; }
  void BusyOn() override {}
  void BusyOff() override {}

 private:
  const clientstore::ClientState& c_;
};

class NoProgress : public formatting::FormingProgress {
 public:
  void ShowProgress(const std::string&) override {}
  void UpdateProgressBar(double) override {}
  void EndProgress() override {}
};

// Every formed line one line of font set 2 high; the widths are left as the layouts
// set them (measuring text belongs to the output, which is not part of this run).
class PlainOutput : public formatting::FormingOutput {
 public:
  int MeasureLineHeight(const std::string&, const formatting::PageLayoutValues&, int) override { return 240; }
  int CheckLayoutWidths(formatting::PageLayoutValues&, int, const formatting::FormattingState&, int, int, int,
                        int set) override {
    return set;
  }
  void SetToolbarFont(int) override {}
  void MarkPageViewClosed() override {}
  void UnloadLayoutEditor() override {}
};

// --- One measurement ------------------------------------------------------------------

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

struct Timing {
  double read = 0, open = 0, form = 0, page = 0;
  size_t bytes = 0, files = 0;
  int formedLines = 0, pages = 0, messages = 0;
};

// The formed accounts as text: every formed line with its height, the pages, and
// column 1 of the trial balance, to compare one build's result with another's.
std::string FormedText(const formatting::FormattingState& state, const formatting::FormedPages& pages,
                       const core::TbFigures& tb) {
  std::string out;
  for (int j = state.SectionLimit[2] + 1; j <= state.SectionEnd[3]; ++j) {
    const formatting::LineRecord& line = state.LineTable[static_cast<size_t>(j)];
    out += std::to_string(line.RowHeight) + " " + line.Text + "\n";
  }
  for (int p = 1; p <= pages.PageCount; ++p)
    out += "page " + std::to_string(pages.PageTable[1][static_cast<size_t>(p)]) + " ends at row " +
           std::to_string(pages.PageTable[0][static_cast<size_t>(p)]) + "\n";
  char figure[64];
  for (int code = 0; code <= tb.HighestCode(); ++code) {
    std::snprintf(figure, sizeof figure, "%d %.17g\n", code, tb.At(code, 1));
    out += figure;
  }
  return out;
}

Timing Measure(const std::string& dataPath, const core::ProgramState& program, std::string* formedText = nullptr) {
  Timing t;
  const std::string folder = dataPath + kClientRef;

  Clock::time_point start = Clock::now();
  for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
    if (!file.is_regular_file()) continue;
    t.bytes += core::ReadWholeFile(file.path().string()).size();
    ++t.files;
  }
  Clock::time_point read = Clock::now();

  clientstore::ClientState client;
  client.OpenRequest = 5;
  client.ClientRef = kClientRef;
  client.ModuleChoice = 1;
  schedules::ScheduleState scheduleState;
  schedules::NoFigureViews views;
  QuietDialogs dialogs;
  QuietHost host;
  schedules::TrialBalanceRecompute recompute(program.settings, scheduleState, views, dialogs);
  clientstore::OpenClient(client, program, host, recompute, dialogs);
  Clock::time_point opened = Clock::now();

  // The format is opened as the List of Formats opens it: its file read into the
  // Format Contents, its options taken; then the whole format is formed.
  formatting::FormattingState state;
  formatting::SizeFormattingTables(state, program.MaxFormats, program.MaxContents, program.SectionLimit,
                                   program.RowSectionLimit);
  formatting::FormatFile format =
      formatting::ReadFormatFile(folder + "/" + Name("FMT", 1) + ".F", program.MaxContents);
  state.FormatCount = client.Tables.FormatCount;
  for (int f = 1; f <= state.FormatCount; ++f) state.Formats[static_cast<size_t>(f)] = client.Tables.Formats[static_cast<size_t>(f)];
  state.CurrentFormat = 1;
  state.Formats[1] = format.Format;
  state.ContentsCount = static_cast<int>(format.Entries.size());
  for (int k = 1; k <= state.ContentsCount; ++k) state.Contents[static_cast<size_t>(k)] = format.Entries[static_cast<size_t>(k - 1)];
  state.ComparativeMode = client.ComparativeMode;
  state.FigureMode = 2;
  state.Formats[1].Roundings = Padded("1", 11);

  formatting::PageLayoutValues page;
  QuietUi ui;
  OpenClientView view(client);
  formatting::FormingInputs inputs(state, page, client.TbFigures, client.CodeList, ui, view);
  inputs.AccountRanges = program.settings.AccountRanges;
  inputs.TBColumns = client.TBColumns;
  inputs.YearColumnMap.resize(static_cast<size_t>(client.TBColumns) + 1);
  for (int i = 1; i <= client.TBColumns; ++i) inputs.YearColumnMap[static_cast<size_t>(i)] = client.TBYearOrder[static_cast<size_t>(i)];
  inputs.ProgramVersion = program.settings.ProgramVersion;
  inputs.TodayShort = program.TodayShort;
  NoProgress progress;
  PlainOutput output;
  formatting::FormingRun run(inputs, formatting::ClientFolder{dataPath, kClientRef}, progress, output, program);
  run.FormingMode = formatting::kFormWholeFormat;
  formatting::FormAccounts(run);
  Clock::time_point formed = Clock::now();

  formatting::FormedPages pages;
  formatting::PagesScreenRun pagesRun(state, pages, ui);
  pagesRun.Paging = {16838, 1440, 1440, 240, 15};
  pagesRun.FormingMode = run.FormingMode;
  formatting::PagesScreen(pagesRun);
  Clock::time_point paged = Clock::now();
  if (formedText) *formedText = FormedText(state, pages, client.TbFigures);

  t.read = Seconds(start, read);
  t.open = Seconds(read, opened);
  t.form = Seconds(opened, formed);
  t.page = Seconds(formed, paged);
  t.formedLines = state.SectionEnd[3] - state.SectionLimit[2];
  t.pages = pages.PageCount;
  t.messages = dialogs.shown + host.errors + ui.shown + (host.opened ? 0 : 1);
  // The next run opens the client afresh.
  clientstore::ReleaseClientLock(client);
  return t;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  std::string pattern = (fs::temp_directory_path() / "tavora-fullclient-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string dataPath = pattern + "/";
  const core::ProgramState program = Program(dataPath);
  int status = 0;
  try {
    WriteClient(dataPath + kClientRef, program);
    std::string formed;
    Measure(dataPath, program, &formed);  // also warms the page cache and the allocator
    if (argc > 2) core::WriteFileAtomically(argv[2], formed);
    std::vector<double> read, open, form, page, ratio;
    Timing last;
    for (int i = 0; i < runs; ++i) {
      last = Measure(dataPath, program);
      read.push_back(last.read);
      open.push_back(last.open);
      form.push_back(last.form);
      page.push_back(last.page);
      ratio.push_back((last.open + last.form + last.page) / last.read);
    }
    std::printf("client: %zu files, %zu bytes; %d formed lines on %d pages; %d messages\n", last.files,
                last.bytes, last.formedLines, last.pages, last.messages);
    std::printf("median of %d runs (ms): read %.3f  open %.3f  form %.3f  page %.3f\n", runs,
                Median(read) * 1e3, Median(open) * 1e3, Median(form) * 1e3, Median(page) * 1e3);
    std::printf("fastest of %d runs (ms): read %.3f  open %.3f  form %.3f  page %.3f\n", runs, Least(read) * 1e3,
                Least(open) * 1e3, Least(form) * 1e3, Least(page) * 1e3);
    // Each run's ratio sets its work against a read made moments before, so their
    // median is the steadiest figure on a busy machine.
    std::printf("ratio (open + form + page) / read: %.1f (median of the runs' ratios; %.1f of the median "
                "times, %.1f of the fastest)\n",
                Median(ratio), (Median(open) + Median(form) + Median(page)) / Median(read),
                (Least(open) + Least(form) + Least(page)) / Least(read));
    if (last.messages != 0) status = 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "failed: %s\n", e.what());
    status = 1;
  }
  std::error_code ignored;
  fs::remove_all(pattern, ignored);
  return status;
}
