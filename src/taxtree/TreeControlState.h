#pragma once
// The state of one FRS 102 tree control: its published properties, the state its
// routines share, and the values its child controls hold. One per control, owned by the
// control and passed by reference.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace taxtree {

// A rectangle in twips.
struct TwipsRect {
  double Left = 0, Top = 0, width = 0, height = 0;
  bool operator==(const TwipsRect&) const = default;
};

// One row of the layout table: a child control's design rectangle in twips, found
// again by its tab index.
struct Control {
  std::int16_t Index = 0;
  std::string Name;
  std::int16_t Left = 0, Top = 0, width = 0, height = 0;
};

struct LayoutTable {
  std::vector<Control> rows;
  std::int32_t height = 0;  // the control's size when the table was filled
  std::int32_t width = 0;
};

// One hit of the search list (`lstFind`).
struct SearchHit {
  std::string LineId;       // the item key is "A" followed by it
  std::string Kind;         // icon "A" followed by it
  std::string LabelText;    // column "Label"
  std::string ElementName;  // column "Tag"
  std::string Section;      // column "Section"
};

struct TreeControlState {
  // Published properties.
  std::string sSelectedTag;
  std::string sFullpath;
  std::string sType;
  std::string sPrivateensions;
  std::int16_t iSelectedYear = 0;
  std::string scurrency;
  std::string sDefaultcurr;
  bool bminSet = false;
  bool bTuple = false;
  bool bDetailedItems = false;  // set by the older detailed control's host; no effect here

  // Shared state.
  std::string TreeDataPath;  // empty: no data folder set
  std::int16_t ImageStyle = 0;
  std::string sMinCol, snoncol;
  // Start and end of the current year, then of the previous year.
  std::array<std::string, 4> YearDates;
  bool ClickBusy = false;
  std::int32_t BoldNodeIndex = -1;  // node id of the bold selection
  LayoutTable layout;
  // The control's size in twips and its children's places, in the order of the design
  // children (ControlLayout.h).
  double Height = 0, Width = 0;
  std::vector<TwipsRect> childPlaces;

  // What the child controls hold.
  int OptYear = -1;            // the chosen year button, -1 none
  int optimage = -1;           // the chosen tree style button
  std::string Cbocurrency;     // the selected currency code
  std::string cboBoolean;      // the selected boolean item
  bool imagesAttached = false; // `ImageList1` attached to `TrAssets`
  std::string txtsearch;
  std::vector<SearchHit> lstFind;
  int lstFindSelected = -1;    // index of the selected hit, -1 none

  // The attribute panel: captions, the value controls' choices and what is shown.
  std::string lblTag;
  std::array<std::string, 3> lblTaginfo;  // type, period, balance
  int CboTuple = 0;                       // the chosen tuple group, 0 none
  bool ChkReverse = false;
  // The element the user's reverse tick and currency were chosen with; choosing another
  // element clears both.
  std::string valuesElement;
  bool currencyShown = false;             // `Cbocurrency` and `lblcurrrency`
  bool reverseShown = true;               // `ChkReverse`
  bool booleanShown = false;              // `lblBoolean` and `cboBoolean`
  bool tupleShown = false;                // `lblTuple` and `CboTuple`
  std::array<bool, 4> referencesShown{};  // `lblReference`, `lblReferenceValue`, then the second pair
  std::array<std::string, 4> referenceCaptions;  // the same four labels' captions, lines split by CR LF
  bool TrAssetsEnabled = true;
  bool trDimEnabled = true;
  bool trDimImagesAttached = true;        // `ImageList1` attached to `trDim`
};

}  // namespace taxtree
