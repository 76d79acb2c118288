// The tree control on what the importer writes from the fixture release: the panel,
// the walk and the loaders read the importer's tables and columns as they are.

#include <gtest/gtest.h>

#include "platform/Ui.h"
#include "support/TempFolder.h"
#include "taxtree/ControlMembers.h"
#include "taxtree/DimensionTree.h"
#include "taxtree/TreeControl.h"
#include "taxtree/import/Import.h"
#include "taxtree/import/ImportTestSupport.h"

using namespace taxtree;

TEST(ControlOnImport, PanelWalkAndLoadersReadTheImportedTables) {
  testsupport::TempFolder out;
  import::ImportOptions options;
  options.releaseFolder = importtest::kFixture + "/release";
  options.outputFolder = out.Root();
  options.minimumSetFile = importtest::kFixture + "/minimum-set.txt";
  import::ImportTaxonomy(options);

  platform::FakeMessageBox messages;
  ControlMembers members;
  TreeControlFRS102 control(messages, members);
  members.Attach(control);
  control.SetDataPath(out.Root());
  control.InitialiseData(1);

  members.SetTag("core_TradeDebtors", 2);
  const TreeControlState& s = control.State();
  EXPECT_EQ(s.sType, "monetary");
  EXPECT_EQ(s.lblTaginfo[1], "Instant");
  EXPECT_EQ(s.lblTaginfo[2], "debit");
  EXPECT_EQ(control.DimNodes().Count(), 0u);  // its only parent is a cross-reference

  auto tree = [&] {
    std::vector<std::string> keys;
    for (int id : control.DimNodes().Order()) {
      const TreeNode& node = control.DimNodes().Node(id);
      keys.push_back(node.key + (node.checked ? "+" : "") + " " + node.text);
    }
    return keys;
  };
  DimensionTree walk(control.Data(), control.DimNodes(), messages,
                     [&](const std::string& e) { return members.GetLabel(e); });
  walk.BuildDimensionTree("bus_EntityCurrentLegalName");
  EXPECT_EQ(tree(), (std::vector<std::string>{"bus_AllEntityOfficers+ All officers [default]",
                                              "bus_Directors Directors", "bus_Director1 Director 1",
                                              "bus_Director2 Director 2", "bus_CompanySecretary Company secretary"}));
  // The currencies domain has one start row: it runs to the table's last row.
  walk.BuildDimensionTree("curr_CurrencyDimension");
  EXPECT_EQ(tree(), (std::vector<std::string>{"curr_AllCurrencies+ All currencies [default]",
                                              "curr_PoundSterling Pound sterling"}));
  walk.BuildDimensionTree("countries_CountriesDimension");
  EXPECT_EQ(tree().size(), 3u);
  walk.BuildDimensionTree("");
  walk.LoadDimension("core_ClassesDimension");
  EXPECT_EQ(control.DimNodes().Count(), 4u);  // the prohibited member is not in the tables
  EXPECT_TRUE(messages.shown.empty());
  control.CloseTree();
}
