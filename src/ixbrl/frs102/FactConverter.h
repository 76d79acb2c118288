#pragma once
// The FRS 102 tag converter: turns the first anchor of a line into an inline-XBRL fact
// with its context and unit, records it in the fact register and returns the line.
// A fact is written only when its context exists; a tag that cannot become a sound
// fact keeps its shown text and leaves a marker entry for the output check.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ixbrl/ConversionState.h"
#include "ixbrl/ConversionUi.h"
#include "ixbrl/frs102/ElementSets.h"
#include "ixbrl/frs102/TagConverter.h"

namespace ixbrl::frs102 {

// What the prefixes of a tag text say, and the parts the rest splits into.
struct ParsedTag {
  // The address kind ("OFFICE") that an address line's tag text names before its
  // namespace, one blank between them; empty for any other tag.
  std::string addressKind;
  bool previous = false;
  bool sign = false;
  bool dpl = false;
  std::string unitCode;   // the "C-" code, empty for none
  bool badUnitCode = false;  // a "C-" prefix without three letters and ":"
  std::optional<bool> boolean;  // "T:" or "F:"
  int scale = 0;
  int decimals = 0;
  // The namespace (lower case), the element, then the member fields.
  std::vector<std::string> parts;
};

// Reads the address kind and the prefixes of an upper-cased tag text, in their fixed
// order, and splits the rest into parts.
ParsedTag ParseTagText(std::string text);

// "DD/MM/YYYY" dates one year and one day before `periodStart`, for the Enter Dates
// presets; a 29 February goes back to the 28th.
PeriodDates PreviousPeriodPresets(const std::string& periodStart);

class Frs102TagConverter : public TagConverter {
 public:
  Frs102TagConverter(ConversionState& state, ConversionUi& ui);
  ~Frs102TagConverter() override;

  void ConvertLine(std::string& line) override;
  // The line with its first anchor replaced by its fact, or by its shown text. A
  // failure shows its text in a message box and is thrown on: the conversion ends.
  std::string ConvertTagFRS102(const std::string& line);

 private:
  struct Anchor;
  std::string Convert(const std::string& line);
  void ApplyPeriodPrefixes(const ParsedTag& tag);
  std::string ChooseContext(Anchor& a);
  std::string ContextOfOneField(Anchor& a);
  std::string ContextOfDottedMember(Anchor& a);
  std::string ContextOfNumberedMember(Anchor& a);
  std::string OfficerContext(Anchor& a, bool director);
  std::string RegisteredOfficeContext(bool instant);
  // Joins the lines of an office address beyond the taxonomy's last address line into
  // that line, so that none of them is lost, and says so.
  void FoldExtraAddressLines(std::string& line);
  struct Replacement;
  Replacement Emit(Anchor& a);
  Replacement AddressFact(Anchor& a);
  Replacement NumericFact(Anchor& a);
  std::string TextFact(Anchor& a, const std::string& ns, const std::string& name, bool fixed,
                       const std::string& id);
  Replacement SignerFact(Anchor& a);
  Replacement DateFact(Anchor& a);
  Replacement BooleanFact(Anchor& a);
  Replacement RatioFact(Anchor& a);
  Replacement Shown(const Anchor& a, const char* marker = nullptr);
  void AddPerson(bool director, const std::string& member, const std::string& name,
                 const std::string& contextId);

  ConversionState& state_;
  ConversionUi& ui_;
  std::unique_ptr<ElementSets> sets_;
  // The context of each director's and secretary's fact, slot for slot with the
  // state's lists, for the hidden facts of those who sign.
  std::vector<std::string> directorContexts_{""};
  std::vector<std::string> secretaryContexts_{""};
};

}  // namespace ixbrl::frs102
