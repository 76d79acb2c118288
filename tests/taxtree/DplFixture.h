#pragma once
// A small detailed profit-and-loss release of our own beside the standard FRS 102 rows:
// its element, label and definition tables, the 2009 countries tables, and the two
// tree files. The start element's hypercube has two dimensions: a dpl domain laid out
// as arcs 101 to 106 (Dom with A, A1, A2 and B; Def the second arc's target) and a
// countries dimension of three members.

#include <functional>
#include <string>
#include <vector>

#include "DimensionFixture.h"
#include "taxtree/TreeVariant.h"

namespace treetest {

inline constexpr const char* kDplDefinitions = "dpl-2013-10-01-definition";
inline constexpr const char* kDplFrcDefinitions = "dpl-frc-2015-02-14-definition";
inline constexpr const char* kUkCountriesDefinitions = "uk-countries-2009-09-01-definition";
inline constexpr const char* kDplHypercubeRole = "http://example.org/dpl/roles/Hypercube";
inline constexpr const char* kDplAnalysisRole = "http://example.org/dpl/roles/Dimension-Analysis";

// Makes the detailed tables (ID and Field1..Field22) and writes their rows.
void WriteDplTaxonomy(TaxonomyRows& rows);
// A dpl arc: role, from, to; `hypercube` marks an element's hypercube link.
void DplArc(TaxonomyRows& rows, long long id, const std::string& role, const TaxonomyRows::Value& from,
            const TaxonomyRows::Value& to, bool hypercube = false);

// "TreeViewFRS102DPL.csv" (the plain tree and the search) and
// "TreeViewFRS102DPLProper.csv" (the picture tree): one element a line id in both.
std::vector<std::string> DplTreeLines();
std::vector<std::string> DplPictureTreeLines();
void WriteDplTreeFiles(const std::string& folder);

// A started detailed control with its own members over the standard and detailed rows
// and whatever `extra` adds.
struct DplRig {
  testsupport::TempFolder folder;
  platform::FakeMessageBox messages;
  taxtree::ControlMembers members;
  taxtree::TreeControlFRS102 control{messages, members, taxtree::DplVariant()};

  explicit DplRig(const std::function<void(TaxonomyRows&)>& extra = {}, std::int16_t itype = 1);
  int Node(const std::string& key) const { return control.Nodes().FindKey(key); }
  std::vector<std::string> DimTree() const { return DimOutline(control.DimNodes()); }
  // Clicks the node with this key as the user does.
  void Click(const std::string& key) { members.NodeClick(Node(key)); }
};

}  // namespace treetest
