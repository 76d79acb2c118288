#pragma once
// The state one conversion shares between its driver, tag converter, context and unit
// builders and checks. A conversion object holds exactly one of these and makes one
// conversion, so the fields that no driver resets start empty because the object is new.
// Counts, slots and text positions are size_t: a long accounts file has no 16-bit limit.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "ixbrl/contexts/ContextRegistry.h"
#include "platform/Database.h"

namespace ixbrl {

// One tuple of the older tag tables.
struct tTuple {
  std::string sTupleName;
  std::string sTupleRef;
  std::string sContext;
  int16_t iNumber = 0;
};

// Published for callers; no method uses it.
struct sxbrlinfo {
  std::string sPeriodType;
  std::string sType;
  std::string sTag;
  int32_t sTupleID = 0;
};

// One fact written, kept for the checks after the output is complete.
struct FactEntry {
  std::string sName;
  std::string svalue;
  std::string sdimension;
  std::string sMembers;
  std::string stuple;
  std::string sPeriod;
};

struct ConversionState {
  std::string EntityIdentifier;
  std::string ErrorAnswer;
  std::string ResourcesText;
  // ContextKeys and ContextIds (three base slots at the start of a conversion).
  contexts::ContextRegistry ContextRegistry;
  bool DplDimensionUsed = false;
  std::vector<std::string> OutputLines;
  bool SharesUnitUsed = false;
  bool PureUnitUsed = false;
  std::string DirectorReportWarning;
  std::string SigningDirectorWarning;
  size_t FactCount = 0;
  std::unique_ptr<platform::Database> TaxonomyConnection;
  std::string PeriodEnd;    // "DD/MM/YYYY", empty when the input gives none
  std::string PeriodStart;  // "DD/MM/YYYY"
  bool DplContextsAdded = false;
  bool PrevContextsAdded = false;
  bool PrevDplContextsAdded = false;
  std::string ConversionCurrency;
  size_t DirectorCount = 0;
  size_t SecretaryCount = 0;
  std::string HiddenText;
  std::vector<std::string> DirectorNames;  // slots 1 to DirectorCount
  // Currency codes already written (two base slots at the start of a conversion).
  contexts::UnitRegistry UnitRegistry;
  std::vector<std::string> DirectorMembers;  // slots 1 to DirectorCount
  std::string PrevPeriodStart;
  std::string PrevPeriodEnd;
  std::vector<std::string> SecretaryNames;    // slots 1 to SecretaryCount
  std::vector<std::string> SecretaryMembers;  // slots 1 to SecretaryCount
  std::unique_ptr<platform::Recordset> TagsDIR;
  std::unique_ptr<platform::Recordset> TagsAu;
  std::unique_ptr<platform::Recordset> TagsBUS;
  std::unique_ptr<platform::Recordset> TagsGAAP;
  std::unique_ptr<platform::Recordset> TagsDPL;
  std::unique_ptr<platform::Database> TagConnection;
  std::vector<tTuple> TupleList;
  bool GaapAbbreviated = false;
  bool ReducedAccounts = false;
  bool DormantAccounts = false;
  std::vector<FactEntry> FactRegister;  // slot 0 is never used
  // Every fact written into the document, as written, so that none is written twice
  // (contexts::NoteFactWritten).
  std::unordered_set<std::string> WrittenFacts;
  std::string SqlText;
  std::unique_ptr<platform::Recordset> ElementsCore;
  std::unique_ptr<platform::Recordset> ElementsBus;
  std::unique_ptr<platform::Recordset> ElementsDirep;
  std::unique_ptr<platform::Recordset> ElementsAurep;
  std::unique_ptr<platform::Recordset> ElementsAccrep;
  std::unique_ptr<platform::Recordset> ElementsDpl;
  std::unique_ptr<platform::Recordset> ElementsDplFrc;
  bool BooleanFactTrue = false;
  bool AuditorsReportTagged = false;
  bool AccountantsReportTagged = false;
  bool Frs102TagInGaap = false;
  bool PrincipalActivitiesTagged = false;
};

}  // namespace ixbrl
