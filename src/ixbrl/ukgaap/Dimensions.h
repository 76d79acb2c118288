#pragma once
// Contexts of the UK-GAAP flow: members of the 2009 UK-GAAP taxonomies find their
// dimensions in the definition tables of the taxonomy database, and detailed
// profit-and-loss members in table [Dim] of the tag database. The builders are those
// of the FRS 102 flow with this flow's tables and names; every dimension and member is
// written under a prefix the document binds, and a member under any other prefix gets
// no context.

#include <string>

#include "ixbrl/ConversionState.h"
#include "ixbrl/ConversionUi.h"
#include "ixbrl/frs102/Dimensions.h"

namespace ixbrl::ukgaap {

// The prefixes the document binds, in the order its html element lists them.
inline constexpr const char* kBoundPrefixes[] = {"uk-gaap", "uk-bus", "uk-direp", "uk-aurep",
                                                 "uk-countries"};

// A table name ("uk-gaap_Abc", "UK-BUS.Director", "uk-bus:EntityOfficersDimension") as
// a QName under a bound prefix (lower case), or "" when its prefix is not bound.
std::string BoundQName(const std::string& name);

const frs102::DimensionFlavour& UkGaapFlavour();

// One step of the walk up the 2009 definition tables: the dimension (with `found` set),
// the next element up, or "" when the walk ends without one. On the first step a
// matching row gives `memberName` the table's spelling; a listed country member takes
// it on any step.
std::string FindDimension(const platform::Database& taxonomy, const std::string& key, bool& found,
                          std::string& memberName, bool firstStep);

// The context of member text T ("!"-joined members, "PREV" in front for the previous
// period) at `position`, or the start-of-period instant for "STARTPERIOD"; "" with
// nothing written when the first member has no dimension under a bound prefix. Throws
// AppError when the walk meets a cycle or runs longer than any hierarchy.
std::string AddDimensionContext(ConversionState& state, const std::string& memberText, int position,
                                bool duration, bool atStart, bool previous);

// The context of a detailed profit-and-loss member of table [Dim]; "" after a message
// box naming it when [Dim] has no row for it under bound prefixes.
std::string GetDPLDimension(ConversionState& state, ConversionUi& ui, const std::string& memberText,
                            int position, bool duration, bool atStart, bool previous);

// The start-of-period instant for exactly "STARTPERIOD", else GetDPLDimension.
std::string AddStartPeriodContext(ConversionState& state, ConversionUi& ui,
                                  const std::string& memberText, int position, bool duration,
                                  bool atStart, bool previous);

}  // namespace ixbrl::ukgaap
