#pragma once
// The whole road of the fixture client: a program folder whose taxonomy holds every
// element and member the client's tagged accounts use, a copy of the client folder,
// the warnings the conversion gives for those accounts, and check-ixbrl run on the
// document written.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ConversionFixture.h"
#include "core/Files.h"
#include "ixbrl/Helpers.h"
#include "support/TempFolder.h"

namespace ixbrl::road {

// The fixture client's tagged HTML accounts, as the accounts writer writes them.
inline std::string ClientAccountsFixture() {
  return std::string(TAVORA_FIXTURES) + "/tagging/2024-03-31 FRS102.tmp";
}

struct RoadFolders {
  RoadFolders() {
    std::filesystem::create_directories(program());
    std::filesystem::create_directories(client());
    fixture::BuildDatabase("frs102/Taxonomy.sql", program() + "TreecodesFRS102.sqlite");
    fixture::BuildDatabase("road/Elements.sql", program() + "TreecodesFRS102.sqlite");
    fixture::BuildDatabase("TavoraTag.sql", program() + "TavoraTag.sqlite");
  }
  std::string program() const { return temp.Root() + "program/"; }
  std::string client() const { return temp.Root() + "client/"; }
  // The fixture client's tagged accounts, under `name`, with `from` replaced by `to`.
  std::string Accounts(const std::string& name, const std::string& from = "",
                       const std::string& to = "") const {
    std::string text = core::ReadWholeFile(ClientAccountsFixture());
    if (!from.empty()) ReplaceAll(text, from, to);
    core::WriteFileAtomically(client() + name, text);
    return client() + name;
  }
  testsupport::TempFolder temp;
};

// The warnings the conversion gives for the fixture client's accounts. The cover-page
// rows with the registered number and the officers are not part of the converted body,
// so their facts are reported missing; reduced accounts need no directors' report.
inline std::vector<std::string> ExpectedWarnings(bool reduced) {
  std::vector<std::string> warnings = {
      "The tag UKCompaniesHouseRegisteredNumber is missing from the XBRL report, Please ensure a "
      "valid registered number has been entered/tagged",
      "The tag BalanceSheetDate is missing from the XBRL report, Please ensure the balance sheet "
      "signing date is in on the balance sheet and a director has been added to the system",
      "The tag DateAuthorisationFinancialStatementsForIssue is missing from the XBRL report, "
      "Please ensure the date of siging the accountants report has been entered/tagged",
      "The tag DirectorSigningDirectorsReport is missing from the XBRL report, Please ensure a "
      "director is in the report and the date of signing the directors report has been "
      "entered/tagged",
      "The tag DateSigningDirectorsReport is missing from the XBRL report, Please ensure a "
      "director is in the report and the signing date has been completed",
      "The tag DescriptionPrincipalActivities is missing from the XBRL report, Please ensure the "
      "companies description of principal actvities has been entered/tagged",
      // The name is in the program's heading tables, which the document does not show.
      "The tag EntityCurrentLegalOrRegisteredName is missing from the XBRL report, Please ensure "
      "the company name has been entered/tagged",
      "The tag AverageNumberEmployeesDuringPeriod is missing from the XBRL report, Please ensure "
      "the average number of employees has been entered/tagged",
      "The tag StatementThatCompanyEntitledToExemptionFromAuditUnderSection477CompaniesAct2006RelatingToSmallCompanies "
      "is missing from the XBRL report, Please ensure the statement that the company is exempt from audit under "
      "section 477 has been entered/tagged",
      "The tag StatementThatMembersHaveNotRequiredCompanyToObtainAnAudit is missing from the XBRL report, Please "
      "ensure the statement that the members have not required an audit has been entered/tagged",
      "The tag StatementThatDirectorsAcknowledgeTheirResponsibilitiesUnderCompaniesAct is missing from the XBRL "
      "report, Please ensure the statement of the directors' responsibilities has been entered/tagged",
      "The tag StatementThatAccountsHaveBeenPreparedInAccordanceWithProvisionsSmallCompaniesRegime is missing "
      "from the XBRL report, Please ensure the statement that the accounts are prepared under the small "
      "companies regime has been entered/tagged"};
  if (reduced) {
    warnings.erase(warnings.begin() + 4);
    warnings.erase(warnings.begin() + 3);
  }
  return warnings;
}

struct CheckRun {
  int exitCode;
  std::string output;
};

// check-ixbrl on `document`, run from the project's root; its report goes to `scratch`.
// A missing tool fails the test that asks for it.
inline CheckRun RunCheck(const std::string& document, const std::string& scratch) {
  EXPECT_TRUE(std::filesystem::exists(TAVORA_CHECK_IXBRL)) << "missing: " << TAVORA_CHECK_IXBRL;
  const std::string out = scratch + "check.txt";
  const std::string command = "cd '" + std::string(TAVORA_PROJECT_ROOT) + "' && '" +
                              TAVORA_CHECK_IXBRL + "' '" + document + "' >'" + out + "' 2>&1";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, core::ReadWholeFile(out)};
}

}  // namespace ixbrl::road
