// The taxonomy tree built from a generated tree file, and one search of it, at 1,000,
// 8,000 and 30,000 lines. The time must grow in step with the lines.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Ui.h"
#include "taxtree/TreeBuilder.h"
#include "taxtree/TreeControlState.h"
#include "taxtree/TreeNodes.h"
#include "taxtree/TreeSearch.h"

namespace {

// A folder with a tree file of `lines` lines: headings four deep over items, some
// repeated elements, some empty headings that the builder prunes.
std::string MakeTreeFolder(int lines) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavora-tree-bench-XXXXXX").string();
  std::string folder = std::string(::mkdtemp(pattern.data())) + "/";
  std::ofstream out(folder + "TreeViewFRS102.csv", std::ios::binary);
  for (int i = 1; i <= lines; ++i) {
    const int depth = i % 50 == 1 ? 0 : i % 10 == 2 ? 1 : i % 10 == 3 ? 2 : 3;
    const bool heading = depth < 3 || i % 97 == 0;
    out << i << '|' << depth << '|' << (heading ? 2 : 0) << '|' << "Line " << i
        << (heading ? " [heading]" : " trade debtors") << '|' << "core_Element" << (i % 7 == 0 ? i - 1 : i) << '|'
        << "Section " << i / 50 << "||" << (i % 3 == 0 ? "" : "1") << "\r\n";
  }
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
  state.txtsearch = "debtors";
  platform::FakeMessageBox messages;
  for (auto _ : run) {
    taxtree::Search(state, messages);
    benchmark::DoNotOptimize(state.lstFind.size());
  }
  run.SetItemsProcessed(run.iterations() * run.range(0));
  std::filesystem::remove_all(state.TreeDataPath);
}

}  // namespace

BENCHMARK(TreeBuild)->Arg(1000)->Arg(8000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeSearch)->Arg(1000)->Arg(8000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
