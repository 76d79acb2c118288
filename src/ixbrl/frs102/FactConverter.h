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

// How a flow reads its tag texts: whether an address kind may stand before the
// namespace, whether "T:" and "F:" are prefixes, and whether an auditors' report tag
// gets the entity member appended before the split.
struct TagSyntax {
  bool addressKinds = true;
  bool booleanPrefixes = true;
  bool auditorsMember = false;
};

// Reads the address kind and the prefixes of an upper-cased tag text, in their fixed
// order, and splits the rest into parts.
ParsedTag ParseTagText(std::string text, const TagSyntax& syntax = {});

// What a flow writes differently from the FRS 102 flow, given as data: the formats of
// the transformation registry it binds, the signing elements, the officer member marks,
// and how fixed values, signers and recorded directors are written.
struct ConverterFlavour {
  TagSyntax syntax;
  const char* dashFormat = "ixt2:zerodash";
  const char* numberFormat = "ixt2:numdotdecimal";
  const char* longDateFormat = "ixt2:datedaymonthyearen";
  const char* dateFormat = "ixt2:datedaymonthyear";
  // The elements that name the director who signs the accounts and the one who signs
  // the directors' report.
  const char* accountsSigner = "DirectorSigningFinancialStatements";
  const char* reportSigner = "DirectorSigningDirectorsReport";
  const char* directorMark = "BUS.DIRECTOR";
  const char* secretaryMark = "BUS.COMPANYSECRETARY";
  // The numbered officer members' prefix ("BUS_DIRECTOR2").
  const char* officerPrefix = "BUS_";
  // A fixed value is kept out of the fact by ix:exclude rather than filed with no content.
  bool fixedInExclude = false;
  // A director who signs gets an officer fact in his context in place of the shown name.
  bool signerBecomesOfficer = false;
  // A director's member entry is the context id of his own fact.
  bool directorMemberIsContext = false;
  // A tag whose element the taxonomy lacks is recorded for the check to list.
  bool reportUnknownElements = true;
};

// "DD/MM/YYYY" dates one year and one day before `periodStart`, for the Enter Dates
// presets; a 29 February goes back to the 28th.
PeriodDates PreviousPeriodPresets(const std::string& periodStart);

class Frs102TagConverter : public TagConverter {
 public:
  Frs102TagConverter(ConversionState& state, ConversionUi& ui, ConverterFlavour flavour = {});
  ~Frs102TagConverter() override;

  void ConvertLine(std::string& line) override;
  // The line with its first anchor replaced by its fact, or by its shown text. A
  // failure shows its text in a message box and is thrown on: the conversion ends.
  std::string ConvertTagFRS102(const std::string& line);

 protected:
  struct Anchor {
    ParsedTag tag;
    std::string shown;     // the displayed text
    bool doubled = false;  // the anchor encloses a second one
    std::string ns;        // the namespace the fact is written under
    std::string part1;     // the element as the tag text writes it
    FoundElement element;
    std::string tagText;  // as the anchor writes it, for the messages that name it
    bool instant = false;
    std::string id;  // the context
    bool registeredSecretary = false;
    size_t directorRecorded = 0;  // the director this anchor recorded, 0 for none
    // " order='n' tupleRef='Tuple.k'" and "Tuple.k" for a tuple member, else empty.
    std::string tupleAttributes;
    std::string tupleRef;
  };
  struct Replacement {
    std::string text;
    bool isFact = false;
  };
  enum class Family { Numeric, Text, Fixed, Date, Boolean, Ratio, Other };

  // The hooks by which a flow's own element sets, contexts and facts take the place of
  // the FRS 102 ones. FindElement sets the anchor's namespace and element (false: the
  // anchor keeps its shown text); Committed is told of every fact written.
  virtual bool FindElement(Anchor& a);
  virtual Family FamilyOf(const std::string& type) const;
  virtual std::string DimensionContext(const std::string& member, int position, bool duration,
                                       bool atStart, bool previous);
  virtual std::string StartPeriodContext(const std::string& member, int position, bool duration,
                                         bool atStart, bool previous);
  virtual Replacement BooleanFact(Anchor& a);
  virtual Replacement RatioFact(Anchor& a);
  virtual void Committed(const Anchor&) {}

  std::string Convert(const std::string& line);
  Replacement Shown(const Anchor& a, const char* marker = nullptr);

  ConversionState& state_;
  ConversionUi& ui_;

 private:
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
  Replacement Emit(Anchor& a);
  Replacement AddressFact(Anchor& a);
  Replacement NumericFact(Anchor& a);
  std::string TextFact(Anchor& a, const std::string& ns, const std::string& name, bool fixed,
                       const std::string& id);
  Replacement SignerFact(Anchor& a);
  Replacement DateFact(Anchor& a);
  void AddPerson(bool director, const std::string& member, const std::string& name,
                 const std::string& contextId);

  ConverterFlavour flavour_;
  std::unique_ptr<ElementSets> sets_;
  // The context of each director's and secretary's fact, slot for slot with the
  // state's lists, for the hidden facts of those who sign.
  std::vector<std::string> directorContexts_{""};
  std::vector<std::string> secretaryContexts_{""};
};

}  // namespace ixbrl::frs102
