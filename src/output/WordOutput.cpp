#include "output/WordOutput.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "core/Ascii.h"
#include "core/BroughtText.h"
#include "core/Encoding.h"
#include "core/Error.h"
#include "core/HeldFolders.h"
#include "core/Paths.h"
#include "formatting/PageSettings.h"
#include "listwin/TagText.h"
#include "output/Fonts.h"
#include "output/Graphs.h"
#include "output/Letters.h"
#include "platform/DesktopDefaults.h"

namespace output {

namespace word = platform::word;

namespace {

constexpr const char* kNewLine = "\r\n";
constexpr char kRuleChar = '\xC4';
constexpr int kFooterStart = 6;  // lines whose first code is below this are text

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

std::string Upper(std::string s) {
  for (char& c : s) c = core::AsciiUpper(c);
  return s;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

void RemoveAll(std::string& s, char c) { std::erase(s, c); }

bool IsGraphLine(const std::string& line) {
  return !line.empty() && static_cast<unsigned char>(line[0]) >= 2 && static_cast<unsigned char>(line[0]) <= 5;
}
bool IsEmptyLine(const std::string& line) { return line.empty() || line == "\x01"; }

// The lines of a cell's text: CR LF, a lone CR or a lone LF ends a line.
std::vector<std::string> CellLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}
}  // namespace

bool IsWordFileName(const std::string& name) {
  if (Trim(name).empty()) return false;
  // Beyond ASCII the name is UTF-8 (accented letters, dashes); none of those bytes is a
  // separator or a dot.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return core::IsAsciiLetterOrDigit(c) || c == ' ' || c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
  });
}

WordOutput::WordOutput(formatting::AccountsContext& accounts, listwin::ListContext& ctx, WordOutputState& state,
                       WordOutputServices services)
    : acc_(accounts), ctx_(ctx), st_(state), svc_(std::move(services)) {}

// ---- shared helpers ----

const formatting::ContentsRecord* WordOutput::Entry(int index) const {
  const auto& s = acc_.state;
  if (index < 1 || index > s.ContentsCount || static_cast<size_t>(index) >= s.Contents.size()) return nullptr;
  return &s.Contents[static_cast<size_t>(index)];
}

bool WordOutput::IsFooter(int index) const {
  const formatting::ContentsRecord* e = Entry(index);
  return e && e->PageType == 'F';
}

std::string WordOutput::BookmarkName(int index, char end) const {
  const formatting::ContentsRecord* e = Entry(index);
  return (e ? Trim(e->LayoutFileName) : std::string()) + end;
}

void WordOutput::MarkEntries(int& from, int to, char end) {
  for (int j = from; j <= to; ++j)
    if (Entry(j) && !IsFooter(j)) Doc().AddBookmark(BookmarkName(j, end));
}

int WordOutput::EntryFontSet(int index) const {
  const formatting::ContentsRecord* e = Entry(index);
  const int code = e ? e->FontSetCode : 0;
  // A code that names no font set is taken as font set 2, as the page view draws it.
  return code >= 1 && code <= ctx_.program.fonts.FontSetCount() ? code : 2;
}

word::Font WordOutput::FontOf(int fontSet) const {
  const auto& sets = ctx_.program.fonts.FontSets;
  word::Font f;
  if (fontSet < 1 || static_cast<size_t>(fontSet) >= sets.size()) return f;
  const core::FontSetEntry& e = sets[static_cast<size_t>(fontSet)];
  if (!e.FontName.empty()) f.Name = e.FontName;
  f.Bold = e.Bold != 0;
  f.Italic = e.Italic != 0;
  f.Underline = e.Underline != 0;
  f.Size = e.FontSize > 0 ? e.FontSize : 10;
  f.Colour = e.Colour;
  return f;
}

void WordOutput::LoadLayout(int index) {
  auto& s = acc_.state;
  const formatting::ContentsRecord* e = Entry(index);
  if (!e) throw core::AppError(9, "Subscript out of range");
  s.CurrentContents = index;
  ctx_.draw.DrawnContents = index;
  const formatting::PageSettingsLoad load = formatting::LoadFormedPageSettings(
      e->PageSettings, ctx_.program.fonts.AccountsCharWidth, ctx_.program.MaxPageWidth, s.ComparativeMode, 3);
  columns_ = MakeColumnTable(load.Values, load.SlotColCount);
  pageWidth_ = load.Values.PageWidth;
  listwin::SlotTables& slot = ctx_.Slot(formatting::kPageViewSlot);
  slot.SlotColCount = load.SlotColCount;
}

std::string WordOutput::RowLineText(int row, int* lineIndex) const {
  const formatting::PageMapRow* m = formatting::PageMapRowAt(acc_.pages, row);
  const auto& s = acc_.state;
  if (!m || m->ContentsIndex == 0 || m->DisplayRow <= 0 || static_cast<size_t>(m->DisplayRow) >= s.RowMap.size())
    return "";
  const int line = std::abs(s.RowMap[static_cast<size_t>(m->DisplayRow)]);
  if (line < 1 || static_cast<size_t>(line) >= s.LineTable.size()) return "";
  if (lineIndex) *lineIndex = line;
  return s.LineTable[static_cast<size_t>(line)].Text;
}

void WordOutput::Split(const std::string& line, int ci) {
  fields_.DrawnRow = ctx_.CurRow;
  fields_.DrawnContentsIndex = ci;
  fields_.WordOutputRunning = true;
  if (!formatting::SplitLayoutLine(line, cells_, attrs_, &fields_))
    throw core::AppError(formatting::kFieldCodeErrNumber, "A field code of page row " + std::to_string(ctx_.CurRow) +
                                                              " cannot be read");
  for (size_t k = 1; k < cells_.size(); ++k)
    if (!cells_[k].empty()) cells_[k] = formatting::ShowCurrencySign(cells_[k], ctx_.program.CurrencySign);
}

std::string WordOutput::Plain(const std::string& cell) { return listwin::PlainText(ctx_, cell); }

// ---- the driver ----

void WordOutput::StartDocument() {
  const core::Settings& cfg = ctx_.program.settings;
  word::PageSetup setup = word::PaperOfCode(cfg.RightMargins[1]);
  setup.LeftMargin = std::max<int>(cfg.LeftMargins[3], 0);
  // The right margin a little narrower, so that a full-width line is not wrapped.
  setup.RightMargin = std::max(cfg.RightMargins[3] - 120, 0);
  setup.TopMargin = std::max<int>(cfg.TopMargins[3], 0);
  setup.BottomMargin = 600;
  st_.WordDocument = std::make_unique<word::Document>(setup);
  st_.TwipsPerPoint = 20;
  ctx_.WinSlot = formatting::kPageViewSlot;
  ctx_.draw.DrawnContents = 0;
  ctx_.draw.ActiveFontSet = 9;
  st_.WordLastContents = st_.WordFooterContents = st_.WordRowMode = 0;
  st_.WordStartMarkPending = st_.WordPageBreakPending = false;
  st_.WordTableOpen = false;
  st_.WordTableRow = 0;
  st_.WordPendingStyle = 0;
  st_.LayoutFontSet = 0;
  st_.s = st_.e = 1;

  const formatting::FormedPages& p = acc_.pages;
  const int count = std::clamp<int>(p.PageCount, 0, formatting::kMaxPages);
  fields_ = formatting::FieldCodeContext{};
  for (int page = 1; page <= count; ++page)
    fields_.Pages.push_back({p.PageTable[0][static_cast<size_t>(page)], p.PageTable[1][static_cast<size_t>(page)]});
  const auto& s = acc_.state;
  fields_.Contents = &s.Contents;
  fields_.ContentsCount = s.ContentsCount;
  if (s.CurrentFormat >= 1 && static_cast<size_t>(s.CurrentFormat) < s.Formats.size())
    fields_.ContinuationText = s.Formats[static_cast<size_t>(s.CurrentFormat)].ContinuationText;
  fields_.WordOutputRunning = true;
}

bool WordOutput::AskFileName(std::string& fullPath) {
  formatting::FormattingUi& ui = acc_.ui;
  std::string proposal = acc_.client.YearPrefix + acc_.state.FormatName;
  for (;;) {
    std::optional<std::string> typed =
        ui.AskFileName("Word file output: Enter path and name (extension .docx will be added)", 30, proposal, kWordHelp);
    if (!typed || typed->empty()) return false;
    // The name is the file system's bytes (UTF-8): its accented letters get their capitals
    // as well.
    const std::string name = core::UpperCaseFileName(*typed);
    proposal = name;
    if (!IsWordFileName(name)) continue;
    const std::string path = core::ClientFilePath(ctx_.program.settings.ClientDataPath, acc_.client.ClientRef,
                                                  name + ".docx");
    std::error_code ec;
    const bool exists = std::filesystem::exists(core::ReachPath(path), ec);
    if (ec) {
      ui.ReportError(core::AppError(75, "Path/File access error: " + path));
      continue;
    }
    if (exists && ui.ChooseOption(path + " already exists", "Cancel,Overwrite,", 1, kWordHelp) != 2) continue;
    fullPath = path;
    return true;
  }
}

void WordOutput::Restore() {
  svc_.progress.EndProgress();
  if (ctx_.services.screen) ctx_.services.screen->SetBusy(false);
  ctx_.draw.DrawnContents = 0;
  st_.TwipsPerPoint = 0;
  ctx_.WinSlot = 1;
}

void WordOutput::WriteAccountsToWord() {
  if (ctx_.Slot(formatting::kPageViewSlot).SlotRow == 0) {
    acc_.ui.ShowMessage("Firstly create accounts", "0", "Save Word file", kWordHelp);
    return;
  }
  std::string fullPath;
  if (!AskFileName(fullPath)) return;
  st_.FullPath = fullPath;

  StartDocument();
  if (ctx_.services.screen) ctx_.services.screen->SetBusy(true);
  svc_.progress.ShowProgress("Accounts transfering to Word...");
  try {
    WritePages();
    Finish(fullPath);
  } catch (const core::AppError& error) {
    if (st_.TwipsPerPoint != 0) Restore();  // a failed save has put everything back already
    if (ctx_.program.TrapErrors != 1) throw;
    acc_.ui.ReportError(error);
  }
}

void WordOutput::WritePages() {
  const formatting::FormedPages& p = acc_.pages;
  const int count = std::clamp<int>(p.PageCount, 0, formatting::kMaxPages);
  const int first = st_.SendToPortal == -1 ? 2 : 1;
  firstPage_ = first;
  const int lastRow = p.PageTable[0][static_cast<size_t>(count)];
  for (int page = first; page <= count; ++page) {
    acc_.view.CurrentPage = page;
    st_.WordPageBreakPending = page != first;
    for (int r = p.PageTable[0][static_cast<size_t>(page - 1)] + 1; r <= p.PageTable[0][static_cast<size_t>(page)]; ++r) {
      const formatting::PageMapRow* m = formatting::PageMapRowAt(p, r);
      if (!m) continue;
      ctx_.CurRow = r;
      WriteRow(r, m->ContentsIndex);
      if (r % 20 == 0) svc_.progress.UpdateProgressBar(static_cast<double>(r) / std::max(lastRow, 1));
    }
    if (st_.WordTableMode) {
      EndWordTable();
      ctx_.draw.DrawnContents = 0;
    }
  }
  // Marks of the layouts not yet passed stand at the end of the document.
  MarkEntries(st_.s, acc_.state.ContentsCount, 'S');
  MarkEntries(st_.e, acc_.state.ContentsCount, 'E');
  // An empty paragraph that ends the document after a table is not kept by every word
  // processor: the marks must not stand in it.
  if (Doc().OpenTable()) Doc().TypeText(kNewLine);
  Doc().ReplacePageReferences();
}

void WordOutput::WriteRow(int r, int ci) {
  (void)r;
  word::Document& doc = Doc();
  bool skipToWrite = false;
  if (st_.WordLastContents > 0 && ci > st_.WordLastContents) {
    MarkEntries(st_.s, ci - 1, 'S');
    st_.s = ci;
    MarkEntries(st_.e, ci - 1, 'E');
    st_.e = ci;
  }
  if (ci == st_.WordLastContents) {
    // A body row is written as body text even straight after footer rows of its page.
    if (ci > 0) st_.WordRowMode = 0;
  } else if (ci == 0) {
    return;
  } else if (ci < 0 && !IsFooter(-ci)) {
    st_.WordRowMode = 2;
  } else if (ci < 0) {
    if (ci == st_.WordFooterContents && st_.WordRowMode != 1) return;  // that footer is in place
    st_.WordRowMode = 1;
    if (ci == st_.WordFooterContents) {
      skipToWrite = true;
    } else {
      // The first page written (page 2 in a portal push) is the document's first.
      if (st_.WordFooterContents == 0) doc.Sections.front().TitlePage = acc_.view.CurrentPage > firstPage_;
      st_.WordFooterContents = ci;
    }
  } else {
    if (st_.WordLastContents > 0) {
      for (int j = st_.WordLastContents + 1; j <= ci - 1; ++j) {
        if (!IsFooter(j)) continue;
        if (st_.WordTableMode) EndWordTable();
        doc.InsertSectionBreak();
        st_.WordPageBreakPending = false;
        std::vector<word::Paragraph>& footer = doc.OwnFooter();
        footer.front().Alignment = word::Align::Centre;
        doc.Sections.back().RestartNumbering = false;
      }
    }
    st_.WordLastContents = ci;
    const formatting::ContentsRecord* e = Entry(ci);
    const int code = e ? static_cast<unsigned char>(e->PageType) : 0;
    if (code > 89) {
      doc.Sections.back().RestartNumbering = true;
      doc.Sections.back().StartNumber = code - 90;
    }
    st_.WordStartMarkPending = true;
    st_.WordRowMode = 0;
  }
  if (!skipToWrite) {
    if (st_.WordPageBreakPending) {
      if (st_.WordTableMode) EndWordTable();
      doc.InsertPageBreak();
      st_.WordPageBreakPending = false;
    }
    if (st_.WordStartMarkPending) {
      st_.s = ci;
      if (!IsFooter(st_.s)) doc.AddBookmark(BookmarkName(st_.s, 'S'));
      ++st_.s;
      st_.WordStartMarkPending = false;
    }
  }
  if (st_.WordTableMode) WriteWordLineTable();
  else WriteWordLineTabs();
}

void WordOutput::Finish(const std::string& fullPath) {
  Restore();
  Doc().Save(fullPath);
  if (st_.SendToPortal != 0 && svc_.portal) {
    const std::string folder = ctx_.program.settings.ClientDataPath + acc_.client.ClientRef;
    st_.PendingPortalBatch.clear();
    st_.PendingPortalBatch =
        svc_.portal->AppendPortalBatchLine(st_.PortalUser, st_.PendingPortalBatch, 10,
                                           svc_.portal->GetClientPortalId(folder), fullPath, fullPath,
                                           Upper(st_.PortalUser));
    svc_.portal->PushPendingPortalBatch(st_.PendingPortalBatch);
    st_.SendToPortal = 0;
  } else if (svc_.process) {
    const std::string title = fullPath.substr(core::FolderOf(fullPath).size());
    if (platform::OpenUrl(*svc_.process, fullPath, svc_.documentOpener).started) {
      acc_.ui.ShowMessage(HandedOverText("document", fullPath, platform::HandedToProgramName(fullPath)), "0", title,
                          kWordHelp);
    } else {
      // The document is saved; only showing it failed.
      acc_.ui.ShowMessage(NotOpenedText("document", fullPath, true), "0", title, kWordHelp);
    }
  }
}

// ---- footers (both modes) ----

void WordOutput::WriteFooterRow(int ci, const std::string& line) {
  const int entry = std::abs(ci);
  if (ci != 0) {
    if (entry != ctx_.draw.DrawnContents) {
      if (st_.WordTableMode) EndWordTable();
      LoadLayout(entry);
      st_.FigureTabPlacement = 0;
    }
    st_.LayoutFontSet = EntryFontSet(entry);
    ctx_.draw.ActiveFontSet = st_.LayoutFontSet;
  }
  if (line.empty() || static_cast<unsigned char>(line[0]) >= kFooterStart) return;
  Split(line, ci);
  // Column 2 and, after a tab to the right edge, any later column (a page number
  // beside the footer's text).
  bool filled = false;
  for (int k = 2; k <= columns_.Count; ++k) filled = filled || !cells_[static_cast<size_t>(k)].empty();
  if (columns_.Count <= 1 || !filled) return;
  std::string t = cells_[2];
  if (!t.empty() && static_cast<unsigned char>(t[0]) == static_cast<unsigned char>(kRuleChar)) t = "---";
  // The rules read, a name brought in is written as keyed (one keyed "---" too).
  core::ShowBroughtText(t, core::kBroughtRuleShapes);
  word::Document& doc = Doc();
  std::vector<word::Paragraph>& footer = doc.LastFooter();
  word::Paragraph p;
  const word::Font font = FontOf(st_.LayoutFontSet);
  if (t == "---") {
    p.HorizontalLine = true;
    footer.push_back(std::move(p));
    return;
  }
  core::ShowBroughtText(t);
  const int a = attrs_[2][formatting::kCellFormat];
  p.Alignment = a == 1 ? word::Align::Right : a == 2 ? word::Align::Centre : word::Align::Left;
  // Each column in its own style, as the page view draws it (an italic footer line).
  const int sets = ctx_.program.fonts.FontSetCount();
  auto styled = [&](int k) {
    const int code = attrs_[static_cast<size_t>(k)][formatting::kCellStyle];
    return StyledFont(font, code < 0 || code > sets + 5 ? 0 : code);
  };
  word::Font runFont = styled(2);
  auto text = [&](const std::string& s) {
    const std::string u = word::TextOf(s);
    if (!u.empty()) p.Runs.push_back(word::Run{word::RunKind::Text, u, {}, runFont});
  };
  // A left-aligned footer starts where the body's text column starts, not at the
  // margin: the first column's width in, as every page's lines are.
  const bool indented = p.Alignment == word::Align::Left && columns_.Left(2) > 0;
  if (indented) {
    p.Tabs.push_back({columns_.Left(2), word::TabAlign::Left});
    p.HangingToFirstTab = true;
    p.Runs.push_back(word::Run{word::RunKind::Tab, {}, {}, runFont});
  }
  // "<P>" becomes the page number; the text after it is kept ("Page <P> of 12").
  auto withPage = [&](const std::string& s) {
    const size_t at = Upper(s).find("<P>");
    if (at == std::string::npos) {
      text(s);
      return;
    }
    text(s.substr(0, at));
    p.Runs.push_back(word::Run{word::RunKind::PageField, {}, "1", runFont});
    text(s.substr(at + 3));
  };
  withPage(t);
  for (int k = 3; k <= columns_.Count; ++k) {
    const std::string& more = cells_[static_cast<size_t>(k)];
    if (more.empty()) continue;
    // The later column (a page number) against its own right-hand edge, one bracket in
    // as the body's note column, where the page view puts it; the text width when the
    // layout is wider than the page.
    const int edge = std::min(columns_.Left(k + 1) - 80, doc.Sections.back().Setup.UsableWidth());
    p.Tabs.push_back({edge, word::TabAlign::Right});
    runFont = styled(k);
    p.Runs.push_back(word::Run{word::RunKind::Tab, {}, {}, runFont});
    withPage(core::ShownBroughtText(more));
  }
  footer.push_back(std::move(p));
}

// ---- graphs (both modes) ----

void WordOutput::WriteGraph(const std::string& line) {
  if (!svc_.picture) return;
  const formatting::PageMapRow* m = formatting::PageMapRowAt(acc_.pages, ctx_.CurRow);
  const int height = m ? m->RowHeight : 0;
  if (height <= 0 || pageWidth_ <= 0) return;
  const int set = st_.LayoutFontSet > 0 ? st_.LayoutFontSet : EntryFontSet(std::abs(m->ContentsIndex));
  const std::string png = svc_.picture(pageWidth_, height, [&](platform::Surface& target) {
    ApplyFontSet(target, ctx_.program.fonts, set, true);
    const GraphDrawing g{.target = target,
                         .printing = true,
                         .drawY = 0,
                         .originX = 0,
                         .height = height,
                         .columns = columns_,
                         .currencySign = ctx_.program.CurrencySign,
                         .pixelX = target.TwipsPerPixelX(),
                         .pixelY = target.TwipsPerPixelY()};
    if (static_cast<unsigned char>(line[0]) == 5) DrawPieGraph(g, line);
    else DrawSeriesGraph(g, line);
  });
  if (png.empty()) return;
  word::Document& doc = Doc();
  // The picture keeps its proportions and never runs past the text width.
  const int usable = std::max(doc.Sections.back().Setup.UsableWidth(), 1);
  const double scale = std::min(1.0, static_cast<double>(usable) / pageWidth_);
  word::Run r{word::RunKind::Picture, png, {}, doc.SelectionFont};
  r.Width = RoundHalfEven(pageWidth_ * scale);
  r.Height = RoundHalfEven(height * scale);
  word::Paragraph& p = doc.LastParagraph();
  const word::Align alignment = p.Alignment;
  p.Alignment = word::Align::Left;
  p.Runs.push_back(std::move(r));
  doc.TypeText(kNewLine);
  doc.LastParagraph().Alignment = alignment;
}

// ---- tab mode ----

void WordOutput::ApplyStyle(int code) {
  const int count = ctx_.program.fonts.FontSetCount();
  st_.WordPendingStyle = code > count + 5 || code < 0 ? 0 : code;
  Doc().SelectionFont = StyledFont(Doc().SelectionFont, st_.WordPendingStyle);
}

word::Font WordOutput::StyledFont(word::Font f, int code) const {
  if (code >= 8) return FontOf(code - 5);
  if (code & 4) f.Italic = true;
  if (code & 2) f.Underline = true;
  if (code & 1) f.Bold = true;
  return f;
}

int WordOutput::LastColumn() const {
  const int cw = std::max<int>(ctx_.program.fonts.AccountsCharWidth, 1);
  for (int k = columns_.Count; k >= 2; --k)
    if (columns_.Width(k) / cw > 0) return k;
  return 1;
}

void WordOutput::ResetStyle() {
  const int c = st_.WordPendingStyle;
  if (c <= 0) return;
  const word::Font base = FontOf(st_.LayoutFontSet);
  word::Font& f = Doc().SelectionFont;
  if (c >= 8) {
    f = base;
  } else {
    if (c & 4) f.Italic = base.Italic;
    if (c & 2) f.Underline = base.Underline;
    if (c & 1) f.Bold = base.Bold;
  }
}

bool WordOutput::TwoStops(int j) const {
  const int cw = std::max<int>(ctx_.program.fonts.AccountsCharWidth, 1);
  const double f = static_cast<double>(columns_.FigureWidth(j)) / cw, w = static_cast<double>(columns_.Width(j)) / cw;
  return j >= 4 && j % 2 == 0 && f > 7 && f < 13 && w > 16;
}

void WordOutput::WriteCell(int j) {
  word::Document& doc = Doc();
  auto text = [&] {
    if (st_.CellText == "-------" || st_.CellText == "=======") {
      const char32_t code = st_.CellText[0] == '-' ? U'\u2500' : U'\u2550';
      for (int k = 0; k < 6; ++k) doc.InsertSymbol(code);
    } else {
      doc.TypeText(st_.CellText);
    }
  };
  if (j == 1) {
    doc.TypeText(st_.CellText);
  } else if (j == 2) {
    SetWordParagraph();
  } else if (TwoStops(j)) {
    const std::string& t = st_.CellText;
    const bool inner = st_.FigureTabPlacement == -1 ||
                       (st_.FigureTabPlacement == 0 &&
                        (t == ctx_.program.CurrencySign || t == "-------" || t == "======="));
    if (inner) {
      text();
      doc.TypeText("\t");
    } else {
      doc.TypeText("\t");
      text();
    }
  } else {
    text();
  }
}

void WordOutput::PlaceFigure(int j) {
  int& a = attrs_[static_cast<size_t>(j)][formatting::kCellFormat];
  std::string& t = st_.CellText;
  if (a == 3 && j % 2 == 0 && columns_.Width(j) > columns_.FigureWidth(j)) {
    const size_t lead = t.find_first_not_of(' ');
    const std::string trimmed = lead == std::string::npos ? "" : t.substr(lead);
    if (!trimmed.empty() && trimmed[0] >= '(' && trimmed[0] <= '9') {
      const size_t minus = t.find('-'), open = t.find('(');
      if (minus == std::string::npos && open == std::string::npos) {
        a = 1;
      } else {
        if (minus != std::string::npos) {
          t[minus] = ' ';
        } else {
          t[open] = ' ';
          const size_t close = t.find(')');
          if (close != std::string::npos) t[close] = ' ';
        }
        a = 0;
      }
    }
  }
  if (t.size() > 2 && t[0] == '\'') t.erase(0, 1);
  core::ShowBroughtText(t);  // a "'" brought in is the user's own
  if (j <= 2) st_.FigureTabPlacement = a == 0 ? -1 : a == 2 ? 0 : 1;
  else st_.FigureTabPlacement = a == 0 ? 1 : a == 1 ? -1 : 0;
}

void WordOutput::WriteWordLineTabs() {
  ctx_.draw.DrawnRow = ctx_.CurRow;
  if (ctx_.CurRow < 1) return;
  ResetStyle();
  const formatting::PageMapRow* m = formatting::PageMapRowAt(acc_.pages, ctx_.CurRow);
  if (!m) return;
  const int ci = m->ContentsIndex;
  const std::string line = RowLineText(ctx_.CurRow);
  if (st_.WordRowMode == 1) {
    WriteFooterRow(ci, line);
    return;
  }
  word::Document& doc = Doc();
  const int cw = std::max<int>(ctx_.program.fonts.AccountsCharWidth, 1);
  const int tpp = std::max(st_.TwipsPerPoint, 1);
  if (ci != 0 && std::abs(ci) != ctx_.draw.DrawnContents) {
    LoadLayout(std::abs(ci));
    st_.LayoutFontSet = 0;
    st_.FigureTabPlacement = 0;
    st_.WordLastColumn = LastColumn();
    std::vector<word::TabStop> tabs;
    // Positions go through whole points as the document's stops are kept.
    auto points = [&](double pt) { return RoundHalfEven(pt * 20); };
    for (int j = 1; j <= st_.WordLastColumn; ++j) {
      if (static_cast<double>(columns_.Width(j)) / cw <= 1 || j == 2) continue;
      if (j == 1) {
        tabs.push_back({points(static_cast<double>(columns_.Left(2)) / tpp), word::TabAlign::Left});
      } else if (j == 3) {
        // The page view puts the note column's texts against its right-hand edge, one
        // bracket in: the notes and the contents' page numbers stand right-aligned under
        // their heading.
        tabs.push_back({points(static_cast<double>(columns_.Left(4)) / tpp - 4), word::TabAlign::Right});
      } else if (j % 2 == 0) {
        if (TwoStops(j)) {
          tabs.push_back({points(RoundHalfEven((columns_.Left(j) + columns_.FigureWidth(j)) / static_cast<double>(tpp) - 4)),
                          word::TabAlign::Decimal});
          ++st_.FigureTabPlacement;
        }
        tabs.push_back({points(static_cast<double>(columns_.Left(j + 1)) / tpp - 4), word::TabAlign::Decimal});
      } else {
        tabs.push_back({points(static_cast<double>(columns_.Left(j + 1)) / tpp - 4), word::TabAlign::Right});
      }
    }
    doc.LastParagraph().Tabs = std::move(tabs);
  }
  if (ci != 0) {
    const int set = EntryFontSet(std::abs(ci));
    if (set != st_.LayoutFontSet) {
      st_.LayoutFontSet = set;
      ctx_.draw.ActiveFontSet = set;
      ApplyFontSet(svc_.measuring, ctx_.program.fonts, set, false);
      doc.SelectionFont = FontOf(set);
    }
  }
  if (IsEmptyLine(line)) {
    doc.TypeText(kNewLine);
    return;
  }
  if (IsGraphLine(line)) {
    WriteGraph(line);
    return;
  }
  Split(line, ci);
  const int count = columns_.Count;
  const std::string& sign = ctx_.program.CurrencySign;
  bool wrappedToEnd = false;
  std::optional<std::vector<word::TabStop>> layoutTabs;
  for (st_.Choice = 1; st_.Choice <= count; ++st_.Choice) {
    const int j = st_.Choice;
    if (static_cast<double>(columns_.Width(j)) / cw < 2) continue;
    if (!cells_[static_cast<size_t>(j)].empty()) {
      std::string& t = st_.CellText;
      t = Plain(cells_[static_cast<size_t>(j)]);
      // A text of several lines: the text column breaks it as the page view does (on
      // CR LF, which its writer splits at), any other column joins the lines with a
      // blank, as a break there would end the paragraph and lose the later columns.
      if (t.find_first_of("\r\n") != std::string::npos) {
        const std::vector<std::string> lines = CellLines(t);
        t.clear();
        for (size_t i = 0; i < lines.size(); ++i) t += (i ? (j == 2 ? kNewLine : " ") : "") + lines[i];
      }
      if (!t.empty() && t[0] != '_' && t.find("__") == std::string::npos) std::replace(t.begin(), t.end(), '_', ' ');
      if (!t.empty() && t[0] == kRuleChar) t = "---";
      // The layout's marks read, text brought in from the Database is the user's own
      // again; its "#" and ">" come back as the tagged passages are read, its "'" and a
      // name keyed "--" once the rules are read and the layout's "'" dropped.
      core::ShowBroughtText(t, core::kBroughtPassageApostropheAndRuleShapes);
      const int style = attrs_[static_cast<size_t>(j)][formatting::kCellStyle];
      const int a = attrs_[static_cast<size_t>(j)][formatting::kCellFormat];
      const bool figure = j >= 4 && j % 2 == 0;
      if (figure && (t == "-" || t == "=" || t == "--")) {
        // "--" rules the figure column as "-" rules its figures: a single rule.
        PlaceFigure(j);
        t = std::string(7, t[0]);
        WriteCell(j);
      } else if (figure && (t == "\xA3" || t == sign)) {
        t = sign;
        ApplyStyle(style);
        st_.FigureTabPlacement = a == 0 || a == 1 ? -1 : 0;
        WriteCell(j);
        ResetStyle();
      } else {
        listwin::DropPassageMarks(t);
        ApplyStyle(style);
        if (t == "---") doc.LastParagraph().HorizontalLine = true;
        if (t == "---" || t == "--") t.clear();
        PlaceFigure(j);
        if (j > 2 && attrs_[static_cast<size_t>(j)][formatting::kCurrencyPrefix] == 1) t = sign + " " + t;
        if (j == 3 && a == 2 && !t.empty()) CentreNoteStop(style, layoutTabs);
        WriteCell(j);
        ResetStyle();
      }
      if (st_.Choice > count) {
        wrappedToEnd = true;
        break;
      }
    }
    const int a2 = attrs_[2][formatting::kCellFormat];
    if ((a2 == 0 || a2 == 1) && j < st_.WordLastColumn) doc.TypeText("\t");
  }
  if (!wrappedToEnd) doc.TypeText(kNewLine);
  // A centred note moved its row's stop; the next row has the layout's stops again.
  if (layoutTabs) doc.LastParagraph().Tabs = std::move(*layoutTabs);
}

void WordOutput::CentreNoteStop(int style, std::optional<std::vector<word::TabStop>>& layoutTabs) {
  // The page view centres the text in the note column less one bracket, as figures
  // stand one bracket in; the row's right-aligned stop of the column is moved to where
  // the centred text ends.
  const int mark = 80;
  const int right = columns_.Left(4) - mark;
  ApplyStyleCode(svc_.measuring, ctx_.program.fonts, style, false);
  const int width = svc_.measuring.TextWidth(st_.CellText);
  if (style > 0) ApplyFontSet(svc_.measuring, ctx_.program.fonts, st_.LayoutFontSet, false);
  const int end = std::min(right, columns_.Left(3) + (columns_.Width(3) + width - mark) / 2);
  std::vector<word::TabStop>& tabs = Doc().LastParagraph().Tabs;
  for (word::TabStop& stop : tabs) {
    if (stop.Position != right || stop.Alignment != word::TabAlign::Right) continue;
    if (!layoutTabs) layoutTabs = tabs;
    stop.Position = end;
    return;
  }
}

void WordOutput::SetWordParagraph() {
  word::Document& doc = Doc();
  const int choice = st_.Choice;
  const int count = columns_.Count;
  int n = count + 1;
  for (int k = choice + 1; k <= count; ++k)
    if (!cells_[static_cast<size_t>(k)].empty()) {
      n = k;
      break;
    }
  const int w = n > count ? columns_.Left(n) - columns_.Left(choice) : columns_.Width(choice);
  const int align = attrs_[static_cast<size_t>(choice)][formatting::kCellFormat];
  const int style = attrs_[static_cast<size_t>(choice)][formatting::kCellStyle];

  std::vector<std::string> parts;
  const std::string& text = st_.CellText;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(kNewLine, from);
    if (at == std::string::npos) {
      parts.push_back(text.substr(from));
      break;
    }
    parts.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const bool more = i + 1 < parts.size();
    if (part.empty()) {
      doc.TypeText("\r\n\t");
    } else if (part.find(' ') == std::string::npos || w <= kMinWrapWidth) {
      doc.TypeText(part);
      if (more) doc.TypeText("\r\n\t");
    } else if (n > count) {
      // Nothing follows on the line: the word processor wraps the text, its wrapped
      // lines starting at the column's stop.
      word::Paragraph& p = doc.LastParagraph();
      if (align == 2) p.Alignment = word::Align::Centre;
      else if (align == 3) p.Alignment = word::Align::Right;
      else if (acc_.state.JustifyText == 1) p.Alignment = word::Align::Justify;
      p.HangingToFirstTab = true;
      doc.TypeText(part + kNewLine);
      // The paragraph just ended keeps its own stops; the new one goes back to plain.
      word::Paragraph& next = doc.LastParagraph();
      next.HangingToFirstTab = false;
      next.Alignment = word::Align::Left;
      if (more) doc.TypeText("\t");
      st_.Choice = n;
    } else {
      ApplyStyleCode(svc_.measuring, ctx_.program.fonts, style, false);
      size_t start = 0, f = 0;
      while (f < part.size()) {
        const size_t g = part.find(' ', f);
        if (g == f) {
          ++f;
          continue;
        }
        const size_t end = g == std::string::npos ? part.size() : g;
        const int width = svc_.measuring.TextWidth(std::string_view(part).substr(start, end - start));
        if (width < w) {
          if (g == std::string::npos) break;
          f = g + 1;
          continue;
        }
        if (start == f) f = end + 1;  // one word wider than the column stands alone
        const size_t len = f - start - 1;
        doc.TypeText(part.substr(start, len) + "\r\n\t");
        start = f;
      }
      if (style > 0) ApplyFontSet(svc_.measuring, ctx_.program.fonts, st_.LayoutFontSet, false);
      if (start < part.size()) doc.TypeText(part.substr(start));
      if (more) doc.TypeText("\r\n\t");
    }
  }
}

// ---- table mode ----

void WordOutput::EndWordTable() {
  if (!st_.WordTableOpen) return;
  word::Document& doc = Doc();
  if (word::Table* t = doc.OpenTable()) {
    if (!t->Rows.empty()) t->Rows.pop_back();  // the spare row
    // The table is one layout's part of one formed page, which the page view shows on
    // one page: it is kept together (a note is not left with its heading alone on one
    // page and its lines on the next) wherever it fits a page.
    for (size_t r = 0; r < t->Rows.size(); ++r) {
      t->Rows[r].CantSplit = true;
      if (r + 1 == t->Rows.size()) break;
      for (word::Cell& c : t->Rows[r].Cells)
        for (word::Paragraph& p : c.Paragraphs) p.KeepWithNext = true;
    }
    doc.RemoveEmptyTable();
  }
  doc.SelectEnd();
  st_.WordTableOpen = false;
}

void WordOutput::DropBlankRowBeforeTable() {
  // Two tables are kept apart by a paragraph, which takes a line of its own: where the
  // table before ends with a blank row, that paragraph stands for it, so that the space
  // between the two is the one line the page view has, not two.
  std::vector<word::Block>& body = Doc().Body;
  if (body.size() < 2) return;
  const auto* between = std::get_if<word::Paragraph>(&body.back());
  auto* before = std::get_if<word::Table>(&body[body.size() - 2]);
  if (!between || !before || between->PageBreakBefore || before->Rows.size() < 2) return;
  // The paragraph may hold the marks of the layouts that end and start there.
  if (!std::all_of(between->Runs.begin(), between->Runs.end(),
                   [](const word::Run& r) { return r.Kind == word::RunKind::Bookmark; }))
    return;
  const word::Row& last = before->Rows.back();
  const bool blank = std::all_of(last.Cells.begin(), last.Cells.end(), [](const word::Cell& c) {
    return c.Top == word::Border::None && c.Bottom == word::Border::None &&
           std::all_of(c.Paragraphs.begin(), c.Paragraphs.end(), [](const word::Paragraph& p) { return p.Runs.empty(); });
  });
  if (!blank) return;
  // The rule under the row before, if any, is the blank row's top border: none here.
  before->Rows.pop_back();
  before->Rows.back().CantSplit = true;
  for (word::Cell& c : before->Rows.back().Cells)
    for (word::Paragraph& p : c.Paragraphs) p.KeepWithNext = false;
}

void WordOutput::OpenTableRow(const std::string& line) {
  word::Document& doc = Doc();
  if (st_.WordTableOpen) {
    ++st_.WordTableRow;
    word::Table& t = *doc.OpenTable();
    const word::Row& spare = t.Rows.back();
    word::Row row;
    for (const word::Cell& c : spare.Cells) {
      word::Cell n;
      n.Span = c.Span;
      n.BottomAligned = c.BottomAligned;
      n.Paragraphs.front().Alignment = c.Paragraphs.front().Alignment;
      row.Cells.push_back(std::move(n));
    }
    t.Rows.insert(t.Rows.begin() + (st_.WordTableRow - 1), std::move(row));
    return;
  }
  st_.WordTableRow = 1;
  st_.WordTableOpen = true;
  doc.SelectEnd();
  DropBlankRowBeforeTable();
  doc.TypeText(kNewLine);
  const int n = st_.TableColumnCount;
  int others = 0;
  for (int i = 1; i <= n; ++i)
    if (i != 2) others += st_.TableColumnWidths[static_cast<size_t>(i)];
  if (n >= 2) {
    int rest = pageWidth_ - others;
    st_.TableColumnWidths[2] = rest < 0 ? 1000 : rest;
  }
  // One scale for the whole run, as the page view draws every layout on the same
  // twips: the widest page a layout may have fills the usable width at most, so a
  // figure column stands at the same place on every page whatever the width of the
  // layout's own page. (A scale worked out per layout moved the columns from one
  // layout to the next.)
  const int usable = std::max(doc.Sections.back().Setup.UsableWidth(), 1);
  const double scale = std::min(1.0, static_cast<double>(usable) / std::max(ctx_.program.MaxPageWidth, pageWidth_));
  std::vector<int> grid;
  for (int i = 1; i <= n; ++i)
    grid.push_back(std::max(RoundHalfEven(st_.TableColumnWidths[static_cast<size_t>(i)] * scale), 1));
  word::Table& t = doc.AddTable(grid, 2);
  for (int i = 1; i <= n; ++i) {
    if (std::abs(st_.TableColumns[static_cast<size_t>(i)]) <= 3) continue;
    for (word::Row& row : t.Rows) {
      word::Cell& c = row.Cells[static_cast<size_t>(i - 1)];
      c.BottomAligned = true;
      c.Paragraphs.front().Alignment = word::Align::Right;
    }
  }
  // A table never starts with an empty row.
  if (IsEmptyLine(line)) {
    t.Rows.erase(t.Rows.begin());
    st_.WordTableRow = 0;
  }
}

void WordOutput::WriteWordLineTable() {
  ctx_.draw.DrawnRow = ctx_.CurRow;
  if (ctx_.CurRow < 1) return;
  const formatting::PageMapRow* m = formatting::PageMapRowAt(acc_.pages, ctx_.CurRow);
  if (!m) return;
  const std::string line = RowLineText(ctx_.CurRow);
  if (st_.WordRowMode == 1) {
    WriteFooterRow(m->ContentsIndex, line);
    return;
  }
  const int ci = std::abs(m->ContentsIndex);
  if (ci != ctx_.draw.DrawnContents) {
    EndWordTable();
    LoadLayout(ci);
    const int cw = std::max<int>(ctx_.program.fonts.AccountsCharWidth, 1);
    const int last = LastColumn();
    st_.TableColumns.fill(0);
    st_.TableColumnWidths.fill(0);
    st_.TableColumnCount = 0;
    auto append = [&](int column, int width) {
      if (st_.TableColumnCount >= kWordTableColumns) return;
      ++st_.TableColumnCount;
      st_.TableColumns[static_cast<size_t>(st_.TableColumnCount)] = column;
      st_.TableColumnWidths[static_cast<size_t>(st_.TableColumnCount)] = width;
    };
    for (int k = 1; k <= last; ++k) {
      const int w = columns_.Width(k);
      if (static_cast<double>(w) / cw <= 1) continue;
      if (TwoStops(k)) {
        const int half = RoundHalfEven(w / 2.0);
        append(-k, half);
        append(k, half);
      } else {
        append(k, w);
      }
    }
    st_.LayoutFontSet = EntryFontSet(ci);
    ctx_.draw.ActiveFontSet = st_.LayoutFontSet;
    ApplyFontSet(svc_.measuring, ctx_.program.fonts, st_.LayoutFontSet, false);
    tableFont_ = FontOf(st_.LayoutFontSet);
    tableFont_.Size = 9;
    Doc().SelectionFont = tableFont_;
  }
  if (IsGraphLine(line)) {
    // The picture stands between tables: the rows after it begin a new one.
    EndWordTable();
    Doc().SelectEnd();
    WriteGraph(line);
    return;
  }
  OpenTableRow(line);
  if (st_.WordTableRow == 0 && IsEmptyLine(line)) return;
  WriteTableLine(line);
}

void WordOutput::WriteTableLine(const std::string& line) {
  word::Document& doc = Doc();
  word::Table& table = *doc.OpenTable();
  const int r = st_.WordTableRow;
  word::Row& row = table.Rows[static_cast<size_t>(r - 1)];
  const int n = st_.TableColumnCount;
  const std::string& sign = ctx_.program.CurrencySign;
  bool hasText = false, ruled = false;
  if (!IsEmptyLine(line)) {
    if (IsGraphLine(line)) return;
    Split(line, acc_.pages.PageMap[static_cast<size_t>(ctx_.CurRow)].ContentsIndex);
    auto col = [&](int i) { return std::abs(st_.TableColumns[static_cast<size_t>(i)]); };
    for (int i = 1; i <= n; ++i) {
      const int k = col(i);
      std::string& cell = cells_[static_cast<size_t>(k)];
      if (!cell.empty() && k >= 4 && k % 2 == 0) {
        const std::string plain = Plain(cell);
        if (plain == sign || plain == "\xA3") cell = sign;
      }
    }
    for (int i = 1; i <= n; ++i) {
      const int k = col(i);
      const std::string& cell = cells_[static_cast<size_t>(k)];
      word::Cell& target = row.Cells[static_cast<size_t>(std::min<int>(i, static_cast<int>(row.Cells.size())) - 1)];
      bool mergedHere = false;
      if (i == 2 && n > 2 && !cell.empty()) {
        bool restEmpty = true;
        for (int m = 3; m <= n && restEmpty; ++m) restEmpty = cells_[static_cast<size_t>(col(m))].empty();
        if (restEmpty) {
          target.Span = n - 1;
          row.Cells.erase(row.Cells.begin() + 2, row.Cells.end());
          target.Paragraphs.front().Alignment = word::Align::Left;
          mergedHere = true;
        }
      }
      std::string t = cell.empty() ? "" : Plain(cell);
      if (!t.empty() && t[0] == kRuleChar) t = "---";
      core::ShowBroughtText(t, core::kBroughtPassageApostropheAndRuleShapes);
      int& a = attrs_[static_cast<size_t>(k)][formatting::kCellFormat];
      if (!t.empty()) {
        // A cell with a field code keeps its ">" characters; elsewhere only those that
        // close a tagged passage go. Either way a "#" or ">" brought in stays.
        if (t.find('<') == std::string::npos) {
          listwin::DropPassageMarks(t);
        } else {
          RemoveAll(t, '#');
          core::ShowBroughtText(t, core::kBroughtApostropheAndRuleShapes);
        }
        if (k <= 3) {
          word::Align al = target.Paragraphs.front().Alignment;
          if (a == 1 && k != 3) al = word::Align::Right;
          else if (a == 2) al = word::Align::Centre;
          else if (a == 0 && k == 3) al = word::Align::Right;
          target.Paragraphs.front().Alignment = al;
        } else if (k % 2 == 0) {
          if (attrs_[static_cast<size_t>(k)][formatting::kCurrencyPrefix] == 1) t = sign + " " + t;
          if (a == 2 && t != sign) a = 1;
          const bool firstHalf = st_.TableColumns[static_cast<size_t>(i)] < 0;
          const bool secondHalf = !firstHalf && i > 1 && st_.TableColumns[static_cast<size_t>(i - 1)] == -k;
          bool showFirst = true, showSecond = true;
          if (a == 0) showFirst = false;
          else if (a == 1) showSecond = false;
          else if (a == 3) {
            const size_t lead = t.find_first_not_of(' ');
            t = lead == std::string::npos ? "" : t.substr(lead);
            if (!t.empty() && t[0] >= '(' && t[0] <= '9') {
              const size_t minus = t.find('-');
              if (minus != std::string::npos) {
                t[minus] = ' ';
                showFirst = false;
              } else if (t.find('(') != std::string::npos) {
                RemoveAll(t, '(');
                RemoveAll(t, ')');
                showFirst = false;
              } else {
                showSecond = false;
              }
            }
          }
          if ((firstHalf && !showFirst) || (secondHalf && !showSecond)) t.clear();
        }
      }
      if (t.size() > 2 && t[0] == '\'') t.erase(0, 1);
      // A name keyed "--" stays apart until the rule marks are read.
      core::ShowBroughtText(t, core::kBroughtRuleShapes);
      if (r > 1) {
        auto mark = [&](word::Border b) {
          target.Top = b;
          ruled = true;
          t.clear();
        };
        if (t == "---") {
          for (word::Cell& c : row.Cells) c.Top = word::Border::Single;
          ruled = true;
          t.clear();
        } else if (t == "-" || t == "--") {
          // "--" rules the column, "-" the figures: both a single rule over the cell.
          mark(word::Border::Single);
        } else if (t == "=") {
          mark(word::Border::Double);
        }
      }
      if (t == "--") t.clear();
      core::ShowBroughtText(t);
      if (!t.empty()) {
        const int count = ctx_.program.fonts.FontSetCount();
        int code = attrs_[static_cast<size_t>(k)][formatting::kCellStyle];
        st_.WordPendingStyle = code > count + 5 ? 0 : code;
        const word::Font f = StyledFont(tableFont_, st_.WordPendingStyle);
        // Each line of the cell's text is a paragraph of the cell, aligned as the first
        // (the line breaks would otherwise be dropped and the lines run together).
        const std::vector<std::string> lines = CellLines(t);
        for (size_t l = 0; l < lines.size(); ++l) {
          if (l > 0) {
            word::Paragraph next;
            next.Alignment = target.Paragraphs.front().Alignment;
            target.Paragraphs.push_back(std::move(next));
          }
          const std::string u = word::TextOf(lines[l]);
          if (!u.empty()) target.Paragraphs.back().Runs.push_back(word::Run{word::RunKind::Text, u, {}, f});
        }
        hasText = true;
      }
      st_.WordPendingStyle = 0;
      if (mergedHere) break;
    }
  }
  if (!hasText && ruled) {
    // The rule row takes no room: its top borders become the bottoms of the cells above.
    word::Row& above = table.Rows[static_cast<size_t>(r - 2)];
    size_t grid = 0;
    for (const word::Cell& c : row.Cells) {
      if (c.Top != word::Border::None) {
        size_t at = 0;
        for (word::Cell& up : above.Cells) {
          if (grid < at + static_cast<size_t>(up.Span)) {
            up.Bottom = c.Top;
            break;
          }
          at += static_cast<size_t>(up.Span);
        }
      }
      grid += static_cast<size_t>(c.Span);
    }
    table.Rows.erase(table.Rows.begin() + (r - 1));
    --st_.WordTableRow;
  }
  doc.SelectEnd();
}

}  // namespace output
