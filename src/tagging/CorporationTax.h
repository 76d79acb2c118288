#pragma once
// `ExportCorporationTax`: hands the open client's accounts to the corporation-tax bridge
// "Velmora" in the program folder. For the format named exactly "TPPS" it first writes
// the `TaxExportFile` "TPPS.txt" into the client folder: one line per formed line of
// section 3 whose cell 8 holds more than blanks, cells 2, 4 and 8 trimmed and joined by
// "|", Windows-1252, CR LF, written beside the old file and renamed over it. A CR, LF,
// other control character or "|" inside a cell is written as a blank, so that no cell
// can split its record or shift its fields; a cell's tags are left out.
//
// The bridge gets one argument, the `TaxExportCommand` after the program: a double
// quote, the iXBRL file name, "¬", the client folder, "¬", the client name and ")",
// passed as UTF-8 without a shell. A client name holding "¬" or ")", or a client folder
// holding "¬", is refused with a message before anything is written or started.

#include <string>
#include <vector>

#include "formatting/LayoutLine.h"
#include "platform/Process.h"
#include "platform/Ui.h"

namespace tagging {

inline constexpr const char* kTaxExportFile = "TPPS.txt";
inline constexpr const char* kTaxExportFormat = "TPPS";
inline constexpr const char* kTaxBridge = "Velmora";

struct CorporationTaxInputs {
  std::string ProgramFolder;   // ends in "/"
  std::string ClientDataPath;  // ends in "/"
  std::string ClientRef;
  std::string ClientName;
  std::string YearCode;
  std::string FormatName;
  // The cells of every formed line of section 3, in order.
  std::vector<formatting::LineCells> FormedLines;
};

// The bytes of "TPPS.txt" for the formed lines.
std::string TaxExportFileBytes(const std::vector<formatting::LineCells>& formedLines);

// The bridge's argument as it is passed (UTF-8): the command's parts after the program.
// The client folder is the file system's bytes and stays so; the rest is single-byte
// text.
std::string TaxExportArgument(const std::string& yearCode, const std::string& clientFolder,
                              const std::string& clientName);

// Runs the export; every failure ends in a message and starts nothing.
void ExportCorporationTax(const CorporationTaxInputs& in, platform::MessageBox& messages,
                          platform::ProcessRunner& processes);

}  // namespace tagging
