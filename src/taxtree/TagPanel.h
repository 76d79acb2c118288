#pragma once
// The attribute panel of the selected element (type, period, balance, references) and
// its value controls: year, currency, Reverse Tag, boolean value and tuple group. A
// headless model in TreeControlState; the window mirrors it.

#include <cstdint>
#include <string>
#include <vector>

#include "taxtree/TaxonomyData.h"
#include "taxtree/TreeControlMembers.h"
#include "taxtree/TreeControlState.h"
#include "taxtree/TreeVariant.h"

namespace taxtree {

// One taxonomy part's element table: where an element's type, balance and period are.
struct ElementTable {
  const char* prefix;   // found anywhere in the element name, table order
  const char* table;
  const char* typeColumn;
  const char* balanceColumn;  // null: the part has no balance, and no "|" after the period
  const char* periodColumn;
  const char* nameColumn = "Field14";  // where the element's name is
};
const std::vector<ElementTable>& Frs102ElementTables();

class TagPanel {
 public:
  TagPanel(TreeControlState& state, TaxonomyData& data, TreeControlMembers& members,
           const TreeVariant& variant = Frs102Variant())
      : state_(state), data_(data), members_(members), variant_(variant) {}

  // "type|balance|period|" or "type||period" of an element, as stored; empty when the
  // element has no row, or its name has no known part (no message). Database failures
  // pass to the caller.
  std::string GetTagInfo(const std::string& sTag);
  // Fills the panel for an element; each step that fails is passed over.
  void PopulateInfo(const std::string& sTag);
  // The one reference pair: the parts of the reference lines with a value, names and
  // values each joined by CR LF; hidden when the lines hold nothing or failed (null).
  void ShowJoinedReferences(const std::vector<std::string>* lines);
  void ClearInfo();
  void ShowTupleGroup(bool visible);
  void ShowCurrency(bool visible);

  // The year buttons: 1 current, anything else previous. A change refreshes the panel.
  void OptYearClick(int index);
  void SetYear(std::int16_t iYear);

  // A code not in the list selects "GBP" and answers false.
  bool Setcurrency(const std::string& sCurrString);
  std::string Getcurrency() const;
  // "t"/"true" and "f"/"false" in any case; other texts leave the choice. Answers true.
  bool SetBoolean(const std::string& sBool);
  std::string GetBoolean() const;
  // Throws AppError 380 for a group outside 1 to 30.
  void SetTuplegroup(std::int16_t iTupleGroup);
  // Throws AppError 380 while no group is chosen.
  std::int16_t GetTuplegroup() const;
  bool getReverse() const { return state_.ChkReverse; }
  void SetReverse(bool Bvalue) { state_.ChkReverse = Bvalue; }

 private:
  TreeControlState& state_;
  TaxonomyData& data_;
  TreeControlMembers& members_;
  const TreeVariant& variant_;
};

// The type as the panel shows it: "xbrli:monetaryItemType" gives "monetary".
std::string ShownType(const std::string& type);

}  // namespace taxtree
