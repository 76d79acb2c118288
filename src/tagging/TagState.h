#pragma once
// Tags live only inside cell texts. A stored cell text is its display text followed by
// each of its tags behind a "¬" (byte 172 in the single-byte text the files hold); a
// tag (`TagString`) is a "#"-joined list of parts: tree path, element, then items known
// by their first letter ("Y=", "S=", "C=", "T=", "D=", "B=", "R=") and a one-letter
// taxonomy marker ("F", "K", "Z"). Inside a display text each "#" opens the span of the
// next tag and a ">" closes it.
//
// Everything here runs on the one user-interface thread and works on the shared tag
// state of the list window that last split a cell.

#include <string>
#include <string_view>
#include <vector>

#include "listwin/Contract.h"

namespace tagging {

// The shared tag state. Tags and markers are numbered from 1; entry 0 of CellTags is
// the display text, entry 0 of the marker lists is unused. CellTags, the marker lists
// and CurrentTagIndex are the list windows' own (their painter and in-place editors
// keep them), so the state refers to them rather than holding copies that could drift.
struct TagState {
  explicit TagState(listwin::ListContext& context)
      : list(context),
        CellTags(context.draw.CellTags),
        CurrentTagIndex(context.CurrentTagIndex),
        MarkerTags(context.MarkerTags),
        MarkerPositions(context.MarkerPositions) {}
  TagState(const TagState&) = delete;
  TagState& operator=(const TagState&) = delete;

  listwin::ListContext& list;
  std::vector<std::string>& CellTags;
  int& CurrentTagIndex;  // 0: none selected
  std::vector<std::string>& MarkerTags;
  std::vector<int>& MarkerPositions;  // 1-based positions in the display text
  std::string CurrentTag;
  std::vector<std::string> NewTagParts;
  bool TagEditAllowed = false;
  int TagColumn = 0;
  // 13 after a tree window's Save, 27 while nothing has been saved since the tag was
  // selected: TagFrmRtn stores nothing then.
  int LastKey = 0;
};

// `PlainText`: the display text of a stored cell text; CellTags takes the display text
// and every tag (at least entries 0 and 1).
std::string PlainText(TagState& tags, const std::string& cellText);

// `JoinTaggedText`: the cell text to store for a display text. Only the layout editor
// (slot 12) stores tags; anywhere else the display text comes back unchanged.
std::string JoinTaggedText(TagState& tags, const std::string& displayText);

// `FindTagMarkers`: pairs the k-th "#" of the display text with tag k in MarkerPositions
// and MarkerTags, adding empty tags to CellTags when there are more markers than tags.
void FindTagMarkers(TagState& tags, const std::string& displayText);

// The parts of a text between each `at`; a text without it is one part.
std::vector<std::string> SplitParts(const std::string& text, char at);

// `DescribeTag`: the one-line description of a tag shown in the tag label: the element
// without its taxonomy prefix, then " - " and the value of each further part ("CY",
// "PY", "Reverse sign", "Detailed P&L" ...). A text without "#" comes back as it is.
std::string DescribeTag(const std::string& tag);

// `ShowTagLabel`: the tag label (Panel4) of the current list window shows the selected
// tag's description, or " Embedded tag(s)" when none is selected.
void ShowTagLabel(TagState& tags);

// The layout editor's cursor cell once its window has been painted: the entry line
// shows the cell's display text (unless an edit is running) and, while the multi-line
// editor is closed, the tag label describes the cell's tag 1, or " Embedded tag(s)"
// for a text with markers. A row without a layout line (`cellText` null) empties both.
void ShowLayoutCursorCell(TagState& tags, const std::string* cellText);

// `CountOccurrences`: how often `find` occurs in `text`, overlapping occurrences
// included ("aa" occurs twice in "aaa"); 0 for an empty `find`.
int CountOccurrences(std::string_view text, std::string_view find);

// The tag whose span holds a caret that has `caret` characters before it: 1 when the
// text has no marker, else the last marker at or before the caret, or 0 when there is
// none or a ">" closes that marker's span before the caret.
int TagAtCaret(std::string_view displayText, int caret);

// Joins the parts a tree window built (path, element, year, items, marker) into one
// `TagString`: part 0 always, every later part only when it is not empty, and a
// rounding item ("R=...") only when none is in the tag yet.
std::string JoinTagParts(const std::vector<std::string>& parts);

}  // namespace tagging
