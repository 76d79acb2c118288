#include "ixbrl/ukgaap/Driver.h"

#include <optional>

#include "core/Files.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "ixbrl/Helpers.h"
#include "ixbrl/frs102/Document.h"
#include "ixbrl/frs102/Passes.h"
#include "ixbrl/ukgaap/Document.h"
#include "ixbrl/ukgaap/FactRules.h"
#include "ixbrl/ukgaap/TagConverter.h"

namespace ixbrl::ukgaap {

namespace {

constexpr const char* kFirstPassFile = "FA.tmp1";
constexpr const char* kMergedFile = "FA.tmp1a";
constexpr const char* kSecondPassFile = "FA.tmp2a";
constexpr const char* kTablePassFile = "FA.tmp2";
constexpr const char* kProcedure = "ixbrlGeneration";
constexpr int kAbortRetryIgnore = 2;
constexpr int kAnswerRetry = 4;
constexpr int kAnswerIgnore = 5;

// Ends the run after the error report was answered with anything but Retry.
struct RunEnded {};

class ErrorTrap {
 public:
  ErrorTrap(ConversionState& state, ConversionUi& ui) : state_(state), ui_(ui) {}

  // Runs `unit` until it succeeds or the report is answered with anything but Retry.
  // Ignore cannot skip a step: the document would be incomplete, so it ends the run.
  template <typename Unit>
  auto Run(Unit unit) -> decltype(unit()) {
    while (true) {
      try {
        return unit();
      } catch (const core::AppError& e) {
        if (Answer(e) != kAnswerRetry) throw RunEnded{};
      }
    }
  }

  AnchorAnswer AnswerForAnchor(const core::AppError& e) {
    switch (Answer(e)) {
      case kAnswerRetry: return AnchorAnswer::Retry;
      case kAnswerIgnore: return AnchorAnswer::Ignore;
      default: throw RunEnded{};
    }
  }

 private:
  int Answer(const core::AppError& e) {
    return ShowConversionError(state_, ui_, kProcedure, kAbortRetryIgnore, e);
  }
  ConversionState& state_;
  ConversionUi& ui_;
};

void ResetForConversion(ConversionState& state, const std::string& sFile) {
  frs102::ResetConversionState(state);
  state.PrevContextsAdded = false;
  state.PrevDplContextsAdded = false;
  const std::string name = core::LowerCase(sFile);
  state.GaapAbbreviated = name.find("abbr.tmp") != std::string::npos;
  state.DormantAccounts = name.find("dorm.tmp") != std::string::npos;
}

void CloseConnections(ConversionState& state) {
  for (auto* set : {&state.TagsGAAP, &state.TagsBUS, &state.TagsAu, &state.TagsDIR, &state.TagsDPL})
    set->reset();
  state.TagConnection.reset();
  state.TaxonomyConnection.reset();
}

std::optional<bool> AnswerOf(const std::optional<std::string>& shown) {
  return shown ? BooleanValue(*shown) : std::nullopt;
}

std::string Run(ConversionState& state, ConversionUi& ui, ErrorTrap& trap,
                const frs102::ConversionRequest& request,
                const OutputCheck& checkOutput) {
  ResetForConversion(state, request.sFile);
  if (!FileHasContent(request.sFile)) return "";
  state.ConversionCurrency = trap.Run([&] { return frs102::ConversionCurrencyOf(request.sDefcurrency); });
  const std::string tagPath = core::JoinPath(request.staggingpath, kTagDatabase);
  const std::string taxonomyPath = core::JoinPath(request.staggingpath, kTaxonomyDatabase);
  for (const std::string& path : {tagPath, taxonomyPath}) {
    if (!FileHasContent(path)) {
      ui.MessageBox(path, 0, "");
      return "";
    }
  }
  trap.Run([&] {
    if (!state.TagConnection) state.TagConnection = frs102::OpenReadOnly(tagPath);
    if (!state.TaxonomyConnection) state.TaxonomyConnection = frs102::OpenReadOnly(taxonomyPath);
  });

  const std::string& folder = request.soutpath;
  auto path = [&](const char* name) { return core::JoinPath(folder, name); };
  // Each pass writes into the buffer of a text no longer needed, and the work files
  // are written from the texts in hand, as in the FRS 102 flow.
  std::string input = trap.Run([&] { return core::ReadWholeFile(request.sFile); });
  frs102::FirstPassResult first = trap.Run([&] {
    return frs102::FirstPass(input, state, ui, folder, {kHtmlElement, "ABBR"});
  });
  for (const auto& [date, what] : {std::pair{&state.PeriodEnd, "period end"},
                                   std::pair{&state.PeriodStart, "period start"}}) {
    if (date->empty()) {
      ui.MessageBox("The accounts show no " + std::string(what) + " date, so they cannot be converted.",
                    0, "");
      return "";
    }
  }
  frs102::HeaderTexts header = trap.Run([&] {
    state.TupleList.assign(1, tTuple{});
    state.ContextRegistry = contexts::ContextRegistry{};
    return BeginUkGaapHeader(state);
  });
  trap.Run([&] { WriteScratchFile(path(kFirstPassFile), first.text); });
  std::string merged = frs102::MergePass(first.text, std::move(input));
  trap.Run([&] { WriteScratchFile(path(kMergedFile), merged); });

  UkGaapTagConverter converter(state, ui, [&](const core::AppError& e) { return trap.AnswerForAnchor(e); });
  trap.Run([&] { converter.OpenElementSets(); });
  // The register grows to about one entry an anchor: room for them all at once.
  state.FactRegister.reserve(state.FactRegister.size() + frs102::CountAnchors(merged) + 64);
  // Anchors are units of their own, so a failure here never converts one twice.
  std::string converted = frs102::SecondPass(merged, converter, ui, std::move(first.text));
  SettleHiddenStartDate(state);
  trap.Run([&] { WriteScratchFile(path(kSecondPassFile), converted); });
  std::string tabled = frs102::TablePass(converted, std::move(merged));
  trap.Run([&] { WriteScratchFile(path(kTablePassFile), tabled); });

  const PreScanAnswers answers{AnswerOf(first.tradingText), AnswerOf(first.dormantText),
                               AnswerOf(first.cashFlowText)};
  std::vector<std::string> notFiled;
  trap.Run([&] {
    // A failed attempt leaves nothing behind, so a retry writes each unit once.
    const std::string resources = state.ResourcesText;
    const std::string hidden = state.HiddenText;
    const contexts::UnitRegistry units = state.UnitRegistry;
    try {
      notFiled.clear();
      frs102::HeaderTexts closing = header;
      frs102::CloseHeader(state, closing, true, HiddenTailFacts(state, answers, notFiled));
      header = closing;
    } catch (...) {
      state.ResourcesText = resources;
      state.HiddenText = hidden;
      state.UnitRegistry = units;
      throw;
    }
  });

  // The document is assembled in the staging file and renamed over the output only
  // once it is complete, so an earlier output stays whole until it is replaced.
  const frs102::OutputNames names = UkGaapOutputNames(state);
  const std::string stagingPath = core::JoinPath(folder, names.staging);
  const std::string outputPath = core::JoinPath(folder, names.output);
  std::string document = trap.Run([&] {
    frs102::HeaderTexts assembling = header;
    return frs102::AssembleDocument(tabled, state, assembling, kAssembly, std::move(converted));
  });
  frs102::DropMarkAndNuls(document);
  RecordFiledFacts(state, answers, document);
  trap.Run([&] {
    core::WriteFileAtomically(stagingPath, document);
    RenameOver(stagingPath, outputPath);
  });
  CloseConnections(state);
  trap.Run([&] {
    core::DeleteIfExists(stagingPath);
    for (const char* name : {kFirstPassFile, kTablePassFile, kMergedFile})
      core::DeleteIfExists(path(name));
  });
  ui.PumpEvents();
  if (checkOutput) checkOutput(outputPath, notFiled);
  ui.PumpEvents();
  return outputPath;
}

}  // namespace

std::string OpenHtmlUkGaap(ConversionState& state, ConversionUi& ui,
                           const frs102::ConversionRequest& request,
                           const OutputCheck& checkOutput) {
  ErrorTrap trap(state, ui);
  try {
    return Run(state, ui, trap, request, checkOutput);
  } catch (const RunEnded&) {
    CloseConnections(state);
    return "";
  }
}

}  // namespace ixbrl::ukgaap
