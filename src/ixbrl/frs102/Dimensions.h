#pragma once
// Contexts for facts that carry dimension members: the member's dimension is found by
// walking the taxonomy's definition tables up from the member (or, for a detailed
// profit-and-loss member, in table `dpl-dimensions`), and the context is written
// through the conversion's context registry, so no id is written twice. Every
// dimension and member is written under a prefix the document declares.

#include <functional>
#include <string>
#include <vector>

#include "ixbrl/ConversionState.h"
#include "ixbrl/ConversionUi.h"
#include "ixbrl/contexts/Contexts.h"

#include "platform/Database.h"

namespace ixbrl::frs102 {

// The context builders' view of the conversion state.
contexts::ContextInputs ContextInputsOf(ConversionState& state);

// A dimension or member name of the tables ("bus_Director1", "dpl_Abc",
// "countries_England", "bus:EntityOfficersDimension") as a QName under the prefix the
// document declares for its taxonomy ("uk-bus:Director1", "dpl-core:Abc",
// "uk-countries:England"). A name already under a declared prefix keeps it.
std::string DeclaredQName(const std::string& name);

// What differs between the flows' dimension builders, handed in as data.
struct DimensionFlavour {
  // One step of the walk from an element up to its dimension (as FindDimensionFRS102).
  std::function<std::string(const platform::Database&, const std::string& element, bool& found,
                            std::string& memberName, bool firstStep)>
      step;
  // A dimension or member name of the tables as the QName the document writes; the
  // empty text for a name under no prefix the document declares (no context then).
  std::function<std::string(const std::string&)> qname;
  // The detailed profit-and-loss table (columns value, Dimension, tag) and where it is.
  std::string dplTable;
  std::function<const platform::Database&(const ConversionState&)> dplDatabase;
  // The officers' dimension as the detailed table spells it: its members take the
  // member position.
  std::string officerDimension;
};
const DimensionFlavour& Frs102Flavour();

// The builders below with a flow's differences; the FRS 102 ones pass Frs102Flavour().
std::string AddDimensionContextWith(const DimensionFlavour& flavour, ConversionState& state,
                                    const std::string& memberText, int position, bool duration,
                                    bool atStart, bool previous);
std::string GetDPLDimensionWith(const DimensionFlavour& flavour, ConversionState& state,
                                ConversionUi& ui, const std::string& memberText, int position,
                                bool duration, bool atStart, bool previous);
std::string AddStartPeriodContextWith(const DimensionFlavour& flavour, ConversionState& state,
                                      ConversionUi& ui, const std::string& memberText,
                                      int position, bool duration, bool atStart, bool previous);

// Walk steps shared by both flows' tables. A report's tables name no dimension: the
// walk goes up while the parent is not itself the child of a row flagged 'TRUE' in
// Field10. A list (countries, currencies) has one dimension: a member the table lists
// (compared without regard to case) takes the table's spelling; any other has none.
struct ReportTable {
  const char* name;
  const char* parent;
  const char* child;
};
std::string ReportStep(const platform::Database& db, const ReportTable& table,
                       const std::string& element);
std::string ListStep(const platform::Database& db, const char* table, const char* column,
                     const char* dimension, const std::string& element, bool& found,
                     std::string& memberName);
// The table's column values in table order where `where` holds.
platform::Recordset DefinitionRows(const platform::Database& db, const std::string& table,
                                   const std::string& columns, const std::string& where,
                                   const std::vector<std::string>& params);
inline constexpr const char* kDimensionDomain = "http://xbrl.org/int/dim/arcrole/dimension-domain";

// The context of member text T ("!"-joined members, "Prev" in front for the previous
// period) at `position` (0 for none), or the start-of-period instant for
// "STARTPERIOD". The empty text, with nothing written, when the first member has no
// dimension. Throws AppError when the walk up the tables meets a cycle or runs longer
// than any hierarchy of the taxonomy.
std::string AddDimensionContextFRS102(ConversionState& state, const std::string& memberText,
                                      int position, bool duration, bool atStart, bool previous);

// One step of the walk from an element (upper case, "_" between prefix and name) up to
// its dimension: the dimension (with `found` set), the next element up, or the empty
// text when the walk ends without one. On the first step a matching row gives
// `memberName` the element's name as the table spells it.
std::string FindDimensionFRS102(const platform::Database& taxonomy, const std::string& element,
                                 bool& found, std::string& memberName, bool firstStep);

// The context of a detailed profit-and-loss member ("DPL." + the `value` of table
// `dpl-dimensions`); the empty text, after a message box naming the member, when the
// table has no such row.
std::string GetDPLDimensionFRS102(ConversionState& state, ConversionUi& ui,
                                  const std::string& memberText, int position, bool duration,
                                  bool atStart, bool previous);

// The start-of-period instant for "STARTPERIOD", any other member text as
// GetDPLDimensionFRS102.
std::string AddStartPeriodContextFRS102(ConversionState& state, ConversionUi& ui,
                                        const std::string& memberText, int position,
                                        bool duration, bool atStart, bool previous);

}  // namespace ixbrl::frs102
