/*
 * Builds a word-processing document in memory and saves it as a zipped Office Open XML package.
 * Text, symbols, bookmarks and breaks go in at a selection, which is either the end of the body or
 * a cell of the table that stands just before the last paragraph. The body must end with a
 * paragraph, since the editing methods fetch it from there. Once the bookmarks are set,
 * ReplacePageReferences turns typed page marks into fields. Save then has Parts write the XML
 * through Writer, zips the parts in memory and puts the finished bytes on disk.
 */
#include "platform/Word.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>

#include "core/Ascii.h"
#include "core/Encoding.h"
#include "core/Error.h"
#include "core/Files.h"

namespace platform::word {

namespace {

// Bookmark names are compared in this form, so that names differing in ASCII case count as the
// same bookmark.
std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = core::AsciiUpper(c);
  return u;
}

// Encodes one code point in one to four bytes: U+20AC takes the three-byte branch and gives E2 82
// AC.
std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Reaches body paragraphs and those in table cells, in document order, but not the footers. The
// callback may change a paragraph's runs but must not add or remove blocks, rows or cells, as the
// loops hold references into them.
template <class F>
void ForEachParagraph(std::vector<Block>& body, F&& f) {
  for (Block& b : body) {
    if (auto* p = std::get_if<Paragraph>(&b)) {
      f(*p);
    } else {
      for (Row& row : std::get<Table>(b).Rows)
        for (Cell& cell : row.Cells)
          for (Paragraph& p2 : cell.Paragraphs) f(p2);
    }
  }
}

}  // namespace

// Bookmark and picture runs are left out on purpose: their Text holds a name or PNG bytes, not
// words on the page. Page breaks add nothing either.
std::string Paragraph::Text() const {
  std::string t;
  for (const Run& r : Runs) {
    if (r.Kind == RunKind::Text) t += r.Text;
    else if (r.Kind == RunKind::Tab) t += '\t';
    else if (r.Kind == RunKind::PageField || r.Kind == RunKind::PageRefField) t += r.Cached;
  }
  return t;
}

PageSetup PaperOfCode(int paperCode) {
  PageSetup p;
  if (paperCode == 2 || paperCode == 3) {
    p.PaperWidth = 12240;
    p.PaperHeight = 15840;
  } else if (paperCode == 4) {
    p.PaperWidth = 10800;
    p.PaperHeight = 14400;
  }
  return p;
}

// One section and one empty paragraph from the start, so that Sections.back() and Body.back() are
// valid for the methods below.
Document::Document(const PageSetup& setup) {
  Sections.push_back(Section{setup});
  Body.emplace_back(Paragraph{});
}

// Resolves the selection anew at each call. A cell counts only while its table is still the open
// one and both indices are in range; a negative column becomes a huge size_t and fails the test as
// well. Otherwise the selection goes to the end of the body. The cell must hold at least one
// paragraph.
Paragraph& Document::LastParagraph() {
  if (cellRow_ >= 0) {
    if (Table* t = OpenTable()) {
      if (static_cast<size_t>(cellRow_) < t->Rows.size() &&
          static_cast<size_t>(cellColumn_) < t->Rows[static_cast<size_t>(cellRow_)].Cells.size())
        return t->Rows[static_cast<size_t>(cellRow_)].Cells[static_cast<size_t>(cellColumn_)].Paragraphs.back();
    }
    SelectEnd();
  }
  return std::get<Paragraph>(Body.back());
}

// The new paragraph takes over alignment, tabs and hanging indent. Page break, line,
// keep-with-next and section end belong to the one paragraph and are not copied.
void Document::NewParagraph() {
  Paragraph& last = LastParagraph();
  // Filled completely before it is pushed: growing the vector may move the paragraphs and leave
  // `last` dangling.
  Paragraph next;
  next.Alignment = last.Alignment;
  next.Tabs = last.Tabs;
  next.HangingToFirstTab = last.HangingToFirstTab;
  if (cellRow_ >= 0) {
    Table* t = OpenTable();
    t->Rows[static_cast<size_t>(cellRow_)].Cells[static_cast<size_t>(cellColumn_)].Paragraphs.push_back(std::move(next));
  } else {
    Body.emplace_back(std::move(next));
  }
}

// Splits the text into runs and paragraphs: "A", tab, "B", CR LF, "C" gives the runs A, tab and B
// in the current paragraph and C in a new one. Other control characters are dropped.
void Document::TypeText(std::string_view cp1252) {
  std::string pending;
  // Converts the bytes gathered so far and joins them to the last run if that is text in the same
  // font, which keeps the runs few. The paragraph is looked up on each flush because NewParagraph
  // changes which one is last.
  auto flush = [&] {
    if (pending.empty()) return;
    std::string utf8 = core::Cp1252ToUtf8(pending);
    pending.clear();
    std::vector<Run>& runs = LastParagraph().Runs;
    if (!runs.empty() && runs.back().Kind == RunKind::Text && runs.back().RunFont == SelectionFont)
      runs.back().Text += utf8;
    else
      runs.push_back(Run{RunKind::Text, std::move(utf8), {}, SelectionFont});
  };
  for (size_t i = 0; i < cp1252.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(cp1252[i]);
    if (c == '\r' || c == '\n') {
      // Must come before NewParagraph, or the text before the line end would land in the new
      // paragraph.
      flush();
      // CR LF counts as one line end; a lone CR or a lone LF counts as one too.
      if (c == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n') ++i;
      NewParagraph();
    } else if (c == '\t') {
      flush();
      LastParagraph().Runs.push_back(Run{RunKind::Tab, {}, {}, SelectionFont});
    } else if (c >= 0x20 && c != 0x7F) {
      pending += static_cast<char>(c);
    }
  }
  flush();
}

// Takes a code point directly, so it can insert characters that Windows-1252 text passed to
// TypeText cannot hold.
void Document::InsertSymbol(char32_t code) {
  std::vector<Run>& runs = LastParagraph().Runs;
  if (!runs.empty() && runs.back().Kind == RunKind::Text && runs.back().RunFont == SelectionFont)
    runs.back().Text += Utf8Of(code);
  else
    runs.push_back(Run{RunKind::Text, Utf8Of(code), {}, SelectionFont});
}

// Prefers the paragraph's own page-break flag to a break run, which is possible while the
// paragraph shows nothing yet.
void Document::InsertPageBreak() {
  Paragraph& p = LastParagraph();
  const bool shown = std::any_of(p.Runs.begin(), p.Runs.end(), [](const Run& r) { return r.Kind != RunKind::Bookmark; });
  // A break run is needed when something already stands before the break, when the flag is taken
  // by an earlier break, inside a cell, or when no block precedes that could take the bookmarks.
  if (shown || p.PageBreakBefore || cellRow_ >= 0 || Body.size() < 2) {
    p.Runs.push_back(Run{RunKind::PageBreak, {}, {}, SelectionFont});
    return;
  }
  // Bookmarks set before the break stay on the page before: at the end of what it holds.
  Block& before = Body[Body.size() - 2];
  // BookmarkPages counts the flag before it reads the paragraph's runs, so bookmarks left here
  // would be given the new page.
  Paragraph* end = std::get_if<Paragraph>(&before);
  if (!end) {
    Table& t = std::get<Table>(before);
    // A table without a last cell has no paragraph to hold the bookmarks, so the break becomes a
    // run after them.
    if (t.Rows.empty() || t.Rows.back().Cells.empty()) {
      p.Runs.push_back(Run{RunKind::PageBreak, {}, {}, SelectionFont});
      return;
    }
    end = &t.Rows.back().Cells.back().Paragraphs.back();
  }
  for (Run& r : p.Runs) end->Runs.push_back(std::move(r));
  p.Runs.clear();
  p.PageBreakBefore = true;
}

// Marks the current paragraph as the end of the newest section, then opens another. With one
// section, SectionEnd becomes 0 and section 1 begins in the new paragraph. The index must be taken
// before the push.
void Document::InsertSectionBreak() {
  SelectEnd();
  LastParagraph().SectionEnd = static_cast<int>(Sections.size()) - 1;
  // Only the page setup carries over; footer, numbering and title page start from the Section
  // defaults.
  Section next;
  next.Setup = Sections.back().Setup;
  Sections.push_back(next);
  NewParagraph();
}

// Expects the key in upper case already. The name stays in bookmarks_, as AddBookmark is about to
// place it again.
void Document::ForgetBookmark(const std::string& key) {
  auto drop = [&](Paragraph& p) {
    std::erase_if(p.Runs, [&](const Run& r) { return r.Kind == RunKind::Bookmark && Upper(r.Text) == key; });
  };
  ForEachParagraph(Body, drop);
}

void Document::AddBookmark(const std::string& name) {
  // The set holds upper-case keys while the run keeps the name as given. A failed insert means the
  // name is in use, and its old run goes first so that the body holds the name once.
  const std::string key = Upper(name);
  // A name used again moves the bookmark; that is rare, so the search costs little.
  if (!bookmarks_.insert(key).second) ForgetBookmark(key);
  LastParagraph().Runs.push_back(Run{RunKind::Bookmark, name, {}, SelectionFont});
}

bool Document::HasBookmark(const std::string& name) const { return bookmarks_.count(Upper(name)) > 0; }

// Adds a footer with one empty paragraph and links the newest section to it, replacing any link
// that section had.
std::vector<Paragraph>& Document::OwnFooter() {
  Footers.push_back(std::vector<Paragraph>(1));
  Sections.back().Footer = static_cast<int>(Footers.size()) - 1;
  return Footers.back();
}

// A section without a footer of its own shows the one of the section before it, so the search runs
// backwards from the newest. If none is found, a footer is made for the newest section.
std::vector<Paragraph>& Document::LastFooter() {
  for (auto s = Sections.rbegin(); s != Sections.rend(); ++s)
    if (s->Footer >= 0) return Footers[static_cast<size_t>(s->Footer)];
  return OwnFooter();
}

// Puts a table at the end of the body with a paragraph after it, which keeps the body ending in a
// paragraph and makes this the open table. The returned reference holds until the body grows or
// shrinks. With `rows` 0 the table starts without rows.
Table& Document::AddTable(const std::vector<int>& grid, int rows) {
  SelectEnd();
  Paragraph& last = std::get<Paragraph>(Body.back());
  Paragraph after;
  // Copied now because `last` may be destroyed by the pop_back below.
  after.Tabs = last.Tabs;
  // An empty paragraph gives way to the table, so no blank line stands above it. One that ends a
  // section or draws a line must stay even without runs.
  if (last.Runs.empty() && last.SectionEnd < 0 && !last.HorizontalLine) Body.pop_back();
  Table t;
  t.Grid = grid;
  for (int r = 0; r < rows; ++r) {
    Row row;
    // One cell for each grid column, so grid {1000, 2000} gives two cells a row.
    row.Cells.resize(grid.size());
    t.Rows.push_back(std::move(row));
  }
  Body.emplace_back(std::move(t));
  Body.emplace_back(std::move(after));
  return std::get<Table>(Body[Body.size() - 2]);
}

// The open table is the block just before the last paragraph. Once another paragraph follows at
// the end of the body, the table is closed to cell selection and this gives null.
Table* Document::OpenTable() {
  if (Body.size() < 2) return nullptr;
  return std::get_if<Table>(&Body[Body.size() - 2]);
}

// Stores the indices unchecked; LastParagraph tests them when the cell is used.
void Document::SelectCell(int row, int column) {
  cellRow_ = row;
  cellColumn_ = column;
}

// Takes out an open table that never received a row. The paragraph after it stays, so the body
// still ends in a paragraph.
void Document::RemoveEmptyTable() {
  Table* t = OpenTable();
  if (!t || !t->Rows.empty()) return;
  SelectEnd();
  Body.erase(Body.end() - 2);
}

// Counts pages from explicit breaks and section ends alone; text that overflows a page is not
// seen. With numbering from 1, a bookmark before the first page break gets 1 and one after it gets
// 2. The keys are in upper case.
std::map<std::string, int> Document::BookmarkPages() const {
  std::map<std::string, int> pages;
  int page = Sections.front().RestartNumbering ? Sections.front().StartNumber : 1;
  auto walk = [&](const Paragraph& p) {
    if (p.PageBreakBefore) ++page;
    for (const Run& r : p.Runs) {
      if (r.Kind == RunKind::PageBreak) ++page;
      else if (r.Kind == RunKind::Bookmark) pages[Upper(r.Text)] = page;
    }
    // Applied after the paragraph's runs, since they still belong to the ending section. The next
    // section starts on a new page: at its StartNumber if it restarts, otherwise one further.
    if (p.SectionEnd >= 0 && static_cast<size_t>(p.SectionEnd) + 1 < Sections.size()) {
      const Section& next = Sections[static_cast<size_t>(p.SectionEnd) + 1];
      page = next.RestartNumbering ? next.StartNumber : page + 1;
    }
  };
  for (const Block& b : Body) {
    if (const auto* p = std::get_if<Paragraph>(&b)) {
      walk(*p);
    } else {
      for (const Row& row : std::get<Table>(b).Rows)
        for (const Cell& cell : row.Cells)
          for (const Paragraph& p2 : cell.Paragraphs) walk(p2);
    }
  }
  return pages;
}

// Turns typed marks into page fields: "<P12>" refers to bookmark 12S, and "<P12-14>" runs from 12S
// to 14E. With these on pages 3 and 5, "see <P12-14>." becomes "see ", field 3, "-", field 5 and
// ".". Marks whose bookmarks are not set stay as text, so call this after the last AddBookmark.
void Document::ReplacePageReferences() {
  const std::map<std::string, int> pages = BookmarkPages();
  auto field = [&](const std::string& bookmark, const Font& font) {
    auto at = pages.find(Upper(bookmark));
    return Run{RunKind::PageRefField, bookmark, at == pages.end() ? "" : std::to_string(at->second), font};
  };
  // These characters end a name, so a bookmark with a hyphen or a space in its name cannot be
  // reached by a mark.
  auto isNameChar = [](char c) { return c != '<' && c != '>' && c != '-' && c != ' '; };
  auto replace = [&](Paragraph& p) {
    std::vector<Run> out;
    for (Run& run : p.Runs) {
      if (run.Kind != RunKind::Text || run.Text.find('<') == std::string::npos) {
        out.push_back(std::move(run));
        continue;
      }
      const std::string& t = run.Text;
      // `done` is the end of the text already passed to `out`, `at` the place where the search
      // goes on.
      size_t done = 0, at = 0;
      while ((at = t.find('<', at)) != std::string::npos) {
        size_t q = at + 1;
        if (q >= t.size() || (t[q] != 'P' && t[q] != 'p')) {
          ++at;
          continue;
        }
        size_t n1 = ++q;
        while (q < t.size() && isNameChar(t[q])) ++q;
        const std::string first = t.substr(n1, q - n1);
        std::string last;
        bool range = false;
        if (q < t.size() && t[q] == '-') {
          size_t n2 = ++q;
          while (q < t.size() && isNameChar(t[q])) ++q;
          last = t.substr(n2, q - n2);
          range = true;
        }
        const bool closed = q < t.size() && t[q] == '>';
        if (!closed || first.empty() || (range && last.empty()) || !HasBookmark(first + "S") ||
            (range && !HasBookmark(last + "E"))) {
          // Steps over this "<" alone, so that a mark starting inside the failed one is still
          // found: in "<Px<P1>" the second "<" gets its own try.
          ++at;
          continue;
        }
        if (at > done) out.push_back(Run{RunKind::Text, t.substr(done, at - done), {}, run.RunFont});
        Run a = field(first + "S", run.RunFont);
        out.push_back(a);
        if (range) {
          Run b = field(last + "E", run.RunFont);
          // A range within one page shows a single number: 3, not 3-3.
          if (b.Cached != a.Cached) {
            out.push_back(Run{RunKind::Text, "-", {}, run.RunFont});
            out.push_back(std::move(b));
          }
        }
        done = at = q + 1;
      }
      // The rest after the last mark, or the whole text when no mark matched.
      if (done < t.size()) out.push_back(Run{RunKind::Text, t.substr(done), {}, run.RunFont});
    }
    p.Runs = std::move(out);
  };
  ForEachParagraph(Body, replace);
  // ForEachParagraph does not reach the footers, so they get the same treatment here.
  for (auto& footer : Footers)
    for (Paragraph& p : footer) replace(p);
}

// ---- the package ----

std::string TextOf(std::string_view cp1252) {
  // Drops control characters, tabs and line ends included, because XML 1.0 forbids most of them
  // even when escaped.
  std::string kept;
  for (char c : cp1252)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) kept += c;
  return core::Cp1252ToUtf8(kept);
}

// Quotes are escaped too, so the result fits the double-quoted values Attr writes. Going byte by
// byte is sound in UTF-8, where the bytes of longer characters are all 0x80 or above.
std::string XmlEscape(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Red sits in the lowest byte, while the XML wants it first: 0x0000FF gives "FF0000". Bits above
// the third byte are ignored.
std::string ColourHex(int32_t bgr) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  return buf;
}

namespace {

constexpr const char* kNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
// An inch has 914400 EMU and 1440 twips, and 914400 / 1440 = 635.
constexpr int kEmuPerTwip = 635;
constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Writes the value as it stands; text that may hold markup characters must go through XmlEscape
// first.
std::string Attr(const char* name, const std::string& value) { return std::string(" ") + name + "=\"" + value + "\""; }

// The elements stand in the order the schema prescribes, so a new property has to go in at its
// proper place.
std::string RunProperties(const Font& f) {
  const std::string face = XmlEscape(core::Cp1252ToUtf8(f.Name));
  std::string x = "<w:rPr><w:rFonts" + Attr("w:ascii", face) + Attr("w:hAnsi", face) + Attr("w:cs", face) + "/>";
  if (f.Bold) x += "<w:b/>";
  if (f.Italic) x += "<w:i/>";
  x += "<w:color" + Attr("w:val", ColourHex(f.Colour)) + "/>";
  // w:sz counts half points: size 10 is written as 20. A size below 1 is raised to 1.
  x += "<w:sz" + Attr("w:val", std::to_string(std::max(f.Size, 1) * 2)) + "/>";
  if (f.Underline) x += "<w:u w:val=\"single\"/>";
  return x + "</w:rPr>";
}

// Collects the XML of one part in `out`. The picture pointers lead into the document's runs, so
// the document must outlive the writer and stay unchanged meanwhile.
struct Writer {
  const Document& doc;
  std::string out;
  int bookmarkId = 0;
  std::map<int, std::string> footerRel;  // footer index -> relationship id
  std::vector<const std::string*> pictures;  // the PNG bytes of each picture, in order

  // An inline picture: its bytes become word/media/imageN.png, related as rIdImageN.
  void Picture(const Run& r) {
    pictures.push_back(&r.Text);
    // The number counted here names the relationship; Parts numbers the files from the same list,
    // so the order must not change.
    const std::string n = std::to_string(pictures.size());
    // Widened to 64 bits because widths above some 3.38 million twips would overflow an int. 1440
    // twips give 914400.
    const std::string cx = std::to_string(static_cast<int64_t>(std::max(r.Width, 1)) * kEmuPerTwip);
    const std::string cy = std::to_string(static_cast<int64_t>(std::max(r.Height, 1)) * kEmuPerTwip);
    // The drawing namespaces are declared where they are used, so that documents
    // without pictures stay as they were.
    out += "<w:r><w:drawing><wp:inline xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
           " distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent" + Attr("cx", cx) +
           Attr("cy", cy) + "/><wp:docPr" + Attr("id", n) + Attr("name", "Graph " + n) +
           "/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
           "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
           "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
           "<pic:nvPicPr><pic:cNvPr" + Attr("id", n) + Attr("name", "image" + n + ".png") +
           "/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip" + Attr("r:embed", "rIdImage" + n) +
           "/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext" +
           Attr("cx", cx) + Attr("cy", cy) + "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
           "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
  }

  // A complex field takes five runs: begin, instruction, separator, the cached result and end. The
  // cached text is what shows until the field is updated. `code` must already be escaped.
  void Field(const Run& r, const std::string& code) {
    const std::string rp = RunProperties(r.RunFont);
    out += "<w:r>" + rp + "<w:fldChar w:fldCharType=\"begin\"/></w:r>";
    out += "<w:r>" + rp + "<w:instrText xml:space=\"preserve\"> " + code + " </w:instrText></w:r>";
    out += "<w:r>" + rp + "<w:fldChar w:fldCharType=\"separate\"/></w:r>";
    out += "<w:r>" + rp + "<w:t>" + XmlEscape(r.Cached) + "</w:t></w:r>";
    out += "<w:r>" + rp + "<w:fldChar w:fldCharType=\"end\"/></w:r>";
  }

  void SectionProperties(const Section& s) {
    out += "<w:sectPr>";
    // Without a reference the section continues the previous section's footer. at() throws for an
    // unregistered index, so Parts has to fill footerRel before the body is written.
    if (s.Footer >= 0) out += "<w:footerReference w:type=\"default\"" + Attr("r:id", footerRel.at(s.Footer)) + "/>";
    // A new page for each section, as BookmarkPages assumes when it counts.
    out += "<w:type w:val=\"nextPage\"/>";
    out += "<w:pgSz" + Attr("w:w", std::to_string(s.Setup.PaperWidth)) + Attr("w:h", std::to_string(s.Setup.PaperHeight)) + "/>";
    out += "<w:pgMar" + Attr("w:top", std::to_string(s.Setup.TopMargin)) + Attr("w:right", std::to_string(s.Setup.RightMargin)) +
           Attr("w:bottom", std::to_string(s.Setup.BottomMargin)) + Attr("w:left", std::to_string(s.Setup.LeftMargin)) +
           Attr("w:header", "360") + Attr("w:footer", "240") + Attr("w:gutter", "0") + "/>";
    if (s.RestartNumbering) out += "<w:pgNumType" + Attr("w:start", std::to_string(s.StartNumber)) + "/>";
    if (s.TitlePage) out += "<w:titlePg/>";
    out += "</w:sectPr>";
  }

  // The children of w:pPr follow the schema's order, with the section properties near the end;
  // keep that order when adding one.
  void Para(const Paragraph& p) {
    out += "<w:p><w:pPr>";
    if (p.KeepWithNext) out += "<w:keepNext/>";
    if (p.PageBreakBefore) out += "<w:pageBreakBefore/>";
    if (p.HorizontalLine)
      out += "<w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" w:color=\"auto\"/></w:pBdr>";
    if (!p.Tabs.empty()) {
      out += "<w:tabs>";
      // The format wants tab stops in ascending order. A copy is sorted because the paragraph is
      // const.
      std::vector<TabStop> tabs = p.Tabs;
      std::stable_sort(tabs.begin(), tabs.end(), [](const TabStop& a, const TabStop& b) { return a.Position < b.Position; });
      for (const TabStop& t : tabs) {
        const char* kind = t.Alignment == TabAlign::Decimal ? "decimal" : t.Alignment == TabAlign::Right ? "right" : "left";
        out += "<w:tab" + Attr("w:val", kind) + Attr("w:pos", std::to_string(t.Position)) + "/>";
      }
      out += "</w:tabs>";
      // Uses the sorted list, so the leftmost stop counts: stops at 1440 and 720 give an indent of
      // 720 with 720 hanging. The first line then starts at the margin and the others at the stop.
      if (p.HangingToFirstTab) {
        const std::string first = std::to_string(tabs.front().Position);
        out += "<w:ind" + Attr("w:left", first) + Attr("w:hanging", first) + "/>";
      }
    }
    // Indexed by the value of the alignment enum, so both must keep the same order.
    static const char* kJc[] = {"left", "center", "right", "both"};
    out += "<w:jc" + Attr("w:val", kJc[static_cast<int>(p.Alignment)]) + "/>";
    if (p.SectionEnd >= 0) SectionProperties(doc.Sections[static_cast<size_t>(p.SectionEnd)]);
    out += "</w:pPr>";
    for (const Run& r : p.Runs) {
      switch (r.Kind) {
        case RunKind::Text:
          out += "<w:r>" + RunProperties(r.RunFont) + "<w:t xml:space=\"preserve\">" + XmlEscape(r.Text) + "</w:t></w:r>";
          break;
        case RunKind::Tab: out += "<w:r>" + RunProperties(r.RunFont) + "<w:tab/></w:r>"; break;
        case RunKind::PageBreak: out += "<w:r><w:br w:type=\"page\"/></w:r>"; break;
        case RunKind::Picture: Picture(r); break;
        case RunKind::PageField: Field(r, "PAGE"); break;
        // The name gets the same conversion as in the bookmark below, so that field and bookmark
        // match. The \h switch makes the number a link.
        case RunKind::PageRefField: Field(r, "PAGEREF " + XmlEscape(core::Cp1252ToUtf8(r.Text)) + " \\h"); break;
        case RunKind::Bookmark: {
          // Start and end share one id, which must be unique within the part, and enclose nothing:
          // the bookmark marks a point.
          const std::string id = std::to_string(bookmarkId++);
          out += "<w:bookmarkStart" + Attr("w:id", id) + Attr("w:name", XmlEscape(core::Cp1252ToUtf8(r.Text))) +
                 "/><w:bookmarkEnd" + Attr("w:id", id) + "/>";
          break;
        }
      }
    }
    out += "</w:p>";
  }

  static const char* BorderName(Border b) { return b == Border::Double ? "double" : "single"; }

  void TableXml(const Table& t) {
    int total = 0;
    for (int w : t.Grid) total += w;
    out += "<w:tbl><w:tblPr><w:tblW" + Attr("w:w", std::to_string(total)) + " w:type=\"dxa\"/>";
    // No cell margins: the grid is the layout's columns.
    out += "<w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:left w:w=\"0\" w:type=\"dxa\"/>"
           "<w:right w:w=\"0\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>";
    for (int w : t.Grid) out += "<w:gridCol" + Attr("w:w", std::to_string(w)) + "/>";
    out += "</w:tblGrid>";
    for (const Row& row : t.Rows) {
      out += row.CantSplit ? "<w:tr><w:trPr><w:cantSplit/></w:trPr>" : "<w:tr>";
      size_t col = 0;
      for (const Cell& c : row.Cells) {
        int width = 0;
        // A cell is as wide as the grid columns it spans: with grid 1000, 2000, 500, a cell of
        // Span 2 gets 3000 and the next one 500. Spans past the grid add no width.
        for (int k = 0; k < c.Span && col < t.Grid.size(); ++k) width += t.Grid[col++];
        out += "<w:tc><w:tcPr><w:tcW" + Attr("w:w", std::to_string(width)) + " w:type=\"dxa\"/>";
        if (c.Span > 1) out += "<w:gridSpan" + Attr("w:val", std::to_string(c.Span)) + "/>";
        if (c.Top != Border::None || c.Bottom != Border::None) {
          out += "<w:tcBorders>";
          if (c.Top != Border::None)
            out += "<w:top" + Attr("w:val", BorderName(c.Top)) + " w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
          if (c.Bottom != Border::None)
            out += "<w:bottom" + Attr("w:val", BorderName(c.Bottom)) + " w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
          out += "</w:tcBorders>";
        }
        if (c.BottomAligned) out += "<w:vAlign w:val=\"bottom\"/>";
        out += "</w:tcPr>";
        for (const Paragraph& p : c.Paragraphs) Para(p);
        // The format requires a paragraph in each cell.
        if (c.Paragraphs.empty()) out += "<w:p/>";
        out += "</w:tc>";
      }
      out += "</w:tr>";
    }
    out += "</w:tbl>";
  }
};

std::string Relationship(const std::string& id, const std::string& type, const std::string& target) {
  return "<Relationship" + Attr("Id", id) +
         Attr("Type", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type) +
         Attr("Target", target) + "/>";
}

}  // namespace

// Gives the package as part name and content. The relationships and content types grow along with
// the footers and pictures and are closed after both.
std::map<std::string, std::string> Document::Parts() const {
  std::map<std::string, std::string> parts;
  Writer w{*this, {}, 0, {}};
  std::string rels = std::string(kXmlHead) +
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                     Relationship("rIdStyles", "styles", "styles.xml") +
                     Relationship("rIdSettings", "settings", "settings.xml");
  std::string types = std::string(kXmlHead) +
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                      "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                      "<Override PartName=\"/word/settings.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>";
  // Footers come first, because the section properties in the body look up their relationship ids.
  for (size_t i = 0; i < Footers.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    w.footerRel[static_cast<int>(i)] = "rIdFooter" + n;
    rels += Relationship("rIdFooter" + n, "footer", "footer" + n + ".xml");
    types += "<Override PartName=\"/word/footer" + n +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>";
    // A writer of its own gives each footer part separate output and bookmark ids.
    Writer f{*this, {}, 0, {}};
    f.out = std::string(kXmlHead) + "<w:ftr " + kNs + ">";
    for (const Paragraph& p : Footers[i]) f.Para(p);
    f.out += "</w:ftr>";
    parts["word/footer" + n + ".xml"] = std::move(f.out);
  }
  parts["_rels/.rels"] = std::string(kXmlHead) +
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                         Relationship("rIdDocument", "officeDocument", "word/document.xml") + "</Relationships>";

  w.out = std::string(kXmlHead) + "<w:document " + kNs + "><w:body>";
  for (const Block& b : Body) {
    if (const auto* p = std::get_if<Paragraph>(&b)) w.Para(*p);
    else w.TableXml(std::get<Table>(b));
  }
  // Earlier sections are written in the paragraph that ends them; the last has no such paragraph
  // and stands at the end of the body.
  w.SectionProperties(Sections.back());
  w.out += "</w:body></w:document>";
  parts["word/document.xml"] = std::move(w.out);
  // Pictures stand in the body only (footers hold text and page numbers).
  if (!w.pictures.empty()) types += "<Default Extension=\"png\" ContentType=\"image/png\"/>";
  // Repeats the numbering of Writer::Picture, so rIdImage1 in the body leads to image1.png.
  for (size_t i = 0; i < w.pictures.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    rels += Relationship("rIdImage" + n, "image", "media/image" + n + ".png");
    types += "<Override PartName=\"/word/media/image" + n + ".png\" ContentType=\"image/png\"/>";
    parts["word/media/image" + n + ".png"] = *w.pictures[i];
  }
  parts["word/_rels/document.xml.rels"] = rels + "</Relationships>";
  parts["[Content_Types].xml"] = types + "</Types>";

  // Document defaults: Arial at 10 points (20 half points), single line spacing and no space after
  // paragraphs.
  parts["word/styles.xml"] = std::string(kXmlHead) + "<w:styles " + kNs +
                             "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" "
                             "w:cs=\"Arial\"/><w:sz w:val=\"20\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>"
                             "<w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
                             "</w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
                             "<w:name w:val=\"Normal\"/></w:style></w:styles>";
  parts["word/settings.xml"] = std::string(kXmlHead) + "<w:settings " + kNs +
                               "><w:defaultTabStop w:val=\"720\"/><w:characterSpacingControl w:val=\"doNotCompress\"/>"
                               "</w:settings>";
  return parts;
}

// Builds the whole archive in memory and writes the file last, so a failure while zipping leaves
// an existing file at `path` untouched. Each failure throws error 75, after the zip objects held
// at that point are released.
void Document::Save(const std::string& path) const {
  const std::map<std::string, std::string> parts = Parts();
  auto fail = [&](const std::string& why) { throw core::AppError(75, "Path/File access error: " + path + " (" + why + ")"); };
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) fail("no memory");
  zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!zip) {
    zip_source_free(buffer);
    fail("the package cannot be made");
  }
  // zip_close gives up the archive's reference to the buffer; this extra one keeps the buffer
  // alive for reading the result.
  zip_source_keep(buffer);
  // The map's order puts [Content_Types].xml first, as "[" sorts before "_" and "w".
  for (const auto& [name, data] : parts) {
    // The last argument 0 leaves the bytes with `parts`: libzip reads them during zip_close, so
    // the map must live until then.
    zip_source_t* s = zip_source_buffer(zip, data.data(), data.size(), 0);
    if (!s || zip_file_add(zip, name.c_str(), s, ZIP_FL_ENC_UTF_8) < 0) {
      // A successful zip_file_add takes over the source; after a failed one it is still ours to
      // free.
      if (s) zip_source_free(s);
      zip_discard(zip);
      zip_source_free(buffer);
      fail("the package cannot be made");
    }
  }
  if (zip_close(zip) < 0) {
    // A failed zip_close leaves the archive open, so it has to be discarded before our own
    // reference to the buffer is dropped.
    zip_discard(zip);
    zip_source_free(buffer);
    fail("the package cannot be made");
  }
  std::string bytes;
  zip_stat_t st;
  if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
    bytes.resize(static_cast<size_t>(st.size));
    const zip_int64_t got = zip_source_read(buffer, bytes.data(), st.size);
    zip_source_close(buffer);
    // Failed reads end up as an empty string, like a failed stat or open, and the one test after
    // the buffer is freed reports them all.
    if (got < 0) bytes.clear();
    else bytes.resize(static_cast<size_t>(got));
  }
  zip_source_free(buffer);
  if (bytes.empty()) fail("the package cannot be made");
  core::WriteFileAtomically(path, bytes);
}

}  // namespace platform::word
