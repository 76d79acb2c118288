#include "taxtree/TreeSearch.h"

#include <charconv>
#include <unordered_set>

#include "core/Error.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "taxtree/TreeBuilder.h"
#include "taxtree/TreeControlMembers.h"
#include "taxtree/TreeFile.h"

namespace taxtree {
namespace {

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

void Search(TreeControlState& state, platform::MessageBox& messages, const TreeVariant& variant) {
  state.lstFind.clear();
  state.lstFindSelected = -1;
  if (state.txtsearch.empty() || state.TreeDataPath.empty()) return;
  const std::string wanted = core::UpperCase(state.txtsearch);
  try {
    TreeFile file(core::JoinPath(state.TreeDataPath, variant.searchFile));
    std::vector<std::string> f;
    // An element placed under several headings of one section (Turnover under both
    // income statement formats) has a line for each; their hits would read alike and
    // tag alike, so the first stands for them all.
    std::unordered_set<std::string> listed;
    while (file.Next(f)) {
      if (f.size() <= kElementName) continue;
      if (core::UpperCase(f[kElementName]).find(wanted) == std::string::npos &&
          core::UpperCase(f[kLabelText]).find(wanted) == std::string::npos)
        continue;
      std::string section = f.size() > kSection ? f[kSection] : std::string();
      if (!listed.insert(f[kLabelText] + '|' + f[kElementName] + '|' + section).second) continue;
      state.lstFind.push_back({f[kLineId], f[kKind], f[kLabelText], f[kElementName], std::move(section)});
    }
  } catch (const core::AppError& e) {
    messages.Show(e.text(), platform::kButtonsOk, variant.title);
  }
}

std::optional<std::int32_t> HitLineId(const SearchHit& hit) { return ParseInt32(hit.LineId); }

void DoubleClickHit(TreeControlState& state, TreeNodes& nodes, TreeControlMembers& members) {
  // A double click while a node click runs would change the selection under it.
  if (state.ClickBusy) return;
  if (state.lstFindSelected < 0 || state.lstFindSelected >= static_cast<int>(state.lstFind.size()))
    return;
  const SearchHit& hit = state.lstFind[state.lstFindSelected];
  const auto lineId = HitLineId(hit);
  if (!lineId) return;
  for (int id : nodes.Order()) {
    const std::string& tag = nodes.Node(id).tag;
    if (tag.empty() || ParseInt32(std::string_view(tag).substr(0, tag.size() - 1)) != lineId) continue;
    nodes.Select(id);
    state.sSelectedTag = hit.ElementName;
    members.NodeClick(id);
    return;
  }
}

}  // namespace taxtree
