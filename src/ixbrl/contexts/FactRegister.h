#pragma once
// The recording half of the fact register: every fact a converter or driver writes is
// kept as one entry for the output checks, and so is every tag that could not become
// a fact, as a marker entry whose dimension names what went wrong.

#include <string>
#include <string_view>
#include <vector>

#include "ixbrl/ConversionState.h"

namespace ixbrl::contexts {

// A tag of the other taxonomy.
inline constexpr const char* kMarkerError = "Error";
// A fact that needs a dimension member, left on a context without one or with no
// context at all (no member found, or more member fields than a context can take).
inline constexpr const char* kMarkerDimensionError = "DimensionError";
// A tag whose shown value cannot be written as its fact: a currency code that is not
// three letters, a date that is not a date, a yes/no without its answer, a figure
// that is not a number.
inline constexpr const char* kMarkerValueError = "ValueError";
// A tag whose element the taxonomy does not have: its shown value stays as text.
inline constexpr const char* kMarkerUnknownElement = "UnknownElement";
// A signing director's tag whose name is no director (or secretary) tagged before it:
// no signer can be filed for it.
inline constexpr const char* kMarkerSignerError = "SignerError";

// Appends one entry; nothing is tested at recording time. The texts are taken by value
// and moved in: a fact's name is mostly built for the call, and a large conversion
// records one entry an anchor.
void Populateerrors(std::vector<FactEntry>& factRegister, std::string sName, const std::string& stagname,
                    std::string svalue, std::string sdimension, std::string stuple);

// A fact is filed once: its text as written (name, context, attributes and value) is
// noted, and the very same text is not written again, wherever it would go (the body,
// the hidden section) and whoever writes it (a converter, a driver). The same fact with
// another value is another text: it is written, and the check warns of the pair.
//
// Whether that very fact has been written already.
bool FactWritten(const ConversionState& state, const std::string& factText);
// Notes the fact as written: false when it had been already, and is then not written.
bool NoteFactWritten(ConversionState& state, const std::string& factText);

// Whether a fact of the name `sName` is recorded on the context `contextId`, whatever
// its value and however it was written: a fact a driver would file itself (a period
// date) is not filed again where the page already files it.
bool FactFiledOn(const std::vector<FactEntry>& factRegister, std::string_view sName,
                 std::string_view contextId);

}  // namespace ixbrl::contexts
