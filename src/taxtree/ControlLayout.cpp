/*
 * Holds the design table of the tree control's children and the arithmetic that stretches it to
 * the control's current size. The table is built once; a variant gets a copy with its reference
 * labels moved or dropped and its tabs renumbered. DesignPlaces turns either into places,
 * RecordLayout stores places with the size they belong to, and ScaleControls works out rectangles
 * for a new size from that record. The tab index is the link between a recorded row and a child,
 * so recording and scaling must use children numbered alike. The currency list is a separate fixed
 * lookup.
 */
#include "taxtree/ControlLayout.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace taxtree {
namespace {

ChildControl Child(const char* name, int arrayIndex, ChildKind kind, const char* text, double left,
                   double top, double width, double height, bool visible = true, bool inFrame = false) {
  // The -1 is a tab index still to be given; MakeDesign numbers the children once their order is
  // fixed.
  return {name, arrayIndex, kind, text, {left, top, width, height}, visible, -1, inFrame};
}

std::vector<ChildControl> MakeDesign() {
  using K = ChildKind;
  // The order of the rows sets the tab indexes, so inserting or moving one renumbers those after
  // it. The rows with inFrame set have offsets inside Frame1, not in the control. Some rows share
  // a place, as lblBoolean and lblTuple do, and start hidden.
  std::vector<ChildControl> c{
      Child("TrAssets", -1, K::Tree, "", 45, 270, 6675, 7005),
      Child("Label1", -1, K::Label, "Tag:", 45, 30, 585, 345),
      Child("lblTag", -1, K::Label, "", 660, 15, 11415, 330),
      Child("Label2", -1, K::Label, "Type:", 6840, 285, 585, 345),
      Child("lblTaginfo", 0, K::Label, "", 7500, 285, 5055, 330),
      Child("Label4", -1, K::Label, "Period:", 6840, 615, 585, 345),
      Child("lblTaginfo", 1, K::Label, "", 7515, 630, 4110, 525),
      Child("ChkReverse", -1, K::CheckBox, "Reverse Tag", 8625, 945, 2205, 405),
      Child("Label5", -1, K::Label, "Balance:", 6840, 1065, 585, 345),
      Child("lblTaginfo", 2, K::Label, "", 7500, 1065, 5010, 330),
      Child("OptYear", 1, K::Option, "Current Year", 6855, 1380, 2565, 195),
      Child("OptYear", 0, K::Option, "Previous Year", 8610, 1380, 2565, 195),
      Child("lblBoolean", -1, K::Label, "Value:", 6840, 1755, 2070, 270, false),
      Child("cboBoolean", -1, K::List, "", 8055, 1695, 975, 315, false),
      Child("lblTuple", -1, K::Label, "Tuple Group:", 6840, 1755, 2070, 270, false),
      Child("CboTuple", -1, K::List, "", 8055, 1695, 975, 315, false),
      Child("lblcurrrency", -1, K::Label, "Currency:", 6840, 2100, 780, 270, false),
      Child("Cbocurrency", -1, K::List, "", 8055, 2055, 2145, 315, false),
      Child("lblRefTitle", -1, K::OpaqueLabel, "References", 6825, 2415, 1590, 225),
      Child("lblReference", -1, K::OpaqueLabel, "", 6825, 2730, 915, 1155, false),
      Child("lblReferenceValue", -1, K::OpaqueLabel, "", 7800, 2730, 1650, 1170, false),
      Child("lblReference2", -1, K::OpaqueLabel, "", 9540, 2730, 915, 1170, false),
      Child("lblReferenceValue2", -1, K::OpaqueLabel, "", 10560, 2730, 1710, 1170, false),
      Child("Label3", -1, K::Label, "Selectable Dimensions:", 6780, 4035, 2670, 240),
      Child("trDim", -1, K::CheckTree, "", 6750, 4275, 5265, 2985),
      Child("txtsearch", -1, K::TextBox, "", 60, 7305, 3195, 285),
      Child("cmdFind", -1, K::Button, "Search", 3255, 7305, 765, 360),
      Child("lstFind", -1, K::ListView, "", 15, 7620, 12105, 1410),
      Child("Frame1", -1, K::Frame, "Tree Style", 15, 9015, 5415, 480, false),
      Child("optimage", 0, K::Option, "No Images", 135, 210, 2400, 195, true, true),
      Child("optimage", 1, K::Option, "Standard", 1470, 195, 2400, 195, true, true),
      Child("optimage", 2, K::Option, "Minimum", 2715, 180, 2400, 195, true, true),
      Child("cmdImage", -1, K::Button, "", 4830, 150, 510, 255, true, true),
      Child("ImageList1", -1, K::ImageList, "", 0, 0, 0, 0, false),
  };
  // Numbers run from 0 in table order: TrAssets gets 0, Label1 gets 1. The image list uses up no
  // number and keeps -1.
  int tab = 0;
  for (ChildControl& child : c)
    if (child.kind != K::ImageList) child.tabIndex = tab++;
  return c;
}

// Names must match the design table's spelling exactly, mixed case included; a list renamed only
// there would start to stretch in height.
bool KeepsHeight(const std::string& name) {
  return name == "cboBoolean" || name == "Cbocurrency" || name == "CboTuple";
}

}  // namespace

const std::vector<ChildControl>& DesignControls() {
  static const std::vector<ChildControl> design = MakeDesign();
  return design;
}

const std::vector<std::string>& CurrencyCodes() {
  static const std::vector<std::string> codes{
      "GBP", "EUR", "USD", "AUD", "AED", "AMD", "ANG", "AWG", "AZN", "BAM", "BBD", "BDT", "BGN", "BHD",
      "BIF", "BMD", "BND", "BOB", "BOV", "BRL", "BSD", "BTN", "BWP", "BYR", "BZD", "CAD", "CDF", "CHE",
      "CHF", "CHW", "CLF", "CLP", "CNY", "COP", "COU", "CRC", "CUC", "CUP", "CVE", "CZK", "DJF", "DKK",
      "DOP", "EGP", "ERN", "ETB", "FJD", "FKP", "GEL", "GHS", "GIP", "GMD", "GNF", "GTQ", "GYD", "HKD",
      "HNL", "HRK", "HTG", "HUF", "IDR", "ILS", "INR", "IQD", "IRR", "ISK", "JMD", "JOD", "JPY", "KES",
      "KGS", "KHR", "KMF", "KPW", "KRW", "KWD", "KYD", "KZT", "LAK", "LBP", "LKR", "LRD", "LSL", "LTL",
      "LVL", "LYD", "MAD", "MDL", "MGA", "MKD", "MMK", "MNT", "MOP", "MRO", "MUR", "MVR", "MWK", "MXN",
      "MXV", "MYR", "MZN", "NAD", "NGN", "NIO", "NOK", "NPR", "NZD", "OMR", "PAB", "PEN", "PGK", "PHP",
      "PKR", "PLN", "PYG", "QAR", "RON", "RSD", "RUB", "RWF", "SAR", "SBD", "SCR", "SDG", "SEK", "SGD",
      "SHP", "SLL", "SOS", "SRD", "STD", "SVC", "SYP", "SZL", "THB", "TJS", "TMT", "TND", "TOP", "TRY",
      "TTD", "TWD", "TZS", "UAH", "UGX", "USN", "USS", "UYI", "UYU", "UZS", "VEF", "VND", "VUV", "WST",
      "XAF", "XCD", "XOF", "XPF", "XSU", "YER", "ZAR", "ZMK", "ZWL"};
  return codes;
}

// The match is case-sensitive: GBP is found, gbp is not. The set holds views into the strings of
// CurrencyCodes, so that list must stay a static that does not change.
bool IsCurrencyCode(std::string_view code) {
  static const std::unordered_set<std::string_view> set(CurrencyCodes().begin(), CurrencyCodes().end());
  return set.count(code) != 0;
}

std::vector<ChildPlace> DesignPlaces() { return DesignPlaces(DesignControls()); }

std::vector<ChildControl> DesignControls(const TreeVariant& variant) {
  std::vector<ChildControl> design;
  int tab = 0;
  // Each child is copied, so the changes below leave the shared design as it is.
  for (ChildControl child : DesignControls()) {
    // The prefix takes in lblReference, lblReferenceValue and their second pair, but not
    // lblRefTitle, which stays in each variant.
    if (child.name.rfind("lblReference", 0) == 0) {
      const ReferenceLabel* own = nullptr;
      // The search runs to the end, so the last entry wins if a variant names a label twice.
      for (const ReferenceLabel& label : variant.referenceLabels)
        if (child.name == label.name) own = &label;
      if (!own) continue;
      child.rect = own->rect;
    }
    // Counted again from 0 so that a dropped label leaves no gap; the next child kept takes its
    // number.
    if (child.kind != ChildKind::ImageList) child.tabIndex = tab++;
    design.push_back(std::move(child));
  }
  return design;
}

std::vector<ChildPlace> DesignPlaces(const std::vector<ChildControl>& design) {
  std::vector<ChildPlace> places;
  for (const ChildControl& child : design) places.push_back({child.name, child.tabIndex, child.rect});
  return places;
}

void RecordLayout(LayoutTable& table, const std::vector<ChildPlace>& children, double height, double width) {
  for (const ChildPlace& child : children) {
    if (child.name == "ImageList1") continue;
    // Fractions of a twip are cut off here. The 16-bit fields hold values up to 32767, and the
    // largest design measure is 12105. Rows are appended to whatever the table already holds.
    table.rows.push_back({static_cast<std::int16_t>(child.tabIndex), child.name,
                          static_cast<std::int16_t>(child.rect.Left), static_cast<std::int16_t>(child.rect.Top),
                          static_cast<std::int16_t>(child.rect.width),
                          static_cast<std::int16_t>(child.rect.height)});
  }
  table.height = static_cast<std::int32_t>(height);
  table.width = static_cast<std::int32_t>(width);
}

std::vector<TwipsRect> ScaleControls(const LayoutTable& table, const std::vector<ChildPlace>& children,
                                     double height, double width) {
  std::vector<TwipsRect> out;
  out.reserve(children.size());
  for (const ChildPlace& child : children) out.push_back(child.rect);
  // Both sizes are divisors below; with nothing recorded the children keep the rectangles they
  // came with.
  if (table.height == 0 || table.width == 0) return out;
  // The ratios are to the recorded size, not to the previous one, so rounding does not build up
  // over many resizes. Recorded at 12315 wide and now 24630, the horizontal ratio is 2, and
  // TrAssets goes from left 45 and width 6675 to 90 and 13350.
  const double vertical = height / table.height;
  const double horizontal = width / table.width;
  // Children may share a tab index, hence a multimap: a row then places each child that has its
  // index.
  std::unordered_multimap<int, std::size_t> byTab;
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i].name != "ImageList1") byTab.emplace(children[i].tabIndex, i);
  for (const Control& row : table.rows) {
    // A row whose index no child has is passed over, and a child without a row keeps its
    // rectangle.
    auto [first, last] = byTab.equal_range(row.Index);
    for (auto it = first; it != last; ++it) {
      TwipsRect& r = out[it->second];
      r.Left = row.Left * horizontal;
      r.width = row.width * horizontal;
      // The height left alone is the one the child came in with, not the recorded one.
      if (!KeepsHeight(children[it->second].name)) r.height = row.height * vertical;
      r.Top = row.Top * vertical;
    }
  }
  return out;
}

}  // namespace taxtree
