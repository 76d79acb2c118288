/*
 * Keeps the nodes in one table whose index is the node's id, with child lists and a key map that
 * refer to nodes by that id. Add and Remove change the table, the key map, the sibling list and
 * the count together, so a change to one must keep the others in step. A removed node inside the
 * table stays as a dead slot, which Exists and Order tell apart by the alive flag.
 */
#include "taxtree/TreeNodes.h"

#include <algorithm>

#include "core/Error.h"

namespace taxtree {

int TreeNodes::Add(int parent, const std::string& key, const std::string& text) {
  if (parent != -1 && !Exists(parent)) throw core::AppError(35601, "Element not found");
  if (HasKey(key)) throw core::AppError(35602, "Key is not unique in collection");
  const int id = static_cast<int>(nodes_.size());
  TreeNode node;
  node.key = key;
  node.text = text;
  node.parent = parent;
  node.alive = true;
  nodes_.push_back(std::move(node));
  // An empty key is not recorded, so several nodes may go without one.
  if (!key.empty()) keys_.emplace(key, id);
  (parent == -1 ? roots_ : nodes_[parent].children).push_back(id);
  ++count_;
  return id;
}

// Ids at the end of the table are reused: with childless nodes 0, 1 and 2, removing 2 lets the
// next Add answer 2 again, while removing 1 leaves its slot and the next Add answers 3.
void TreeNodes::Remove(int id) {
  if (!Exists(id)) return;
  std::vector<int>& siblings = nodes_[id].parent == -1 ? roots_ : nodes_[nodes_[id].parent].children;
  // The builders remove the newest node, so look from the end.
  auto at = std::find(siblings.rbegin(), siblings.rend(), id);
  if (at != siblings.rend()) siblings.erase(std::next(at).base());
  std::vector<int> pending{id};
  while (!pending.empty()) {
    const int n = pending.back();
    pending.pop_back();
    TreeNode& node = nodes_[n];
    // The children are queued before their list is cleared below, so the whole subtree is reached.
    pending.insert(pending.end(), node.children.begin(), node.children.end());
    keys_.erase(node.key);
    node.alive = false;
    node.children.clear();
    if (selected_ == n) selected_ = -1;
    --count_;
  }
  // Dead slots at the end are given back, so a build that removes its newest nodes
  // does not grow the table.
  while (!nodes_.empty() && !nodes_.back().alive) nodes_.pop_back();
}

void TreeNodes::Clear() {
  nodes_.clear();
  keys_.clear();
  roots_.clear();
  count_ = 0;
  selected_ = -1;
}

int TreeNodes::FindKey(const std::string& key) const {
  auto found = keys_.find(key);
  return found == keys_.end() ? -1 : found->second;
}

std::vector<int> TreeNodes::Order() const {
  std::vector<int> order;
  order.reserve(count_);
  for (int id = 0; id < static_cast<int>(nodes_.size()); ++id)
    if (nodes_[id].alive) order.push_back(id);
  return order;
}

std::string TreeNodes::FullPath(int id) const {
  std::vector<const std::string*> texts;
  // A root's parent, -1, ends the climb; a removed id gives an empty path.
  for (int n = id; Exists(n); n = nodes_[n].parent) texts.push_back(&nodes_[n].text);
  std::string path;
  for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
    if (it != texts.rbegin()) path += '\\';
    path += **it;
  }
  return path;
}

}  // namespace taxtree
