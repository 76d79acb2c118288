// Start-up, the database sets, closing, and the published members by dispatch id.

#include <gtest/gtest.h>

#include "TreeFixture.h"
#include "core/Error.h"
#include "taxtree/TreeControl.h"

using namespace taxtree;
using platform::Variant;

namespace {

struct ControlFixture {
  testsupport::TempFolder folder;
  platform::FakeMessageBox messages;
  treetest::ScriptedMembers members;
  TreeControlFRS102 control{messages, members};

  // Stops short of InitialiseData so that a test can first set State() or alter the database. With
  // database false only the tree file is written; leaveOut names one table that the database is
  // written without.
  explicit ControlFixture(bool database = true, const std::string& leaveOut = "") {
    treetest::WriteTreeFile(folder.Root(), treetest::SampleTreeLines());
    if (database) treetest::WriteTaxonomyDatabase(folder.Root(), leaveOut);
    control.SetDataPath(folder.Root());
  }
  // Joins the connection and both groups of sets with "or", so only a false answer says something
  // about all of them. True may mean a single set is open.
  bool AnythingOpen() {
    TaxonomyData& data = control.Data();
    bool open = data.IsOpen();
    for (const TaxonomySet& set : data.LabelSets()) open = open || set.IsOpen();
    for (const TaxonomySet& set : data.DefinitionSets()) open = open || set.IsOpen();
    return open;
  }
};

// The error number and text of a call, or 0 when it succeeds.
template <typename F>
core::AppError Failure(F&& call) {
  try {
    call();
  } catch (const core::AppError& e) {
    // Only AppError becomes a value. Another kind of exception passes through and fails the test
    // that made the call.
    return e;
  }
  return core::AppError(0, "");
}

}  // namespace

// Zero is the only type here that gives style 0 and no images. The -1 row shows that the choice is
// not made by sign: it ends in style 1, as 1 and 2 do.
TEST(InitialiseData, ImageStyleByType) {
  struct Case {
    std::int16_t itype;
    int style;
    bool images;
  } cases[] = {{0, 0, false}, {1, 1, true}, {2, 1, true}, {-1, 1, true}};
  for (const Case& c : cases) {
    ControlFixture f;
    f.control.InitialiseData(c.itype);
    const TreeControlState& s = f.control.State();
    EXPECT_EQ(s.ImageStyle, c.style) << c.itype;
    EXPECT_EQ(s.optimage, c.style) << c.itype;
    EXPECT_EQ(s.imagesAttached, c.images) << c.itype;
    // Without images the node's image name is empty, so the tree build itself depends on the type
    // and not just the state flags.
    EXPECT_EQ(f.control.Nodes().Node(f.control.Nodes().FindKey("core_TurnoverRevenue")).image, c.images ? "A0" : "");
    EXPECT_EQ(s.iSelectedYear, 1);
    EXPECT_EQ(s.OptYear, 1);
    EXPECT_TRUE(f.control.Data().IsOpen());
    EXPECT_TRUE(f.control.Data().DefinitionSets()[kCountriesDefinitionSet].IsOpen());
    EXPECT_TRUE(f.messages.shown.empty());
  }
}

// The currency is checked against a list of codes and the match is case-sensitive: "USD" is taken
// and "usd" is refused. An empty default falls back to GBP.
TEST(InitialiseData, DefaultCurrency) {
  struct Case {
    const char* sDefaultcurr;
    const char* shown;  // null: refused before the build
  } cases[] = {{"", "GBP"}, {"USD", "USD"}, {"ZWL", "ZWL"}, {"XYZ", nullptr}, {"usd", nullptr}};
  for (const Case& c : cases) {
    ControlFixture f;
    f.control.State().sDefaultcurr = c.sDefaultcurr;
    const core::AppError e = Failure([&] { f.control.InitialiseData(1); });
    if (c.shown) {
      EXPECT_EQ(e.number(), 0) << c.sDefaultcurr;
      EXPECT_EQ(f.control.State().Cbocurrency, c.shown);
    } else {
      EXPECT_EQ(e.number(), 380) << c.sDefaultcurr;
      EXPECT_NE(e.text().find(c.sDefaultcurr), std::string::npos);
      // The check comes before any work, so a refusal leaves no nodes and no open set. A missing
      // database, by contrast, is noticed only after the tree is built.
      EXPECT_EQ(f.control.Nodes().Count(), 0u);
      EXPECT_FALSE(f.AnythingOpen());
    }
  }
}

TEST(InitialiseData, MissingDatabaseLeavesTheTreeAndNamesTheFile) {
  ControlFixture f(/*database=*/false);
  const core::AppError e = Failure([&] { f.control.InitialiseData(1); });
  EXPECT_EQ(e.number(), 3024);
  // Root() already ends in a slash, so the file name is joined to it directly.
  EXPECT_NE(e.text().find(f.folder.Root() + "TreecodesFRS102.sqlite"), std::string::npos) << e.text();
  // The nodes are built from the tree file before the database is opened, and the failure does not
  // take them away again.
  EXPECT_GT(f.control.Nodes().Count(), 0u);
  EXPECT_FALSE(f.AnythingOpen());
}

// The three tables belong to different sets, label and definition, so the failure comes with
// different sets already open. The connection and those sets must all be closed again before the
// error reaches the caller.
TEST(InitialiseData, MissingTableFailsAtItsSetAndClosesWhatWasOpened) {
  struct Case {
    const char* table;
    const char* set;
  } cases[] = {{"aurep-2023-01-01-label", "AurepLabelSet"},
               {"languages-2023-01-01-label", "LanguagesLabelSet"},
               {"countries-2023-01-01-definition", "CountriesDefinitionSet"}};
  for (const Case& c : cases) {
    ControlFixture f(true, c.table);
    const core::AppError e = Failure([&] { f.control.InitialiseData(1); });
    EXPECT_EQ(e.number(), 3078) << c.table;
    EXPECT_NE(e.text().find(c.set), std::string::npos) << e.text();
    // The message gives the table in square brackets beside the set's name, for example
    // [languages-2023-01-01-label] with LanguagesLabelSet.
    EXPECT_NE(e.text().find(std::string("[") + c.table + "]"), std::string::npos) << e.text();
    EXPECT_FALSE(f.AnythingOpen()) << c.table;
  }
}

TEST(InitialiseData, MissingColumnFailsAtItsSet) {
  ControlFixture f(false);
  treetest::WriteTaxonomyDatabase(f.folder.Root());
  {
    // The inner block ends this connection's life before the control opens the same file.
    platform::Database db;
    ASSERT_TRUE(db.Open(f.folder.Root() + "TreecodesFRS102.sqlite", false));
    // The table stays and only one of its columns goes, so the set must notice the missing column
    // while it is being opened, not when a row is first read.
    db.Query("ALTER TABLE [bus-2023-01-01-label] DROP COLUMN Field7");
  }
  const core::AppError e = Failure([&] { f.control.InitialiseData(1); });
  EXPECT_NE(e.text().find("BusLabelSet"), std::string::npos) << e.text();
  EXPECT_NE(e.text().find("Field7"), std::string::npos) << e.text();
  EXPECT_FALSE(f.AnythingOpen());
}

TEST(CloseTree, ClosesEverythingAndAllowsASecondStart) {
  ControlFixture f;
  EXPECT_NO_THROW(f.control.CloseTree());  // nothing open yet: nothing happens
  f.control.InitialiseData(1);
  // The sets read their tables in ID order.
  platform::Statement& rows = f.control.Data().LabelSet(kCoreLabelSet).Rows();
  // Step has to succeed before Column can be read, hence the assertion that stops the test here.
  ASSERT_TRUE(rows.Step());
  EXPECT_EQ(rows.Column(0), "Trade debtors");
  EXPECT_EQ(rows.Column(1), "core_TradeDebtors_lbl");
  f.control.CloseTree();
  EXPECT_FALSE(f.AnythingOpen());
  // Rows() is asked for again instead of using the reference above, which belongs to a set that
  // CloseTree has closed.
  EXPECT_EQ(Failure([&] { f.control.Data().LabelSet(kCoreLabelSet).Rows(); }).number(), 3704);
  EXPECT_NO_THROW(f.control.CloseTree());
  EXPECT_EQ(f.control.Nodes().Count() > 0, true);  // the tree stays on the screen

  // This start runs over the tree left by the first one, and with another type, so InitialiseData
  // must cope with nodes that are already there.
  f.control.InitialiseData(0);
  EXPECT_TRUE(f.control.Data().IsOpen());
  EXPECT_TRUE(f.control.Data().LabelSet(kLanguagesLabelSet).IsOpen());
}

TEST(SetDataPath, WithAndWithoutFinalSlashOpenTheSameFile) {
  ControlFixture f;
  std::string root = f.folder.Root();
  f.control.SetDataPath(root);
  f.control.InitialiseData(1);
  const std::string withSlash = f.control.Data().Connection().Path();
  f.control.CloseTree();
  // Removes only the final slash. The tree was closed first, so the next start has to open the
  // file again from the changed path.
  root.pop_back();
  f.control.SetDataPath(root);
  // The slash is supplied when the file's path is put together, not written back into the state,
  // so a host reads back just what it set.
  EXPECT_EQ(f.control.State().TreeDataPath, root);  // kept unchanged
  f.control.InitialiseData(1);
  EXPECT_EQ(f.control.Data().Connection().Path(), withSlash);
  EXPECT_EQ(withSlash, f.folder.Root() + "TreecodesFRS102.sqlite");
}

TEST(Dispatch, PropertiesRoundTripAndYearDatesChangeNothingReadable) {
  ControlFixture f;
  TreeControlFRS102& c = f.control;
  c.SetProperty(dispid::scurrency, Variant::FromText("EUR"));
  c.SetProperty(dispid::sPrivateensions, Variant::FromText("x|y"));
  EXPECT_EQ(c.GetProperty(dispid::scurrency), Variant::FromText("EUR"));
  EXPECT_EQ(c.GetProperty(dispid::sPrivateensions), Variant::FromText("x|y"));
  EXPECT_EQ(c.GetProperty(dispid::sType), Variant::FromText(""));
  c.SetProperty(dispid::bminSet, Variant::FromBoolean(true));
  EXPECT_TRUE(c.State().bminSet);
  c.SetProperty(dispid::iSelectedYear, Variant::FromInteger(0));
  EXPECT_EQ(c.GetProperty(dispid::iSelectedYear), Variant::FromInteger(0));

  std::vector<Variant> before;
  // Reads the whole id range from sSelectedTag to bTuple. An id with no property behind it throws
  // 438, so a gap in the range would end the test.
  for (std::int32_t id = dispid::sSelectedTag; id <= dispid::bTuple; ++id) before.push_back(c.GetProperty(id));
  c.Invoke(dispid::SetYearDates,
           {Variant::FromInteger(1), Variant::FromText("01/01/2024"), Variant::FromText("31/12/2024")});
  c.Invoke(dispid::SetYearDates,
           {Variant::FromInteger(0), Variant::FromText("01/01/2023"), Variant::FromText("31/12/2023")});
  std::vector<Variant> after;
  for (std::int32_t id = dispid::sSelectedTag; id <= dispid::bTuple; ++id) after.push_back(c.GetProperty(id));
  EXPECT_EQ(before, after);
  // The dates are kept even though no property shows them. The pair for year 1 stands in elements
  // 0 and 1, the pair for year 0 in elements 2 and 3.
  EXPECT_EQ(c.State().YearDates, (std::array<std::string, 4>{"01/01/2024", "31/12/2024", "01/01/2023", "31/12/2023"}));
}

TEST(Dispatch, RefusalsAreErrorsWithNumbers) {
  ControlFixture f;
  TreeControlFRS102& c = f.control;
  struct Case {
    const char* name;
    std::function<void()> call;
    int number;
  } cases[] = {
      {"unknown method", [&] { c.Invoke(0x60039999, {}); }, 438},
      {"unknown property", [&] { c.GetProperty(0x40030099); }, 438},
      {"text for an integer", [&] { c.Invoke(dispid::InitialiseData, {Variant::FromText("1")}); }, 13},
      {"integer for a text property", [&] { c.SetProperty(dispid::sType, Variant::FromInteger(1)); }, 13},
      {"too few arguments", [&] { c.Invoke(dispid::setColour, {Variant::FromText("&H0&")}); }, 450},
      {"references with the database closed",
       [&] { c.Invoke(dispid::GetTRUEReferenceInfo, {Variant::FromText("core_X")}); }, 3704},
  };
  // The calls run here, not when the table is built. One that wrongly succeeds gives 0, which
  // matches none of the expected numbers.
  for (const Case& k : cases) EXPECT_EQ(Failure(k.call).number(), k.number) << k.name;

  // The members of the other parts go through their interface.
  f.members.dimensions = "core_A|core_B";
  EXPECT_EQ(c.Invoke(dispid::GetDimensions, {}), Variant::FromText("core_A|core_B"));
  c.Invoke(dispid::SetTag, {Variant::FromText("Root\\Item"), Variant::FromInteger(0)});
  EXPECT_EQ(f.members.setTags.back(), (std::pair<std::string, int>{"Root\\Item", 0}));
  EXPECT_EQ(c.Invoke(dispid::GetReferenceInfo, {Variant::FromText("core_X")}),
            Variant::FromTextArray({"Name", "core_X"}));

  MissingMembers missing;
  // GetDimensions is a known id, yet a control whose members are missing answers 438, the same
  // number as for an unknown id.
  TreeControlFRS102 bare(f.messages, missing);
  EXPECT_EQ(Failure([&] { bare.Invoke(dispid::GetDimensions, {}); }).number(), 438);
}
