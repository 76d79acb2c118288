#pragma once
// The small tag-string services the editors and painters need: a stored cell text is
// its display text followed by its tags, each joined on with "¬"; a "#" in the display
// text anchors a tagged passage. These do the least the editors rely on; a tag's
// description for the tag label comes from the tagging subsystem (the hooks'
// `DescribeTag`).

#include <string>
#include <string_view>
#include <vector>

#include "listwin/Contract.h"

namespace listwin {

// `PlainText`: the display text of a stored cell text (the part before the first "¬");
// every part goes into CellTags (0 the display text, 1.. the tags); a text without "¬"
// gives (text, "").
std::string PlainText(ListContext& ctx, const std::string& stored);

// Where a display text marks tagged passages ("#" opens one, the first ">" after it
// closes it), the marks are dropped, as the accounts print and export it; a ">" that
// closes no passage is ordinary text and stays.
void DropPassageMarks(std::string& text);

// `JoinTaggedText`: in the layout editor (slot 12) CellTags(0) becomes text and the
// result is text alone while CellTags holds no tag (only an empty entry 1), else every
// entry joined with "¬". Elsewhere the text comes back unchanged.
std::string JoinTaggedText(ListContext& ctx, const std::string& text);

// The stored cell text of a display text and tags 1.. of `tags`: the display text alone
// while `tags` holds no tag (only an empty entry 1), else each tag joined on with "¬".
std::string JoinCellText(const std::string& display, const std::vector<std::string>& tags);

// `FindTagMarkers`: rebuilds MarkerPositions and MarkerTags from text and CellTags. No
// "#": one entry (position 0, CellTags(1)); otherwise one entry per "#" in order, with
// its 1-based position and CellTags(k) for the k-th (CellTags grows as needed). The scan
// ends after a marker in the last two characters.
void FindTagMarkers(ListContext& ctx, const std::string& text);

// `CountOccurrences`: how often find occurs in text (0 for an empty find).
int CountOccurrences(std::string_view text, std::string_view find);

}  // namespace listwin
