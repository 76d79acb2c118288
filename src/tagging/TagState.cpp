/*
 * Works on the tags held inside a cell text: describes them, finds the one at a caret and joins
 * new ones from their parts. Splitting a stored text, rejoining it and pairing markers go to the
 * list window code, which works on the shared list context. The label functions then read CellTags
 * and CurrentTagIndex from that shared state, so the cell in question must have been split by
 * PlainText first. The remaining functions work on their arguments alone.
 */
#include "tagging/TagState.h"

#include "listwin/TagText.h"

namespace tagging {

namespace {

constexpr const char* kEmbeddedTags = " Embedded tag(s)";

// The text after the first "_", or the whole text when it has none: taxonomy names
// carry their prefix before it.
std::string AfterPrefix(const std::string& text) {
  const size_t at = text.find('_');
  return at == std::string::npos ? text : text.substr(at + 1);
}

}  // namespace

std::string PlainText(TagState& tags, const std::string& cellText) { return listwin::PlainText(tags.list, cellText); }

std::string JoinTaggedText(TagState& tags, const std::string& displayText) {
  return listwin::JoinTaggedText(tags.list, displayText);
}

void FindTagMarkers(TagState& tags, const std::string& displayText) {
  listwin::FindTagMarkers(tags.list, displayText);
}

std::vector<std::string> SplitParts(const std::string& text, char at) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    const size_t found = text.find(at, from);
    parts.push_back(text.substr(from, found == std::string::npos ? std::string::npos : found - from));
    if (found == std::string::npos) return parts;
    from = found + 1;
  }
}

// "A#uk_Cash#Y=PY#S=-" gives "Cash - PY - Reverse sign": the path is dropped, the element loses
// its prefix and later parts lose their two leading characters.
std::string DescribeTag(const std::string& tag) {
  if (tag.find('#') == std::string::npos) return tag;
  const std::vector<std::string> parts = SplitParts(tag, '#');
  std::string description = AfterPrefix(parts[1]);
  for (size_t i = 2; i < parts.size(); ++i) {
    std::string value = parts[i].size() > 2 ? AfterPrefix(parts[i].substr(2)) : std::string();
    if (value == "-") value = "Reverse sign";
    if (parts[i] == "Z") value = "Detailed P&L";
    description += " - " + value;
  }
  return description;
}

void ShowTagLabel(TagState& tags) {
  listwin::ListWindow& window = tags.list.Window(tags.list.WinSlot);
  const int k = tags.CurrentTagIndex;
  if (k == 0) {
    window.Panel[4].text = kEmbeddedTags;
    return;
  }
  // An index beyond CellTags shows an empty description instead of reading past the list.
  const std::string tag = k > 0 && static_cast<size_t>(k) < tags.CellTags.size() ? tags.CellTags[static_cast<size_t>(k)] : "";
  window.Panel[4].text = " " + DescribeTag(tag);
}

void ShowLayoutCursorCell(TagState& tags, const std::string* cellText) {
  constexpr int kLayoutEditorSlot = 12;
  listwin::ListContext& ctx = tags.list;
  listwin::ListWindow& window = ctx.Window(kLayoutEditorSlot);
  const listwin::CellEditState& edit = ctx.CellEdits[kLayoutEditorSlot];
  if (!cellText) {
    if (!edit.editing) window.Text1.text.clear();
    window.Panel[4].text.clear();
    return;
  }
  const std::string display = PlainText(tags, *cellText);
  if (!edit.editing) window.Text1.text = display;
  // An open multi-line editor keeps the label and the current tag index as they are.
  if (edit.Text2.visible) return;
  // ShowTagLabel writes to the window of WinSlot, so the slot is switched for that call and put
  // back afterwards.
  const int keepSlot = ctx.WinSlot;
  ctx.WinSlot = kLayoutEditorSlot;
  // Index 0 makes ShowTagLabel write the embedded tags text; the index is left at 1 afterwards in
  // either case.
  tags.CurrentTagIndex = display.find('#') == std::string::npos ? 1 : 0;
  ShowTagLabel(tags);
  tags.CurrentTagIndex = 1;
  ctx.WinSlot = keepSlot;
}

int CountOccurrences(std::string_view text, std::string_view find) {
  if (find.empty()) return 0;
  int count = 0;
  for (size_t at = text.find(find); at != std::string_view::npos; at = text.find(find, at + 1)) ++count;
  return count;
}

int TagAtCaret(std::string_view displayText, int caret) {
  if (displayText.find('#') == std::string_view::npos) return 1;
  // A negative caret counts as 0 and one past the end as the text's length.
  const size_t before = std::min(static_cast<size_t>(std::max(caret, 0)), displayText.size());
  int marker = 0;
  bool closed = false;
  for (size_t i = 0; i < before; ++i) {
    if (displayText[i] == '#') {
      ++marker;
      closed = false;
    } else if (displayText[i] == '>') {
      closed = true;
    }
  }
  // In "#a> #b" a caret of 3 gives 0, as the first span is closed, and a caret of 5 gives 2.
  return closed ? 0 : marker;
}

std::string JoinTagParts(const std::vector<std::string>& parts) {
  if (parts.empty()) return {};
  std::string tag = parts[0];
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty()) continue;
    if (part.rfind("R=", 0) == 0 && tag.find("#R=") != std::string::npos) continue;
    tag += '#';
    tag += part;
  }
  return tag;
}

}  // namespace tagging
