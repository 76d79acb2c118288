/*
 * Turns a click on a tree node, or a tag set from code, into the selected element, the filled
 * panel and the dimension tree. SetTag only finds a node and then goes through NodeClick, which
 * guards against nested clicks and reports failures around ClickElement. ClickElement writes its
 * results into the control's shared state, so its early returns leave behind whatever was set
 * before them. The remaining members pass the control's data and variant settings to free
 * functions.
 */
#include "taxtree/ControlMembers.h"

#include <exception>

#include "core/Error.h"
#include "core/Text.h"
#include "taxtree/ControlLayout.h"
#include "taxtree/MemberChoice.h"
#include "taxtree/References.h"
#include "taxtree/TreeBuilder.h"
#include "taxtree/TreeControl.h"

namespace taxtree {

std::string ControlMembers::GetLabel(const std::string& element) {
  return taxtree::GetLabel(control_->Data(), element, control_->VariantTable().labels, &control_->Messages());
}

std::vector<std::string> ControlMembers::GetReferenceInfo(const std::string& sTag) {
  if (control_->VariantTable().joinsReferences) return referenceLines(control_->Data(), sTag);
  return taxtree::GetReferenceInfo(control_->Data(), control_->State(), sTag);
}

void ControlMembers::NodeClick(int node) {
  TreeControlState& state = control_->State();
  // The walk does not let other events run, so a click can only arrive here from
  // inside one (a host or test hook); it is not handled, and the guard stays set.
  if (state.ClickBusy) return;
  // Both flags are set before the work and put back after the catch, so a failed click does not
  // leave the tree disabled.
  state.TrAssetsEnabled = false;
  state.ClickBusy = true;
  try {
    ClickElement(node);
  } catch (const std::exception& e) {
    control_->Messages().Show(e.what(), platform::kButtonsOk, control_->VariantTable().title);
  }
  state.TrAssetsEnabled = true;
  state.ClickBusy = false;
}

void ControlMembers::ClickElement(int node) {
  TreeControlState& state = control_->State();
  TreeNodes& nodes = control_->Nodes();
  if (!nodes.Exists(node)) return;
  if (nodes.Exists(state.BoldNodeIndex)) nodes.Node(state.BoldNodeIndex).bold = false;
  state.BoldNodeIndex = node;
  nodes.Node(node).bold = true;
  nodes.Select(node);
  // Cleared before the early return below, so a node without a key does not inherit the previous
  // node's tuple state.
  state.bTuple = false;
  const TreeNode& clicked = nodes.Node(node);
  if (clicked.key.empty()) return;
  // Anything from a hash on only keeps keys unique: core_Cash#2 and core_Cash are the same
  // element.
  const std::string element = clicked.key.substr(0, clicked.key.find('#'));
  // A reverse tick or a currency chosen for one element is not carried to another: the
  // box is cleared and the currency goes back to the default one.
  if (element != state.valuesElement) {
    // On the first click there is no earlier element, so values already set are kept.
    if (!state.valuesElement.empty()) {
      state.ChkReverse = false;
      state.Cbocurrency = IsCurrencyCode(state.sDefaultcurr) ? state.sDefaultcurr : "GBP";
    }
    state.valuesElement = element;
  }
  state.sSelectedTag = clicked.image == "A2" ? "-1" : element;
  state.sFullpath = nodes.FullPath(node);
  state.lblTag = element;
  if (clicked.parent != -1) {
    const std::string& parentTag = nodes.Node(clicked.parent).tag;
    state.bTuple = !parentTag.empty() && parentTag.back() == 'T';
  }
  const TreeVariant& variant = control_->VariantTable();
  TagPanel panel(state, control_->Data(), *this, variant);
  // A heading has no values or dimensions of its own, so the old ones are cleared and the walk is
  // skipped.
  if (variant.headingClearsPanel && core::LowerCase(element).find("[head") != std::string::npos) {
    panel.ClearInfo();
    control_->DimNodes().Clear();
    state.trDimEnabled = false;
    return;
  }
  state.trDimEnabled = true;
  panel.PopulateInfo(element);
  DimensionTree walk(control_->Data(), control_->DimNodes(), control_->Messages(),
                     [this](const std::string& e) { return GetLabel(e); }, variant);
  walk.beforeLoad = beforeLoad;
  walk.BuildDimensionTree(element);
}

void ControlMembers::SetTag(const std::string& sTag, int iOption) {
  if (sTag.empty() || iOption < 0 || iOption > 2) return;
  TreeNodes& nodes = control_->Nodes();
  int found = -1;
  if (iOption == 2) {
    found = nodes.FindKey(sTag);
  } else {
    for (int id : nodes.Order()) {
      if ((iOption == 0 ? nodes.FullPath(id) : nodes.Node(id).tag) == sTag) {
        found = id;
        break;
      }
    }
  }
  if (found == -1) return;
  nodes.Select(found);
  // The click normally replaces this with the key cut at its hash, or with -1 for an A2 node; the
  // full key remains if the click is ignored.
  control_->State().sSelectedTag = nodes.Node(found).key;
  NodeClick(found);
}

std::string ControlMembers::GetDimensions() { return taxtree::GetDimensions(control_->DimNodes()); }

void ControlMembers::SetDimensions(const std::string& Sdimtag, int iOption) {
  taxtree::SetDimensions(control_->DimNodes(), Sdimtag, iOption);
}

}  // namespace taxtree
