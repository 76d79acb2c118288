#pragma once
// The text passes that rewrite the tagged HTML accounts as XHTML, before and around
// the conversion of the anchors. None of them parses HTML: every rule is a substring
// or whole-line test on one line and every rewrite a plain replacement. Each pass takes
// the whole text of its input (single-byte, lines ended by CR LF, LF or CR) and returns
// its whole output with CR LF line ends. A pass may be handed the buffer of a text no
// longer needed (`spare`) to write its output into: a conversion that passes its
// buffers on allocates each only once, however large the accounts.

#include <optional>
#include <string>
#include <string_view>

#include "ixbrl/ConversionState.h"
#include "ixbrl/ConversionUi.h"
#include "ixbrl/frs102/TagConverter.h"

namespace ixbrl::frs102 {

// The html element that replaces the input's own, with the inline-XBRL namespaces.
extern const std::string_view kHtmlElement;

struct FirstPassResult {
  std::string text;
  // The dormant answer of the input: nothing when no anchor gives one.
  std::optional<bool> dormantAnswer;
  // The shown texts of the last dormancy, trading-status and cash-flow exemption
  // anchors; nothing when the input has none.
  std::optional<std::string> dormantText;
  std::optional<std::string> tradingText;
  std::optional<std::string> cashFlowText;
};

// What a flow's first pass writes of its own: the html element and the name of its
// abbreviated accounts in the staging name.
struct FirstPassOptions {
  std::string_view htmlElement;
  std::string abbreviatedKind = "s444";
};

// The first pass: structure rewrites, the pre-scan into `state` (period dates, the
// registered number, the report flags), the staging clean-up in `clientFolder`, div
// blocks joined into one line, the body's leading tables dropped, characters made
// safe for XML. Lets `ui` process events after every line.
FirstPassResult FirstPass(std::string_view input, ConversionState& state, ConversionUi& ui,
                          const std::string& clientFolder, const FirstPassOptions& options = {},
                          std::string spare = {});

// The merge pass: a run of anchor lines with the same href shows as one anchor whose
// text is the run's texts joined by blanks. Figures are never joined, and a joined
// line keeps its place with its anchor taken out, so no table row loses its cell.
std::string MergePass(std::string_view text, std::string spare = {});

// The second pass: head and table repairs, every anchor handed to `converter`, the
// rows after a page cell and the first rows of the second table dropped.
std::string SecondPass(std::string_view text, TagConverter& converter, ConversionUi& ui,
                       std::string spare = {});

// The table pass: tables without a cell line removed, and the blank row under a page
// cell's column list taken out.
std::string TablePass(std::string_view text, std::string spare = {});

// One table of the table pass (from its "<table" line to its "</table>" line) without
// its leading spacer column: the program's accounts lead every table with an empty
// column, which a viewer widens by the table's other contents, so that sections and
// notes would start further right one after another. When the first column line is
// followed by rows that each lead with an empty cell (or are one blank cell across the
// table), that column and those cells go, and the blank cells span one column less;
// any other table stays as it is.
std::string WithoutLeadingSpacer(std::string_view table);
// The same, appended to `out`.
void AppendWithoutLeadingSpacer(std::string_view table, std::string& out);

// How many anchors the text holds: the most facts its conversion can record.
size_t CountAnchors(std::string_view text);

// `spare` emptied, with room for at least `size` bytes and some to spare, so that the
// next pass over a text of about that size needs no new allocation.
std::string Recycled(std::string spare, size_t size);

// A date as UK accounts show it, day first ("31 March 2024", "31 Mar 2024",
// "31/03/2024", "31.03.24"), written "DD/MM/YYYY"; empty for anything that is not a
// real date. Month names are English whatever the locale.
std::string ReadDayFirstDate(std::string_view text);

// A line made safe for a document declared UTF-8 that has no document type: the
// pound-sign byte 0x9C becomes "&#163;", every other byte above 127 (read as
// Windows-1252) and every named entity other than XML's own and "&nbsp;" (which the
// second pass handles) a numeric reference; "&LT;" and "&GT;" become "&#60;" and
// "&#62;". An entity name that HTML does not know has its "&" written as "&amp;".
std::string EscapeForXml(std::string_view line);

// Whether an anchor's shown text is a figure: digits with separators, brackets, a
// point, or a lone "-", after an optional currency sign.
bool IsFigureText(std::string_view text);

}  // namespace ixbrl::frs102
