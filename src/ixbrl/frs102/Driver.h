#pragma once
// The FRS 102 conversion: resets the state, checks the input and the databases, and
// rewrites the tagged HTML accounts through the work files "FRS102FA.tmp1",
// "FRS102FA.tmp1a", "FRS102FA.tmp2a" and "FRS102FA.tmp2" in the client folder.

#include <functional>
#include <string>

#include "ixbrl/ConversionState.h"
#include "ixbrl/ConversionUi.h"
#include "ixbrl/frs102/TagConverter.h"

namespace ixbrl::frs102 {

inline constexpr const char* kTaxonomyDatabase = "TreecodesFRS102.sqlite";
inline constexpr const char* kTagDatabase = "TavoraTag.sqlite";

struct ConversionRequest {
  std::string sFile;         // the tagged HTML accounts
  std::string staggingpath;  // the program folder with the two databases
  std::string soutpath;      // the client folder: work files and output
  std::string sDefcurrency;  // may be empty
};

// The path of the document written, or "" when nothing was written (no input, no
// taxonomy database, or a period date missing, which is said in a message). Throws
// AppError for a currency code that is not three letters, a database that cannot be
// opened, a work file that cannot be read or written and accounts without a "<body>"
// line; the work files written so far stay, an earlier output stays whole.
// `checkOutput`, when given, is called with the output's path once it is complete.
std::string OpenHtmlFrs102(ConversionState& state, ConversionUi& ui, TagConverter& converter,
                           const ConversionRequest& request,
                           const std::function<void(const std::string&)>& checkOutput = {});

// The start of every conversion: no unit used, the hidden text empty, the registries
// and lists at their first slots, no officers and no facts recorded.
void ResetConversionState(ConversionState& state);

// A database opened read-only. Throws AppError 3024 when the file is missing and 3051
// when it cannot be opened.
std::unique_ptr<platform::Database> OpenReadOnly(const std::string& path);

// The currency of the monetary facts: the code in capitals, "GBP" for none. Throws
// AppError for anything but three letters, as the code becomes a unit id.
std::string ConversionCurrencyOf(const std::string& sDefcurrency);

}  // namespace ixbrl::frs102
