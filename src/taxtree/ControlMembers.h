#pragma once
// The FRS 102 control's own members behind TreeControlMembers: the node click that
// selects an element, fills the panel and walks its dimensions; `SetTag`; the member
// choice; and the labels.

#include <functional>
#include <string>
#include <vector>

#include "taxtree/DimensionTree.h"
#include "taxtree/References.h"
#include "taxtree/TagPanel.h"
#include "taxtree/TreeControlMembers.h"

namespace taxtree {

class TreeControlFRS102;

class ControlMembers : public TreeControlMembers {
 public:
  // The control the members work on; called once, before any member.
  void Attach(TreeControlFRS102& control) { control_ = &control; }

  std::string GetLabel(const std::string& element) override;
  // The click on a node of `TrAssets`. A click that arrives while one runs is ignored.
  // Whatever fails is reported once, and the tree is enabled again afterwards.
  void NodeClick(int node) override;
  // Selects the first node whose full path (0), tag (1) or key (2) is `sTag` and
  // clicks it; an empty text, another option or no match changes nothing.
  void SetTag(const std::string& sTag, int iOption) override;
  std::string GetDimensions() override;
  void SetDimensions(const std::string& Sdimtag, int iOption) override;
  // The FRS 102 control fills its reference panel; the detailed profit-and-loss control
  // answers with the element's reference lines.
  std::vector<std::string> GetReferenceInfo(const std::string& sTag) override;

  // Where the reference lines come from; tests feed their own.
  std::function<std::vector<std::string>(TaxonomyData&, const std::string&)> referenceLines = ReferenceLines;

  // Runs before each dimension is loaded during a walk; for tests.
  std::function<void(const std::string& dimension)> beforeLoad;

 private:
  void ClickElement(int node);

  TreeControlFRS102* control_ = nullptr;
};

}  // namespace taxtree
