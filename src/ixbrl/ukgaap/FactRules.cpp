/*
 * Decides the element set and prefix for a namespace and turns shown text into values and inline
 * XBRL markup. The functions keep no state, so the results depend on the arguments alone.
 * UkGaapTagConverter picks the set first, then passes the qualified name to the builders.
 * BooleanValue and PureFact return nothing for text they cannot read, which the converter answers
 * by leaving the shown text in place.
 */
#include "ixbrl/ukgaap/FactRules.h"

#include "core/Text.h"

namespace ixbrl::ukgaap {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string WithAuditorsMember(const std::string& upperTag) {
  if (upperTag.find("UK-AUREP") == std::string::npos) return upperTag;
  // Makes a second call harmless: a tag that already carries the member comes back unchanged. Both
  // searches are case-sensitive, hence the upper-case input.
  if (upperTag.find(kAuditorsMember) != std::string::npos) return upperTag;
  return upperTag + ":" + kAuditorsMember;
}

SetChoice ChooseElementSet(const std::string& ns) {
  if (ns == "uk-gaap") return {ElementSet::GAAP, true, TupleSet::Gaap, false, "uk-gaap"};
  if (ns == "uk-direp") return {ElementSet::DIR, true, TupleSet::Dir, false, "uk-direp"};
  if (ns == "uk-aurep") return {ElementSet::Au, false, TupleSet::Gaap, false, "uk-aurep"};
  if (ns == "dpl") return {};
  // These two namespaces still search the business set, but the flag makes the converter record a
  // marker; uk-bus itself also ends up here, with the flag off.
  const bool frs102 = ns == "uk-core" || ns == "uk-accrep";
  return {ElementSet::BUS, false, TupleSet::Gaap, frs102, "uk-bus"};
}

std::string NumericFormat(const std::string& shown) {
  // Only a lone dash counts, so "-5" gets the comma format.
  return core::Trim(shown) == "-" ? "ixt:numdash" : "ixt:numcommadot";
}

std::optional<bool> BooleanValue(const std::string& shown) {
  const std::string text = core::UpperCase(core::Trim(shown));
  if (text == "TRUE" || text == "YES") return true;
  if (text == "FALSE" || text == "NO") return false;
  return std::nullopt;
}

std::string HiddenBooleanFact(const std::string& contextId, const std::string& qname, bool value) {
  return "<ix:nonNumeric contextRef='" + contextId + "' name='" + qname + "'>" +
         (value ? "true" : "false") + "</ix:nonNumeric>\r\n";
}

std::string FixedFact(const std::string& contextId, const std::string& qname,
                      const std::string& tupleAttributes, const std::string& value, bool doubledClose) {
  return "<ix:nonNumeric contextRef='" + contextId + "' name='" + qname + "'" + tupleAttributes +
         "><ix:exclude>" + value + (doubledClose ? "</a>" : "") + "</ix:exclude></ix:nonNumeric>";
}

std::optional<std::string> PureFact(const std::string& contextId, const std::string& qname,
                                    const std::string& tupleAttributes, const std::string& shown,
                                    bool percent) {
  // The number: digits with commas between them, then a point and more digits.
  size_t start = 0;
  while (start < shown.size() && !IsDigit(shown[start])) ++start;
  if (start == shown.size()) return std::nullopt;
  size_t end = start;
  bool commas = false;
  // A comma belongs to the number only when a digit follows, so in "1,234, net" the number ends
  // before the second comma.
  while (end < shown.size() &&
         (IsDigit(shown[end]) || (shown[end] == ',' && end + 1 < shown.size() && IsDigit(shown[end + 1])))) {
    commas = commas || shown[end] == ',';
    ++end;
  }
  size_t places = 0;
  if (end + 1 < shown.size() && shown[end] == '.' && IsDigit(shown[end + 1])) {
    ++end;
    while (end < shown.size() && IsDigit(shown[end])) ++end, ++places;
  }
  const std::string before = shown.substr(0, start);
  // A minus anywhere ahead of the number is enough, while an opening bracket also needs a closing
  // one after it. "(1,234.50)" becomes "(", a fact holding 1,234.50 with decimals='2' and
  // sign='-', then ")".
  const bool negative = before.find('-') != std::string::npos ||
                        (before.find('(') != std::string::npos && shown.find(')', end) != std::string::npos);
  // A percent is scaled by -2, which moves its digits two places: 12.5 shown stands for 0.125, so
  // decimals is 1 + 2 = 3.
  std::string fact = "<ix:nonFraction contextRef='" + contextId + "' unitRef='Pure' decimals='" +
                     std::to_string(places + (percent ? 2 : 0)) + "'";
  if (percent) fact += " scale='-2'";
  if (commas) fact += " format='ixt:numcommadot'";
  if (negative) fact += " sign='-'";
  fact += " name='" + qname + "'" + tupleAttributes + ">" + shown.substr(start, end - start) +
          "</ix:nonFraction>";
  return before + fact + shown.substr(end);
}

}  // namespace ixbrl::ukgaap
