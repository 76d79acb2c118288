#pragma once
// The anchors (`TagAnchor`) that carry a cell's tags into the HTML accounts:
// "<a href=" + quote + link text + quote + ">" + the tagged text + "</a>". The link
// text is read by the conversion, which strips its prefixes in exactly the order
// written here, so the order is part of the format:
//   "PY:"  "M:"  "D:"  "C-" + currency + ":"  "T:"/"F:"  rounding item   element
//   then "!" + tuple group, then "|" + each dimension member.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tagging {

// The link text of one `TagString`. Nothing when the tag has no element part, and
// nothing when the link text would hold any character other than letters, digits and
// "_-.:!|": it stands between quotes in the filed document, so a quote, "<", ">" or
// "&" from a layout file must never reach it.
std::optional<std::string> LinkText(std::string_view tag);

// Whether a tag can be written as an anchor; false for a tag that has an element but
// characters the link text may not hold (see LinkText).
bool LinkTextAllowed(std::string_view tag);

// `TagAnchorHref`: "<a href=" + quote + the link text + quote, without the closing ">";
// nothing when the tag yields no link text.
std::optional<std::string> TagAnchorHref(std::string_view tag);

// `AddressTag`: the address kind ("Office" ...) of a tag longer than 9 characters whose
// characters 2 to 9 are "Address:"; nothing for any other tag.
std::optional<std::string> AddressTag(std::string_view tag);

// What laying the tags reports: a message box (the "Address error" of an address kind
// that is not written as anchors), and a tag written without its anchor because its
// characters are not allowed.
struct AnchorReports {
  std::function<void(const std::string& prompt)> message;
  std::function<void(const std::string& tag)> refusedTag;
};

// Lays a cell's tags onto its escaped display text. `cellTags` is CellTags as
// PlainText left it (entry 0 the display text, entries 1.. the tags). A text without
// "#" gets one anchor of tag 1 around the whole text (trimmed; every ">" becomes
// "&GT;"), or the address anchors of an address tag. A text with markers gets one
// anchor per tagged span; markers in a row nest their anchors around the next span.
// A span that is empty once trimmed gets no anchor, and every anchor is closed inside
// the cell.
std::string LayTags(const std::string& text, const std::vector<std::string>& cellTags, const AnchorReports& reports);

}  // namespace tagging
