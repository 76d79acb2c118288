#pragma once
// The rules by which the UK-GAAP tag converter's facts differ from those of the FRS 102
// converter: the auditors' report member, which element set a namespace reads and the
// prefix its facts are written under, the older transformation formats, the values of
// booleans, fixed values kept out of the fact, and decimal and percent facts.
//
// Every fact is written under a prefix the document binds; an anchor that would need
// any other keeps its displayed text, and the output check warns of it.

#include <optional>
#include <string>

#include "ixbrl/ukgaap/Tuples.h"

namespace ixbrl::ukgaap {

// The auditors' report member every uk-aurep fact carries, upper case, "_" kept.
inline constexpr const char* kAuditorsMember = "UK-BUS_ENTITYACCOUNTANTSORAUDITORS";

// The upper-case tag text (separators already ":") with the auditors' report member
// appended as its last part when it holds "UK-AUREP" and not yet that member.
std::string WithAuditorsMember(const std::string& upperTag);

enum class ElementSet { GAAP, BUS, DIR, Au, None };

// Where an anchor's element is looked up, and how its fact is written.
struct SetChoice {
  ElementSet set = ElementSet::None;
  bool tuples = false;               // the tuple numbering runs (GAAP and DIR)
  TupleSet tupleSet = TupleSet::Gaap;
  bool otherTaxonomy = false;        // an FRS 102 tag: record the "Error" marker entry
  std::string prefix;                // the prefix the fact is written under
};

// The choice for a namespace (lower case). An element of any namespace but the four
// bound ones is looked up in the business set and written as uk-bus, whatever the
// namespace said; the detailed profit and loss has no bound prefix: set None.
SetChoice ChooseElementSet(const std::string& ns);

// Monetary and share facts: "ixt:numdash" for a shown "-", "ixt:numcommadot" otherwise.
std::string NumericFormat(const std::string& shown);

// The value of a boolean anchor: TRUE or YES true, FALSE or NO false (any letter
// case, blanks trimmed); nothing for any other text, which keeps its displayed text.
std::optional<bool> BooleanValue(const std::string& shown);

// The hidden boolean fact line (CR LF ended).
std::string HiddenBooleanFact(const std::string& contextId, const std::string& qname, bool value);

// A fixed-value fact: the value inside ix:exclude; with a doubled close the inner
// anchor's "</a>" closes inside the ix:exclude, so the line stays well formed.
std::string FixedFact(const std::string& contextId, const std::string& qname,
                      const std::string& tupleAttributes, const std::string& value, bool doubledClose);

// A decimal or percent fact in unit Pure: the number shown (its digits, commas read by
// "ixt:numcommadot") as the content with the text around it left outside the fact, the
// decimals it is shown with (two more for a percent, which is scaled by -2), and
// sign='-' for a negative. Nothing when the shown text holds no number.
std::optional<std::string> PureFact(const std::string& contextId, const std::string& qname,
                                    const std::string& tupleAttributes, const std::string& shown,
                                    bool percent);

}  // namespace ixbrl::ukgaap
