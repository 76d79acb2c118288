/*
 * Turns the tree file into nodes in a single pass, keeping the latest node at each depth so that a
 * line hangs under the latest node one level up. Lines that skip a level or fall outside the
 * minimum set are passed over, and childless kind 2 nodes and empty headings are removed when a
 * later line shows that nothing follows under them. Both public builders reset the state and share
 * one reader; a refused line ends the build with a message and leaves the nodes added so far.
 */
#include "taxtree/TreeBuilder.h"

#include "core/Error.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "taxtree/TreeFile.h"

namespace taxtree {
namespace {

// What one pass remembers between lines. An entry of LastNodeAtDepth, like lastAdded, is -1 when
// there is no such node; LastDepth and LastKind describe the last line that became a node, not the
// last one read.
struct BuildState {
  std::array<int, kMaxDepth + 1> LastNodeAtDepth;
  ContentCounts ContentCount{};
  int LastDepth = 0;
  int LastKind = 0;
  int DuplicateCount = 0;
  int lastAdded = -1;
  BuildState() { LastNodeAtDepth.fill(-1); }
};

struct ParsedLine {
  int depth = 0;
  int kind = 0;
};

// Depth and kind of a line; a line the builders cannot place is refused with the file
// line named.
ParsedLine Parse(const std::vector<std::string>& f, const char* fileName, int lineNumber) {
  const std::string where = std::string(fileName) + " line " + std::to_string(lineNumber) + ": ";
  if (f.size() < 5) throw core::AppError(9, where + "the line has fewer than five fields.");
  auto depth = ParseDepth(f[kDepth]);
  if (!depth) throw core::AppError(13, where + "the depth \"" + f[kDepth] + "\" is not one of 0 to 10.");
  const std::string& kind = f[kKind];
  // The one-character test comes first, so the later subtraction yields 0, 1 or 2: "1" gives 1,
  // while "01" is refused.
  if (kind.size() != 1 || kind[0] < '0' || kind[0] > '2')
    throw core::AppError(13, where + "the kind \"" + kind + "\" is not 0, 1 or 2.");
  return {*depth, kind[0] - '0'};
}

// A line too short to have the marker field counts as outside the set, as does an empty marker.
bool InMinimumSet(const std::vector<std::string>& f) {
  return f.size() > kMinimumMarker && !f[kMinimumMarker].empty();
}

// Drops a node from the depth table before it is removed, so that no later line takes it as its
// parent.
void Forget(BuildState& b, int node, int fromDepth = 0) {
  for (int d = fromDepth; d <= kMaxDepth; ++d)
    if (b.LastNodeAtDepth[d] == node) b.LastNodeAtDepth[d] = -1;
}

void ReadLines(TreeControlState& state, TreeNodes& nodes, bool images, const char* fileName) {
  TreeFile file(core::JoinPath(state.TreeDataPath, fileName));
  BuildState b;
  const std::uint32_t colour = images ? ColourValue(state.sMinCol) : 0;
  std::vector<std::string> f;
  while (file.Next(f)) {
    ParsedLine line = Parse(f, fileName, file.LineNumber());
    bool ended = false;
    // LastDepth stays put while lines are skipped, so a skipped line takes its descendants with
    // it: after a node at depth 1, an unmarked line at depth 2 is passed over, and then a marked
    // one at depth 3 too, because 3 - 1 is more than 1.
    while (line.depth - b.LastDepth > 1 || (state.bminSet && !InMinimumSet(f))) {
      if (!file.Next(f)) {
        ended = true;
        break;
      }
      line = Parse(f, fileName, file.LineNumber());
    }
    if (ended) break;
    const int d = line.depth;
    // Suffixes are counted afresh for each line.
    b.DuplicateCount = 0;

    // A line at the same depth or higher proves that the previous kind 2 node will get no
    // children, so it is taken out before the new node is placed.
    if (d <= b.LastDepth && b.LastKind == 2 && nodes.Exists(b.lastAdded) &&
        nodes.Node(b.lastAdded).children.empty()) {
      Forget(b, b.lastAdded);
      nodes.Remove(b.lastAdded);
      b.lastAdded = -1;
    }

    // The latest node at this depth is now complete. IsEmptyHeading changes the counts, so it must
    // stay last in the condition and run only when the test is really due.
    const int tested = b.LastNodeAtDepth[d];
    if (nodes.Exists(tested) && (d == 0 || d == kMaxDepth || b.LastDepth > d) &&
        IsEmptyHeading(b.ContentCount, d, nodes.Node(tested))) {
      nodes.Remove(tested);
      // The whole branch is gone, so entries from this depth down would point at removed nodes;
      // lastAdded may have been among them.
      for (int k = d; k <= kMaxDepth; ++k) b.LastNodeAtDepth[k] = -1;
      if (!nodes.Exists(b.lastAdded)) b.lastAdded = -1;
    }

    // Kind 2 lines are not counted, so they cannot keep a heading alive.
    if (line.kind != 2) ++b.ContentCount[d];

    int parent = -1;
    if (d > 0) {
      parent = b.LastNodeAtDepth[d - 1];
      if (!nodes.Exists(parent))
        throw core::AppError(35601, std::string(fileName) + " line " +
                                        std::to_string(file.LineNumber()) +
                                        ": no node at depth " + std::to_string(d - 1) + " to hold it.");
    }
    const std::string& element = f[kElementName];
    // Keys must be unique while element names may repeat: a third "X" finds "X" and "X#1" taken
    // and becomes "X#2".
    std::string key = element;
    while (nodes.HasKey(key)) key = element + "#" + std::to_string(++b.DuplicateCount);
    const int node = nodes.Add(parent, key, f[kLabelText]);

    b.LastNodeAtDepth[d] = node;
    if (d >= 1)
      for (int k = d + 1; k <= kMaxDepth; ++k) b.LastNodeAtDepth[k] = -1;

    TreeNode& added = nodes.Node(node);
    // Line id "57" gives the tag "57T" for kind 1 and "57N" for kinds 0 and 2.
    added.tag = f[kLineId] + (line.kind == 1 ? "T" : "N");
    if (images) {
      added.image = "A" + std::to_string(line.kind);
      added.colour = colour;
    }
    b.LastDepth = d;
    b.LastKind = line.kind;
    b.lastAdded = node;
  }
}

void Build(TreeControlState& state, TreeNodes& nodes, platform::MessageBox& messages, bool images,
           const TreeVariant& variant) {
  try {
    ReadLines(state, nodes, images, images ? variant.pictureTreeFile : variant.plainTreeFile);
  } catch (const core::AppError& e) {
    messages.Show(e.text(), platform::kButtonsOk, variant.title);
  }
}

}  // namespace

void BuildTree(TreeControlState& state, TreeNodes& nodes, platform::MessageBox& messages,
               const TreeVariant& variant) {
  // The tree is emptied before the path is tested, so without a path the result is an empty tree;
  // BuildImageTree tests first and leaves the old tree standing.
  state.BoldNodeIndex = -1;
  nodes.Clear();
  if (state.TreeDataPath.empty()) return;
  state.imagesAttached = false;
  Build(state, nodes, messages, false, variant);
}

void BuildImageTree(TreeControlState& state, TreeNodes& nodes, platform::MessageBox& messages,
                    const TreeVariant& variant) {
  if (state.TreeDataPath.empty()) return;
  // ReadLines converts sMinCol to a colour, so an unset one becomes "0" beforehand.
  if (state.snoncol.empty()) state.snoncol = "0";
  if (state.sMinCol.empty()) state.sMinCol = "0";
  state.BoldNodeIndex = -1;
  nodes.Clear();
  state.imagesAttached = true;
  Build(state, nodes, messages, true, variant);
}

// The counts below d are cleared in every case, so the next node at d starts from nothing. With
// counts[2] = 3 and d = 1, counts[2] becomes 0, counts[1] becomes 1 and the answer is false; that
// 1 lets a later test at depth 0 see the content further down. Without content, the node's text
// must also hold one of the markers, in any case.
bool IsEmptyHeading(ContentCounts& counts, int d, const TreeNode& node) {
  bool content = false;
  for (int k = d + 1; k <= kMaxDepth; ++k) {
    if (counts[k] >= 1) content = true;
    counts[k] = 0;
  }
  if (content) counts[d] = 1;
  if (content) return false;
  const std::string upper = core::UpperCase(node.text);
  for (const char* marker : {"[GROUPING]", "[HEADING]", "[EXPLANATION]", "[GUIDANCE]"})
    if (upper.find(marker) != std::string::npos) return true;
  return false;
}

}  // namespace taxtree
