#pragma once
// The library's utility methods beside the conversions: whether a client database
// opens, and the latest build number of a product from the maker's web service.
//
// A connection string is read only for its "Data Source=" path, and no password
// statement is ever built: SQLite files carry no password, and a Jet file's password is
// compared and rewritten in its header (platform/JetHeader.h). Password settings are
// held in protected form and never shown or logged; the current client database
// password is returned only where the password methods answer with it.

#include <chrono>
#include <string>

#include "ixbrl/ConversionUi.h"
#include "ixbrl/HttpPost.h"

namespace platform {
class Database;
class Registry;
}  // namespace platform

namespace ixbrl {

// Settings of the library, read through the platform registry. The two passwords are
// stored in core's protected form; a value in any other form is not used.
struct TavoraSettings {
  std::string tagDatabasePassword;
  std::string clientDatabasePassword;
  // The build-number web service: an empty address means no request is made.
  std::string buildNumberAddress;
  std::string buildNumberNamespace;
  std::chrono::milliseconds buildNumberTimeout{std::chrono::seconds(30)};
};

// Registry places of the settings (application, section, keys).
inline constexpr const char* kSettingsApp = "Tavora";
inline constexpr const char* kSettingsSection = "iXBRL";
inline constexpr const char* kTagPasswordKey = "TagDatabasePassword";
inline constexpr const char* kClientPasswordKey = "ClientDatabasePassword";
inline constexpr const char* kBuildAddressKey = "BuildNumberAddress";
inline constexpr const char* kBuildNamespaceKey = "BuildNumberNamespace";
inline constexpr const char* kBuildTimeoutKey = "BuildNumberTimeoutSeconds";

TavoraSettings LoadTavoraSettings(const platform::Registry& registry);

// The "Data Source=" value of a connection string (any letter case, surrounding
// quotes removed); "" when there is none.
std::string DataSourceOf(const std::string& connectionString);

// Whether the database a connection string names opens (read-only, then closed).
bool DatabaseOpens(const std::string& connectionString);

// The request body of the build-number query, each line ending in CR LF.
std::string BuildNumberRequestBody();

// The build number listed for `product` in a reply, 0 when none is (a fault, no result
// element, a code not listed, a numbers list cut short).
float BuildNumberFromReply(const std::string& reply, const std::string& product);

// Asks the service and reads its reply; 0 with no request when no address is set, and
// 0 when the request fails or times out. Yields to window events between the steps.
float QueryBuildNumber(const TavoraSettings& settings, HttpPost* http, ConversionUi& ui,
                       const std::string& product);

}  // namespace ixbrl
