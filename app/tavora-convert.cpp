// tavora-convert: the conversion library from the command line, without a display.
//
//   tavora-convert frs102 FILE DBFOLDER CLIENTFOLDER [CURRENCY] [options]
//
// FILE is the tagged HTML accounts file as the accounts writer names it, and its name
// tells the kind of accounts: one ending in "S444.tmp" or "ABBR.tmp" (in any case) holds
// reduced accounts, one ending in "DORM.tmp" dormant accounts, any other full accounts.
//
// Options answer the questions the conversion would ask in its dialogs:
//   --prev-start DD/MM/YYYY --prev-end DD/MM/YYYY   the previous period's dates
//   --trading MEMBER                                the trading status, when missing
//   --legal-form MEMBER                             the legal form, when missing
//
// Prints the path of the document and its warnings. Exit codes: 0 a document was
// written, 3 it was written with warnings, 1 nothing was written or the call failed
// (the reason on stderr).

#include <iostream>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/Paths.h"
#include "ixbrl/ConversionUi.h"
#include "ixbrl/Tavora.h"
#include "ixbrl/frs102/Passes.h"

namespace {

constexpr int kWritten = 0;
constexpr int kFailed = 1;
constexpr int kWrittenWithWarnings = 3;

constexpr const char* kUsage =
    "usage: tavora-convert frs102 FILE DBFOLDER CLIENTFOLDER [CURRENCY]\n"
    "         [--prev-start DD/MM/YYYY --prev-end DD/MM/YYYY]\n"
    "         [--trading MEMBER] [--legal-form MEMBER]\n";

// Messages go to stderr as they are shown; every box takes its first button.
class CommandLineUi : public ixbrl::ScriptedConversionUi {
 public:
  int MessageBox(const std::string& prompt, int buttons, const std::string& title) override {
    std::cerr << (title.empty() ? "" : title + ": ") << prompt << "\n";
    return ScriptedConversionUi::MessageBox(prompt, buttons, title);
  }
};

struct Arguments {
  std::vector<std::string> positional;
  std::string prevStart, prevEnd, trading, legalForm;
};

// False (with the reason in `error`) for an unknown option or one without its value.
bool ParseArguments(int argc, char** argv, Arguments& args, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--", 0) != 0) {
      args.positional.push_back(arg);
      continue;
    }
    std::string* target = arg == "--prev-start" ? &args.prevStart
                          : arg == "--prev-end" ? &args.prevEnd
                          : arg == "--trading"  ? &args.trading
                          : arg == "--legal-form" ? &args.legalForm
                                                  : nullptr;
    if (!target) {
      error = "unknown option " + arg;
      return false;
    }
    if (i + 1 >= argc) {
      error = arg + " needs a value";
      return false;
    }
    *target = argv[++i];
  }
  if (args.positional.size() < 4 || args.positional.size() > 5 || args.positional[0] != "frs102") {
    error = "wrong arguments";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  std::string error;
  if (!ParseArguments(argc, argv, args, error)) {
    std::cerr << "tavora-convert: " << error << "\n" << kUsage;
    return kFailed;
  }
  CommandLineUi ui;
  if (!args.prevStart.empty() || !args.prevEnd.empty()) {
    const std::string start = ixbrl::frs102::ReadDayFirstDate(args.prevStart);
    const std::string end = ixbrl::frs102::ReadDayFirstDate(args.prevEnd);
    if (start.empty() || end.empty()) {
      std::cerr << "tavora-convert: --prev-start and --prev-end need two dates, day first\n";
      return kFailed;
    }
    ui.dates = ixbrl::PeriodDates{start, end};
  }
  ui.confirmAnswer = {args.trading, args.legalForm};

  // The client folder is where the work files go; the library expects it to end in "/".
  const std::string& clientFolder = args.positional[3];
  const std::string outFolder = core::JoinPath(clientFolder, "");
  const std::string currency = args.positional.size() == 5 ? args.positional[4] : "";
  std::string result;
  try {
    ixbrl::Tavora tavora(ui);
    result = tavora.openHtmlFRS102(args.positional[1], args.positional[2], outFolder, currency);
  } catch (const core::AppError& e) {
    std::cerr << "tavora-convert: error " << e.number() << ": " << e.text() << "\n";
    return kFailed;
  }
  if (result.empty()) {
    std::cerr << "tavora-convert: no document was written\n";
    return kFailed;
  }
  std::cout << result << "\n";
  for (const std::string& warning : ui.warnings) std::cout << "warning: " << warning << "\n";
  return ui.warnings.empty() ? kWritten : kWrittenWithWarnings;
}
