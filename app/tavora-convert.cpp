// tavora-convert: the conversion library from the command line, without a display.
//
//   tavora-convert frs102 FILE DBFOLDER CLIENTFOLDER [CURRENCY] [options]
//   tavora-convert ukgaap FILE DBFOLDER CLIENTFOLDER [CURRENCY] [options]
//
// frs102 converts FRS 102 and s444 accounts, ukgaap CA1, abbreviated and dormant ones.
// FILE is the tagged HTML accounts file as the accounts writer names it, and its name
// tells the kind of accounts: one ending in "S444.tmp" or "ABBR.tmp" (in any case) holds
// reduced accounts, one ending in "DORM.tmp" dormant accounts, any other full accounts.
//
// Options answer the questions the conversion would ask in its dialogs:
//   --prev-start DD/MM/YYYY --prev-end DD/MM/YYYY   the previous period's dates
//   --trading MEMBER                                the trading status, when missing
//   --legal-form MEMBER                             the legal form, when missing
//   --on-error abort|retry|ignore                   the answer to the error report
//                                                   (retry gives up after three tries)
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
    "usage: tavora-convert frs102|ukgaap FILE DBFOLDER CLIENTFOLDER [CURRENCY]\n"
    "         [--prev-start DD/MM/YYYY --prev-end DD/MM/YYYY]\n"
    "         [--trading MEMBER] [--legal-form MEMBER] [--on-error abort|retry|ignore]\n";

constexpr int kAbortRetryIgnore = 2;
constexpr int kAnswerAbort = 3;
constexpr int kAnswerRetry = 4;
constexpr int kAnswerIgnore = 5;
constexpr int kRetries = 3;

// Messages go to stderr as they are shown; the error report takes the chosen answer
// (a retry only a few times, as nobody can mend the cause meanwhile), every other box
// its first button.
class CommandLineUi : public ixbrl::ScriptedConversionUi {
 public:
  int errorAnswer = kAnswerAbort;

  int MessageBox(const std::string& prompt, int buttons, const std::string& title) override {
    std::cerr << (title.empty() ? "" : title + ": ") << prompt << "\n";
    const int answer = ScriptedConversionUi::MessageBox(prompt, buttons, title);
    if ((buttons & 0xF) != kAbortRetryIgnore) return answer;
    if (errorAnswer == kAnswerRetry && ++retries_ > kRetries) return kAnswerAbort;
    return errorAnswer;
  }

 private:
  int retries_ = 0;
};

struct Arguments {
  std::vector<std::string> positional;
  std::string prevStart, prevEnd, trading, legalForm, onError = "abort";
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
                          : arg == "--on-error" ? &args.onError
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
  if (args.onError != "abort" && args.onError != "retry" && args.onError != "ignore") {
    error = "--on-error takes abort, retry or ignore";
    return false;
  }
  if (args.positional.size() < 4 || args.positional.size() > 5 ||
      (args.positional[0] != "frs102" && args.positional[0] != "ukgaap")) {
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
  ui.errorAnswer = args.onError == "retry"    ? kAnswerRetry
                   : args.onError == "ignore" ? kAnswerIgnore
                                              : kAnswerAbort;

  // The client folder is where the work files go; the library expects it to end in "/".
  const std::string& clientFolder = args.positional[3];
  const std::string outFolder = core::JoinPath(clientFolder, "");
  const std::string currency = args.positional.size() == 5 ? args.positional[4] : "";
  std::string result;
  try {
    ixbrl::Tavora tavora(ui);
    result = args.positional[0] == "ukgaap"
                 ? tavora.openHtml(args.positional[1], args.positional[2], outFolder, currency)
                 : tavora.openHtmlFRS102(args.positional[1], args.positional[2], outFolder, currency);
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
