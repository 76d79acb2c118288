/*
 * Derives the file-name prefix of another year of the open client and loads that year's tables,
 * turning a failed read into a message and an empty result.
 */
#include "schedules/OtherYear.h"

#include "clientstore/ClientFiles.h"
#include "clientstore/MainYearFile.h"
#include "core/Error.h"
#include "core/Paths.h"

namespace schedules {

OtherYear OtherYearOf(const std::string& yearCode) {
  OtherYear y;
  y.OtherYearCode = yearCode;
  // Day and month swap out for year then month: "311224" gives "24" + "12" = "2412". A code
  // shorter than six characters leaves the prefix empty.
  if (yearCode.size() >= 6) y.OtherYearPrefix = yearCode.substr(4, 2) + yearCode.substr(2, 2);
  return y;
}

std::optional<clientstore::MainYearTables> ReadYearHeader(listwin::ListContext& ctx,
                                                          const clientstore::ClientState& client,
                                                          const std::string& yearCode) {
  const std::string path = core::ClientFilePath(ctx.program.settings.ClientDataPath, client.ClientRef, yearCode);
  listwin::Dialogs* dialogs = ctx.services.dialogs;
  try {
    return clientstore::ReadMainYearFile(path, clientstore::CapacitiesOf(ctx.program), client.ClientRef);
  } catch (const clientstore::ClientFileError& e) {
    if (dialogs) dialogs->ShowMessage(e.text(), platform::kButtonsOk, e.title(), e.helpTopic());
  } catch (const core::AppError& e) {
    if (!dialogs) return std::nullopt;
    // Error 53 is file not found, so the path becomes the message and the error text its title.
    // Without dialogs the failure is silent.
    if (e.number() == 53) dialogs->ShowMessage("File " + path, platform::kButtonsOk, e.text(), 0);
    else dialogs->ShowMessage(e.text(), platform::kButtonsOk, "Client " + client.ClientRef, 0);
  }
  return std::nullopt;
}

}  // namespace schedules
