#pragma once
// The HTML line writer: one page row of the formed accounts becomes nothing, one table
// row, or a table start and one table row. A new table starts whenever the rows pass
// to another Format Contents entry; its columns come from that layout's column and
// figure widths (columns of one character or less left out, a wide figure column with
// a narrow figure split in two halves). Underlines are not drawn as rows of dashes but
// as top borders of the cells of the next row written.
//
// Every line goes to the writer's text sink, which ends it with CR LF. Every byte the
// writer puts out is below 128: characters above 127 are written as references to
// their Unicode code points.

#include <array>
#include <string>

#include "core/TextFile.h"
#include "formatting/FormattingState.h"
#include "formatting/PageViewScreen.h"
#include "formatting/PagingEngine.h"
#include "tagging/TagAnchors.h"
#include "tagging/TagState.h"

namespace tagging {

inline constexpr int kHtmlColumnSlots = 50;

enum class UnderlineState {
  None,           // no figure text and no mark seen
  UnderlineOnly,  // the line so far has underline marks and no other figure text
  Content,        // the line has other figure text
  Pending,        // an underline-only line was held back; its marks wait for the next row
};

struct HtmlWriterState {
  bool HtmlTableOpen = false;
  int HtmlTableContents = 0;  // the Format Contents entry of the open table; 0 none yet
  int HtmlLastColumn = 0;     // the last layout column at least one character wide
  // Elements 1..HtmlColumnCount: the layout column shown in each HTML column; -k is the
  // left half of split figure column k, whose right half follows as k.
  std::array<int, kHtmlColumnSlots + 1> HtmlColumns{};
  std::array<int, kHtmlColumnSlots + 1> HtmlColumnWidths{};  // twips
  int HtmlColumnCount = 0;
  // Elements 1..HtmlColumnCount: the underline mark ("-" or "=") waiting for that HTML
  // column, or empty.
  std::array<std::string, kHtmlColumnSlots + 1> PendingUnderline;
  enum UnderlineState UnderlineState = UnderlineState::None;
};

// The style items of a cell with a rule above it, drawn as the page view draws its
// rules: one thin line, or two for a double underline ("="). The width is given in
// pixels: a "thin" border is drawn as a heavy bar by some viewers.
inline constexpr const char* kTopBorder = "border-top: 1px solid black";
inline constexpr const char* kDoubleTopBorder = "border-top: 3px double black";
// The item for the underline mark `mark` ("-" or "=").
inline const char* TopBorderOf(const std::string& mark) { return mark == "=" ? kDoubleTopBorder : kTopBorder; }

// `AddCellStyle`: adds a style item to a cell start tag ("<td ..."); the newest item
// stands first, items separated by ";".
void AddCellStyle(std::string& cellStart, const std::string& item);

// A display text made ready for a cell: "&", the quote, "_" and "<" escaped ("_" as
// its character reference, so that filed text keeps it while no displayed text can
// pass for an element name in the conversion's line tests), the tags laid on as
// anchors, every character above 127 and the apostrophe written as a character
// reference, and line breaks as "<br />".
std::string HtmlCellText(const std::string& displayText, const std::vector<std::string>& cellTags,
                         const AnchorReports& reports);

class HtmlLineWriter {
 public:
  // `pageView` loads each layout's page settings as the page view does and gives the
  // field codes of the pages, so that they expand exactly as the page view shows them.
  HtmlLineWriter(TagState& tags, formatting::FormattingState& formatting, const formatting::FormedPages& pages,
                 formatting::PageViewHooks& pageView, core::TextFileWriter& out);

  // `WriteHtmlLines`: what page row `pageRow` gives. A row below 1, past the page map or
  // a filler row writes nothing.
  void WriteHtmlLines(int pageRow);
  // `CloseHtmlTable`: ends the open table, writing the underline row still held back.
  void CloseHtmlTable();

  HtmlWriterState state;

 private:
  void ChangeLayout(int contents);
  void StartTable();
  void WriteRow(int pageRow, const formatting::LineCells& cells, formatting::CellAttrs attrs);
  bool IsSplitHalfWithoutText(int i, int format) const;

  TagState& tags_;
  formatting::FormattingState& formatting_;
  const formatting::FormedPages& pages_;
  formatting::PageViewHooks& pageView_;
  core::TextFileWriter& out_;
  formatting::FieldCodeContext fields_;
};

}  // namespace tagging
