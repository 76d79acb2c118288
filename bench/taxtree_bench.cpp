// The taxonomy tree built from a generated tree file, and one search of it, at 1,000,
// 8,000 and 30,000 lines. The time must grow in step with the lines.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Ui.h"
#include "taxtree/DimensionTree.h"
#include "taxtree/MemberChoice.h"
#include "taxtree/TaxonomyData.h"
#include "taxtree/TreeBuilder.h"
#include "taxtree/TreeControlState.h"
#include "taxtree/TreeNodes.h"
#include "taxtree/TreeSearch.h"

namespace {

// A folder with a tree file of `lines` lines: headings four deep over items, some
// repeated elements, some empty headings that the builder prunes.
std::string MakeTreeFolder(int lines) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavora-tree-bench-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, so pattern must be a modifiable string.
  // The slash is added because file names are appended directly.
  std::string folder = std::string(::mkdtemp(pattern.data())) + "/";
  // Binary mode keeps the "\r\n" endings exactly as written on any platform.
  std::ofstream out(folder + "TreeViewFRS102.csv", std::ios::binary);
  for (int i = 1; i <= lines; ++i) {
    const int depth = i % 50 == 1 ? 0 : i % 10 == 2 ? 1 : i % 10 == 3 ? 2 : 3;
    const bool heading = depth < 3 || i % 97 == 0;
    out << i << '|' << depth << '|' << (heading ? 2 : 0) << '|' << "Line " << i
        << (heading ? " [heading]" : " trade debtors") << '|' << "core_Element" << (i % 7 == 0 ? i - 1 : i) << '|'
        << "Section " << i / 50 << "||" << (i % 3 == 0 ? "" : "1") << "\r\n";
  }
  // The stream is closed on leaving, so the file is complete before anyone reads it. Removing the
  // folder is left to the caller.
  return folder;
}

void TreeBuild(benchmark::State& run) {
  taxtree::TreeControlState state;
  state.TreeDataPath = MakeTreeFolder(static_cast<int>(run.range(0)));
  taxtree::TreeNodes nodes;
  platform::FakeMessageBox messages;
  for (auto _ : run) {
    taxtree::BuildImageTree(state, nodes, messages);
    benchmark::DoNotOptimize(nodes.Count());
  }
  run.SetItemsProcessed(run.iterations() * run.range(0));
  std::filesystem::remove_all(state.TreeDataPath);
}

void TreeSearch(benchmark::State& run) {
  taxtree::TreeControlState state;
  state.TreeDataPath = MakeTreeFolder(static_cast<int>(run.range(0)));
  // Found in the text of every line that is not a heading, 77 of the first 100, so the list of
  // finds grows with the file.
  state.txtsearch = "debtors";
  platform::FakeMessageBox messages;
  for (auto _ : run) {
    taxtree::Search(state, messages);
    benchmark::DoNotOptimize(state.lstFind.size());
  }
  run.SetItemsProcessed(run.iterations() * run.range(0));
  std::filesystem::remove_all(state.TreeDataPath);
}

// A taxonomy database with one core dimension of `members` members, alternately at
// levels 1 and 2, each with a standard label, indexed as the importer indexes.
std::string MakeDomainFolder(int members) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavora-dim-bench-XXXXXX").string();
  std::string folder = std::string(::mkdtemp(pattern.data())) + "/";
  sqlite3* db = nullptr;
  sqlite3_open((folder + "TreecodesFRS102.sqlite").c_str(), &db);
  std::string fields;
  for (int i = 1; i <= 18; ++i) fields += ", Field" + std::to_string(i);
  // One transaction spans the tables, indexes and inserts until the COMMIT below, which spares a
  // separate commit for each row. The database is thrown away afterwards, so it does without a
  // rollback journal.
  std::string sql = "PRAGMA journal_mode=OFF; BEGIN;";
  // Makes 16 tables, a label and a definition table for each part. Only the two of frc-core
  // receive rows.
  for (const char* part : {"frc-core", "bus", "direp", "aurep", "accrep", "countries", "currencies", "languages"})
    for (const char* kind : {"-label", "-definition"})
      sql += std::string("CREATE TABLE [") + part + "-2023-01-01" + kind + "] (ID INTEGER PRIMARY KEY" + fields + ");";
  // Cover the parent of an arc, and the id and role of a label. Without them a lookup by those
  // fields would scan the whole table, and the load would grow with the square of the members.
  sql += "CREATE INDEX d16 ON [frc-core-2023-01-01-definition] (Field16);"
         "CREATE INDEX l6 ON [frc-core-2023-01-01-label] (Field6, Field7);";
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* arc = nullptr;
  sqlite3_stmt* label = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO [frc-core-2023-01-01-definition] (Field6, Field16, Field18) VALUES ('r', ?, ?)",
                     -1, &arc, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO [frc-core-2023-01-01-label] (Field4, Field6, Field7) VALUES (?, ?, "
                     "'http://www.xbrl.org/2003/role/label')",
                     -1, &label, nullptr);
  // Writes the arc from parent to child and the child's label, whose id is the child's name with
  // "_lbl" added. Each statement is reset after its step, as it cannot be bound again before that.
  // SQLITE_TRANSIENT makes SQLite copy the text, so bindings that outlast the call do not point at
  // freed strings.
  auto add = [&](const std::string& from, const std::string& to) {
    sqlite3_bind_text(arc, 1, from.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(arc, 2, to.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(arc);
    sqlite3_reset(arc);
    const std::string id = to + "_lbl", text = "Member " + to + (to == "core_Domain" ? " [default]" : "");
    sqlite3_bind_text(label, 1, text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(label, 2, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(label);
    sqlite3_reset(label);
  };
  add("core_Dimension", "core_Domain");
  // Odd members hang from the domain and each even one from the member before it: M1 is under
  // core_Domain, M2 under M1, M3 under core_Domain again.
  for (int i = 1; i <= members; ++i)
    add(i % 2 ? "core_Domain" : "core_M" + std::to_string(i - 1), "core_M" + std::to_string(i));
  // Gives core_Dimension a second arc to the same domain, stored after all the members.
  add("core_Dimension", "core_Domain");
  // Both statements must be finalized before the close, because sqlite3_close refuses while any
  // are outstanding.
  sqlite3_finalize(arc);
  sqlite3_finalize(label);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return folder;
}

// One domain loaded into the dimension tree with a label per member, then the choice
// read back.
void DomainLoad(benchmark::State& run) {
  const std::string folder = MakeDomainFolder(static_cast<int>(run.range(0)));
  taxtree::TaxonomyData data;
  data.Open(folder);
  taxtree::TreeNodes trDim;
  platform::FakeMessageBox messages;
  // The walk works on data, trDim and messages, and its label function holds data by reference, so
  // all three are declared first and outlive it.
  taxtree::DimensionTree walk(data, trDim, messages, [&data](const std::string& e) {
    return taxtree::GetLabel(data, e, taxtree::Frs102LabelPrefixes());
  });
  for (auto _ : run) {
    // Empties the tree, so that each pass loads the whole domain from nothing.
    trDim.Clear();
    walk.Load(taxtree::DomainLoaders()[0], "core_Dimension");
    // core_M7 sits directly under the domain and exists only from seven members up, so smaller
    // sizes would need another key.
    taxtree::NodeCheck(trDim, trDim.FindKey("core_M7"));
    benchmark::DoNotOptimize(taxtree::GetDimensions(trDim));
  }
  run.SetItemsProcessed(run.iterations() * run.range(0));
  // Closes the database before its folder is deleted.
  data.CloseTree();
  std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(TreeBuild)->Arg(1000)->Arg(8000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeSearch)->Arg(1000)->Arg(8000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(DomainLoad)->Arg(1000)->Arg(8000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
