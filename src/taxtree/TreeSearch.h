#pragma once
// The search of the tree file by a text in an element name or label, and the double
// click that takes a hit to its node.

#include <cstdint>
#include <optional>

#include "platform/Ui.h"
#include "taxtree/TreeControlState.h"
#include "taxtree/TreeNodes.h"
#include "taxtree/TreeVariant.h"

namespace taxtree {

class TreeControlMembers;

// Fills `lstFind` with the lines whose element name or label holds `txtsearch` (any
// letter case), in file order. The file is read, not the tree: a line the minimum set
// leaves out and a heading the builders dropped are listed too (their double click finds
// no node). An empty text, or no data folder, lists nothing and reads nothing. Lines too
// short to hold an element name are passed over; a file that cannot be read shows its
// message and lists what was found before.
// The variant names the file searched.
void Search(TreeControlState& state, platform::MessageBox& messages, const TreeVariant& variant = Frs102Variant());

// The line number of a hit's key as a 32-bit number, or nothing when it is not one.
std::optional<std::int32_t> HitLineId(const SearchHit& hit);

// The double click on the selected hit: selects the first node whose tag is the hit's
// line number, sets `sSelectedTag` to the element name and hands the node to the node
// click. With no selected hit, or a line the tree does not show, nothing happens.
void DoubleClickHit(TreeControlState& state, TreeNodes& nodes, TreeControlMembers& members);

}  // namespace taxtree
