/*
 * Loads the library's settings from the registry, tests whether a client database opens, and asks
 * a web service for a product's build number. The query runs as a chain: the settings give
 * address, namespace and timeout, the request body is fixed text, and the reply is cut apart by
 * plain text search instead of an XML parser. An absent setting, a database that does not open and
 * a failed request are answered with an empty string, false or 0, so a caller cannot tell the
 * reasons apart.
 */
#include "ixbrl/Utilities.h"

#include <cmath>
#include <vector>

#include "core/Error.h"
#include "core/Protect.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "platform/Database.h"
#include "platform/Registry.h"

namespace ixbrl {

namespace {

// A text marked as protected that cannot be unprotected gives "" too, the same as no password set.
std::string Unprotected(const platform::Registry& registry, const char* key) {
  const std::string stored = registry.Get(kSettingsApp, kSettingsSection, key);
  if (!core::IsProtectedText(stored)) return "";
  return core::UnprotectText(stored).value_or("");
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Empty parts are kept, so positions in two lists stay aligned: "A^^C" gives "A", "" and "C",
  // and an empty text gives one empty part.
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

TavoraSettings LoadTavoraSettings(const platform::Registry& registry) {
  TavoraSettings settings;
  settings.tagDatabasePassword = Unprotected(registry, kTagPasswordKey);
  settings.clientDatabasePassword = Unprotected(registry, kClientPasswordKey);
  settings.buildNumberAddress =
      core::Trim(registry.Get(kSettingsApp, kSettingsSection, kBuildAddressKey));
  settings.buildNumberNamespace =
      core::Trim(registry.Get(kSettingsApp, kSettingsSection, kBuildNamespaceKey));
  const double seconds = core::Val(registry.Get(kSettingsApp, kSettingsSection, kBuildTimeoutKey));
  // A value outside this range leaves the default timeout from TavoraSettings in place; 2.5
  // becomes 2500 milliseconds.
  if (seconds > 0 && seconds <= 3600)
    settings.buildNumberTimeout = std::chrono::milliseconds(std::lround(seconds * 1000));
  return settings;
}

std::string DataSourceOf(const std::string& connectionString) {
  // Properties are "name=value" pairs separated by ";"; only the data source is read.
  size_t start = 0;
  // After the last property start becomes the length plus 1, which ends the loop; the <= also
  // admits an empty property after a final ";".
  while (start <= connectionString.size()) {
    size_t end = connectionString.find(';', start);
    if (end == std::string::npos) end = connectionString.size();
    const std::string property = connectionString.substr(start, end - start);
    const size_t equals = property.find('=');
    // The first match wins: "Mode=Read; DATA SOURCE = 'a.db'" gives a.db.
    if (equals != std::string::npos && core::LowerCase(core::Trim(property.substr(0, equals))) == "data source") {
      std::string value = core::Trim(property.substr(equals + 1));
      // At least two characters are asked for, so that a lone quote is not taken for both ends.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
          value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      return value;
    }
    start = end + 1;
  }
  return "";
}

bool DatabaseOpens(const std::string& connectionString) {
  const std::string path = DataSourceOf(connectionString);
  if (path.empty()) return false;
  platform::Database db;
  if (!db.Open(path, /*readOnly=*/true)) return false;
  // Opening is lazy: a file that is not a database is found out by the first read.
  bool readable = true;
  try {
    // The count is dropped; what matters is that the schema table can be read, which also works in
    // a database without tables.
    db.QueryValue("SELECT count(*) FROM sqlite_master");
  } catch (const core::AppError&) {
    readable = false;
  }
  db.Close();
  return readable;
}

std::string BuildNumberRequestBody() {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
         "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
         " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
         " xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
         "<soap:Body>\r\n"
         "</soap:Body>\r\n"
         "</soap:Envelope>\r\n";
}

float BuildNumberFromReply(const std::string& reply, const std::string& product) {
  if (reply.find("faultstring") != std::string::npos) return 0;
  static const std::string kName = "GetBuildNumbersResult";
  const size_t first = reply.find(kName);
  if (first == std::string::npos) return 0;
  // The content starts after "GetBuildNumbersResult>" and ends before "</" of the
  // closing tag.
  const size_t start = first + kName.size() + 1;
  // The name must be followed directly by ">", so an element with attributes, or one closed at
  // once, gives 0.
  if (start > reply.size() || reply[start - 1] != '>') return 0;
  const size_t next = reply.find(kName, start);
  // The second hit is the name in the closing tag. Two characters must lie before it for "</", or
  // the length computed below would wrap around.
  if (next == std::string::npos || next < start + 2) return 0;
  const std::string content = reply.substr(start, next - 2 - start);

  const size_t bar = content.find('|');
  // For "A^B|10^20" the codes are A and B and the numbers 10 and 20; product B is at position 1
  // and gives 20. Without a bar the whole content is codes and the result stays 0.
  const std::vector<std::string> codes = Split(content.substr(0, bar), '^');
  const std::vector<std::string> numbers =
      bar == std::string::npos ? std::vector<std::string>{} : Split(content.substr(bar + 1), '^');
  float result = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] != product) continue;
    if (i >= numbers.size()) break;  // a numbers list cut short: keep what was found
    // The loop goes on after a match, so a code listed twice gives its last number.
    result = static_cast<float>(core::Val(numbers[i]));
  }
  return result;
}

float QueryBuildNumber(const TavoraSettings& settings, HttpPost* http, ConversionUi& ui,
                       const std::string& product) {
  if (settings.buildNumberAddress.empty() || http == nullptr) return 0;
  const HttpPost::Headers headers = {
      {"Content-Type", "text/xml"},
      {"SOAPAction", settings.buildNumberNamespace + "/GetBuildNumbers"}};
  ui.PumpEvents();
  const HttpReply reply =
      http->Post(settings.buildNumberAddress, headers, BuildNumberRequestBody(), settings.buildNumberTimeout);
  ui.PumpEvents();
  // ok speaks for the transport alone: a reply with an HTTP error status is still searched for a
  // result.
  if (!reply.ok) return 0;
  return BuildNumberFromReply(reply.body, product);
}

}  // namespace ixbrl
