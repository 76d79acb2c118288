#include "ixbrl/ukgaap/TagConverter.h"

#include <cstring>

#include "core/Text.h"
#include "core/TextFile.h"
#include "ixbrl/Helpers.h"
#include "ixbrl/contexts/FactRegister.h"
#include "ixbrl/ukgaap/Dimensions.h"
#include "ixbrl/ukgaap/FactRules.h"

namespace ixbrl::ukgaap {

namespace {

constexpr const char* kAnchorStart = "<a href=";
constexpr const char* kClose = "</a>";

// The instance number after "!" in the element part; 0 without one. A text that is no
// number cannot place the fact in a tuple.
int InstanceNumber(const std::string& element) {
  const size_t bang = element.find('!');
  if (bang == std::string::npos) return 0;
  const std::string digits = element.substr(bang + 1);
  if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
    throw core::AppError(core::kErrTypeMismatch, "The tuple number of " + element + " is not a number.");
  return std::stoi(digits);
}

// The texts by which the driver's pre-scan reads an anchor before the facts are written
// (the period dates, the registered number, dormancy, trading and the cash-flow
// exemption), matched as the pre-scan matches them: in the tag text as written. The
// driver files these values itself, or the check asks for them when they are missing,
// so an element set without them loses nothing.
bool ReadByDriver(const std::string& tagText) {
  static constexpr const char* kRead[] = {
      "EndDateForPeriodCoveredByReport", "StartDateForPeriodCoveredByReport",
      "UKCompaniesHouseRegisteredNumber", "uk-bus_EntityDormant",
      "uk-bus_EntityTrading",            "CompanyExemptFromPreparingCashFlowStatementUnderFRS1"};
  for (const char* text : kRead)
    if (tagText.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

const frs102::ConverterFlavour& UkGaapConverterFlavour() {
  static const frs102::ConverterFlavour flavour = [] {
    frs102::ConverterFlavour f;
    // The older tags have no address kinds: such a tag is looked up as it stands.
    f.syntax.addressKinds = false;
    f.syntax.booleanPrefixes = false;
    f.syntax.auditorsMember = true;
    f.dashFormat = "ixt:numdash";
    f.numberFormat = "ixt:numcommadot";
    f.longDateFormat = "ixt:datelonguk";
    f.dateFormat = "ixt:dateslasheu";
    f.accountsSigner = "NameDirectorSigningAccounts";
    f.reportSigner = "DirectorSigningReport";
    f.directorMark = "UK-BUS.DIRECTOR";
    f.secretaryMark = "UK-BUS.COMPANYSECRETARY";
    f.officerPrefix = "UK-BUS_";
    f.fixedInExclude = true;
    f.signerBecomesOfficer = true;
    f.directorMemberIsContext = true;
    // The lookup below says itself which unknown tags the check lists: the older tag
    // tables leave out what the driver reads from its own anchors.
    f.reportUnknownElements = false;
    return f;
  }();
  return flavour;
}

UkGaapTagConverter::UkGaapTagConverter(ConversionState& state, ConversionUi& ui, Trap trap)
    : Frs102TagConverter(state, ui, UkGaapConverterFlavour()), trap_(std::move(trap)), tuples_(state) {}

UkGaapTagConverter::~UkGaapTagConverter() = default;

void UkGaapTagConverter::ConvertLine(std::string& line) {
  // Each pass replaces one anchor start, so the loop ends.
  while (line.find(kAnchorStart) != std::string::npos) {
    try {
      line = ConvertTag(line);
    } catch (const core::AppError& e) {
      switch (trap_ ? trap_(e) : AnchorAnswer::Abort) {
        case AnchorAnswer::Retry: break;
        case AnchorAnswer::Ignore: line = IgnoreAnchor(line); break;
        case AnchorAnswer::Abort: throw;
      }
    }
  }
}

void UkGaapTagConverter::OpenElementSets() {
  if (!sets_) sets_ = std::make_unique<UkElementSets>(state_);
}

std::string UkGaapTagConverter::ConvertTag(const std::string& line) {
  pending_ = {};
  try {
    return Convert(line);
  } catch (const core::AppError&) {
    throw;
  } catch (const std::exception& e) {
    throw core::AppError(core::kErrInvalidCall, e.what());
  }
}

std::string UkGaapTagConverter::IgnoreAnchor(const std::string& line) {
  const size_t start = line.find(kAnchorStart);
  const size_t startEnd = line.find('>', start);
  if (startEnd == std::string::npos) return line.substr(0, start);
  const size_t close = line.find(kClose, startEnd + 1);
  const std::string shown = GetAnchorText(line.substr(start));
  std::string tag = line.substr(start + std::strlen(kAnchorStart), startEnd - start - std::strlen(kAnchorStart));
  ReplaceAll(tag, "\"", "");
  contexts::Populateerrors(state_.FactRegister, tag, tag, shown, contexts::kMarkerValueError, "");
  if (close == std::string::npos) return line.substr(0, start) + line.substr(startEnd + 1);
  return line.substr(0, start) + line.substr(startEnd + 1, close - startEnd - 1) +
         line.substr(close + std::strlen(kClose));
}

bool UkGaapTagConverter::FindElement(Anchor& a) {
  const std::vector<std::string>& parts = a.tag.parts;
  const SetChoice choice = ChooseElementSet(parts[0]);
  if (choice.otherTaxonomy) {
    state_.Frs102TagInGaap = true;
    contexts::Populateerrors(state_.FactRegister, parts[0] + ":" + a.part1, a.part1, a.shown,
                             contexts::kMarkerError, "");
  }
  if (choice.set == ElementSet::None) {
    // No prefix the document binds can name it: its text stays, and the check says so.
    a.ns = parts[0];
    contexts::Populateerrors(state_.FactRegister, a.ns + ":" + a.part1, a.part1, a.shown,
                             contexts::kMarkerValueError, "");
    return false;
  }
  OpenElementSets();
  const std::optional<UkElement> row = sets_->Find(choice.set, a.part1);
  if (!row) {
    // Its text stays; unless the driver reads the anchor itself or the tag was already
    // reported as another taxonomy's, the check lists the value as not filed.
    if (!choice.otherTaxonomy && !ReadByDriver(a.tagText))
      contexts::Populateerrors(state_.FactRegister, parts[0] + ":" + a.part1, a.part1, a.shown,
                               contexts::kMarkerUnknownElement, "");
    return false;
  }
  a.ns = choice.prefix;
  a.element = {row->tag, row->type, row->periodType};
  if (choice.tuples && row->tupleId != 0) {
    pending_ = tuples_.Place(choice.tupleSet, row->tupleId, row->tag, InstanceNumber(parts[1]),
                             parts.size() > 2 ? parts[2] : std::string());
    a.tupleAttributes = pending_.attributes;
    a.tupleRef = pending_.tupleRef;
  }
  return true;
}

frs102::Frs102TagConverter::Family UkGaapTagConverter::FamilyOf(const std::string& type) const {
  switch (KindOfType(type)) {
    case FactKind::Numeric: return Family::Numeric;
    case FactKind::Text: return Family::Text;
    case FactKind::Fixed: return Family::Fixed;
    case FactKind::Date: return Family::Date;
    case FactKind::Boolean: return Family::Boolean;
    case FactKind::Ratio: return Family::Ratio;
    case FactKind::Other: break;
  }
  return Family::Other;
}

std::string UkGaapTagConverter::DimensionContext(const std::string& member, int position,
                                                 bool duration, bool atStart, bool previous) {
  return AddDimensionContext(state_, member, position, duration, atStart, previous);
}

std::string UkGaapTagConverter::StartPeriodContext(const std::string& member, int position,
                                                   bool duration, bool atStart, bool previous) {
  return AddStartPeriodContext(state_, ui_, member, position, duration, atStart, previous);
}

frs102::Frs102TagConverter::Replacement UkGaapTagConverter::BooleanFact(Anchor& a) {
  // A boolean is filed hidden; the line keeps what it shows. Around an inner anchor the
  // answer is what that anchor shows.
  const std::optional<bool> value = BooleanValue(a.shown.substr(a.shown.rfind('>') + 1));
  if (!value) return Shown(a, contexts::kMarkerValueError);
  // An answer tagged twice, value and all, is filed once; the driver then files it no
  // more either. Registered, so that the check sees it filed and warns of another value.
  const std::string qname = a.ns + ":" + a.element.name;
  const std::string fact = HiddenBooleanFact(a.id, qname, *value);
  if (contexts::NoteFactWritten(state_, fact)) {
    state_.HiddenText += fact;
    contexts::Populateerrors(state_.FactRegister, qname, a.element.name, *value ? "true" : "false", a.id, "");
  }
  return Shown(a);
}

frs102::Frs102TagConverter::Replacement UkGaapTagConverter::RatioFact(Anchor& a) {
  const bool percent = core::LowerCase(a.element.type) == "percent";
  // A value around an inner anchor is left to that anchor.
  const std::optional<std::string> fact =
      a.doubled ? std::nullopt
                : PureFact(a.id, a.ns + ":" + a.element.name, a.tupleAttributes, a.shown, percent);
  if (!fact) return Shown(a, contexts::kMarkerValueError);
  state_.PureUnitUsed = true;
  // Registered like every other fact, so that the checks see it filed.
  contexts::Populateerrors(state_.FactRegister, a.ns + ":" + a.element.name, a.element.name, a.shown, a.id,
                           a.tupleRef);
  return {*fact, true};
}

void UkGaapTagConverter::Committed(const Anchor& a) {
  if (!a.tupleRef.empty()) tuples_.Commit(pending_);
}

}  // namespace ixbrl::ukgaap
