#pragma once
// The FRS 102 taxonomy tree control without its window: start-up, the tree, the
// search, the database sets, the layout, and the published members by dispatch
// identifier. The window (forms/) mirrors its state; a host drives it through the
// component layer.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ui.h"
#include "taxtree/ControlLayout.h"
#include "taxtree/TagPanel.h"
#include "taxtree/TaxonomyData.h"
#include "taxtree/TreeControlMembers.h"
#include "taxtree/TreeControlState.h"
#include "taxtree/TreeNodes.h"

namespace taxtree {

inline constexpr const char* kTreeControlProgId = "ArbolexFRS102.TreeControlFRS102";

class TreeControlFRS102 {
 public:
  // `messages` shows the build's and the search's failures; `members` answers the
  // members that the panel, dimension and reference parts provide.
  // `variant` makes it the FRS 102 control or the detailed profit-and-loss control.
  TreeControlFRS102(platform::MessageBox& messages, TreeControlMembers& members,
                    const TreeVariant& variant = Frs102Variant());

  // Start-up: year, image style, currency, the tree, then the database. A currency not
  // in the list fails before the tree is built; a missing database or table fails after
  // it, with everything this call opened closed again.
  void InitialiseData(std::int16_t itype);
  void setColour(const std::string& sMinCol, const std::string& snoncol);
  void SetDataPath(const std::string& sPath) { state_.TreeDataPath = sPath; }
  void SetYearDates(std::int16_t itype, const std::string& dStartDate, const std::string& dEndDate);
  void CloseTree() { data_.CloseTree(); }

  // The search button (or Enter in the search box) and the double click on a hit.
  void Search();
  // A key typed in the search box: Enter (13) runs the search.
  void txtsearch_KeyPress(int KeyAscii) {
    if (KeyAscii == 13) Search();
  }
  void DoubleClickHit();
  // The Tree Style button with the chosen `optimage` button.
  void TreeStyleButton();

  // The creation and resize of the control; sizes in twips.
  // Records the design layout (children at `childPlaces`, the control at `Height` x
  // `Width`) and selects "True" in `cboBoolean`.
  void UserControl_Initialize();
  // Sets `childPlaces` for the control's current `Height` and `Width`.
  void UserControl_Resize();

  // A published member by its dispatch identifier on this control (the variant maps it
  // to the member's role). Throws AppError: 438 for an unknown or
  // not yet provided member, 450 for a wrong argument count, 13 for a wrong kind.
  platform::Variant GetProperty(std::int32_t dispatchId) const;
  void SetProperty(std::int32_t dispatchId, const platform::Variant& value);
  platform::Variant Invoke(std::int32_t dispatchId, const std::vector<platform::Variant>& args);

  TreeControlState& State() { return state_; }
  const TreeControlState& State() const { return state_; }
  TreeNodes& Nodes() { return nodes_; }
  const TreeNodes& Nodes() const { return nodes_; }
  TaxonomyData& Data() { return data_; }
  TreeControlMembers& Members() { return members_; }
  platform::MessageBox& Messages() { return messages_; }
  // The dimension tree `trDim`.
  TreeNodes& DimNodes() { return trDim_; }
  const TreeNodes& DimNodes() const { return trDim_; }
  // The attribute panel over this control's state.
  TagPanel Panel() { return TagPanel(state_, data_, members_, variant_); }
  const TreeVariant& VariantTable() const { return variant_; }
  // The design children of this control (ControlLayout.h).
  const std::vector<ChildControl>& Design() const { return design_; }

 private:
  const TreeVariant& variant_;
  std::vector<ChildControl> design_;
  TreeControlState state_;
  TreeNodes nodes_;
  TreeNodes trDim_;
  TaxonomyData data_{variant_};
  platform::MessageBox& messages_;
  TreeControlMembers& members_;
};

// Dispatch identifiers of the published members.
namespace dispid {
inline constexpr std::int32_t sSelectedTag = 0x40030000, sFullpath = 0x40030001, sType = 0x40030002,
                              sPrivateensions = 0x40030003, iSelectedYear = 0x40030004,
                              scurrency = 0x40030005, sDefaultcurr = 0x40030006, bminSet = 0x40030007,
                              bTuple = 0x40030008;
inline constexpr std::int32_t setColour = 0x60030001, InitialiseData = 0x60030005,
                              InitialiseDefinitionSets = 0x60030008, CloseDefinitionSets = 0x60030009,
                              SetDataPath = 0x6003000A, SetYearDates = 0x6003000B, SetYear = 0x6003000C,
                              Setcurrency = 0x6003000D, Getcurrency = 0x6003000E, GetBoolean = 0x6003000F,
                              SetBoolean = 0x60030010, PopulateInfo = 0x60030016,
                              SetTuplegroup = 0x60030018, GetTuplegroup = 0x60030019,
                              GetTagInfo = 0x6003001A, CloseTree = 0x60030027, getReverse = 0x6003002A,
                              SetReverse = 0x6003002B, GetDimensions = 0x6003002C, SetTag = 0x6003002D,
                              SetDimensions = 0x6003002E, UserControl_Initialize = 0x60030033,
                              UserControl_Resize = 0x60030034, GetReferenceInfo = 0x60030035,
                              ClearInfo = 0x60030041, GetTRUEReferenceInfo = 0x60030055;
// Members only the older detailed profit-and-loss control publishes (under ids of its
// own): a flag its host sets at start-up, and the search text, which its host empties
// before each replay so that the hits of another tag do not stay listed.
inline constexpr std::int32_t bDetailedItems = 0x7F000001, SetSearchText = 0x7F000002;
}  // namespace dispid

}  // namespace taxtree
