/*
 * Holds the control's state and nodes and publishes them to a host by numeric id. GetProperty,
 * SetProperty and Invoke translate the variant's id to the FRS 102 one and look it up in two
 * tables, whose entries point at a state field or at a small handler that checks the arguments and
 * forwards to the control, its panel, its data or its members. The data path and colours must be
 * set before InitialiseData, which builds the tree and then opens the database from the same path.
 * UserControl_Initialize must record the layout before UserControl_Resize uses it.
 */
#include "taxtree/TreeControl.h"

#include <algorithm>
#include <functional>

#include "core/Error.h"
#include "taxtree/ControlLayout.h"
#include "taxtree/References.h"
#include "taxtree/TreeBuilder.h"
#include "taxtree/TreeSearch.h"

namespace taxtree {

using platform::Variant;

// Answers with the same error number as an unknown id, but with the member's name in the text.
void MissingMembers::Fail(const std::string& member) {
  throw core::AppError(platform::kErrMemberNotFound, member + " is not available in this control.");
}

// The child rectangles are copied from the design in its order, so childPlaces[i] belongs to
// design_[i] from here on.
TreeControlFRS102::TreeControlFRS102(platform::MessageBox& messages, TreeControlMembers& members,
                                     const TreeVariant& variant)
    : variant_(variant), design_(DesignControls(variant)), messages_(messages), members_(members) {
  state_.Height = kDesignHeight;
  state_.Width = kDesignWidth;
  for (const ChildControl& child : design_) state_.childPlaces.push_back(child.rect);
}

// Selects the current year, then picks the currency, builds the tree and opens the database. An
// itype of 0 gives the plain tree and any other value the tree with images. It can be called
// again, since the builders clear the nodes and Open closes what was open.
void TreeControlFRS102::InitialiseData(std::int16_t itype) {
  state_.OptYear = 1;
  state_.iSelectedYear = 1;
  state_.ImageStyle = itype == 0 ? 0 : 1;
  const std::string currency = state_.sDefaultcurr.empty() ? "GBP" : state_.sDefaultcurr;
  // An unknown default currency stops the call before the tree or the database is touched, though
  // the year and image style are already set by then.
  if (!IsCurrencyCode(currency))
    throw core::AppError(380, "Invalid property value: the currency \"" + currency + "\" is not in the list.");
  state_.Cbocurrency = currency;
  // The style buttons follow the style just chosen, so a later TreeStyleButton starts from what is
  // shown.
  state_.optimage = state_.ImageStyle;
  if (state_.ImageStyle == 0)
    BuildTree(state_, nodes_, messages_, variant_);
  else
    BuildImageTree(state_, nodes_, messages_, variant_);
  // A refused line in the tree file only shows a message and the database is still opened; a
  // failure here is thrown to the caller.
  data_.Open(state_.TreeDataPath);
}

// Stores the colours only: nodes already built keep theirs until the next build with images.
void TreeControlFRS102::setColour(const std::string& sMinCol, const std::string& snoncol) {
  state_.sMinCol = sMinCol;
  state_.snoncol = snoncol;
}

void TreeControlFRS102::SetYearDates(std::int16_t itype, const std::string& dStartDate,
                                     const std::string& dEndDate) {
  // YearDates holds two start and end pairs: itype 1 fills places 0 and 1, any other value places
  // 2 and 3.
  const std::size_t first = itype == 1 ? 0 : 2;
  state_.YearDates[first] = dStartDate;
  state_.YearDates[first + 1] = dEndDate;
}

void TreeControlFRS102::Search() { taxtree::Search(state_, messages_, variant_); }

void TreeControlFRS102::DoubleClickHit() { taxtree::DoubleClickHit(state_, nodes_, members_); }

// Applies the style chosen in optimage. A rebuild clears the nodes, so the selection is carried
// across as a path and its dimensions as text, both read before anything changes.
void TreeControlFRS102::TreeStyleButton() {
  std::string path, members;
  // Both are needed: a tag can be set while no node is selected, and then there is no path to
  // take.
  const bool remember = !state_.sSelectedTag.empty() && nodes_.Exists(nodes_.Selected());
  if (remember) {
    path = nodes_.FullPath(nodes_.Selected());
    members = members_.GetDimensions();
  }
  // Going back to the plain style only detaches the images; the nodes stay as they are.
  if (state_.optimage == 0) {
    state_.ImageStyle = 0;
    state_.imagesAttached = false;
  } else {
    // Styles 1 and 2 build the same nodes; only ImageStyle tells them apart.
    state_.ImageStyle = state_.optimage == 1 ? 1 : 2;
    BuildImageTree(state_, nodes_, messages_, variant_);
  }
  if (remember) {
    // Restores by path, because node indexes from before the rebuild may no longer fit.
    members_.SetTag(path, 0);
    members_.SetDimensions(members, 2);
  }
}

namespace {

// The design children where they stand now.
std::vector<ChildPlace> CurrentPlaces(const std::vector<ChildControl>& design, const TreeControlState& state) {
  std::vector<ChildPlace> places = DesignPlaces(design);
  // Pairs the two lists by position, so childPlaces must keep one entry for each design child, in
  // design order.
  for (std::size_t i = 0; i < places.size(); ++i) places[i].rect = state.childPlaces[i];
  return places;
}

}  // namespace

// Takes the present size and places as the base for scaling. Called again after a resize, it makes
// the resized layout the new base.
void TreeControlFRS102::UserControl_Initialize() {
  RecordLayout(state_.layout, CurrentPlaces(design_, state_), state_.Height, state_.Width);
  state_.cboBoolean = "True";
}

void TreeControlFRS102::UserControl_Resize() {
  // Height and Width must already hold the new size, as this reads them from the state.
  state_.childPlaces = ScaleControls(state_.layout, CurrentPlaces(design_, state_), state_.Height, state_.Width);
}

// ---------------------------------------------------------------------------------
// The dispatch table: every published member with its identifier, in one place.

namespace {

using Args = std::vector<Variant>;

// The number must match exactly; no method has optional arguments.
void Count(const Args& args, std::size_t n) {
  if (args.size() != n)
    throw core::AppError(platform::kErrArgumentCount, "Wrong number of arguments or invalid property assignment");
}

// Nothing is converted: an integer passed where text is expected is a type mismatch. The reference
// points into the host's argument and lasts no longer than it.
const std::string& Text(const Variant& v) {
  if (v.kind != Variant::Kind::Text) throw core::AppError(platform::kErrTypeMismatchArg, "Type mismatch");
  return v.text;
}

// Numeric text such as "1" is refused as well.
std::int16_t Integer(const Variant& v) {
  if (v.kind != Variant::Kind::Integer) throw core::AppError(platform::kErrTypeMismatchArg, "Type mismatch");
  return v.integer;
}

bool Boolean(const Variant& v) {
  if (v.kind != Variant::Kind::Boolean) throw core::AppError(platform::kErrTypeMismatchArg, "Type mismatch");
  return v.boolean;
}

// Handlers are lambdas without captures, so they fit a plain function pointer and get the control
// as an argument.
struct Method {
  std::int32_t id;
  const char* name;
  // Null for a member this build of the control does not yet provide.
  Variant (*call)(TreeControlFRS102&, const Args&);
};

// Each handler calls Count before it touches an argument, because a[0] on an empty list would read
// past its end; a new entry must do the same. Methods without a result answer an empty Variant.
// Ids are the FRS 102 ones, since Invoke translates before it searches.
const Method kMethods[] = {
    {dispid::setColour, "setColour",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 2);
       c.setColour(Text(a[0]), Text(a[1]));
       return Variant{};
     }},
    {dispid::InitialiseData, "InitialiseData",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 1);
       c.InitialiseData(Integer(a[0]));
       return Variant{};
     }},
    {dispid::InitialiseDefinitionSets, "InitialiseDefinitionSets",
     [](TreeControlFRS102& c, const Args& a) {
       // Goes straight to the data, so the database must be open already; otherwise preparing the
       // sets throws 3704.
       Count(a, 0);
       c.Data().InitialiseDefinitionSets();
       return Variant{};
     }},
    {dispid::CloseDefinitionSets, "CloseDefinitionSets",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 0);
       c.Data().CloseDefinitionSets();
       return Variant{};
     }},
    {dispid::SetDataPath, "SetDataPath",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 1);
       c.SetDataPath(Text(a[0]));
       return Variant{};
     }},
    {dispid::SetYearDates, "SetYearDates",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 3);
       c.SetYearDates(Integer(a[0]), Text(a[1]), Text(a[2]));
       return Variant{};
     }},
    {dispid::SetYear, "SetYear",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 1);
       c.Panel().SetYear(Integer(a[0]));
       return Variant{};
     }},
    {dispid::Setcurrency, "Setcurrency",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 1);
       // The false given for an unknown code reaches the host as a value, not as an error,
       // although "GBP" has then been selected.
       return Variant::FromBoolean(c.Panel().Setcurrency(Text(a[0])));
     }},
    {dispid::Getcurrency, "Getcurrency",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 0);
       return Variant::FromText(c.Panel().Getcurrency());
     }},
    {dispid::GetBoolean, "GetBoolean",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 0);
       return Variant::FromText(c.Panel().GetBoolean());
     }},
    {dispid::SetBoolean, "SetBoolean",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 1);
       return Variant::FromBoolean(c.Panel().SetBoolean(Text(a[0])));
     }},
    {dispid::PopulateInfo, "PopulateInfo",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 1);
       c.Panel().PopulateInfo(Text(a[0]));
       return Variant{};
     }},
    {dispid::SetTuplegroup, "SetTuplegroup",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 1);
       c.Panel().SetTuplegroup(Integer(a[0]));
       return Variant{};
     }},
    {dispid::GetTuplegroup, "GetTuplegroup",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 0);
       // Throws 380 while no group is chosen, so the host gets an error rather than a zero.
       return Variant::FromInteger(c.Panel().GetTuplegroup());
     }},
    {dispid::GetTagInfo, "GetTagInfo",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 1);
       return Variant::FromText(c.Panel().GetTagInfo(Text(a[0])));
     }},
    {dispid::CloseTree, "CloseTree",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 0);
       c.CloseTree();
       return Variant{};
     }},
    {dispid::getReverse, "getReverse",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 0);
       return Variant::FromBoolean(c.Panel().getReverse());
     }},
    {dispid::SetReverse, "SetReverse",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 1);
       c.Panel().SetReverse(Boolean(a[0]));
       return Variant{};
     }},
    {dispid::GetDimensions, "GetDimensions",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 0);
       // Goes through the members interface, so the answer depends on which members the control
       // was built with.
       return Variant::FromText(c.Members().GetDimensions());
     }},
    {dispid::SetTag, "SetTag",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 2);
       c.Members().SetTag(Text(a[0]), Integer(a[1]));
       return Variant{};
     }},
    {dispid::SetDimensions, "SetDimensions",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 2);
       c.Members().SetDimensions(Text(a[0]), Integer(a[1]));
       return Variant{};
     }},
    {dispid::UserControl_Initialize, "UserControl_Initialize",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 0);
       // Lets the host record the layout again at the current size.
       c.UserControl_Initialize();
       return Variant{};
     }},
    {dispid::UserControl_Resize, "UserControl_Resize",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 0);
       c.UserControl_Resize();
       return Variant{};
     }},
    {dispid::GetReferenceInfo, "GetReferenceInfo",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 1);
       // Answered by the members, unlike GetTRUEReferenceInfo, which reads its lines from the
       // database through ReferenceLines.
       return Variant::FromTextArray(c.Members().GetReferenceInfo(Text(a[0])));
     }},
    {dispid::ClearInfo, "ClearInfo",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 0);
       c.Panel().ClearInfo();
       return Variant{};
     }},
    {dispid::SetSearchText, "SetSearchText",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 1);
       c.State().txtsearch = Text(a[0]);
       // The old hits belong to the old text, so the list is emptied and its selection set to -1,
       // meaning none. The search itself does not run here.
       c.State().lstFind.clear();
       c.State().lstFindSelected = -1;
       return Variant{};
     }},
    {dispid::GetTRUEReferenceInfo, "GetTRUEReferenceInfo",
     [](TreeControlFRS102& c, const Args& a) {
       Count(a, 1);
       return Variant::FromTextArray(ReferenceLines(c.Data(), Text(a[0])));
     }},
};

// Exactly one of the three member pointers is set in an entry. It gives both the field and its
// type, so one table serves reading and writing.
struct Property {
  std::int32_t id;
  std::string TreeControlState::*text;    // a text property, or null
  std::int16_t TreeControlState::*integer;
  bool TreeControlState::*boolean;
};

// The fields are exposed directly: setting one only stores the value. Setting bminSet, for
// example, changes nothing in the tree until the next build.
const Property kProperties[] = {
    {dispid::sSelectedTag, &TreeControlState::sSelectedTag, nullptr, nullptr},
    {dispid::sFullpath, &TreeControlState::sFullpath, nullptr, nullptr},
    {dispid::sType, &TreeControlState::sType, nullptr, nullptr},
    {dispid::sPrivateensions, &TreeControlState::sPrivateensions, nullptr, nullptr},
    {dispid::iSelectedYear, nullptr, &TreeControlState::iSelectedYear, nullptr},
    {dispid::scurrency, &TreeControlState::scurrency, nullptr, nullptr},
    {dispid::sDefaultcurr, &TreeControlState::sDefaultcurr, nullptr, nullptr},
    {dispid::bminSet, nullptr, nullptr, &TreeControlState::bminSet},
    {dispid::bTuple, nullptr, nullptr, &TreeControlState::bTuple},
    {dispid::bDetailedItems, nullptr, nullptr, &TreeControlState::bDetailedItems},
};

// Marked as not returning, so FindProperty and Invoke may end with it and need no return value
// after it.
[[noreturn]] void NoMember(std::int32_t id) {
  throw core::AppError(platform::kErrMemberNotFound,
                       "Object doesn't support this property or method (" + std::to_string(id) + ")");
}

// The property of FRS 102 id `id`; `asked` is the id the host asked for.
const Property& FindProperty(std::int32_t id, std::int32_t asked) {
  for (const Property& p : kProperties)
    if (p.id == id) return p;
  // The error names the id the host used, not the translated one, which the host may not know.
  NoMember(asked);
}

}  // namespace

Variant TreeControlFRS102::GetProperty(std::int32_t dispatchId) const {
  const std::int32_t id = variant_.Frs102Id(dispatchId);
  const Property& p = FindProperty(id, dispatchId);
  if (p.text) return Variant::FromText(state_.*p.text);
  if (p.integer) return Variant::FromInteger(state_.*p.integer);
  // With no text or integer pointer, the entry must be a boolean one; an entry with all three null
  // would break this.
  return Variant::FromBoolean(state_.*p.boolean);
}

// The value's type is checked before the assignment, so a mismatch throws and leaves the field as
// it was.
void TreeControlFRS102::SetProperty(std::int32_t dispatchId, const Variant& value) {
  const std::int32_t id = variant_.Frs102Id(dispatchId);
  const Property& p = FindProperty(id, dispatchId);
  if (p.text)
    state_.*p.text = Text(value);
  else if (p.integer)
    state_.*p.integer = Integer(value);
  else
    state_.*p.boolean = Boolean(value);
}

Variant TreeControlFRS102::Invoke(std::int32_t dispatchId, const std::vector<Variant>& args) {
  const std::int32_t id = variant_.Frs102Id(dispatchId);
  for (const Method& m : kMethods) {
    // An id that translates to 0 matches no entry and ends in NoMember.
    if (id == 0 || m.id != id) continue;
    // A listed method without a handler is reported by name, which tells the host more than the
    // bare number NoMember gives.
    if (!m.call)
      throw core::AppError(platform::kErrMemberNotFound,
                           std::string(m.name) + " is not available in this control.");
    return m.call(*this, args);
  }
  NoMember(dispatchId);
}

}  // namespace taxtree
