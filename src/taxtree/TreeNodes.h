#pragma once
// The nodes of a tree view without the view: the model of `TrAssets` (and of the
// dimension tree), which a toolkit tree mirrors. Nodes keep their id for their life;
// the collection order is the order of adding.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace taxtree {

struct TreeNode {
  std::string key;
  std::string text;
  std::string tag;
  std::string image;          // image key, empty for none
  std::uint32_t colour = 0;   // text colour as the platform's BGR value
  bool bold = false;
  bool checked = false;
  int parent = -1;
  std::vector<int> children;  // ids, in order
  bool alive = false;
};

class TreeNodes {
 public:
  // Adds a node as the last child of `parent` (-1 for a root) and answers its id.
  // Throws AppError 35602 when the key is already in the tree, and 35601 when the
  // parent is not a node of the tree.
  int Add(int parent, const std::string& key, const std::string& text);
  // Removes the node and all its descendants; the selection goes when it was among them.
  void Remove(int id);
  void Clear();

  bool HasKey(const std::string& key) const { return keys_.count(key) != 0; }
  // The node with this key, or -1.
  int FindKey(const std::string& key) const;
  bool Exists(int id) const { return id >= 0 && id < static_cast<int>(nodes_.size()) && nodes_[id].alive; }
  const TreeNode& Node(int id) const { return nodes_.at(id); }
  TreeNode& Node(int id) { return nodes_.at(id); }
  std::size_t Count() const { return count_; }
  // The ids of the living nodes in collection order.
  std::vector<int> Order() const;
  const std::vector<int>& Roots() const { return roots_; }
  // Texts of the node's ancestors and its own, root first, joined by "\".
  std::string FullPath(int id) const;

  int Selected() const { return selected_; }
  void Select(int id) { selected_ = Exists(id) ? id : -1; }

 private:
  std::vector<TreeNode> nodes_;  // by id; removed nodes stay as dead slots
  std::unordered_map<std::string, int> keys_;
  std::vector<int> roots_;
  std::size_t count_ = 0;
  int selected_ = -1;
};

}  // namespace taxtree
