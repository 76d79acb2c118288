/*
 * Checks a written document against the register of facts and gathers warnings for the user. The
 * context blocks are read back from the file, and each context's period and members are copied
 * into the register entries that refer to it; then entries are compared for differing duplicates
 * and the mandatory tags are looked for. Marker entries, told by a special text in sdimension,
 * count neither as present nor as duplicates. The two checks share one walk over the register,
 * which must finish before missing tags can be judged, and differ in their markers, waivers and
 * mandatory lists.
 */
#include "ixbrl/checks/Checks.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <unordered_set>

#include "core/Error.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "ixbrl/Helpers.h"
#include "ixbrl/contexts/FactRegister.h"
#include "ixbrl/frs102/Passes.h"

namespace ixbrl::checks {

namespace {

// The marker includes the opening quote, and the value runs to the next single quote: "name='" on
// "<x name='a:b' id='1'>" gives "a:b". A missing marker gives "", but a value that is never closed
// throws.
std::string AttributeValue(std::string_view line, std::string_view marker) {
  const size_t at = line.find(marker);
  if (at == std::string_view::npos) return "";
  const size_t from = at + marker.size();
  const size_t end = line.find('\'', from);
  if (end == std::string_view::npos)
    throw core::AppError(core::kErrInvalidCall, "Invalid procedure call or argument");
  return std::string(line.substr(from, end - from));
}

// "2024-03-31" -> "31/03/2024"; any other text stays as it is.
std::string DayFirst(const std::string& date) {
  // The length and the two hyphens are tested, not the digits; that is enough to keep the cuts
  // below inside the text.
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return date;
  return date.substr(8, 2) + "/" + date.substr(5, 2) + "/" + date.substr(0, 4);
}

// Drops round brackets and nothing else, so "(1,200)" and "1,200" are the same value while "1200"
// differs from both.
std::string ValueKey(const std::string& value) {
  std::string key;
  key.reserve(value.size());
  for (char c : value)
    if (c != '(' && c != ')') key += c;
  return key;
}

// What two values are compared by: a value that reads as a date is that day, however
// it is written ("1 April 2023", "01/04/2023" and "2023-04-01" are one value, as a date
// filed hidden and the same date shown on the page are); any other value is its key.
std::string SameValueKey(const std::string& key) {
  // DayFirst turns the year-first form into the day-first order that the reader takes; an empty
  // answer means the text is not a date.
  const std::string date = frs102::ReadDayFirstDate(DayFirst(key));
  // The leading control character keeps the key of a date apart from ordinary text that happens to
  // read the same.
  return date.empty() ? key : "\x1d" + date;
}

// A value as the messages show it and as it is compared.
struct ValueKeys {
  // The value without round brackets, otherwise as it was written.
  std::string shown;
  // Equal for two spellings of one date. The comparison and the key of a reported pair use this
  // and not the shown text.
  std::string same;
};

// The entries already examined that share a fact's name, context, members, tuple and
// period: the distinct values in the order first met.
struct Group {
  // No two elements share a comparison key; the first spelling met is the one that later messages
  // show.
  std::vector<ValueKeys> values;
  // The comparison keys already in values, so that a repeat is recognised without going through
  // the list.
  std::unordered_set<std::string> seen;
};

// Entries are compared only when all these fields agree, so sPeriod and sMembers must be filled in
// before the key is built. The separator after each part keeps the borders distinct: "ab" and "c"
// do not give the same key as "a" and "bc".
std::string GroupKey(const FactEntry& e) {
  std::string key;
  for (const std::string* part : {&e.sName, &e.sdimension, &e.sMembers, &e.stuple, &e.sPeriod}) {
    key += *part;
    key += '\x1f';
  }
  return key;
}

class Warnings {
 public:
  void Add(std::string text) { list_.push_back(std::move(text)); }
  std::vector<std::string>& List() { return list_; }

  // The duplicate search for `entry`, against the entries examined before it.
  void SearchDuplicate(const FactEntry& entry) {
    // For one group with the values 100, 200 and 100 again: the first is stored; the second
    // differs from 100, is reported and stored; the third skips the equal 100, finds its pair with
    // 200 already reported, and adds nothing.
    const std::string key = ValueKey(entry.svalue);
    const std::string same = SameValueKey(key);
    // The first entry of a group creates it empty, so the loop below does not run for it.
    Group& group = groups_[GroupKey(entry)];
    for (const ValueKeys& other : group.values) {
      if (other.same == same) continue;
      // A pair is reported once, whichever of its values comes first.
      const std::string pair =
          GroupKey(entry) + (same < other.same ? same + '\x1e' + other.same : other.same + '\x1e' + same);
      // The smaller key stands first in the pair, so 100 against 200 and 200 against 100 build the
      // same text, and insert answers false the second time.
      if (!reported_.insert(pair).second) continue;
      Add("The tag " + entry.sName + " has a duplicate entry which is a different value. Value = " +
          key + " Value = " + other.shown + " Period = " + entry.sPeriod + " Dimension= " +
          entry.sMembers + ":\r\nThis can be an issue if a b/fwd value in the current year "
          "doesnt match the C/fwd in the previous Year");
      // One call gives at most one warning: a third value 300 is reported against 100 and not also
      // against 200.
      break;
    }
    // Done whether or not a warning was given, so that later entries are compared with this value
    // too.
    if (group.seen.insert(same).second) group.values.push_back({key, same});
  }

 private:
  std::vector<std::string> list_;
  std::unordered_map<std::string, Group> groups_;
  // The pairs carry the group key in front, so the same two values under another tag or period are
  // reported separately.
  std::unordered_set<std::string> reported_;
};

struct Mandatory {
  // Compared with FactEntry::sName as exact text, prefix and letter case included.
  const char* name;
  const char* message;
};

// The order matters: CheckForErrors takes the messages at positions 0, 1 and 8 by index, for the
// registered number, the balance sheet date and the signing date of the directors' report. A row
// added before one of them would pair a tag with the wrong message, so new rows belong at the end.
const Mandatory kFrs102Mandatory[] = {
    {"uk-bus:UKCompaniesHouseRegisteredNumber",
     "The tag UKCompaniesHouseRegisteredNumber is missing from the XBRL report, Please ensure a "
     "valid registered number has been entered/tagged"},
    {"uk-bus:BalanceSheetDate",
     "The tag BalanceSheetDate is missing from the XBRL report, Please ensure the balance sheet "
     "signing date is in on the balance sheet and a director has been added to the system"},
    {"uk-core:DateAuthorisationFinancialStatementsForIssue",
     "The tag DateAuthorisationFinancialStatementsForIssue is missing from the XBRL report, "
     "Please ensure the date of siging the accountants report has been entered/tagged"},
    {"uk-core:DirectorSigningFinancialStatements",
     "The tag DirectorSigningFinancialStatements is missing from the XBRL report, Please ensure "
     "a director is in the report and the date of signing the accountants report has been "
     "entered/tagged"},
    {"uk-direp:DirectorSigningDirectorsReport",
     "The tag DirectorSigningDirectorsReport is missing from the XBRL report, Please ensure a "
     "director is in the report and the date of signing the directors report has been "
     "entered/tagged"},
    {"uk-bus:NameEntityOfficer",
     "The tag NameEntityOfficer is missing from the XBRL report, Please ensure a director is in "
     "the report and the directors name has been entered/tagged"},
    {"uk-bus:EntityDormantTruefalse",
     "The tag EntityDormantTruefalse is missing from the XBRL report, Please ensure the "
     "companies dormant state has been entered/tagged"},
    {"uk-bus:EntityTradingStatus",
     "The tag EntityTradingStatus is missing from the XBRL report, Please ensure the companies "
     "trading status has been tagged"},
    {"uk-direp:DateSigningDirectorsReport",
     "The tag DateSigningDirectorsReport is missing from the XBRL report, Please ensure a "
     "director is in the report and the signing date has been completed"},
    {"uk-bus:AccountingStandardsApplied",
     "The tag AccountingStandardsApplied is missing from the XBRL report, Please ensure the "
     "accounting standard used for the report has been entered/tagged"},
    {"uk-bus:AccountsStatusAuditedOrUnaudited",
     "The tag AccountsStatusAuditedOrUnaudited is missing from the XBRL report, Please ensure "
     "the accounts status is in the report and has been entered/tagged"},
    {"uk-bus:AccountsType",
     "The tag AccountsTypeFullOrAbbrevidated is missing from the XBRL report, Please ensure the "
     "accounts type is in the report and has been entered/tagged"},
    {"uk-bus:LegalFormEntity",
     "The tag LegalformEntity is missing from the XBRL report, Please ensure the companies legal "
     "form has been entered/tagged"},
    {"uk-bus:DescriptionPrincipalActivities",
     "The tag DescriptionPrincipalActivities is missing from the XBRL report, Please ensure the "
     "companies description of principal actvities has been entered/tagged"},
};

// What the joint filing rules require of small-company accounts beyond the list above.
const Mandatory kSmallCompanyMandatory[] = {
    {"uk-bus:EntityCurrentLegalOrRegisteredName",
     "The tag EntityCurrentLegalOrRegisteredName is missing from the XBRL report, Please ensure "
     "the company name has been entered/tagged"},
    {"uk-core:AverageNumberEmployeesDuringPeriod",
     "The tag AverageNumberEmployeesDuringPeriod is missing from the XBRL report, Please ensure "
     "the average number of employees has been entered/tagged"},
};

// The statements audit-exempt accounts must make, filed from the directors' report
// taxonomy.
const Mandatory kAuditExemptMandatory[] = {
    {"uk-direp:StatementThatCompanyEntitledToExemptionFromAuditUnderSection477CompaniesAct2006RelatingToSmallCompanies",
     "The tag StatementThatCompanyEntitledToExemptionFromAuditUnderSection477CompaniesAct2006RelatingToSmallCompanies "
     "is missing from the XBRL report, Please ensure the statement that the company is exempt from audit under "
     "section 477 has been entered/tagged"},
    {"uk-direp:StatementThatMembersHaveNotRequiredCompanyToObtainAnAudit",
     "The tag StatementThatMembersHaveNotRequiredCompanyToObtainAnAudit is missing from the XBRL report, Please "
     "ensure the statement that the members have not required an audit has been entered/tagged"},
    {"uk-direp:StatementThatDirectorsAcknowledgeTheirResponsibilitiesUnderCompaniesAct",
     "The tag StatementThatDirectorsAcknowledgeTheirResponsibilitiesUnderCompaniesAct is missing from the XBRL "
     "report, Please ensure the statement of the directors' responsibilities has been entered/tagged"},
    {"uk-direp:StatementThatAccountsHaveBeenPreparedInAccordanceWithProvisionsSmallCompaniesRegime",
     "The tag StatementThatAccountsHaveBeenPreparedInAccordanceWithProvisionsSmallCompaniesRegime is missing "
     "from the XBRL report, Please ensure the statement that the accounts are prepared under the small "
     "companies regime has been entered/tagged"},
};

// What the joint filing rules require of every UK-GAAP document beyond the six facts
// the check has always asked for; the driver files the period dates, dormancy and
// trading itself, and records them when it does.
const Mandatory kUkGaapRulesMandatory[] = {
    {"uk-gaap:AverageNumberEmployeesDuringPeriod", kSmallCompanyMandatory[1].message},
    {"uk-bus:EntityCurrentLegalOrRegisteredName", kSmallCompanyMandatory[0].message},
    {"uk-bus:StartDateForPeriodCoveredByReport",
     "The tag StartDateForPeriodCoveredByReport is missing from the XBRL report, Please ensure "
     "the period start date has been entered/tagged"},
    {"uk-bus:EndDateForPeriodCoveredByReport",
     "The tag EndDateForPeriodCoveredByReport is missing from the XBRL report, Please ensure the "
     "period end date is shown in the accounts"},
    {"uk-bus:EntityDormant",
     "The tag EntityDormant is missing from the XBRL report, Please ensure the companies dormant "
     "state has been tagged as true or false"},
    {"uk-bus:EntityTrading",
     "The tag EntityTrading is missing from the XBRL report, Please ensure the companies trading "
     "status has been tagged as true or false"},
};

// Used by CheckForErrors when state.DirectorReportWarning is empty; a text held there replaces
// this one.
constexpr const char* kDirectorSigningReportMissing =
    "The tag DirectorSigningReport is missing from the XBRL report, Please ensure a director is "
    "in the report and the signing date has been completed";
// Gives way in the same manner to state.SigningDirectorWarning.
constexpr const char* kNameDirectorSigningAccountsMissing =
    "The tag NameofDirectorsigningAccounts is missing from the XBRL report, Please ensure a "
    "director is in the report and the signing date has been completed";

// The contexts of the document, or none after one message naming the failure.
std::unordered_map<std::string, ContextReading> ReadDocumentContexts(ConversionUi& ui,
                                                                     const std::string& shtml) {
  // An AppError does not end the check: with no contexts the entries keep the period and members
  // they had, and the warnings for markers and missing tags still come out. Other exceptions pass
  // through to the caller.
  try {
    return ReadContextsOfFile(shtml);
  } catch (const core::AppError& e) {
    ui.MessageBox("The document could not be read back for its checks: " + e.text(), 0, "");
    return {};
  }
}

std::vector<std::string> Show(ConversionUi& ui, std::vector<std::string>& list) {
  // An empty list is not displayed, but the caller still gets it back as the sign that nothing was
  // found. The return makes a copy, since the Warnings object that owns the list ends with the
  // check.
  if (!list.empty()) ui.ShowWarnings(list);
  return list;
}

}  // namespace

// Joins the text between each ">" and the next "<", so nested tags fall away:
// "<p><b>&#163;1,200</b></p>" gives "1,200". Text before the first ">" is left out, and so is text
// that no "<" follows.
std::string CheckGetActualValue(std::string_view sString) {
  std::string result;
  for (size_t gt = sString.find('>'); gt != std::string_view::npos; gt = sString.find('>', gt + 1)) {
    const size_t lt = sString.find('<', gt + 1);
    if (lt == std::string_view::npos) continue;
    result += sString.substr(gt + 1, lt - gt - 1);
  }
  // These are the numeric references of the pound, euro, dollar, yen and cent signs; without them
  // an amount is compared by its figures. The same signs written as plain characters are kept.
  for (const char* entity : {"&#163;", "&#8364;", "&#36;", "&#165;", "&#162;"})
    ReplaceAll(result, entity, "");
  return result;
}

// The quote belongs to the marker, so an attribute written with double quotes is not found and
// gives "".
std::string GetName(std::string_view srecord) { return AttributeValue(srecord, "name='"); }

std::string GetDimensionName(std::string_view srecord) {
  return AttributeValue(srecord, "contextRef='");
}

namespace {

// Reads context blocks line by line (each line without its end).
class ContextScanner {
 public:
  // Works in two states. Outside a block it waits for an opening line; inside one, a line supplies
  // an instant, a start, an end or a member, and the closing line stores the reading. The branches
  // exclude one another, so a line goes to the first one that matches and each element is expected
  // on its own line.
  void Line(std::string_view line) {
    // Lines are cut at LF, so a CR LF ending leaves a CR that would defeat the tests on the end of
    // the line and on the closing tag.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A context may open on the resources line itself.
    const size_t open = line.find(kStart);
    // The length test leaves room for the two closing characters behind the marker, so the
    // subtraction that cuts out the id cannot go below zero.
    if (!inBlock_ && open != std::string_view::npos && line.size() > open + kStart.size() + 1 &&
        line.substr(line.size() - 2) == "\">") {
      // For <xbrli:context id="c1"> the line has 23 characters and the marker 19, so 23 - 2 - 0 -
      // 19 leaves the 2 characters of c1.
      id_ = std::string(line.substr(open + kStart.size(), line.size() - 2 - open - kStart.size()));
      inBlock_ = true;
      // Without this, the instant of one context would be carried into a following context that
      // has a start and an end.
      instant_.clear(), start_.clear(), end_.clear(), members_.clear();
      return;
    }
    if (!inBlock_) return;
    if (line.find("<xbrli:instant>") != std::string_view::npos) {
      instant_ = CheckGetActualValue(line);
    } else if (line.find("<xbrli:startDate>") != std::string_view::npos) {
      start_ = CheckGetActualValue(line);
    } else if (line.find("<xbrli:endDate>") != std::string_view::npos) {
      end_ = CheckGetActualValue(line);
    } else if (const size_t dim = line.find("dimension="); dim != std::string_view::npos) {
      // "dimension=" has 10 characters, so dim + 10 is the opening quote and dim + 11 the first
      // character of the name.
      const size_t q = dim + 11;
      // Searching for the same character that opened the name accepts single and double quotes
      // alike.
      const size_t close = line.find(line[dim + 10], q);
      // The members of one context are joined in the order of the document: two of them read
      // "d1=m1; d2=m2".
      if (!members_.empty()) members_ += "; ";
      members_ += std::string(line.substr(q, close == std::string_view::npos ? 0 : close - q)) +
                  "=" + CheckGetActualValue(line);
    } else if (line == "</xbrli:context>") {
      // The closing tag has to be the whole line; with blanks before it the block would stay open.
      inBlock_ = false;
      // An instant is kept as written, while a duration is turned day first: 2023-04-01 and
      // 2024-03-31 give "01/04/2023 - 31/03/2024".
      ContextReading reading{instant_.empty() ? DayFirst(start_) + " - " + DayFirst(end_) : instant_,
                             members_};
      // emplace leaves an existing element alone, so the first context wins when an id comes
      // twice.
      contexts_.emplace(id_, std::move(reading));
    }
  }
  // Meant to be called once, after the last line, because the map is moved out. A block still open
  // by then is not in it.
  std::unordered_map<std::string, ContextReading> Take() { return std::move(contexts_); }

 private:
  static constexpr std::string_view kStart = "<xbrli:context id=\"";
  std::unordered_map<std::string, ContextReading> contexts_;
  std::string id_, instant_, start_, end_, members_;
  // While this is true, a further opening line does not start a new context.
  bool inBlock_ = false;
};

// The lines of `text` from `from` that end in it, handed to `scanner`; returns where
// the first unfinished line starts.
size_t ScanLines(std::string_view text, ContextScanner& scanner) {
  // For "ab\ncd" the scanner gets "ab" and the answer is 3, where "cd" starts. A text that ends in
  // a line feed answers its own length, and one without a line feed answers 0.
  size_t from = 0;
  for (size_t stop = text.find('\n'); stop != std::string_view::npos; stop = text.find('\n', from)) {
    scanner.Line(text.substr(from, stop - from));
    from = stop + 1;
  }
  return from;
}

}  // namespace

std::unordered_map<std::string, ContextReading> ReadContexts(std::string_view document) {
  ContextScanner scanner;
  const size_t rest = ScanLines(document, scanner);
  // A last line without a line feed still counts, as it may be the closing tag of a context.
  if (rest < document.size()) scanner.Line(document.substr(rest));
  return scanner.Take();
}

std::unordered_map<std::string, ContextReading> ReadContextsOfFile(const std::string& path) {
  std::FILE* file = std::fopen(core::ReachPath(path).c_str(), "rb");
  if (!file) throw core::FileError(errno, path);
  // Read in pieces: a large document is never held whole for its contexts.
  ContextScanner scanner;
  std::string pending;
  // Each read asks for up to 1,048,576 bytes; a line longer than that makes pending grow over
  // several reads.
  std::vector<char> piece(1 << 20);
  size_t n;
  while ((n = std::fread(piece.data(), 1, piece.size(), file)) > 0) {
    pending.append(piece.data(), n);
    // ScanLines is done with its view before erase changes the string. What stays is the start of
    // a line cut by the end of the piece, which the next append completes.
    pending.erase(0, ScanLines(pending, scanner));
  }
  // fread answers 0 at the end of the file and on an error alike, so the stream itself is asked,
  // and that before fclose ends it.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  // Throws instead of returning the contexts found so far, so that part of a document is not taken
  // for the whole. The code is fixed because fclose may have changed errno.
  if (failed) throw core::FileError(EIO, path);
  if (!pending.empty()) scanner.Line(pending);
  return scanner.Take();
}

// The index is not tested, so the caller must keep it inside the register: Walk does so by its
// loop bound and Tavora::GetDimension by its own test. An unknown id leaves the entry's earlier
// period and members in place.
void GetDimension(const std::string& id, size_t index,
                  const std::unordered_map<std::string, ContextReading>& contexts,
                  std::vector<FactEntry>& factRegister) {
  const auto found = contexts.find(id);
  if (found == contexts.end()) return;
  factRegister[index].sPeriod = found->second.period;
  factRegister[index].sMembers = found->second.members;
}

namespace {

// The walk both checks share: markers reported through `marker` (which answers whether
// the entry was one), every other entry read back, counted present (with the names
// `waived` waives when `waive` is set) and searched for a duplicate.
std::unordered_set<std::string> Walk(ConversionState& state, ConversionUi& ui,
                                     const std::string& shtml, Warnings& warnings,
                                     const std::function<bool(const FactEntry&)>& marker,
                                     bool waive, std::initializer_list<const char*> waived) {
  // Read once, before the loop, and used for all entries.
  const auto contexts = ReadDocumentContexts(ui, shtml);
  std::unordered_set<std::string> present;
  // Counting starts at 1, so entry 0 of the register takes no part in the checks.
  for (size_t i = 1; i < state.FactRegister.size(); ++i) {
    FactEntry& entry = state.FactRegister[i];
    // Comes first because a marker holds a special text in sdimension, where other entries hold
    // the id of their context; it must not be looked up, counted as present or compared.
    if (marker(entry)) continue;
    // Writes to the same element that entry refers to. SearchDuplicate groups by the period and
    // members filled in here, so the order of these calls must be kept.
    GetDimension(entry.sdimension, i, contexts, state.FactRegister);
    present.insert(entry.sName);
    // present is a set, so adding the waived names again for each entry changes nothing. As this
    // stands inside the loop, a register without an ordinary entry waives nothing.
    if (waive) present.insert(waived.begin(), waived.end());
    warnings.SearchDuplicate(entry);
  }
  return present;
}

// The warning of a marker entry for a fact that could not be written; false for any
// other entry.
bool UnwrittenFactWarning(const FactEntry& entry, Warnings& warnings) {
  // The markers handled here are worded alike for both kinds of accounts, while kMarkerError is
  // left to the callers, whose texts differ. The answer false sends an entry on to the ordinary
  // examination in Walk.
  if (entry.sdimension == contexts::kMarkerDimensionError)
    warnings.Add("The tag " + entry.sName +
                 " requires a dimension other than the default. This tag must be resolved "
                 "before submission.");
  else if (entry.sdimension == contexts::kMarkerValueError)
    warnings.Add("The tag " + entry.sName + " has the value '" + entry.svalue +
                 "', which cannot be written as its fact. This tag must be resolved before "
                 "submission.");
  else if (entry.sdimension == contexts::kMarkerUnknownElement)
    warnings.Add("The tag " + entry.sName + " is not in the taxonomy, so its value '" + entry.svalue +
                 "' is not filed. This tag must be resolved before submission.");
  else if (entry.sdimension == contexts::kMarkerSignerError)
    warnings.Add("The tag " + entry.sName + " names '" + entry.svalue +
                 "', who is not a director tagged before it in the accounts, so no signer is filed. "
                 "This tag must be resolved before submission.");
  else
    return false;
  return true;
}

}  // namespace

std::vector<std::string> CheckForErrorsFRS102(ConversionState& state, ConversionUi& ui,
                                              const std::string& shtml) {
  Warnings warnings;
  // Answers true for each entry it has warned about, so that Walk leaves it out and a tag from the
  // wrong taxonomy cannot satisfy a mandatory one.
  auto marker = [&](const FactEntry& entry) {
    if (entry.sdimension == contexts::kMarkerError)
      warnings.Add("The tag " + entry.sName +
                   " is from the uk-gaap taxonomy. This tag must be removed before submission.");
    else
      return UnwrittenFactWarning(entry, warnings);
    return true;
  };
  // Reduced accounts carry no directors' report.
  const auto present = Walk(state, ui, shtml, warnings, marker, state.ReducedAccounts,
                            {"uk-direp:DirectorSigningDirectorsReport",
                             "uk-direp:DateSigningDirectorsReport"});
  // The missing tags can be judged only now that present is complete. Their warnings therefore
  // stand behind those for markers and duplicates, in the order of the tables.
  for (const Mandatory& fact : kFrs102Mandatory)
    if (!present.count(fact.name)) warnings.Add(fact.message);
  // Asked of reduced accounts as well, since the waiver above names directors' report tags alone.
  for (const Mandatory& fact : kSmallCompanyMandatory)
    if (!present.count(fact.name)) warnings.Add(fact.message);
  // Accounts without an auditors' report are filed as audit exempt.
  if (!state.AuditorsReportTagged)
    for (const Mandatory& fact : kAuditExemptMandatory)
      if (!present.count(fact.name)) warnings.Add(fact.message);
  return Show(ui, warnings.List());
}

std::vector<std::string> CheckForErrors(ConversionState& state, ConversionUi& ui,
                                        const std::string& shtml,
                                        const std::vector<std::string>& earlier) {
  Warnings warnings;
  // These texts open the list, so it is shown even when the checks themselves find nothing to add.
  for (const std::string& text : earlier) warnings.Add(text);
  // A signer that names nobody is said by the missing-signer message when no other
  // anchor filed the signer, else on its own, once the walk knows which it is.
  std::vector<const FactEntry*> namedNobody;
  auto marker = [&](const FactEntry& entry) {
    if (entry.sdimension == contexts::kMarkerSignerError) {
      // The pointers stay valid through the walk, which changes fields of register entries but
      // neither adds nor removes an entry.
      namedNobody.push_back(&entry);
      // True although no warning is added yet, so that a signer who names nobody is not counted as
      // a filed signer.
      return true;
    }
    // kMarkerError stands for the opposite case to the one in CheckForErrorsFRS102: here it is an
    // FRS 102 tag among UK-GAAP accounts.
    if (entry.sdimension != contexts::kMarkerError) return UnwrittenFactWarning(entry, warnings);
    warnings.Add("The tag " + entry.sName +
                 " is from the FRS 102 taxonomy. This tag must be removed before submission.");
    return true;
  };
  // The filing rules ask every UK-GAAP document for the directors' report's signing
  // date and director, abbreviated accounts included: nothing is waived.
  const auto present = Walk(state, ui, shtml, warnings, marker, false, {});
  auto missing = [&](const char* name) { return !present.count(name); };
  // If one anchor names an unknown person and another has filed the same tag, the tag is present
  // and the first anchor gets its own message here. If none has filed it, this loop stays silent
  // about it.
  for (const FactEntry* entry : namedNobody)
    if (!missing(entry->sName.c_str())) UnwrittenFactWarning(*entry, warnings);
  // Position 8 of the FRS 102 table is the row for this same tag, so both checks use one wording.
  if (missing("uk-direp:DateSigningDirectorsReport"))
    warnings.Add(kFrs102Mandatory[8].message);
  // A reason held in the state takes the place of the general text, so the user sees one message
  // for the tag and not two.
  if (missing("uk-direp:DirectorSigningReport"))
    warnings.Add(state.DirectorReportWarning.empty() ? kDirectorSigningReportMissing
                                                     : state.DirectorReportWarning);
  // Chosen in the same way, from the state's text about the director who signs the accounts.
  if (missing("uk-gaap:NameDirectorSigningAccounts"))
    warnings.Add(state.SigningDirectorWarning.empty() ? kNameDirectorSigningAccountsMissing
                                                      : state.SigningDirectorWarning);
  if (missing("uk-gaap:DateApprovalAccounts"))
    warnings.Add("The tag DateApprovalAccounts is missing from the XBRL report, Please ensure the "
                 "date of approval is in on the balance sheet and a director has been added to "
                 "the system");
  if (missing("uk-bus:BalanceSheetDate")) warnings.Add(kFrs102Mandatory[1].message);
  if (missing("uk-bus:UKCompaniesHouseRegisteredNumber")) warnings.Add(kFrs102Mandatory[0].message);
  // This table borrows two messages from kSmallCompanyMandatory by index, so the rows there must
  // keep their positions.
  for (const Mandatory& fact : kUkGaapRulesMandatory)
    if (missing(fact.name)) warnings.Add(fact.message);
  // A general message beside those for single tags: it depends on a flag in the state and not on a
  // register entry, so it can appear without one of them.
  if (state.Frs102TagInGaap) warnings.Add("A FRS 102 tag was found, Please ensure this tag is cleared.");
  return Show(ui, warnings.List());
}

}  // namespace ixbrl::checks
