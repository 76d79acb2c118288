#pragma once
// A conversion of the year 01/01/2023 to 31/12/2023 against the hand-written taxonomy
// database, with its base contexts written, and the FRS 102 tag converter over it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "core/Files.h"
#include "ixbrl/ConversionState.h"
#include "ixbrl/ConversionUi.h"
#include "ixbrl/contexts/Contexts.h"
#include "ixbrl/frs102/Dimensions.h"
#include "ixbrl/frs102/FactConverter.h"
#include "support/TempFolder.h"

namespace ixbrl::frs102::testing {

inline std::string TaxonomySql() {
  return std::string(TAVORA_FIXTURES) + "/ixbrl/frs102/Taxonomy.sql";
}

// Builds the SQLite file `path` from the fixture's SQL text.
inline void BuildTaxonomy(const std::string& path) {
  // One transaction: a file write per statement would make every test slow.
  const std::string sql = "BEGIN;\n" + core::ReadWholeFile(TaxonomySql()) + "\nCOMMIT;";
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string reason = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("taxonomy fixture: " + reason);
}

// An anchor line: `tag` and its shown text.
inline std::string Anchor(const std::string& tag, const std::string& shown) {
  return "<a href=\"" + tag + "\">" + shown + "</a>";
}

struct Conversion {
  Conversion() {
    BuildTaxonomy(path_);
    state.TaxonomyConnection = std::make_unique<platform::Database>();
    state.TaxonomyConnection->Open(path_, true);
    state.EntityIdentifier = "01234567";
    state.PeriodStart = "01/01/2023";
    state.PeriodEnd = "31/12/2023";
    state.ConversionCurrency = "gbp";
    state.FactRegister.assign(1, FactEntry{});
    contexts::ContextInputs in = ContextInputsOf(state);
    contexts::AddBaseContexts(in);
  }
  // Gives the previous period's dates, so no anchor asks for them.
  void GivePreviousPeriod() {
    state.PrevPeriodStart = "01/01/2022";
    state.PrevPeriodEnd = "31/12/2022";
  }
  // Each line is converted as the first of its document: a fact converted by an
  // earlier case would otherwise be filed once and shown as text here.
  std::string Convert(const std::string& line) {
    state.WrittenFacts.clear();
    return converter.ConvertTagFRS102(line);
  }
  std::string ConvertAll(std::string line) {
    state.WrittenFacts.clear();
    converter.ConvertLine(line);
    return line;
  }
  // The register's entries after slot 0, as "name|value|dimension".
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    for (size_t i = 1; i < state.FactRegister.size(); ++i) {
      const FactEntry& e = state.FactRegister[i];
      out.push_back(e.sName + "|" + e.svalue + "|" + e.sdimension);
    }
    return out;
  }

  // How often `text` occurs in `in`.
  static size_t Count(const std::string& in, const std::string& text) {
    size_t n = 0;
    for (size_t p = in.find(text); p != std::string::npos; p = in.find(text, p + 1)) ++n;
    return n;
  }

  testsupport::TempFolder folder_;
  std::string path_ = folder_.Root() + "TreecodesFRS102.sqlite";
  ConversionState state;
  ScriptedConversionUi ui;
  Frs102TagConverter converter{state, ui};
};

class ConverterTest : public ::testing::Test, public Conversion {};

}  // namespace ixbrl::frs102::testing
