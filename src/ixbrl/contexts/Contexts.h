#pragma once
// The context and unit elements of a conversion's ix:resources: the context id scheme,
// the element texts (every line ended by CR LF), the builders of the period contexts
// and the unit builder. Contexts are appended through `ContextRegistry::WriteContext`,
// so a context already written is never written again.
//
// Period dates are held as "DD/MM/YYYY". A builder that meets an empty or unreadable
// date throws an AppError naming it and appends nothing.

#include <string>
#include <vector>

#include "ixbrl/contexts/ContextRegistry.h"

namespace platform {
class Database;
}

namespace ixbrl::contexts {

// What the builders read and write of the conversion state, by reference.
struct ContextInputs {
  const std::string& EntityIdentifier;
  const std::string& PeriodStart;
  const std::string& PeriodEnd;
  const std::string& PrevPeriodStart;
  const std::string& PrevPeriodEnd;
  std::string& ResourcesText;
  ixbrl::contexts::ContextRegistry& ContextRegistry;
  bool& DplContextsAdded;
  bool& PrevDplContextsAdded;
  bool& PrevContextsAdded;
};

// The scheme of every xbrli:identifier.
inline constexpr const char* kIdentifierScheme = "http://www.companieshouse.gov.uk/";

// The days of `month` (1 to 12) in `year`, and whether the three make a real date.
int DaysInMonth(int month, int year);
bool IsCalendarDate(int day, int month, int year);

// "31/12/2023" -> "31122023", the date part of context ids.
std::string IdDate(const std::string& date);
// "31/12/2023" -> "2023-12-31", the date of period elements.
std::string ElementDate(const std::string& date);

enum class PeriodKind { Duration, StartInstant, EndInstant };

// One line of a context's segment: a dimension and its member, both as QNames.
struct ExplicitMember {
  std::string dimension;
  std::string member;
};

// Bodies of the context forms: the element text after its id line. Dates are element
// dates. Plain instant, plain duration, start-of-period instant, dimensional context
// (`end` is unused for an instant).
std::string InstantBody(const std::string& entity, const std::string& date);
std::string DurationBody(const std::string& entity, const std::string& start,
                         const std::string& end);
std::string StartInstantBody(const std::string& entity, const std::string& date);
std::string DimensionalBody(const std::string& entity, const std::vector<ExplicitMember>& members,
                            bool instant, const std::string& start, const std::string& end);

// The three base contexts of the current period: "FY" + start + "A" (slot 0),
// "FY" + end + "A" (slot 1) and the duration "FY" + end (slot 2), each key = id.
// Without the start instant the end instant takes slot 0 and slot 1 stays empty.
void AddBaseContexts(ContextInputs& in, bool withStartInstant = true);
// "DPLFY" + end + "A" and "DPLFY" + end, each in a new slot with key = id. Once per
// conversion: sets `DplContextsAdded` and does nothing when it is already set.
void AddCurrentDplContexts(ContextInputs& in);
// As AddCurrentDplContexts for the previous period; guarded by `PrevDplContextsAdded`.
void AddPreviousDplContexts(ContextInputs& in);
// "FY" + previous end + "A" and "FY" + previous end, not registered; guarded by
// `PrevContextsAdded`.
void AddPreviousYearContexts(ContextInputs& in);

// The start-of-period instant "SP" + the id date of the period start (the previous
// period's when `previous`), written once; returns its id.
std::string AddStartPeriodContext(ContextInputs& in, bool previous);

// The id of a dimensional context: ("Prev" when previous) + first member + (position
// when not 0) + ("A" start instant, "B" end instant) + (second member, if any).
// `memberText` joins members with "!"; in the previous period it is upper-cased and a
// leading "PREV" is taken off first.
std::string DimensionalContextId(const std::string& memberText, int position, PeriodKind kind,
                                 bool previous);
// Writes a dimensional context under `id` (or reuses the one written with the same
// content) and returns the id it is known by. `members` must not be empty.
std::string AddDimensionalContext(ContextInputs& in, const std::string& id,
                                  const std::vector<ExplicitMember>& members, PeriodKind kind,
                                  bool previous);

// A unit element with apostrophe-quoted id `code` and the given measure.
std::string UnitElement(const std::string& code, const std::string& measure);
// The unit element for `code`: in currency form with the measure "iso4217:" + code
// (no database needed); otherwise with the xbrl text of table Unit's row whose column
// Unit equals the code exactly, read from `tagConnection` (the query text is left in
// `sqlText`), or the empty text when there is no such row. A closed connection or a
// database without that table throws an AppError.
std::string GetUnit(const std::string& code, bool currencyForm,
                    const platform::Database* tagConnection, std::string& sqlText);
// Appends the currency unit for `code` to `resourcesText` and registers it, unless
// the registry holds it already; returns whether it was written.
bool AddCurrencyUnit(const std::string& code, UnitRegistry& units, std::string& resourcesText);

}  // namespace ixbrl::contexts
