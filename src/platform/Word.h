#pragma once
// `word`: a word-processor document as plain data, and its writer as an Office Open XML
// (.docx) package. The writers of the accounts build the document at its end (the
// insertion point is always the end of the body, or the last row of an open table),
// and tests read the model directly. Lengths are twips; text is single-byte
// Windows-1252 as the system holds it and becomes UTF-8 only in the file.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::word {

struct Font {
  std::string Name = "Arial";  // the face as stored
  bool Bold = false, Italic = false, Underline = false;
  int Size = 10;            // points
  int32_t Colour = 0;       // BGR as a font set holds it (&H00BBGGRR)
  bool operator==(const Font&) const = default;
};

enum class Align { Left = 0, Centre = 1, Right = 2, Justify = 3 };
enum class TabAlign { Left = 0, Right = 2, Decimal = 3 };

struct TabStop {
  int Position = 0;  // twips from the left margin
  TabAlign Alignment = TabAlign::Left;
  bool operator==(const TabStop&) const = default;
};

enum class RunKind { Text, Tab, PageBreak, PageField, PageRefField, Bookmark, Picture };

struct Run {
  RunKind Kind = RunKind::Text;
  std::string Text;    // Text: UTF-8; PageRefField: the bookmark; Bookmark: its name;
                       // Picture: the PNG file's bytes
  std::string Cached;  // the shown result of a field
  Font RunFont;
  int Width = 0, Height = 0;  // a picture's size on the page, twips
};

// Top borders of table cells and the ruled bottom of a paragraph.
enum class Border { None = 0, Single = 1, Double = 7 };

struct Paragraph {
  Align Alignment = Align::Left;
  std::vector<TabStop> Tabs;
  bool HangingToFirstTab = false;  // wrapped lines start at the first tab stop
  // A horizontal line across the text width: drawn as the paragraph's bottom border.
  bool HorizontalLine = false;
  // Starts a new page: a page break typed where the paragraph has nothing shown yet.
  bool PageBreakBefore = false;
  // Stays on the page of the paragraph after it (the rows of a table kept together).
  bool KeepWithNext = false;
  std::vector<Run> Runs;
  // Ends section `SectionEnd` (an index of Document::Sections) with a next-page break.
  int SectionEnd = -1;

  // The paragraph's text runs joined (tabs as "\t"); fields show their results.
  std::string Text() const;
};

struct Cell {
  int Span = 1;  // grid columns taken (a horizontal merge)
  Border Top = Border::None, Bottom = Border::None;
  bool BottomAligned = false;
  std::vector<Paragraph> Paragraphs = std::vector<Paragraph>(1);
};

struct Row {
  std::vector<Cell> Cells;
  bool CantSplit = false;  // the row is not broken across two pages
};

struct Table {
  std::vector<int> Grid;  // column widths, twips
  std::vector<Row> Rows;
};

using Block = std::variant<Paragraph, Table>;

struct PageSetup {
  int PaperWidth = 11907, PaperHeight = 16840;  // portrait
  int LeftMargin = 1440, RightMargin = 1440, TopMargin = 1440, BottomMargin = 1440;
  int UsableWidth() const { return PaperWidth - LeftMargin - RightMargin; }
};

struct Section {
  PageSetup Setup;
  bool TitlePage = false;         // a different (empty) first-page footer
  bool RestartNumbering = false;  // numbering starts again at StartNumber
  int StartNumber = 1;
  int Footer = -1;  // index into Document::Footers; -1 = the previous section's
};

// The paper of a configured paper code (1 A4 and any other code, 2 and 3 letter, 4 a
// 10 x 14 inch sheet), portrait.
PageSetup PaperOfCode(int paperCode);

class Document {
 public:
  explicit Document(const PageSetup& setup = {});

  std::vector<Block> Body;
  std::vector<Section> Sections;
  std::vector<std::vector<Paragraph>> Footers;
  Font SelectionFont;  // the font of text typed next

  // The paragraph at the insertion point (the last of the body, or of the open cell).
  Paragraph& LastParagraph();
  // Types text at the insertion point: "\r\n" (or a lone "\r" or "\n") ends the
  // paragraph, the next taking its alignment, tab stops and indent; "\t" is a tab; other
  // control characters are dropped.
  void TypeText(std::string_view cp1252);
  // A character given by its Unicode code point.
  void InsertSymbol(char32_t code);
  // A page break at the insertion point. In a paragraph that shows nothing yet (at
  // most bookmarks) the paragraph itself starts the new page, so that its bookmarks
  // stand on that page in every word processor.
  void InsertPageBreak();
  // A next-page section break: the new section takes the page set-up and shares the
  // previous footer until it gets its own.
  void InsertSectionBreak();
  // A zero-length bookmark at the insertion point; a name used before (compared
  // without regard to case) moves there.
  void AddBookmark(const std::string& name);
  bool HasBookmark(const std::string& name) const;

  // Gives the last section a footer of its own (one empty paragraph) and returns it.
  std::vector<Paragraph>& OwnFooter();
  // The footer in effect in the last section (made when there is none).
  std::vector<Paragraph>& LastFooter();

  // A table of `rows` empty rows on the grid, at the end of the body; the paragraph at
  // the insertion point gives way to it when empty. A paragraph always follows it.
  Table& AddTable(const std::vector<int>& grid, int rows);
  // The table being filled: the last block when it is a table, else null.
  Table* OpenTable();
  // Moves the insertion point into cell (row, column) of the open table (0-based).
  void SelectCell(int row, int column);
  // Back to the end of the body.
  void SelectEnd() { cellRow_ = cellColumn_ = -1; }
  // Removes a table that has no rows (the paragraph after it stays).
  void RemoveEmptyTable();

  // Replaces page references in the text of the body and of every footer: "<Pname>"
  // by a page-number reference to bookmark nameS, and "<Pfirst-last>" by references to
  // firstS and lastE (one number when both show the same page). A "<" that is no
  // reference, or names a bookmark that does not exist, stays as text and the search
  // goes on after it.
  void ReplacePageReferences();
  // The page each bookmark stands on as the document numbers its pages (breaks,
  // section breaks and restarts counted), by upper-case name.
  std::map<std::string, int> BookmarkPages() const;

  // Writes the package to `path`: beside it first, then renamed over it. Throws
  // core::AppError when it cannot be written; the old file then stays as it was.
  void Save(const std::string& path) const;
  // The package's parts by name (for tests and Save).
  std::map<std::string, std::string> Parts() const;

 private:
  void NewParagraph();
  void ForgetBookmark(const std::string& key);
  std::set<std::string> bookmarks_;  // upper-case names
  int cellRow_ = -1, cellColumn_ = -1;  // the open cell; -1 = the end of the body
};

// Single-byte text as the document holds it: UTF-8, control characters dropped.
std::string TextOf(std::string_view cp1252);
// Text with XML's special characters escaped (UTF-8 in and out).
std::string XmlEscape(std::string_view utf8);
// A BGR colour as the file writes it: "RRGGBB".
std::string ColourHex(int32_t bgr);

}  // namespace platform::word
