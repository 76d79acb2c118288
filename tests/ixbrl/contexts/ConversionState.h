#pragma once
// The part of a conversion's state that the context builders use, with a period of
// 01/01/2023 to 31/12/2023 and the year before it.

#include <set>
#include <string>

#include "ixbrl/contexts/Contexts.h"

namespace ixbrl::contexts::testing {

struct ConversionState {
  std::string EntityIdentifier = "01234567";
  std::string PeriodStart = "01/01/2023";
  std::string PeriodEnd = "31/12/2023";
  std::string PrevPeriodStart = "01/01/2022";
  std::string PrevPeriodEnd = "31/12/2022";
  std::string ResourcesText;
  ixbrl::contexts::ContextRegistry ContextRegistry;
  bool DplContextsAdded = false;
  bool PrevDplContextsAdded = false;
  bool PrevContextsAdded = false;
  ContextInputs inputs{EntityIdentifier, PeriodStart,     PeriodEnd,         PrevPeriodStart,
                       PrevPeriodEnd,    ResourcesText,   ContextRegistry,   DplContextsAdded,
                       PrevDplContextsAdded, PrevContextsAdded};
};

// Writes the base contexts and then every context twice over, through each path on
// which a context could be written again: the once-only builders (also with their
// flags lost), the start-of-period instants, a member with a position, three members
// whose ids keep only two, one member dotted and with "_", different members whose
// ids coincide, and one member in both periods. Returns the ids the builders gave back.
inline std::set<std::string> WriteEveryContextTwice(ConversionState& s) {
  ContextInputs& in = s.inputs;
  AddBaseContexts(in);
  for (int round = 0; round < 2; ++round) {
    AddCurrentDplContexts(in);
    AddPreviousDplContexts(in);
    AddPreviousYearContexts(in);
    s.DplContextsAdded = s.PrevDplContextsAdded = s.PrevContextsAdded = false;
    AddCurrentDplContexts(in);
    AddPreviousDplContexts(in);
    AddPreviousYearContexts(in);
    AddStartPeriodContext(in, false);
    AddStartPeriodContext(in, true);
  }
  const ExplicitMember officer{"uk-bus:EntityOfficersDimension", "uk-bus:Director2"};
  const ExplicitMember abc{"uk-core:AbcDimension", "uk-core:Abc"};
  const ExplicitMember def{"uk-core:DefDimension", "uk-core:Def"};
  const ExplicitMember ghi{"uk-core:GhiDimension", "uk-core:Ghi"};
  const ExplicitMember jkl{"uk-core:GhiDimension", "uk-core:Jkl"};
  std::set<std::string> returned;
  auto add = [&](const std::string& text, int position, PeriodKind kind, bool previous,
                 const std::vector<ExplicitMember>& members) {
    returned.insert(AddDimensionalContext(in, DimensionalContextId(text, position, kind, previous), members,
                                          kind, previous));
  };
  for (int round = 0; round < 2; ++round) {
    add("BUS.DIRECTOR", 2, PeriodKind::EndInstant, false, {officer});
    add("PrevBUS.DIRECTOR", 2, PeriodKind::Duration, true, {officer});
    add("CORE.ABC!CORE.DEF!CORE.GHI", 0, PeriodKind::Duration, false, {abc, def, ghi});
    add("CORE.ABC!CORE.DEF!CORE.JKL", 0, PeriodKind::Duration, false, {abc, def, jkl});
    add("CORE.ABC", 0, PeriodKind::Duration, false, {abc});
    add("CORE_ABC", 0, PeriodKind::Duration, false, {abc});
    add("CORE.AB", 1, PeriodKind::EndInstant, false, {{"uk-core:AbDimension", "uk-core:Ab1"}});
    add("CORE.AB1", 0, PeriodKind::EndInstant, false, {{"uk-core:AbDimension", "uk-core:Ab1x"}});
    add("PrevCORE.ABC", 0, PeriodKind::Duration, true, {abc});
  }
  return returned;
}

}  // namespace ixbrl::contexts::testing
