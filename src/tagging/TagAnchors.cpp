/*
 * Turns a cell's tag strings into anchors around its escaped display text. A tag is cut at "#":
 * part 1 is the element, and the later parts are coded by their first letter. RawLinkText puts
 * them into link order, LinkText refuses the result if a character is not allowed, and
 * TagAnchorHref makes the start of an anchor from it. LayTags is the entry point for a cell and
 * chooses between address lines, one anchor around the whole text, and one per marker. Nothing is
 * kept between calls; refusals and messages leave through the callbacks in AnchorReports.
 */
#include "tagging/TagAnchors.h"


#include "core/Ascii.h"
#include "tagging/HtmlText.h"

namespace tagging {

namespace {

constexpr std::string_view kNewLine = "\r\n";
constexpr char kQuote = '"';

// Gives at least one part, even for empty text, and keeps empty parts: "a##b" cut at "#" gives
// "a", "" and "b". The parts are views, so the text must outlive them.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  while (true) {
    const size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + separator.size();
  }
}

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string WithoutClosers(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '>') out += c;
  return out;
}

// Applied to the finished link text, so the separators that RawLinkText adds itself (":", "-",
// "!", "|") have to be in this set too.
bool AllowedInLinkText(char c) {
  return core::IsAsciiLetterOrDigit(c) || c == '_' || c == '-' || c == '.' || c == ':' || c == '!' || c == '|';
}

// The link text whatever characters it holds; nothing without an element part.
std::optional<std::string> RawLinkText(std::string_view tag) {
  const std::vector<std::string_view> parts = Split(tag, "#");
  if (parts.size() < 2 || parts[1].empty()) return std::nullopt;
  bool previousYear = false, reverse = false, detailed = false;
  std::string_view currency, boolean, rounding, tuple;
  std::vector<std::string_view> members;
  // The value starts after the letter and the character behind it. "Path#Sales#C=GBP#Y=PY#D=Dim"
  // gives "PY:C-GBP:Sales|Dim": the output order is fixed, whatever the order in the tag. A
  // repeated item overwrites the earlier one, except that members add up and one "PY" is enough.
  for (size_t i = 2; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (part == "Z" || part == "K") {
      detailed = true;
      continue;
    }
    if (part.size() < 2) continue;  // the FRS 102 marker and stray one-letter parts
    const std::string_view value = part.size() > 2 ? part.substr(2) : std::string_view();
    switch (part[0]) {
      case 'Y': previousYear = previousYear || value == "PY"; break;
      case 'S': reverse = true; break;
      case 'C': currency = value; break;
      case 'B': boolean = value; break;
      case 'R': rounding = value; break;
      case 'T': tuple = value; break;
      case 'D': members.push_back(value); break;
      default: break;
    }
  }
  std::string link;
  if (previousYear) link += "PY:";
  if (reverse) link += "M:";
  if (detailed) link += "D:";
  if (!currency.empty()) link += "C-" + std::string(currency) + ":";
  if (!boolean.empty()) link += std::string(boolean) + ":";
  // No separator is put between the rounding item and the element; one can only come from the
  // item's own value.
  link += rounding;
  link += parts[1];
  if (!tuple.empty()) link += "!" + std::string(tuple);
  for (std::string_view member : members) link += "|" + std::string(member);
  return link;
}

std::string Anchor(const std::string& href, std::string_view text) { return href + ">" + std::string(text) + "</a>"; }

// The address rule: the lines of the address (cut at line breaks, or at commas when it
// is typed on one line), each an anchor of its own for an office address.
std::string AddressAnchors(const std::string& text, const std::string& kind, const AnchorReports& reports) {
  const std::string plain = WithoutClosers(text);
  std::vector<std::string_view> lines = Split(plain, kNewLine);
  std::string_view joiner = "<br />";
  // "1 High St, Leeds, LS1" has no line break, so it is cut at the commas into three lines, which
  // are joined again with ", ".
  if (lines.size() == 1) {
    lines = Split(plain, ",");
    joiner = ", ";
  }
  std::string out;
  const bool office = kind == "Office";
  for (size_t j = 1; j <= lines.size(); ++j) {
    const std::string_view line = Trimmed(lines[j - 1]);
    const bool last = j == lines.size();
    if (office) {
      if (!line.empty()) {
        const std::string element = last ? "uk-bus_PostalCodeZip" : "uk-bus_AddressLine" + std::to_string(j);
        out += Anchor(std::string("<a href=") + kQuote + kind + " " + element + kQuote, line);
      }
    } else {
      // Only office addresses are filed as anchors; any other kind keeps its lines.
      if (reports.message) reports.message("Address error");
      out += line;
    }
    if (!last) out += joiner;
  }
  return out;
}

}  // namespace

std::optional<std::string> LinkText(std::string_view tag) {
  std::optional<std::string> link = RawLinkText(tag);
  if (!link) return std::nullopt;
  for (char c : *link)
    if (!AllowedInLinkText(c)) return std::nullopt;
  return link;
}

bool LinkTextAllowed(std::string_view tag) { return !RawLinkText(tag) || LinkText(tag).has_value(); }

std::optional<std::string> TagAnchorHref(std::string_view tag) {
  std::optional<std::string> link = LinkText(tag);
  if (!link) return std::nullopt;
  return std::string("<a href=") + kQuote + *link + kQuote;
}

std::optional<std::string> AddressTag(std::string_view tag) {
  // For "#Address:Office" the kind is "Office". The first character is not checked here, and the
  // length test ensures that the kind is not empty.
  if (tag.size() <= 9 || tag.substr(1, 8) != "Address:") return std::nullopt;
  return std::string(tag.substr(9));
}

std::string LayTags(const std::string& text, const std::vector<std::string>& cellTags, const AnchorReports& reports) {
  // A marker may have no tag of its own; it then reads as an empty tag. The empty string is static
  // because a reference to it is returned.
  auto tagOf = [&](size_t k) -> const std::string& {
    static const std::string none;
    return k < cellTags.size() ? cellTags[k] : none;
  };
  // The href of tag k, or nothing (an empty tag, no element, or refused characters).
  auto hrefOf = [&](size_t k) -> std::optional<std::string> {
    const std::string& tag = tagOf(k);
    if (tag.empty()) return std::nullopt;
    // Tested before the href is made, because TagAnchorHref gives nothing both for a refused tag
    // and for one without an element, and only the first is reported.
    if (!LinkTextAllowed(tag)) {
      if (reports.refusedTag) reports.refusedTag(tag);
      return std::nullopt;
    }
    return TagAnchorHref(tag);
  };

  if (text.find('#') == std::string::npos) {
    if (std::optional<std::string> kind = AddressTag(tagOf(1))) return AddressAnchors(text, *kind, reports);
    std::string shown = ReplaceAll(text, ">", "&GT;");
    const std::string_view trimmed = Trimmed(shown);
    // A blank text skips hrefOf, so its tag is not reported as refused either. Without an href the
    // text goes out untrimmed.
    std::optional<std::string> href = trimmed.empty() ? std::nullopt : hrefOf(1);
    return href ? Anchor(*href, trimmed) : shown;
  }

  const std::vector<std::string_view> segments = Split(text, "#");
  // Segment 0 is the text before the first marker, so segment k belongs to tag k and n is the
  // number of markers.
  const size_t n = segments.size() - 1;
  std::string out = WithoutClosers(segments[0]);
  // Anchors of markers that stand directly before another marker: they enclose the
  // span of the next marker that has text, and are dropped when none follows.
  std::vector<std::string> opened;
  for (size_t k = 1; k <= n; ++k) {
    const std::string_view segment = segments[k];
    if (segment.empty()) {
      if (k < n)
        if (std::optional<std::string> href = hrefOf(k)) opened.push_back(*href);
      continue;
    }
    // With "A #12> B" the segment is "12> B": the span is "12" and the rest " B" follows after the
    // closed anchor. Without a ">" the span runs to the end of the segment.
    const size_t close = segment.find('>');
    const std::string_view span = segment.substr(0, close);
    const std::string_view rest = close == std::string_view::npos ? std::string_view() : segment.substr(close + 1);
    std::vector<std::string> anchors = std::move(opened);
    // A moved-from vector has no guaranteed content; clearing it makes sure that these anchors do
    // not enclose a later span as well.
    opened.clear();
    if (std::optional<std::string> href = hrefOf(k)) anchors.push_back(*href);
    if (anchors.empty()) {
      out += WithoutClosers(segment);
      continue;
    }
    // A blank span also uses up the anchors opened by the markers directly before it; they are not
    // carried on to the next span.
    if (Trimmed(span).empty()) {
      out += span;
    } else {
      for (const std::string& href : anchors) out += href + ">";
      out += span;
      for (size_t i = 0; i < anchors.size(); ++i) out += "</a>";
    }
    out += rest;
  }
  return out;
}

}  // namespace tagging
