#pragma once
// What the tree control tests share: a data folder with a hand-written tree file and a
// small taxonomy database made in the test, and a scripted stand-in for the members of
// the panel, dimension and reference parts.

#include <functional>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "taxtree/TreeControlMembers.h"

namespace treetest {

// Writes "TreeViewFRS102.csv" (or `fileName`) in `folder`: the lines as given, each
// ended by CR LF.
void WriteTreeFile(const std::string& folder, const std::vector<std::string>& lines,
                   const std::string& fileName = "TreeViewFRS102.csv");

// Writes "TreecodesFRS102.sqlite" in `folder` with every table the control opens (ID
// and Field1..Field20), a row or two in each; `leaveOut` names a table not to make.
void WriteTaxonomyDatabase(const std::string& folder, const std::string& leaveOut = "");

// A small taxonomy: headings, items, a tuple, a pruned heading, a duplicate element
// and sections, as the screenshots and the search tests use it.
std::vector<std::string> SampleTreeLines();

class ScriptedMembers : public taxtree::TreeControlMembers {
 public:
  std::string GetLabel(const std::string& element) override { return "Label of " + element; }
  void NodeClick(int node) override {
    clicked.push_back(node);
    if (onClick) onClick(node);
  }
  void SetTag(const std::string& sTag, int iOption) override { setTags.push_back({sTag, iOption}); }
  std::string GetDimensions() override { return dimensions; }
  void SetDimensions(const std::string& s, int iOption) override { setDimensions.push_back({s, iOption}); }
  std::vector<std::string> GetReferenceInfo(const std::string& sTag) override { return {"Name", sTag}; }

  std::string dimensions;
  std::vector<int> clicked;
  std::function<void(int)> onClick;  // what the click does to the control, if anything
  std::vector<std::pair<std::string, int>> setTags, setDimensions;
};

}  // namespace treetest
