/*
 * Runs SQL scripts into two SQLite files in a temporary folder and leaves a ConversionState ready
 * for the derived tests. The scripts run first, then the files are opened, and the base contexts
 * come last because they are built from the identifier and periods set just before.
 */
#pragma once
// A UK-GAAP conversion of the year 01/01/2023 to 31/12/2023 over the hand-written tag
// and taxonomy databases, built from their SQL text for each test.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/Files.h"
#include "ixbrl/ConversionState.h"
#include "ixbrl/ConversionUi.h"
#include "ixbrl/contexts/Contexts.h"
#include "ixbrl/frs102/Dimensions.h"
#include "support/TempFolder.h"

namespace ixbrl::ukgaap::testing {

inline void RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* error = nullptr;
  // One transaction for the whole script; if a statement fails, closing the connection rolls it
  // back.
  const int rc = sqlite3_exec(db, ("BEGIN;\n" + sql + "\nCOMMIT;").c_str(), nullptr, nullptr, &error);
  // Copied before sqlite3_free releases the message.
  const std::string reason = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("fixture " + path + ": " + reason);
}

inline std::string FixtureSql(const std::string& name) {
  return core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/ixbrl/ukgaap/" + name);
}

class UkGaapTest : public ::testing::Test {
 protected:
  UkGaapTest() {
    RunSql(tagPath, FixtureSql("TavoraTag.sql"));
    RunSql(taxonomyPath, FixtureSql("Treecodes.sql"));
    Reopen();
    state.EntityIdentifier = "01234567";
    state.PeriodStart = "01/01/2023";
    state.PeriodEnd = "31/12/2023";
    state.PrevPeriodStart = "01/01/2022";
    state.PrevPeriodEnd = "31/12/2022";
    // Entry 0 is a placeholder, so the first real tuple is Tuple.1.
    state.TupleList.resize(1);
    contexts::ContextInputs in = frs102::ContextInputsOf(state);
    contexts::AddBaseContexts(in);
  }
  // Opens both databases again, after a test has changed them.
  void Reopen() {
    state.TagConnection = std::make_unique<platform::Database>();
    state.TagConnection->Open(tagPath, true);
    state.TaxonomyConnection = std::make_unique<platform::Database>();
    state.TaxonomyConnection->Open(taxonomyPath, true);
  }

  // Declared first: the paths below are built from it, and it is destroyed after the state that
  // holds the connections.
  testsupport::TempFolder folder;
  std::string tagPath = folder.Root() + "/TavoraTag.sqlite";
  std::string taxonomyPath = folder.Root() + "/Treecodes.sqlite";
  ConversionState state;
  ScriptedConversionUi ui;
};

}  // namespace ixbrl::ukgaap::testing
