#pragma once
// The members of the tree control that the attribute panel, the dimension tree and the
// reference panel provide. The control calls them through this interface:
// `ControlMembers` are its own, and `MissingMembers` answers each with an error.

#include <string>
#include <vector>

namespace taxtree {

class TreeControlMembers {
 public:
  virtual ~TreeControlMembers() = default;
  // The element's label, for the dimension member nodes.
  virtual std::string GetLabel(const std::string& element) = 0;
  // The click on a node of `TrAssets`: selection, panel and dimension tree.
  virtual void NodeClick(int node) = 0;
  virtual void SetTag(const std::string& sTag, int iOption) = 0;
  virtual std::string GetDimensions() = 0;
  virtual void SetDimensions(const std::string& Sdimtag, int iOption) = 0;
  virtual std::vector<std::string> GetReferenceInfo(const std::string& sTag) = 0;
};

// Answers every member with AppError 438 naming it.
class MissingMembers : public TreeControlMembers {
 public:
  std::string GetLabel(const std::string&) override { Fail("GetLabel"); }
  void NodeClick(int) override { Fail("the node click"); }
  void SetTag(const std::string&, int) override { Fail("SetTag"); }
  std::string GetDimensions() override { Fail("GetDimensions"); }
  void SetDimensions(const std::string&, int) override { Fail("SetDimensions"); }
  std::vector<std::string> GetReferenceInfo(const std::string&) override { Fail("GetReferenceInfo"); }

 private:
  [[noreturn]] static void Fail(const std::string& member);
};

}  // namespace taxtree
