/*
 * Keeps a single tick under the top node of whichever node is ticked, and converts ticks to and
 * from a bar-separated list. A tick climbs to its top node, clears that whole subtree and then
 * marks the one node. Setting from a list looks up each item and sends it through the same tick,
 * so both routes obey one rule, while reading back only scans the nodes.
 */
#include "taxtree/MemberChoice.h"

#include "taxtree/DimensionTree.h"

namespace taxtree {

// `count` may run past the last sibling: with siblings 4, 7, 9, `first` 7 and `count` 5, the end
// is clipped from 6 to 3 and nodes 7 and 9 are cleared.
void UncheckNodes(TreeNodes& trDim, int first, int count) {
  const TreeNode& start = trDim.Node(first);
  const std::vector<int>& siblings = start.parent == -1 ? trDim.Roots() : trDim.Node(start.parent).children;
  std::size_t at = 0;
  while (at < siblings.size() && siblings[at] != first) ++at;
  // A stack instead of recursion: a domain may nest deeply.
  std::vector<int> pending(siblings.begin() + static_cast<std::ptrdiff_t>(at),
                           siblings.begin() + static_cast<std::ptrdiff_t>(std::min(siblings.size(), at + count)));
  while (!pending.empty()) {
    TreeNode& node = trDim.Node(pending.back());
    pending.pop_back();
    node.checked = false;
    pending.insert(pending.end(), node.children.begin(), node.children.end());
  }
}

void NodeCheck(TreeNodes& trDim, int node) {
  int root = node;
  while (trDim.Node(root).parent != -1) root = trDim.Node(root).parent;
  TreeNode& top = trDim.Node(root);
  top.checked = false;
  if (!top.children.empty())
    UncheckNodes(trDim, top.children.front(), static_cast<int>(top.children.size()));
  // Has to come last, because the node may be the top itself or lie in the subtree just cleared.
  trDim.Node(node).checked = true;
}

std::string GetDimensions(const TreeNodes& trDim) {
  std::string list;
  for (int id : trDim.Order()) {
    const TreeNode& node = trDim.Node(id);
    if (!node.checked || IsDefaultLabel(node.text)) continue;
    if (!list.empty()) list += '|';
    list += node.key.substr(0, node.key.find('#'));
  }
  return list;
}

namespace {

int FindNode(const TreeNodes& trDim, const std::string& item, int iOption) {
  if (iOption == 2) return trDim.FindKey(item);
  for (int id : trDim.Order()) {
    const TreeNode& node = trDim.Node(id);
    if (iOption == 0 ? trDim.FullPath(id) == item : node.tag == item) return id;
  }
  return -1;
}

}  // namespace

// Top nodes that no item falls under keep their ticks; when two items share a top node, the later
// one wins.
void SetDimensions(TreeNodes& trDim, const std::string& Sdimtag, int iOption) {
  if (Sdimtag.empty() || iOption < 0 || iOption > 2) return;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = Sdimtag.find('|', start);
    const std::string item = Sdimtag.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    // Nodes have no tags, so an empty item would match the first node by tag.
    const int node = item.empty() ? -1 : FindNode(trDim, item, iOption);
    if (node != -1) NodeCheck(trDim, node);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
}

}  // namespace taxtree
