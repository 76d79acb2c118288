#include "ixbrl/frs102/Driver.h"

#include <algorithm>

#include "core/Files.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "ixbrl/Helpers.h"
#include "ixbrl/frs102/Document.h"
#include "ixbrl/frs102/ElementSets.h"
#include "ixbrl/frs102/OutputNames.h"
#include "ixbrl/frs102/Passes.h"

namespace ixbrl::frs102 {

namespace {

constexpr const char* kFirstPassFile = "FRS102FA.tmp1";
constexpr const char* kMergedFile = "FRS102FA.tmp1a";
constexpr const char* kSecondPassFile = "FRS102FA.tmp2a";
constexpr const char* kTablePassFile = "FRS102FA.tmp2";

// Jet's own numbers for a database that is missing or cannot be opened.
constexpr int kErrDatabaseNotFound = 3024;
constexpr int kErrDatabaseNotOpened = 3051;

void ResetForConversion(ConversionState& state, const std::string& sFile) {
  ResetConversionState(state);
  const std::string name = core::LowerCase(sFile);
  state.ReducedAccounts = name.find("abbr.tmp") != std::string::npos ||
                          name.find("s444.tmp") != std::string::npos;
  state.DormantAccounts = name.find("dorm.tmp") != std::string::npos;
  state.AccountantsReportTagged = false;
  state.AuditorsReportTagged = false;
}

void WriteWorkFile(const std::string& folder, const char* name, const std::string& text) {
  WriteScratchFile(core::JoinPath(folder, name), text);
}

}  // namespace

void ResetConversionState(ConversionState& state) {
  state.SharesUnitUsed = false;
  state.PureUnitUsed = false;
  state.HiddenText.clear();
  // The context registry starts with its three base slots and the unit registry with
  // two; the base contexts themselves are written when the resources are begun.
  state.ContextRegistry = contexts::ContextRegistry{};
  state.UnitRegistry = contexts::UnitRegistry{};
  state.TupleList.assign(1, tTuple{});
  state.FactRegister.assign(1, FactEntry{});
  state.WrittenFacts.clear();
  state.DirectorCount = 0;
  state.SecretaryCount = 0;
  state.FactCount = 0;
}

std::unique_ptr<platform::Database> OpenReadOnly(const std::string& path) {
  if (!core::FileExists(path))
    throw core::AppError(kErrDatabaseNotFound, "Could not find file '" + path + "'.");
  auto db = std::make_unique<platform::Database>();
  std::string reason;
  if (!db->Open(path, true, &reason))
    throw core::AppError(kErrDatabaseNotOpened, "Could not open '" + path + "': " + reason);
  return db;
}

std::string ConversionCurrencyOf(const std::string& sDefcurrency) {
  if (sDefcurrency.empty()) return "GBP";
  const std::string code = core::UpperCase(sDefcurrency);
  const bool threeLetters =
      code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) {
        return c >= 'A' && c <= 'Z';
      });
  if (!threeLetters)
    throw core::AppError(core::kErrInvalidCall,
                         "The currency code must be three letters, such as GBP.");
  return code;
}

std::string OpenHtmlFrs102(ConversionState& state, ConversionUi& ui, TagConverter& converter,
                           const ConversionRequest& request,
                           const std::function<void(const std::string&)>& checkOutput) {
  ResetForConversion(state, request.sFile);
  if (!FileHasContent(request.sFile)) return "";
  state.ConversionCurrency = ConversionCurrencyOf(request.sDefcurrency);

  const std::string taxonomyPath = core::JoinPath(request.staggingpath, kTaxonomyDatabase);
  if (!FileHasContent(taxonomyPath)) {
    ui.MessageBox(taxonomyPath, 0, "");
    return "";
  }

  state.PrevContextsAdded = false;
  state.PrevDplContextsAdded = false;
  if (!state.TagConnection)
    state.TagConnection = OpenReadOnly(core::JoinPath(request.staggingpath, kTagDatabase));
  if (!state.TaxonomyConnection) state.TaxonomyConnection = OpenReadOnly(taxonomyPath);

  const std::string& folder = request.soutpath;
  // Each pass writes into the buffer of a text no longer needed, and the work files
  // are written from the texts in hand: large accounts are then held in a few buffers
  // allocated once, not in a fresh one for every pass.
  std::string input = core::ReadWholeFile(request.sFile);
  FirstPassResult first = FirstPass(input, state, ui, folder);
  // Contexts and date facts need both dates: without one the document cannot be filed,
  // so nothing is written.
  for (const auto& [date, what] : {std::pair{&state.PeriodEnd, "period end"},
                                   std::pair{&state.PeriodStart, "period start"}}) {
    if (date->empty()) {
      ui.MessageBox("The accounts show no " + std::string(what) +
                        " date, so they cannot be converted.",
                    0, "");
      return "";
    }
  }
  HeaderTexts header = BeginHeader(state);
  WriteWorkFile(folder, kFirstPassFile, first.text);
  std::string merged = MergePass(first.text, std::move(input));
  WriteWorkFile(folder, kMergedFile, merged);
  // The element sets stay open for the whole second pass: the converter searches them
  // for every anchor.
  OpenElementSets(state);
  // The register grows to about one entry an anchor: room for them all at once.
  state.FactRegister.reserve(state.FactRegister.size() + CountAnchors(merged) + 64);
  std::string converted = SecondPass(merged, converter, ui, std::move(first.text));
  WriteWorkFile(folder, kSecondPassFile, converted);
  std::string tabled = TablePass(converted, std::move(merged));
  WriteWorkFile(folder, kTablePassFile, tabled);

  AddHiddenFacts(state, ui, first.dormantAnswer);
  CloseHeader(state, header);

  // The document is assembled in the staging file and only renamed over the output
  // once it is complete, so an earlier output stays whole until it is replaced.
  const OutputNames names = OutputFileNames(state);
  const std::string stagingPath = core::JoinPath(folder, names.staging);
  const std::string outputPath = core::JoinPath(folder, names.output);
  std::string document = AssembleDocument(tabled, state, header, {}, std::move(converted));
  DropMarkAndNuls(document);
  core::WriteFileAtomically(stagingPath, document);
  RenameOver(stagingPath, outputPath);

  for (auto* set : {&state.ElementsCore, &state.ElementsBus, &state.ElementsAurep,
                    &state.ElementsDirep, &state.ElementsAccrep, &state.ElementsDpl,
                    &state.ElementsDplFrc})
    set->reset();
  state.TagConnection.reset();
  state.TaxonomyConnection.reset();

  core::DeleteIfExists(stagingPath);
  for (const char* name : {kFirstPassFile, kTablePassFile, kMergedFile})
    core::DeleteIfExists(core::JoinPath(folder, name));

  ui.PumpEvents();
  if (checkOutput) checkOutput(outputPath);
  ui.PumpEvents();
  return outputPath;
}

}  // namespace ixbrl::frs102
