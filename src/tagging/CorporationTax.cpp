/*
 * Checks the open client's details, writes the figures file when the format calls for it, and
 * starts the corporation-tax bridge with one packed argument. Both the figures and the argument
 * are built as plain text by functions that touch no files; the export routine does the file and
 * process work around them. Its checks run in a fixed order, and a failed one shows a message and
 * returns, so later steps can rely on the earlier ones.
 */
#include "tagging/CorporationTax.h"

#include "clientstore/ClientFiles.h"
#include "core/Encoding.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "tagging/Filer.h"

namespace tagging {
namespace {

constexpr const char* kNewLine = "\r\n";
constexpr const char* kTaxTitle = "Norwake Corporation Tax";

// A cell as the file holds it: its display text (before the first tag), with every
// control character and "|" a blank, then trimmed.
std::string ExportCell(const std::string& cell) {
  // Without a tag, find gives npos and substr takes the whole cell.
  std::string text = cell.substr(0, cell.find(core::kNotSign));
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == '|' || c == 127) c = ' ';
  // Trimming comes last because a tab or line break at either end has only just become a blank.
  return core::Trim(text);
}

}  // namespace

// Each line must have cells up to index 8. When no line qualifies the result is empty, and the
// export still writes it, so figures from an earlier run do not linger.
std::string TaxExportFileBytes(const std::vector<formatting::LineCells>& formedLines) {
  std::string bytes;
  for (const formatting::LineCells& cells : formedLines) {
    const std::string figure = ExportCell(cells[8]);
    // The test is on the cleaned text, so a cell that starts with a tag also drops its line.
    if (figure.empty()) continue;
    bytes += ExportCell(cells[2]) + "|" + ExportCell(cells[4]) + "|" + figure + kNewLine;
  }
  return bytes;
}

// Year code "310324", folder "/data/AB1" and name "Example Ltd" give
// "31-03-2024XBRL.html¬/data/AB1¬Example Ltd)" after one opening double quote that is never
// closed.
std::string TaxExportArgument(const std::string& yearCode, const std::string& clientFolder,
                              const std::string& clientName) {
  return core::Cp1252ToUtf8("\"" + IxbrlAccountsFileName(yearCode, "XBRL") + core::kNotSign) + clientFolder +
         core::Cp1252ToUtf8(core::kNotSign + clientName + ")");
}

void ExportCorporationTax(const CorporationTaxInputs& in, platform::MessageBox& messages,
                          platform::ProcessRunner& processes) {
  // A valid year code also guarantees that the accounts file name built further down is not empty.
  if (!core::IsValidClientRef(in.ClientRef) || !clientstore::IsValidYearCode(in.YearCode)) {
    messages.Show("Open a client and year before exporting to Corporation Tax.", platform::kButtonsOk, kTaxTitle);
    return;
  }
  const std::string clientFolder = core::JoinPath(in.ClientDataPath, in.ClientRef);
  // The bridge splits its one argument at "¬" and ends it at ")": a name holding either
  // would hand it other parts than the three meant.
  if (in.ClientName.find_first_of(std::string{core::kNotSign, ')'}) != std::string::npos) {
    messages.Show(std::string("The client name may not hold \"") + core::kNotSign +
                      "\" or \")\" for the Corporation Tax program." + kNewLine + "Correct the client name first.",
                  platform::kButtonsOk | platform::kIconWarning, kTaxTitle);
    return;
  }
  if (clientFolder.find(core::kNotSign) != std::string::npos) {
    messages.Show(std::string("The client data path may not hold \"") + core::kNotSign +
                      "\" for the Corporation Tax program." + kNewLine + clientFolder,
                  platform::kButtonsOk | platform::kIconWarning, kTaxTitle);
    return;
  }
  if (in.FormatName == kTaxExportFormat) {
    try {
      core::WriteFileAtomically(core::ClientFilePath(in.ClientDataPath, in.ClientRef, kTaxExportFile),
                                TaxExportFileBytes(in.FormedLines));
    } catch (const core::AppError& error) {
      // The bridge would read an earlier run's figures: it is not started.
      messages.Show(error.text(), platform::kButtonsOk | platform::kIconWarning, kTaxExportFile);
      return;
    }
  }
  const std::string bridge = core::JoinPath(in.ProgramFolder, kTaxBridge);
  if (!core::FileExists(bridge)) {
    messages.Show("The Corporation Tax program is not installed.", platform::kButtonsOk | platform::kIconWarning,
                  kTaxBridge);
    return;
  }
  // TaxExportArgument builds this same name for the bridge, so the kind "XBRL" must stay alike in
  // both places.
  const std::string ixbrl = core::JoinPath(clientFolder, IxbrlAccountsFileName(in.YearCode, "XBRL"));
  if (!core::FileExists(ixbrl)) {
    messages.Show(std::string("No iXBRL accounts file at:") + kNewLine + ixbrl + kNewLine +
                      "Produce the iXBRL accounts first.",
                  platform::kButtonsOk | platform::kIconWarning, kTaxTitle);
    return;
  }
  const platform::StartResult started =
      processes.Start(bridge, {TaxExportArgument(in.YearCode, clientFolder, in.ClientName)});
  if (!started.started)
    messages.Show(std::string("The Corporation Tax program could not be started:") + kNewLine + started.errorText,
                  platform::kButtonsOk | platform::kIconWarning, kTaxBridge);
}

}  // namespace tagging
