/*
 * Writes the input of the tree control tests into a folder: a tree file from given lines, and a
 * SQLite database that can lack one table by name. The database rows go in within a single
 * transaction through two local helpers, one that runs statements and throws on an error, and one
 * that adds a row from column numbers and texts. Both writers join folder and file name directly,
 * so the folder must end in a separator.
 */
#include "TreeFixture.h"

#include <sqlite3.h>

#include <fstream>
#include <stdexcept>

namespace treetest {

void WriteTreeFile(const std::string& folder, const std::vector<std::string>& lines, const std::string& fileName) {
  // Binary mode keeps Windows from turning CR LF into CR CR LF.
  std::ofstream out(folder + fileName, std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
}

namespace {

void Exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    // The text has to be copied before sqlite3_free releases it.
    std::string reason = message ? message : "";
    sqlite3_free(message);
    throw std::runtime_error(reason);
  }
}

// A row with values in the given columns, bound as parameters.
void Insert(sqlite3* db, const std::string& table, const std::vector<std::pair<int, const char*>>& values) {
  // Both lists grow together: columns 4, 6 and 7 give "Field4, Field6, Field7" and "?, ?, ?". At
  // least one value is needed, as empty lists are not valid SQL here.
  std::string columns, marks;
  for (const auto& [column, value] : values) {
    columns += (columns.empty() ? "Field" : ", Field") + std::to_string(column);
    marks += marks.empty() ? "?" : ", ?";
  }
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, ("INSERT INTO [" + table + "] (" + columns + ") VALUES (" + marks + ")").c_str(), -1,
                     &stmt, nullptr);
  // SQLite numbers parameters from 1, in the order the marks were added.
  int i = 1;
  for (const auto& value : values) sqlite3_bind_text(stmt, i++, value.second, -1, SQLITE_TRANSIENT);
  sqlite3_step(stmt);
  sqlite3_finalize(stmt);
}

}  // namespace

void WriteTaxonomyDatabase(const std::string& folder, const std::string& leaveOut) {
  sqlite3* db = nullptr;
  sqlite3_open((folder + "TreecodesFRS102.sqlite").c_str(), &db);
  // The journal mode comes before BEGIN because SQLite will not change it within a transaction.
  Exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
  std::string fields;
  for (int i = 1; i <= 20; ++i) fields += ", Field" + std::to_string(i);
  const char* standard = "http://www.xbrl.org/2003/role/label";
  for (const char* part : {"frc-core", "bus", "direp", "aurep", "accrep", "countries", "currencies", "languages"}) {
    for (const char* kind : {"-label", "-definition"}) {
      const std::string table = std::string(part) + "-2023-01-01" + kind;
      if (table == leaveOut) continue;
      Exec(db, "CREATE TABLE [" + table + "] (ID INTEGER PRIMARY KEY" + fields + ")");
    }
  }
  // The table left out does not exist, so its rows must be left out with it.
  if (leaveOut != "frc-core-2023-01-01-label") {
    Insert(db, "frc-core-2023-01-01-label", {{4, "Trade debtors"}, {6, "core_TradeDebtors_lbl"}, {7, standard}});
    Insert(db, "frc-core-2023-01-01-label", {{4, "Cash"}, {6, "core_Cash_lbl"}, {7, standard}});
  }
  if (leaveOut != "currencies-2023-01-01-label")
    Insert(db, "currencies-2023-01-01-label", {{4, "Pound Sterling"}, {5, "curr_GBP_lbl"}, {6, standard}});
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

std::vector<std::string> SampleTreeLines() {
  return {
      "1|0|2|Balance sheet [heading]||Balance sheet||1",
      "2|1|2|Current assets [heading]||Balance sheet||1",
      "3|2|0|Trade debtors|core_TradeDebtors|Balance sheet||1",
      "4|2|0|Other debtors|core_OtherDebtors|Balance sheet||",
      "5|2|0|Cash at bank and in hand|core_CashBankOnHand|Balance sheet||1",
      "6|1|2|Empty group [grouping]||Balance sheet||",
      "7|2|2|Nothing here [heading]||Balance sheet||",
      "8|1|1|Officer details|bus_OfficerDetails|Debtors and officers||",
      "9|2|0|Name of officer|bus_NameOfficer|Debtors and officers||",
      "10|0|2|Profit and loss [heading]||Profit and loss||1",
      "11|1|0|Turnover|core_TurnoverRevenue|Profit and loss||1",
      "12|1|0|Trade debtors due after one year|core_TradeDebtors|Profit and loss||",
      "13|1|0|Profit for the year|core_ProfitLoss|Profit and loss||1",
      // The tree file is Windows-1252: "\xA3" is the pound sign.
      "14|1|0|Dividend of \xA3 per share|core_DividendPerShare|Profit and loss||",
  };
}

}  // namespace treetest
