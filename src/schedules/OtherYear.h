#pragma once
// Another held year of the open client, read whole through the checked main-year
// reader: the entry lister and the management sessions read earlier years' directories,
// entries and Summary Ledger from it. The file is never written.

#include <optional>
#include <string>

#include "clientstore/ClientState.h"
#include "listwin/Contract.h"

namespace schedules {

// The year's code ("ddmmyy") and its "yymm" file-name prefix.
struct OtherYear {
  std::string OtherYearCode;
  std::string OtherYearPrefix;
};
OtherYear OtherYearOf(const std::string& yearCode);

// `ReadYearHeader`: the tables of year `yearCode`. A missing file shows "File " + path
// (titled with the error's text); a file the reader refuses shows the reader's own
// message. Either gives nullopt.
std::optional<clientstore::MainYearTables> ReadYearHeader(listwin::ListContext& ctx,
                                                          const clientstore::ClientState& client,
                                                          const std::string& yearCode);

}  // namespace schedules
