// The layout editor with no display: a layout of 60, 125 and 250 lines ahead of 400,
// 800 and 1,600 formed lines of later entries. A line is inserted at the top and
// deleted again, 100 times, then Esc places the layout's lines again ahead of the later
// entries. The time must grow in step with the lines moved and formed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchWindows.h"
#include "formatting/LayoutEditor.h"
#include "formatting/LineTable.h"
#include "support/QuietAccountsLinks.h"
#include "listwin/ListWindow.h"

namespace {

using namespace formatting;

// Each prompt returns at once, so no run waits for a person: a message gets 6, both text prompts
// come back empty and an option choice gets 0.
class YesUi : public FormattingUi {
 public:
  int ShowMessage(const std::string&, const std::string&, const std::string&, int) override { return 6; }
  std::optional<std::string> AskLine(const std::string&, int, const std::string&, int) override { return {}; }
  std::optional<std::string> AskFileName(const std::string&, int, const std::string&, int) override {
    return {};
  }
  int ChooseOption(const std::string&, const std::string&, int, int) override { return 0; }
  void Beep() override {}
  void ReportError(const core::AppError&) override {}
};

// Esc's forming of the edited layout: its lines become its formed lines, placed again
// ahead of the later entries.
class PlacingLinks : public formatting::testing::QuietAccountsLinks {
 public:
  explicit PlacingLinks(FormattingState& s) : s_(s) {}
  // Copies the n edited lines of the first section to just past its limit. With a limit of 250 and
  // 250 lines, 1 to 250 go to 251 to 500, so source and target do not overlap.
  void FormAndPage(listwin::ListContext&, int) override {
    const int n = s_.SectionEnd[1];
    for (int j = 1; j <= n; ++j) s_.LineTable[static_cast<size_t>(s_.SectionLimit[1] + j)] = s_.LineTable[static_cast<size_t>(j)];
    s_.SectionEnd[2] = s_.SectionLimit[1] + n;
    s_.CurrentSection = 3;
    LayoutLineOffset(s_, 1);
    // The lines placed before must go before the new ones come in, or each Esc would leave n more
    // lines ahead of the later entries and later rounds would cost more.
    RemoveLayoutLines(s_);
    InsertFormedLayout(s_, n, [](LineRecord& line) { line.RowHeight = 240; });
    s_.Contents[1].LineCount = static_cast<int16_t>(n);
  }
  // Stands in for real measuring with whole steps of 240: 59 characters give 240 and 60 give 480.
  // The 33 characters of the bench's own line give 240.
  int MeasureLineHeight(const std::string& text, const PageLayoutValues&, int) override {
    return 240 * (1 + static_cast<int>(text.size()) / 60);
  }

 private:
  FormattingState& s_;
};

// One object fills both roles, so Roundings hands back itself. Any formula passes, and the dialog
// returns no choice.
class NoServices : public LayoutEditorServices, public RoundingsDialog {
 public:
  bool TestFormula(const std::string&) override { return true; }
  RoundingsDialog& Roundings() override { return *this; }
  void PlaceEditedText(listwin::ListContext&) override {}
  std::optional<RoundingsChoice> Show(const RoundingsChoice&) override { return {}; }
};

// Members are built in the order declared, and accounts, links and editing take members that stand
// above them, so keep that order. The constructor's body runs after all of them exist.
struct Bench {
  Bench(int layoutLines, int laterLines) {
    program.fonts.FontSets.resize(3);
    program.fonts.FontSetNames.resize(3);
    program.fonts.FontSets[1].LineHeight = program.fonts.FontSets[2].LineHeight = 240;
    SizeFormattingTables(state, 2, 3, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
    state.FormatCount = state.CurrentFormat = 1;
    state.ContentsCount = 2;
    for (int k = 1; k <= 2; ++k) {
      state.Contents[static_cast<size_t>(k)].LayoutFileName = "L" + std::to_string(k) + std::string(6, ' ');
      state.Contents[static_cast<size_t>(k)].PageSettings = NewLayoutPageSettings();
    }
    // The literal is split because a hex escape takes in each hex digit that follows: joined up,
    // \x01 and 2 would be read as one escape.
    const std::string text = "\x01" "Line of the layout\x01" "2" "=1000-1999\x01" "4";
    for (int j = 1; j <= layoutLines; ++j) state.LineTable[static_cast<size_t>(j)].Text = text;
    state.SectionEnd[1] = layoutLines;
    state.Contents[0] = state.Contents[1];
    state.LayoutPageSettings = state.Contents[1].PageSettings;
    state.EditedContents = 1;
    // The formed accounts: this layout's lines, then the later entry's.
    int line = state.SectionLimit[2];
    int row = state.RowSectionLimit[2];
    // Each row maps to one line, counted from just past the section's limit. The largest case, 250
    // and 1,600 lines, fills 1,501 to 3,350, within the 3,500 given when the tables were sized.
    for (int j = 1; j <= layoutLines + laterLines; ++j) {
      state.LineTable[static_cast<size_t>(++line)].Text = text;
      state.RowMap[static_cast<size_t>(++row)] = line;
    }
    state.SectionEnd[3] = line;
    state.RowSectionEnd[3] = row;
    state.Contents[1].LineCount = static_cast<int16_t>(layoutLines);
    state.Contents[2].LineCount = static_cast<int16_t>(laterLines);
    RegisterLayoutEditing(ctx, editing);
  }
  void Key(const std::string& key, int row) {
    ctx.Slot(kLayoutEditorSlot).SlotRow = row;
    ctx.ScreenId = kLayoutEditorScreen;
    ctx.ScreenKey = key;
    listwin::DispatchScreen(ctx);
  }
  core::ProgramState program;
  bench::BenchHost host;
  listwin::ListContext ctx{program, listwin::ListServices{nullptr, nullptr, nullptr, nullptr, &host, nullptr}};
  FormattingState state;
  FormedPages pages;
  clientstore::ClientState client;
  AccountsView view;
  YesUi ui;
  AccountsContext accounts{state, pages, client, view, ui};
  PlacingLinks links{state};
  NoServices services;
  LayoutEditing editing{accounts, links, services};
};

void BM_InsertDeleteThenEsc(benchmark::State& st) {
  const int layoutLines = static_cast<int>(st.range(0));
  Bench b(layoutLines, static_cast<int>(st.range(1)));
  b.ctx.ScreenKey = "open";
  b.editing.Editor(b.ctx);
  for (auto _ : st) {
    for (int i = 0; i < 100; ++i) {
      // Row 1 is the dearest place, since the whole layout lies below it. The pair brings the
      // layout back to its length, so each round starts with the same number of lines.
      b.Key("ins", 1);
      b.Key("del", 1);
    }
    b.Key("esc", 1);
    // FormAndPage leaves section 3 current; the next round's keys must find the layout's section
    // current again.
    b.state.CurrentSection = 1;
  }
  st.counters["lines"] = layoutLines;
}
// Each case doubles the later lines and about doubles the layout's, so the time should about
// double too.
BENCHMARK(BM_InsertDeleteThenEsc)->Args({60, 400})->Args({125, 800})->Args({250, 1600})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
