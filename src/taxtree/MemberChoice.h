#pragma once
// The choice of dimension members in `trDim`: one ticked member per dimension, read
// back as a list of member keys and set again from such a list.

#include <string>

#include "taxtree/TreeNodes.h"

namespace taxtree {

// The user's tick on a node: it becomes the only ticked node under its top node.
void NodeCheck(TreeNodes& trDim, int node);
// Clears the ticks of `count` siblings from `first` on, and of all their descendants.
void UncheckNodes(TreeNodes& trDim, int first, int count);

// The keys of the ticked nodes, cut before any "#", joined by "|" in the order the
// nodes were added. Default members (a "[default]" label in any case) are left out,
// so a stored choice never names one.
std::string GetDimensions(const TreeNodes& trDim);
// Ticks each "|"-separated item found by full path (option 0), tag (1) or key (2), one
// member per dimension. Items that match nothing, and other options, are passed over.
void SetDimensions(TreeNodes& trDim, const std::string& Sdimtag, int iOption);

}  // namespace taxtree
