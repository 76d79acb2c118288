#include "output/SectionTextOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/BroughtText.h"
#include "core/Encoding.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "formatting/LineTable.h"
#include "formatting/PageViewScreen.h"
#include "listwin/TagText.h"

namespace output {
namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr unsigned char kRuleCode = 196;  // a leading Chr(196) stands for the "---" rule
// Room for the path typed; a proposal longer than this (a deep client folder) gets as
// much room again after it, so that it is never cut and a name can follow it.
constexpr int kPathMaxLength = 80;

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// A figure starts with one of ( ) * + , - . / or a digit (codes 40 to 57).
bool StartsLikeFigure(const std::string& t) {
  const size_t first = t.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const unsigned char c = static_cast<unsigned char>(t[first]);
  return c >= 40 && c <= 57;
}

bool IsEvenFigureColumn(int n) { return n >= 4 && n % 2 == 0; }

bool IsEmptyFormedLine(const std::string& line) { return line.empty() || line == "\x01"; }
bool IsGraphLine(const std::string& line) {
  return !line.empty() && static_cast<unsigned char>(line[0]) >= 2 && static_cast<unsigned char>(line[0]) <= 5;
}

// The page view's field context is wanted without its drawing.
class NoDrawing : public formatting::FormedLineDrawer {
 public:
  void DrawFormedLine(listwin::ListContext&, platform::Surface&, const formatting::FormedRowDrawing&) override {}
};

// One line being built: a fixed buffer that never grows. Whatever falls before the
// first or after the last position is cut off.
class LineBuffer {
 public:
  explicit LineBuffer(int length) : text_(static_cast<size_t>(std::max(length, 0)), ' ') {}
  void Place(int at, const std::string& s) {
    for (size_t k = 0; k < s.size(); ++k) Put(at + static_cast<int>(k), s[k]);
  }
  void Fill(int from, int to, char c) {
    for (int i = std::max(from, 0); i < std::min(to, Length()); ++i) text_[static_cast<size_t>(i)] = c;
  }
  int Length() const { return static_cast<int>(text_.size()); }
  std::string Take() { return std::move(text_); }

 private:
  void Put(int i, char c) {
    if (i >= 0 && i < Length()) text_[static_cast<size_t>(i)] = c;
  }
  std::string text_;
};

// A cell of several lines (a Database entry) is written on its row's one line: each
// line break becomes a blank.
std::string OnOneLine(const std::string& t) {
  if (t.find_first_of("\r\n") == std::string::npos) return t;
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    const bool pair = t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n';
    out += t[i] == '\r' || t[i] == '\n' ? ' ' : t[i];
    if (pair) ++i;
  }
  return out;
}

// What the page shows of a cell: its display text, without the tags behind it or the
// marks of its tagged passages.
std::string ShownText(listwin::ListContext& ctx, const std::string& cell) {
  std::string t = listwin::PlainText(ctx, cell);
  listwin::DropPassageMarks(t);
  return t;
}

// The cell's own underscores stay when it begins with one or holds a double one;
// otherwise each stands for a blank.
void BlankUnderscores(std::string& t) {
  if (t[0] == '_' || t.find("__") != std::string::npos) return;
  std::replace(t.begin(), t.end(), '_', ' ');
}

// Debit:Credit: a negative figure loses its sign and goes to the natural side, a
// positive one to the other side; anything else keeps attribute 3.
void SideOfDebitCredit(std::string& t, int& align) {
  if (const size_t minus = t.find('-'); minus != std::string::npos) {
    t[minus] = ' ';
    align = 0;
  } else if (const size_t open = t.find('('); open != std::string::npos) {
    t[open] = ' ';
    align = 0;
    if (const size_t close = t.find(')'); close != std::string::npos) t[close] = ' ';
  } else {
    align = 1;
  }
}

// The offset of a general cell's text within its column (it may be negative).
int GeneralOffset(const std::string& t, int& length, int n, int align, const CharColumnTable& c) {
  const int w = c.W[static_cast<size_t>(n)];
  if (n <= 2) {
    const int rest = c.LineLength - c.Start[static_cast<size_t>(n)] - 1;  // line length - P(n)
    if (align == 0) return 0;
    if (align == 1) return rest - length;
    return RoundHalfEven((rest - length) / 2.0);
  }
  if (t.empty() || t.back() != ')') ++length;  // a figure's ")" stands in the place kept for it
  const int f = c.F[static_cast<size_t>(n)];
  const int e = c.FigureOffset(n);
  switch (align) {
    case 1:
      return IsEvenFigureColumn(n) && length <= f + e && StartsLikeFigure(t) ? e + f - length : 0;
    case 2:
      return n % 2 == 1 ? RoundHalfEven((w - length) / 2.0) : e + RoundHalfEven((w - e - length) / 2.0);
    default:
      return w - length;
  }
}

void PlaceCell(LineBuffer& line, std::string t, int n, int align, int prefix, const CharColumnTable& c,
               const TextLineOptions& options) {
  const int start = c.Start[static_cast<size_t>(n)];
  const int w = c.W[static_cast<size_t>(n)];
  const int f = c.F[static_cast<size_t>(n)];
  const int e = c.FigureOffset(n);
  t = OnOneLine(t);
  BlankUnderscores(t);
  if (static_cast<unsigned char>(t[0]) == kRuleCode) t = "---";
  // The rule character read, text brought in is written as keyed, but for a name keyed
  // "--", which stays apart until the rules are read.
  core::ShowBroughtText(t, core::kBroughtRuleShapes);
  if (t == "--") return line.Fill(start, start + w, '-');
  if (t == "---") return line.Fill(start, line.Length(), '-');
  const bool figure = IsEvenFigureColumn(n);
  if (figure && (t == "-" || t == "=")) {
    if (f > 2) line.Place(start + (align == 1 ? e : w - f), " " + std::string(static_cast<size_t>(f - 2), t[0]));
    return;
  }
  core::ShowBroughtText(t);
  if (figure) {
    const std::string& sign = options.currencySign;
    if (t == std::string(1, core::kPoundSign) || (!sign.empty() && t == sign)) {
      const int q = options.poundPosition + static_cast<int>(sign.size());
      if (align > 0) line.Place(start + e + f - q, sign);
      if (align != 1) line.Place(start + w - q, sign);
      return;
    }
  }
  t = core::TrimRight(t);
  if (t.empty()) t = " ";
  if (align == 3 && IsEvenFigureColumn(n) && f < w && StartsLikeFigure(t)) SideOfDebitCredit(t, align);
  int length = static_cast<int>(t.size());
  int o = GeneralOffset(t, length, n, align, c);
  // Leading blanks give way before the text is cut at the line's start.
  size_t drop = 0;
  while (o < 0 && length > 1 && drop < t.size() && t[drop] == ' ') {
    ++drop;
    --length;
    ++o;
  }
  line.Place(start + o, t.substr(drop));
  if (prefix == 1 && n > 2) {
    if (align == 0) line.Place(start + w - f, options.currencySign);
    else if (align == 1) line.Place(start + e, options.currencySign);
  }
}

}  // namespace

int CharColumnTable::FigureOffset(int n) const {
  if (!IsEvenFigureColumn(n) || n > Count) return 0;
  const double half = W[static_cast<size_t>(n)] / 2.0;
  const int f = F[static_cast<size_t>(n)];
  return half > f ? RoundHalfEven(half - f) : 0;
}

CharColumnTable MakeCharColumnTable(const formatting::PageLayoutValues& page, int columnCount,
                                    int accountsCharWidth) {
  CharColumnTable t;
  t.Count = std::clamp(columnCount, 0, formatting::kLayoutColumns);
  const double unit = accountsCharWidth > 0 ? accountsCharWidth : 1;
  auto chars = [unit](int twips) { return std::max(RoundHalfEven(twips / unit * 5.0 / 4.0), 0); };
  int start = 0;
  for (int n = 1; n <= t.Count; ++n) {
    const auto i = static_cast<size_t>(n);
    t.Start[i] = start;
    t.W[i] = chars(page.ColumnWidths[i]);
    if (IsEvenFigureColumn(n)) t.F[i] = chars(page.FigureWidths[i]);
    start += t.W[i];
  }
  t.Start[static_cast<size_t>(t.Count + 1)] = start;
  t.LineLength = start;
  return t;
}

std::string FixedWidthLine(const formatting::LineCells& cells, formatting::CellAttrs attrs,
                           const CharColumnTable& columns, const TextLineOptions& options) {
  LineBuffer line(columns.LineLength);
  for (int n = 1; n <= columns.Count; ++n) {
    const auto i = static_cast<size_t>(n);
    if (cells[i].empty() || columns.W[i] == 0) continue;
    PlaceCell(line, cells[i], n, attrs[i][formatting::kCellFormat], attrs[i][formatting::kCurrencyPrefix], columns,
              options);
  }
  return line.Take();
}

std::string ProposedTextPath(const std::string& path) {
  const size_t name = path.rfind('/');
  const size_t dot = path.find('.', name == std::string::npos ? 0 : name + 1);
  return dot == std::string::npos ? path : path.substr(0, dot);
}

bool IsTextPathAnswer(const std::string& answer) {
  if (answer.empty() || answer.back() == '/') return false;
  const size_t name = answer.rfind('/');
  return answer.find('.', name == std::string::npos ? 0 : name + 1) == std::string::npos;
}

// ---- the export ----

void SectionTextOutput::LoadColumns(int contentsIndex) {
  const formatting::FormattingState& s = acc_.state;
  if (contentsIndex < 1 || contentsIndex > s.ContentsCount || static_cast<size_t>(contentsIndex) >= s.Contents.size())
    throw core::AppError(core::kErrSubscript);
  acc_.state.CurrentContents = contentsIndex;
  const int charWidth = ctx_.program.fonts.AccountsCharWidth;
  const formatting::PageSettingsLoad load =
      formatting::LoadPageSettings(s.Contents[static_cast<size_t>(contentsIndex)].PageSettings, charWidth,
                                   ctx_.program.MaxPageWidth, s.ComparativeMode, 3);
  columns_ = MakeCharColumnTable(load.Values, load.SlotColCount, charWidth);
  loadedContents_ = contentsIndex;
}

void SectionTextOutput::WriteFormedLineToFile(int r, std::string& out) {
  const formatting::PageMapRow* m = formatting::PageMapRowAt(acc_.pages, r);
  if (!m) return;
  ctx_.CurRow = r;
  const int ci = std::abs(m->ContentsIndex);
  if (ci != 0 && ci != loadedContents_) LoadColumns(ci);

  formatting::FormattingState& s = acc_.state;
  const int display = m->DisplayRow;
  const int lineIndex =
      display >= 0 && static_cast<size_t>(display) < s.RowMap.size() ? std::abs(s.RowMap[static_cast<size_t>(display)]) : 0;
  if (static_cast<size_t>(lineIndex) >= s.LineTable.size()) throw core::AppError(core::kErrSubscript);
  const std::string& text = s.LineTable[static_cast<size_t>(lineIndex)].Text;
  if (IsEmptyFormedLine(text)) {
    out += kLineEnd;
    return;
  }
  if (IsGraphLine(text)) {  // a graph has no text form: its rows stay blank
    out += std::string(static_cast<size_t>(columns_.LineLength), ' ') + kLineEnd;
    return;
  }
  s.Work.CurrentLine = lineIndex;
  // Page, continuation and note codes read as on the formed page the row stands on.
  formatting::FieldCodeContext& fields = FieldContext();
  fields.DrawnRow = r;
  fields.DrawnContentsIndex = m->ContentsIndex;
  if (!formatting::SplitLayoutLine(s, &fields))
    throw core::AppError(formatting::kFieldCodeErrNumber,
                         "A field code of page row " + std::to_string(r) + " cannot be read");
  formatting::LineCells cells = s.Work.Cells;
  for (std::string& cell : cells)
    if (!cell.empty()) cell = formatting::ShowCurrencySign(ShownText(ctx_, cell), ctx_.program.CurrencySign);
  const TextLineOptions options{ctx_.program.CurrencySign, formatting::PoundPosition(s, s.FigureMode)};
  out += FixedWidthLine(cells, s.Work.Attrs, columns_, options);
  out += kLineEnd;
}

formatting::FieldCodeContext& SectionTextOutput::FieldContext() {
  if (!fields_) {
    NoDrawing none;
    fields_ = formatting::PageViewHooks(acc_, none).Fields();
  }
  return *fields_;
}

std::string SectionTextOutput::SectionText(int section) {
  const formatting::FormedPages& p = acc_.pages;
  const int count = std::clamp<int>(p.PageCount, 0, formatting::kMaxPages);
  loadedContents_ = 0;
  fields_.reset();  // the paging may have changed since the last run
  std::string out;
  for (int page = 1; page <= count; ++page) {
    const int first = p.PageTable[0][static_cast<size_t>(page - 1)] + 1;
    const int last = p.PageTable[0][static_cast<size_t>(page)];
    for (int r = first; r <= last; ++r) {
      const formatting::PageMapRow* m = formatting::PageMapRowAt(p, r);
      if (m && std::abs(m->ContentsIndex) == section) WriteFormedLineToFile(r, out);
    }
  }
  return out;
}

bool SectionTextOutput::AskPath(const std::string& extension, std::string& proposal, std::string& path) {
  formatting::FormattingUi& ui = acc_.ui;
  for (;;) {
    proposal = ProposedTextPath(proposal);
    // The path is the file system's bytes, typed as UTF-8; the room counts characters.
    const int room = std::max(kPathMaxLength, static_cast<int>(core::Utf8Length(proposal)) + kPathMaxLength);
    const std::optional<std::string> answer = ui.AskFileName(
        "Enter Path and File name for output (" + extension + " is added automatically)", room, proposal,
        kSectionTextHelp);
    if (!answer || answer->empty()) return false;
    proposal = *answer;
    if (!IsTextPathAnswer(*answer)) {
      ui.Beep();
      continue;
    }
    path = *answer + extension;
    const core::ProbeResult probe = core::ProbeFile(path);
    if (probe.found) {
      if (ui.ChooseOption(path + " Already exists", "Cancel,Overwrite,", 1, kSectionTextHelp) == 2) return true;
      continue;
    }
    if (probe.errNumber == core::kErrFileNotFound) return true;
    ui.ReportError(core::AppError(probe.errNumber, probe.errorText + ": " + path));
  }
}

void SectionTextOutput::SaveSectionToFile(const std::string& extension) {
  formatting::FormattingUi& ui = acc_.ui;
  const formatting::PageMapRow* cursor =
      formatting::PageMapRowAt(acc_.pages, ctx_.Slot(formatting::kPageViewSlot).SlotRow);
  if (!cursor || cursor->ContentsIndex == 0) {
    ui.ShowMessage("Firstly place cursor over section to be output", "0", "Save " + extension + " file",
                   kSectionTextHelp);
    return;
  }
  const int section = std::abs(cursor->ContentsIndex);
  try {
    formatting::LayoutLineOffset(acc_.state, section);
  } catch (const core::AppError& error) {
    ui.ReportError(error);
    return;
  }
  std::string proposal = core::ClientFilePath(ctx_.program.settings.ClientDataPath, acc_.client.ClientRef, "");
  std::string path;
  while (AskPath(extension, proposal, path)) {
    try {
      // The whole file is made before anything is written.
      const std::string bytes = SectionText(section);
      core::WriteFileAtomically(path, bytes);
      fullPath_ = path;
      ui.ShowMessage("File has been saved on disk", "0", path, kSectionTextHelp);
      return;
    } catch (const core::AppError& error) {
      ui.ReportError(error);
      proposal = path;  // offered again without its extension
    }
  }
}

}  // namespace output
