#pragma once
// The checks run on a finished document: every recorded fact is read back against the
// document's contexts, and the warnings a filer must read are gathered: tags of the
// other taxonomy, facts left without their dimension member or with a value that could
// not be written, tags the taxonomy lacks, signers who are no director, one fact given
// two values, and the facts every filing needs but the accounts lack. The warnings are
// shown in the Warnings window when there are any.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ixbrl/ConversionState.h"
#include "ixbrl/ConversionUi.h"

namespace ixbrl::checks {

// The text runs of a markup line (each from a ">" to the next "<"), joined, with the
// pound, euro, dollar, yen and cent entities taken out.
std::string CheckGetActualValue(std::string_view sString);
// The text after the first "name='" or "contextRef='" up to the next "'"; empty when
// the line has no such attribute. An attribute without its closing "'" throws AppError.
std::string GetName(std::string_view srecord);
std::string GetDimensionName(std::string_view srecord);

// What a context of the document says: its period ("2024-03-31" for an instant,
// "01/04/2023 - 31/03/2024" for a duration) and its members ("dimension=member",
// joined by "; ").
struct ContextReading {
  std::string period;
  std::string members;
};
// Every complete context block of a document, by id; the first block of an id counts.
std::unordered_map<std::string, ContextReading> ReadContexts(std::string_view document);
// The same of the document in the file `path`, read in pieces. A file that cannot be
// read throws AppError.
std::unordered_map<std::string, ContextReading> ReadContextsOfFile(const std::string& path);

// Fills sPeriod and sMembers of the register entry `index` from the context `id`; an id
// the document does not hold leaves them as they are.
void GetDimension(const std::string& id, size_t index,
                  const std::unordered_map<std::string, ContextReading>& contexts,
                  std::vector<FactEntry>& factRegister);

// The FRS 102 check and the UK-GAAP check of the document at `shtml`: the warnings, in
// order, also shown through `ui` when there are any. A document that cannot be read
// is said once in a message box, and the checks go on without periods.
std::vector<std::string> CheckForErrorsFRS102(ConversionState& state, ConversionUi& ui,
                                              const std::string& shtml);
// `earlier` are the conversion's own warnings, listed first.
std::vector<std::string> CheckForErrors(ConversionState& state, ConversionUi& ui,
                                        const std::string& shtml,
                                        const std::vector<std::string>& earlier = {});

}  // namespace ixbrl::checks
