#pragma once
// The child controls of the tree control at their design places, and the proportional
// layout: the design rectangles are recorded once and every resize scales them by the
// control's height and width ratios. All of it works on twips; pixels come last, in
// the window.

#include <string>
#include <string_view>
#include <vector>

#include "taxtree/TreeControlState.h"
#include "taxtree/TreeVariant.h"

namespace taxtree {

// The control's design size in twips.
inline constexpr int kDesignWidth = 12315;
inline constexpr int kDesignHeight = 9090;

enum class ChildKind { Tree, CheckTree, Label, OpaqueLabel, CheckBox, Option, List, TextBox, Button, ListView, Frame, ImageList };

// One child control as the window makes it.
struct ChildControl {
  std::string name;           // control arrays share a name
  int arrayIndex = -1;        // index within its control array, -1 for none
  ChildKind kind;
  std::string text;           // caption, or nothing
  TwipsRect rect;             // design place; in the frame's coordinates inside `Frame1`
  bool visible = true;
  int tabIndex = -1;          // -1 for the image list, which has none
  bool inFrame = false;
};

// The children in the order of the control's child collection.
const std::vector<ChildControl>& DesignControls();
// The children of a variant's control: its reference labels at their own places, and
// only those it has.
std::vector<ChildControl> DesignControls(const TreeVariant& variant);

// The 163 currency codes of `Cbocurrency`, in list order.
const std::vector<std::string>& CurrencyCodes();
bool IsCurrencyCode(std::string_view code);

// A child as the layout sees it now.
struct ChildPlace {
  std::string name;
  int tabIndex = -1;
  TwipsRect rect;
};

// Fills the table from the children (the image list left out) and records the
// control's size.
void RecordLayout(LayoutTable& table, const std::vector<ChildPlace>& children, double height, double width);

// The children's rectangles for the control's current size: each recorded row scales
// the child with its tab index; drop-down lists keep their height. Nothing changes when
// nothing was recorded or the recorded size is 0.
std::vector<TwipsRect> ScaleControls(const LayoutTable& table, const std::vector<ChildPlace>& children,
                                     double height, double width);

// The design children as layout places.
std::vector<ChildPlace> DesignPlaces();
std::vector<ChildPlace> DesignPlaces(const std::vector<ChildControl>& design);

}  // namespace taxtree
