#pragma once
// The builders of the taxonomy tree from the tree file: one pass, in file order, never
// yielding to pending window events (so no click or search meets a half-built tree).

#include <array>

#include "platform/Ui.h"
#include "taxtree/TreeControlState.h"
#include "taxtree/TreeNodes.h"
#include "taxtree/TreeVariant.h"

namespace taxtree {

inline constexpr int kMaxDepth = 10;
inline constexpr const char* kControlTitle = "ArbolexFRS102";

// How many non-heading nodes were added at each depth since the depth was last tested.
using ContentCounts = std::array<int, kMaxDepth + 1>;

// Builds `TrAssets` without images. A failed line shows its message (title
// "ArbolexFRS102") and ends the build with the tree built so far.
// The variant names the file each builder reads and the message title.
void BuildTree(TreeControlState& state, TreeNodes& nodes, platform::MessageBox& messages,
               const TreeVariant& variant = Frs102Variant());
// Builds it with images and the text colour of `sMinCol`.
void BuildImageTree(TreeControlState& state, TreeNodes& nodes, platform::MessageBox& messages,
                    const TreeVariant& variant = Frs102Variant());

// True when `node` (the latest at depth d) is a structural heading with no content under
// it; updates the counts of the depths below d either way.
bool IsEmptyHeading(ContentCounts& counts, int d, const TreeNode& node);

}  // namespace taxtree
