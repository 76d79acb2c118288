/*
 * Splits a stored cell text at its separators into the shared ctx.draw.CellTags and joins such a
 * table back into one string. PlainText refills that table, while JoinTaggedText and
 * FindTagMarkers work on whatever it holds when they are called, so the right cell must have been
 * split first. The remaining functions use only their arguments.
 */
#include "listwin/TagText.h"

#include "core/BroughtText.h"
#include "core/Encoding.h"

namespace listwin {

std::string PlainText(ListContext& ctx, const std::string& stored) {
  std::vector<std::string>& tags = ctx.draw.CellTags;
  tags.clear();
  size_t from = 0;
  while (true) {
    size_t at = stored.find(core::kNotSign, from);
    tags.push_back(stored.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  // Entry 1 then exists even for an untagged text.
  if (tags.size() < 2) tags.emplace_back();
  return tags[0];
}

void DropPassageMarks(std::string& text) {
  size_t open = text.find('#');
  if (open != std::string::npos) {
    std::string out(text, 0, open);
    out.reserve(text.size());
    while (open != std::string::npos) {
      const size_t next = text.find('#', open + 1);
      // The passage ends at the next "#", so a ">" beyond that cannot close it: "a#b>c>d#e"
      // becomes "abc>de".
      std::string_view passage =
          std::string_view(text).substr(open + 1, next == std::string::npos ? std::string::npos : next - open - 1);
      const size_t close = passage.find('>');
      if (close == std::string_view::npos) {
        out += passage;
      } else {
        out += passage.substr(0, close);
        out += passage.substr(close + 1);
      }
      open = next;
    }
    text = std::move(out);
  }
  // The passages are read: a "#" or ">" the text brought in is the user's own again.
  for (char& c : text)
    if (core::IsBroughtPassageMark(c)) c = core::BroughtByte(c);
}

std::string JoinTaggedText(ListContext& ctx, const std::string& text) {
  if (ctx.WinSlot != 12) return text;
  std::vector<std::string>& tags = ctx.draw.CellTags;
  if (tags.empty()) tags.emplace_back();
  tags[0] = text;
  return JoinCellText(text, tags);
}

std::string JoinCellText(const std::string& display, const std::vector<std::string>& tags) {
  // A lone empty tag counts as none, so a text stored with just a trailing separator comes back
  // without it.
  if (tags.size() <= 1 || (tags.size() == 2 && tags[1].empty())) return display;
  std::string joined = display;
  for (size_t k = 1; k < tags.size(); ++k) {
    joined += core::kNotSign;
    joined += tags[k];
  }
  return joined;
}

void FindTagMarkers(ListContext& ctx, const std::string& text) {
  std::vector<std::string>& tags = ctx.draw.CellTags;
  if (tags.size() < 2) tags.resize(2);
  // Entry 0 is a filler that lets the k-th marker sit at index k: "a#bc#d" gives positions 0, 2,
  // 5.
  ctx.MarkerPositions.assign(1, 0);
  ctx.MarkerTags.assign(1, std::string());
  size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    if (text[i] != '#') continue;
    size_t k = ctx.MarkerPositions.size();
    if (tags.size() <= k) tags.resize(k + 1);
    ctx.MarkerPositions.push_back(static_cast<int>(i) + 1);
    ctx.MarkerTags.push_back(tags[k]);
    if (i + 2 >= n) break;  // a marker in the last two characters ends the scan
  }
  if (ctx.MarkerPositions.size() == 1) {
    ctx.MarkerPositions.push_back(0);
    ctx.MarkerTags.push_back(tags[1]);
  }
}

int CountOccurrences(std::string_view text, std::string_view find) {
  // An empty find would match without advancing, and the loop would never end.
  if (find.empty()) return 0;
  int count = 0;
  // Resuming behind each match counts no overlaps: "aa" occurs once in "aaa".
  for (size_t at = text.find(find); at != std::string_view::npos; at = text.find(find, at + find.size())) ++count;
  return count;
}

}  // namespace listwin
