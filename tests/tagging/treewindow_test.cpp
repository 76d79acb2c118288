// The four tree windows as one table: each window's member ids in loading, replay, Save
// and closing; the tag Save builds and the selections it refuses; the replay's error
// steps; placement; and the opening and unloading of the windows.

#include <gtest/gtest.h>

#include <algorithm>

#include "TreeWindowTestSupport.h"
#include "listwin/ErrorReport.h"
#include "support/TempFolder.h"

namespace tagging {
namespace {

using platform::CallResult;
using platform::Variant;
using testing::CallTexts;
using testing::TreeRig;
using K = TreeWindowKind;

// The same four kinds in the same order as the rows of kIds, for a test that needs the kinds
// without their ids.
constexpr K kKinds[] = {K::UkGaap, K::DetailedPL, K::Frs102, K::Frs102Dpl};

// The member ids of each window's control, by role.
struct Ids {
  K kind;
  // The call log shows path, element, year and minSet as "get" or "set" because they are
  // properties; the ids from colour on are methods, logged as "call", except flag, which is a
  // property too.
  std::int32_t path, element, type, year, minSet, tuple, colour, start, dataPath, setYear, setCurrency, getCurrency;
  // An id of 0 means that the window's control has no such member. Tests check for it before
  // scripting or expecting a call, so a new optional member needs the same check.
  std::int32_t getBoolean, setBoolean, setTuple, getTuple, closeTree, getReverse, setReverse, getDims, setTag,
      setDims, flag, beforeReplay;
};

// Tests pick a row with static_cast<size_t>(kind), so the rows must stay in the order of the
// enum's values. The values are positional as well: a field added to Ids in the middle shifts the
// ids after it in all four rows.
const Ids kIds[] = {
    {K::UkGaap, 0x40030004, 0x40030003, 0x40030005, 0x40030007, 0x4003000D, 0x40030011, 0x60030001, 0x60030005,
     0x60030006, 0x60030008, 0x60030009, 0x6003000A, 0, 0, 0x60030012, 0x60030013, 0x60030023, 0x60030026,
     0x60030027, 0x60030028, 0x60030029, 0x6003002A, 0, 0},
    {K::DetailedPL, 0x40030004, 0x40030003, 0x40030005, 0x40030007, 0x4003000D, 0x40030011, 0x60030001, 0x60030005,
     0x60030006, 0x60030008, 0x60030009, 0x6003000A, 0, 0, 0x60030013, 0x60030014, 0x60030025, 0x60030028,
     0x60030029, 0x6003002A, 0x6003002B, 0x6003002C, 0x40030014, 0x60030045},
    {K::Frs102, 0x40030001, 0x40030000, 0x40030002, 0x40030004, 0x40030007, 0x40030008, 0x60030001, 0x60030005,
     0x6003000A, 0x6003000C, 0x6003000D, 0x6003000E, 0x6003000F, 0x60030010, 0x60030018, 0x60030019, 0x60030027,
     0x6003002A, 0x6003002B, 0x6003002C, 0x6003002D, 0x6003002E, 0, 0},
    {K::Frs102Dpl, 0x40030001, 0x40030000, 0x40030002, 0x40030004, 0x40030007, 0x40030008, 0x60030001, 0x60030005,
     0x6003000A, 0x6003000C, 0x6003000D, 0x6003000E, 0x6003000F, 0x60030010, 0x60030018, 0x60030019, 0x60030029,
     0x6003002C, 0x6003002D, 0x6003002E, 0x6003002F, 0x60030030, 0, 0},
};

// Gives eight upper-case digits without "0x", the form the call log uses, so 0x4003000D becomes
// "4003000D". The cast is there because %X takes an unsigned argument.
std::string Hex(std::int32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(id));
  return text;
}
// Builds the log text of one method call. Arguments are written as the log writes them: text in
// single quotes, booleans as T or F, numbers bare. Call(0x60030005, "1") gives "call 60030005(1)",
// and without arguments the parentheses are left out too.
std::string Call(std::int32_t id, const std::string& args = "") {
  return "call " + Hex(id) + (args.empty() ? "" : "(" + args + ")");
}

// A CallResult holds a value and an error. The empty second part here and in the next two helpers
// means that the member succeeded.
CallResult Text(const std::string& s) { return {Variant::FromText(s), {}}; }
CallResult Int(int i) { return {Variant::FromInteger(static_cast<std::int16_t>(i)), {}}; }
CallResult Bool(bool b) { return {Variant::FromBoolean(b), {}}; }
// The reverse of the helpers above: no value, and an error whose number the tests later look for
// in the title of the error dialog.
CallResult Fails(int number) { return {{}, {number, "Member failed"}}; }

// Serves both as the path inside a tag and as the path the control answers. Replay compares the
// two after selecting a node, so using one constant for both makes the node count as found.
const std::string kPath = "Profit and loss\\Turnover";

// A selection answered by the control: an element of a tuple, previous year, reverse
// sign, euro, two members.
void ScriptSelection(std::map<std::int32_t, CallResult>& a, const Ids& ids, const std::string& type) {
  a[ids.path] = Text(kPath);
  a[ids.element] = Text("core_Turnover");
  a[ids.type] = Text(type);
  // 0 stands for the previous year and ends up as "Y=PY" in the tag; ScriptChoice answers 1, which
  // gives "Y=CY".
  a[ids.year] = Int(0);
  a[ids.getReverse] = Bool(true);
  a[ids.getCurrency] = Text("EUR");
  a[ids.tuple] = Bool(true);
  a[ids.getTuple] = Int(3);
  // Member keys come as one text separated by "|"; Save turns each into its own part, here
  // "#D=m1#D=m2".
  a[ids.getDims] = Text("m1|m2");
  // Without this check the two older windows would get an answer scripted under id 0.
  if (ids.getBoolean) a[ids.getBoolean] = Text("False");
}

// A choice in the control in the current year.
void ScriptChoice(std::map<std::int32_t, CallResult>& a, const Ids& ids, const std::string& path,
                  const std::string& element, const std::string& type, const std::string& dims) {
  // Reverse sign, currency and tuple get no answer here. Tests that need one add it to the map
  // before opening the window.
  a[ids.path] = Text(path);
  a[ids.element] = Text(element);
  a[ids.type] = Text(type);
  a[ids.getDims] = Text(dims);
  a[ids.year] = Int(1);
}

// Compares the whole call log of opening a window with a tag, so the order counts as much as the
// calls. Loading configures and starts the control; replay then resets currency and reverse sign,
// selects the node by its path, checks the selection by reading the path back, and applies the
// tag's parts one after the other.
TEST(TreeWindowTable, LoadAndReplayCallEachWindowsOwnMembers) {
  for (const Ids& ids : kIds) {
    SCOPED_TRACE(TreeWindowSpecOf(ids.kind).name);
    TreeRig rig;
    // The setting and the control's member run opposite ways: 0 here must arrive as minSet(T).
    rig.settings.MinimumTagging = 0;
    // Carries a part for each replay step. The "R=S3:" and "F" parts lead to no call, and the two
    // "D=" parts are handed over together as 'm1|m2' with their count, 2.
    rig.f.tags.CurrentTag = kPath + "#uk-core_Turnover#Y=PY#S=-#C=USD#T=3#D=m1#D=m2#B=F#R=S3:#F";
    // The answer equals the tag's path, so replay accepts the node and does not go on to look for
    // the element.
    rig.factory.answers[ids.path] = Text(kPath);
    rig.Open(ids.kind);

    std::vector<std::string> expected;
    // Of the four rows only DetailedPL has a flag, and it must be set ahead of the minimum set.
    if (ids.flag) expected.push_back("set " + Hex(ids.flag) + "(T)");
    expected.insert(expected.end(), {"set " + Hex(ids.minSet) + "(T)", Call(ids.dataPath, "'/opt/tavora/'"),
                                     Call(ids.colour, "'&H0&','&H00808070&'"), Call(ids.start, "1")});
    // Again DetailedPL alone: an extra call with empty text between the start of the tree and the
    // replay.
    if (ids.beforeReplay) expected.push_back(Call(ids.beforeReplay, "''"));
    // The FRS 102 controls learn the client's currency as the one a newly chosen
    // element starts with.
    if (ids.kind == K::Frs102 || ids.kind == K::Frs102Dpl) expected.push_back("set 40030006('GBP')");
    // The client's currency and a cleared reverse box come first, the tag's own values after the
    // node is selected. A tag without "C=" or "S=-" thus keeps the defaults instead of what an
    // earlier element left behind.
    expected.insert(expected.end(), {Call(ids.setCurrency, "'GBP'"), Call(ids.setReverse, "F"),
                                     Call(ids.setTag, "'" + kPath + "',0"), "get " + Hex(ids.path),
                                     Call(ids.setYear, "0"), Call(ids.setReverse, "T"),
                                     Call(ids.setCurrency, "'USD'"), Call(ids.setTuple, "3")});
    if (ids.setBoolean) expected.push_back(Call(ids.setBoolean, "'F'"));  // the older trees skip "B="
    expected.push_back(Call(ids.setDims, "'m1|m2',2"));
    EXPECT_EQ(CallTexts(rig.Control(ids.kind)), expected);
    // TreeSet marks the replay as done for this opening, which keeps a later Activate from
    // repeating it.
    EXPECT_TRUE(rig.windows.Loaded(ids.kind)->TreeSet);
    EXPECT_EQ(rig.f.list.ctx.HelpId, kTreeWindowHelpId);
    EXPECT_TRUE(rig.Display(ids.kind).messages.empty());

  }
}

TEST(TreeWindowTable, ClosingCallsEachWindowsCloseTree) {
  for (const Ids& ids : kIds) {
    TreeRig rig;
    TreeWindow& window = rig.Open(ids.kind);
    // Remembers where the log stands after loading and replay, so that the comparison sees just
    // what closing adds.
    const size_t from = rig.Control(ids.kind).calls.size();
    window.QueryUnload();
    EXPECT_EQ(CallTexts(rig.Control(ids.kind), from), std::vector<std::string>{Call(ids.closeTree)})
        << TreeWindowSpecOf(ids.kind).name;
  }
}

// Runs Save on the same scripted selection in each window and compares the stored tag. The
// differences lie in the "uk-" prefix before the element, the closing marker (F, K, Z or none) and
// which parts a boolean element keeps.
TEST(TreeWindowTable, SaveBuildsEachWindowsTagString) {
  struct Case {
    K kind;
    std::string type, expected;
  };
  const std::string parts = kPath + "#";
  const Case cases[] = {
      // A boolean element shows no reverse box and no currency: what they hold is not
      // its own.
      {K::Frs102, "boolean", parts + "uk-core_Turnover#Y=PY#T=3#D=m1#D=m2#B=F#F"},
      {K::Frs102, "monetary", parts + "uk-core_Turnover#Y=PY#S=-#C=EUR#T=3#D=m1#D=m2#F"},
      {K::Frs102Dpl, "monetary", parts + "uk-core_Turnover#Y=PY#S=-#C=EUR#T=3#D=m1#D=m2#K"},
      // No prefix, no marker and no "B=" part: a boolean element is tagged from the cell.
      {K::UkGaap, "boolean", parts + "core_Turnover#Y=PY#S=-#C=EUR#T=3#D=m1#D=m2"},
      {K::DetailedPL, "monetary", parts + "core_Turnover#Y=PY#S=-#C=EUR#T=3#D=m1#D=m2#Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(TreeWindowSpecOf(c.kind).name);
    const Ids& ids = kIds[static_cast<size_t>(c.kind)];
    TreeRig rig;
    // The UK-GAAP window accepts a boolean element only if the cell reads true or false, so its
    // case needs this text; the FRS 102 window takes the value from the control instead.
    rig.cellText = "True";
    ScriptSelection(rig.factory.answers, ids, c.type);
    TreeWindow& window = rig.Open(c.kind);
    // Save does nothing at all while this is false.
    rig.f.tags.TagEditAllowed = true;
    // Starts at the value with which handing back stores nothing, so the 13 expected below proves
    // that Save itself changed it.
    rig.f.tags.LastKey = 27;
    const size_t from = rig.Control(c.kind).calls.size();
    window.SaveClick();
    ASSERT_EQ(rig.back.stored, std::vector<std::string>{c.expected});
    EXPECT_EQ(rig.f.tags.LastKey, 13);
    // The read order: FrmFRS102 asks for the members first, FrmFRS102DPL reads the year
    // before judging the selection.
    std::vector<std::string> first = CallTexts(rig.Control(c.kind), from);
    // Only the first three calls matter for the read order. Should Save make fewer, resize pads
    // with empty strings and the comparison fails rather than reading past the end.
    first.resize(3);
    if (c.kind == K::Frs102) {
      EXPECT_EQ(first, (std::vector<std::string>{Call(ids.getDims), "get " + Hex(ids.path), "get " + Hex(ids.element)}));
    }
    if (c.kind == K::Frs102Dpl) {
      EXPECT_EQ(first, (std::vector<std::string>{"get " + Hex(ids.path), "get " + Hex(ids.element), "get " + Hex(ids.year)}));
    }
  }
}

// The FRS 102 controls show the reverse-sign box and the currency list for monetary
// elements only; whatever they still hold from another element is not stored with a
// shares, text or date element (a negative number of shares, a currency on a name).
TEST(TreeWindowTable, ReverseAndCurrencyAreStoredOnlyWithAMonetaryElement) {
  struct Case {
    K kind;
    std::string type, items;
  };
  // "Monetary" with a capital stands in the list because the element type is compared without
  // regard to case.
  const Case cases[] = {
      {K::Frs102, "monetary", "#S=-#C=EUR"}, {K::Frs102, "Monetary", "#S=-#C=EUR"},
      {K::Frs102, "shares", ""},             {K::Frs102, "string", ""},
      {K::Frs102, "date", ""},               {K::Frs102Dpl, "monetary", "#S=-#C=EUR"},
      {K::Frs102Dpl, "shares", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(TreeWindowSpecOf(c.kind).name) + " " + c.type);
    const Ids& ids = kIds[static_cast<size_t>(c.kind)];
    TreeRig rig;
    auto& a = rig.factory.answers;
    ScriptChoice(a, ids, kPath, "core_X", c.type, "");
    // Both are answered whatever the type, so a missing "#S=-#C=EUR" comes from Save leaving the
    // values out and not from the control having none.
    a[ids.getReverse] = Bool(true);
    a[ids.getCurrency] = Text("EUR");
    TreeWindow& window = rig.Open(c.kind);
    rig.f.tags.TagEditAllowed = true;
    window.SaveClick();
    // For FRS 102 with a monetary element this is "Profit and
    // loss\Turnover#uk-core_X#Y=CY#S=-#C=EUR#F"; with shares the middle drops out and "#Y=CY#F"
    // remains.
    EXPECT_EQ(rig.back.stored,
              std::vector<std::string>{kPath + "#uk-core_X#Y=CY" + c.items + "#" + TreeWindowSpecOf(c.kind).marker});
  }
}

// Each refusal must show exactly one message and leave no trace: nothing handed back, the tag
// parts and LastKey as they were. Element "-1" marks a heading, and an empty path and element mean
// that nothing is selected.
TEST(TreeWindowTable, RefusedSelectionsLeaveTheTagAlone) {
  struct Case {
    K kind;
    std::string element, type, dims, path, cellTags0, cell;
    std::string prompt, title;
  };
  // The literal with \xAC is written in two pieces because B is a hexadecimal digit and would
  // otherwise be read as part of the escape.
  const Case cases[] = {
      {K::Frs102, "-1", "", "", kPath, "", "", "You cannot use a heading as a tag!", "Tagging"},
      {K::Frs102, "", "", "", "", "", "", "Please select a tag first!", "Tagging"},
      {K::Frs102Dpl, "-1", "", "", kPath, "", "", "You cannot use a heading as a tag!", "Tagging"},
      {K::UkGaap, "-1", "", "", kPath, "", "", "You cannot use a heading as a tag!", "Tagging"},
      {K::DetailedPL, "", "", "", "", "", "", "Please select a tag first!", "Tagging"},
      {K::Frs102, "core_X", "Fixed", "", kPath, "", "", "You must select a valid dimension", "Tagging Error"},
      // A label holding a separator would split the tag in the cell.
      {K::Frs102, "core_X", "monetary", "", "Notes\\Note #3", "", "",
       "Error. No # characters allowed in tag!\r\nNotes\\Note #3", "Inform Tavora"},
      {K::UkGaap, "core_X", "monetary", "", "Notes\\A\xAC" "B", "", "",
       "Error. No # characters allowed in tag!\r\nNotes\\A\xAC" "B", "Inform Tavora"},
      {K::UkGaap, "core_X", "boolean", "", kPath, "", "yes",
       "Before tagging please enter text as either 'true' or 'false'", "Boolean value"},
      {K::DetailedPL, "core_X", "boolean", "", kPath, "", "1",
       "Before tagging please enter text as either 'true' or 'false'", "Boolean value"},
      {K::UkGaap, "core_X", "boolean", "", kPath, "", "",
       "Before tagging please enter text as either 'true' or 'false'", "Boolean value"},
      // The captured cell counts, not whatever cell was split last.
      {K::UkGaap, "core_X", "boolean", "", kPath, "true", "yes",
       "Before tagging please enter text as either 'true' or 'false'", "Boolean value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(TreeWindowSpecOf(c.kind).name) + " " + c.element + " " + c.cell);
    const Ids& ids = kIds[static_cast<size_t>(c.kind)];
    TreeRig rig;
    // The cell text captured for the window. It is set apart from CellTags[0] below so that the
    // last case can give them different values: "true" in CellTags[0] must not rescue a captured
    // "yes".
    rig.cellText = c.cell;
    ScriptChoice(rig.factory.answers, ids, c.path, c.element, c.type, c.dims);
    TreeWindow& window = rig.Open(c.kind);
    rig.f.tags.CellTags[0] = c.cellTags0;
    rig.f.tags.TagEditAllowed = true;
    rig.f.tags.LastKey = 27;
    // A recognisable value: if Save cleared or began to fill the parts before refusing, it would
    // be gone.
    rig.f.tags.NewTagParts = {"kept"};
    // Drops whatever opening the window may have said, so that the count below covers Save alone.
    rig.Display(c.kind).messages.clear();
    window.SaveClick();
    EXPECT_EQ(rig.back.calls, 0);
    EXPECT_EQ(rig.f.tags.NewTagParts, std::vector<std::string>{"kept"});
    EXPECT_EQ(rig.f.tags.LastKey, 27);
    ASSERT_EQ(rig.Display(c.kind).messages.size(), 1u);
    EXPECT_EQ(rig.Display(c.kind).messages[0].prompt, c.prompt);
    EXPECT_EQ(rig.Display(c.kind).messages[0].title, c.title);
    // Only the message about boolean text comes with a beep; the other refusals are silent.
    EXPECT_EQ(rig.f.list.screen.beeps, c.title == "Boolean value" ? 1 : 0);
  }
}

// Selections close to the refused ones that Save must accept. Unlike a "#" in the path, which
// stops Save, a "#" in a member key is reported and replaced, and the tag is stored: "a#1|b"
// becomes "#D=a 1#D=b".
TEST(TreeWindowTable, AcceptedEdgeSelections) {
  struct Case {
    K kind;
    std::string type, dims, cell, currency, expected;
  };
  const std::string head = kPath + "#";
  const Case cases[] = {
      // Only FrmFRS102 wants a member for a "fixed" element.
      {K::Frs102, "fixed", "m1", "", "GBP", head + "uk-core_X#Y=CY#D=m1#F"},
      {K::Frs102Dpl, "fixed", "", "", "GBP", head + "uk-core_X#Y=CY#K"},
      {K::UkGaap, "boolean", "", "TRUE", "GBP", head + "core_X#Y=CY"},
      {K::DetailedPL, "boolean", "", "False", "GBP", head + "core_X#Y=CY#Z"},
      {K::Frs102, "Boolean", "", "", "GBP", head + "uk-core_X#Y=CY#B=T#F"},
      // A "#" in a member key becomes a blank, after a message.
      {K::Frs102, "monetary", "a#1|b", "", "GBP", head + "uk-core_X#Y=CY#D=a 1#D=b#F"},
      // The client's own currency gives no "C=" part; the comparison is exact.
      {K::Frs102, "monetary", "", "", "gbp", head + "uk-core_X#Y=CY#C=gbp#F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(TreeWindowSpecOf(c.kind).name) + " " + c.type + " " + c.dims);
    const Ids& ids = kIds[static_cast<size_t>(c.kind)];
    TreeRig rig;
    rig.cellText = c.cell;
    auto& a = rig.factory.answers;
    ScriptChoice(a, ids, kPath, "core_X", c.type, c.dims);
    // The client's currency in these tests is "GBP", so that answer adds nothing to the tag, while
    // "gbp" differs and is stored as "C=gbp".
    a[ids.getCurrency] = Text(c.currency);
    // Answered for elements of other types too: the monetary and fixed cases then show that a "B="
    // part is written for a boolean element only.
    if (ids.getBoolean) a[ids.getBoolean] = Text("True");
    TreeWindow& window = rig.Open(c.kind);
    rig.f.tags.TagEditAllowed = true;
    window.SaveClick();
    EXPECT_EQ(rig.back.stored, std::vector<std::string>{c.expected});
    const bool hashMessage = c.dims.find('#') != std::string::npos;
    // ASSERT rather than EXPECT, since the lines below read messages[0].
    ASSERT_EQ(rig.Display(c.kind).messages.size(), hashMessage ? 1u : 0u);
    if (hashMessage) {
      EXPECT_EQ(rig.Display(c.kind).messages[0].prompt, "Error. No # characters allowed in tag!\r\na#1|b");
      EXPECT_EQ(rig.Display(c.kind).messages[0].icon, MessageIcon::None);
    }
  }
}

// Follows one window through the states of its Save button. TagEditAllowed alone does not enable
// it: Activate reads the flag and updates the button, and Deactivate disables it again even though
// the flag is still set.
TEST(TreeWindow, SaveAndCloseOnlyWhileATagIsSelected) {
  TreeRig rig;
  TreeWindow& window = rig.Open(K::Frs102);
  EXPECT_FALSE(rig.Display(K::Frs102).saveEnabled);
  // Counted after opening, because loading and an empty replay already make calls.
  const size_t calls = rig.Control(K::Frs102).calls.size();
  window.SaveClick();
  EXPECT_EQ(rig.Control(K::Frs102).calls.size(), calls);  // the control is not even read
  EXPECT_EQ(rig.back.calls, 0);

  // Close hands back with LastKey as it stands (27 stores nothing) and closes the window.
  rig.f.tags.LastKey = 27;
  window.CloseClick();
  EXPECT_EQ(rig.back.calls, 1);
  EXPECT_TRUE(rig.back.stored.empty());
  EXPECT_EQ(rig.Display(K::Frs102).closes, 1);

  rig.f.tags.TagEditAllowed = true;
  window.Activate();
  EXPECT_TRUE(rig.Display(K::Frs102).saveEnabled);
  window.Deactivate();
  EXPECT_FALSE(rig.Display(K::Frs102).saveEnabled);
}

// Errors from three places, Save, Close and unloading, each end in one error dialog. The dialogs
// add up in the same list, which is why the expected size grows from 1 to 3.
TEST(TreeWindow, FailingMembersInSaveAndCloseAreReportedAndStoreNothing) {
  TreeRig rig;
  const Ids& ids = kIds[static_cast<size_t>(K::Frs102)];
  ScriptSelection(rig.factory.answers, ids, "monetary");
  // The currency is read after other members have answered, so the failure comes when part of the
  // tag is already known. NewTagParts and LastKey must still be untouched, which requires Save to
  // write them only after all reads have succeeded.
  rig.factory.answers[ids.getCurrency] = Fails(5);
  TreeWindow& window = rig.Open(K::Frs102);
  rig.f.tags.TagEditAllowed = true;
  rig.f.tags.LastKey = 27;
  rig.f.tags.NewTagParts = {"kept"};
  window.SaveClick();
  EXPECT_EQ(rig.back.calls, 0);
  EXPECT_EQ(rig.f.tags.NewTagParts, std::vector<std::string>{"kept"});
  EXPECT_EQ(rig.f.tags.LastKey, 27);
  ASSERT_EQ(rig.f.list.dialogs.asked.size(), 1u);
  // The two zeros are the screen id and window slot, which this rig leaves unset; the last
  // argument tells which handler reported the error.
  EXPECT_EQ(rig.f.list.dialogs.asked[0].title, listwin::ErrorTitle(5, 0, 0, kTreeSaveErrLine));

  // The way back failing is reported too.
  rig.back.fail = 7;
  window.CloseClick();
  ASSERT_EQ(rig.f.list.dialogs.asked.size(), 2u);
  EXPECT_EQ(rig.f.list.dialogs.asked[1].title, listwin::ErrorTitle(7, 0, 0, kTreeCloseErrLine));

  // A failing close of the control's data does not keep the window.
  rig.factory.controls[2]->answers[ids.closeTree] = Fails(91);
  // The control's fake is reached through controls[2], the position of Frs102 in the enum. Its
  // closing call fails with 91, yet the window must be gone afterwards.
  rig.windows.Unload(K::Frs102);
  EXPECT_EQ(rig.windows.Loaded(K::Frs102), nullptr);
  ASSERT_EQ(rig.f.list.dialogs.asked.size(), 3u);
  EXPECT_EQ(rig.f.list.dialogs.asked[2].title, listwin::ErrorTitle(91, 0, 0, kTreeCloseErrLine));
}

// Distinguishes coming back to an open window, which must not replay, from showing it again, which
// must.
TEST(TreeWindowReplay, OncePerOpeningWithTheReverseBoxClearedFirst) {
  TreeRig rig;
  const Ids& ids = kIds[static_cast<size_t>(K::Frs102)];
  rig.factory.answers[ids.path] = Text(kPath);
  rig.f.tags.CurrentTag = kPath + "#uk-core_X#Y=CY#F";
  TreeWindow& window = rig.Open(K::Frs102);
  platform::FakeComponentObject& control = rig.Control(K::Frs102);
  // The number of calls after loading and the first replay; the two comparisons below are made
  // against it.
  const size_t afterFirst = control.calls.size();
  // The tag has no "S=-": the box is still cleared, whatever the element before was.
  EXPECT_NE(std::find_if(control.calls.begin(), control.calls.end(),
                         [&](auto& c) { return c.dispatchId == ids.setReverse && !c.args[0].boolean; }),
            control.calls.end());

  window.Deactivate();
  window.Activate();  // back to the window: the user's unsaved choice stays
  EXPECT_EQ(control.calls.size(), afterFirst);

  // Show starts a new opening: the window and its control are reused, so made stays at 1, but the
  // tag is replayed and the log grows.
  rig.windows.Show(K::Frs102);  // a new opening replays again, without a new load
  EXPECT_EQ(rig.factory.made, 1);
  EXPECT_EQ(rig.Display(K::Frs102).shown, 2);
  EXPECT_GT(control.calls.size(), afterFirst);
}

// An empty currency setting is replaced in the settings themselves, so it stays "GBP" afterwards.
// With an empty CurrentTag no node is selected and no year or tuple is set.
TEST(TreeWindowReplay, EmptyCurrencyBecomesGbpAndAnEmptyTagOnlyResets) {
  TreeRig rig;
  rig.settings.CurrencyCode = "";
  rig.Open(K::Frs102Dpl);
  EXPECT_EQ(rig.settings.CurrencyCode, "GBP");
  // Skips the four calls of loading: minimum set, data path, colours and start. A further loading
  // call would shift this offset, here and in the next test.
  EXPECT_EQ(CallTexts(rig.Control(K::Frs102Dpl), 4),
            (std::vector<std::string>{"set 40030006('GBP')", Call(0x6003000D, "''"), Call(0x6003002D, "F")}));
}

// Replay tries twice: first by path (second argument 0), then by element key (second argument 2),
// reading the selection back after each attempt. Here both fail.
TEST(TreeWindowReplay, APathNoNodeHasClearsTheSelectionAndSaysSo) {
  TreeRig rig;
  const Ids& ids = kIds[static_cast<size_t>(K::Frs102)];
  // A path other than the tag's tells replay that its request did not move the selection.
  rig.factory.answers[ids.path] = Text("Balance sheet\\Cash");  // the node selected before
  rig.f.tags.CurrentTag = "Gone\\Away#uk-core_Gone#Y=PY#C=USD#F";
  rig.Open(K::Frs102);
  const std::vector<std::string> calls = CallTexts(rig.Control(K::Frs102), 4);
  // "uk-core_Gone" is looked up as 'core_Gone', without the prefix that Save adds. When that fails
  // too, element and path are emptied, since Save reads both and would otherwise tag the cell with
  // Balance sheet\Cash. The year and currency are still applied afterwards.
  const std::vector<std::string> expected{"set 40030006('GBP')", Call(ids.setCurrency, "'GBP'"), Call(ids.setReverse, "F"),
                                          Call(ids.setTag, "'Gone\\Away',0"), "get " + Hex(ids.path),
                                          Call(ids.setTag, "'core_Gone',2"), "get " + Hex(ids.element),
                                          "set " + Hex(ids.element) + "('')", "set " + Hex(ids.path) + "('')",
                                          Call(ids.setYear, "0"), Call(ids.setCurrency, "'USD'")};
  EXPECT_EQ(calls, expected);
  ASSERT_EQ(rig.Display(K::Frs102).messages.size(), 1u);
  EXPECT_NE(rig.Display(K::Frs102).messages[0].prompt.find("Gone\\Away"), std::string::npos);
  EXPECT_TRUE(rig.windows.Loaded(K::Frs102)->TreeSet);
}

// A tag whose path another wording of the tree no longer has still names its element:
// the tree opens on that element, and nothing is said.
TEST(TreeWindowReplay, APathNoNodeHasFallsBackToTheTagsElement) {
  // The key shows how the prefix is handled: the FRS 102 window takes "uk-" off before searching,
  // while the UK-GAAP window searches with the element exactly as the tag has it.
  const struct {
    K kind;
    const char* tag;
    const char* key;
  } cases[] = {
      {K::Frs102, "Old\\Turnover#uk-core_Turnover#Y=CY#F", "core_Turnover"},
      {K::UkGaap, "Old\\Turnover#uk-gaap_Turnover#Y=CY", "uk-gaap_Turnover"},
  };
  for (const auto& c : cases) {
    TreeRig rig;
    const Ids& ids = kIds[static_cast<size_t>(c.kind)];
    rig.factory.answers[ids.path] = Text("New\\Turnover");
    // The control reports the element that was asked for, so the second attempt counts as found
    // although the path still differs from the tag's.
    rig.factory.answers[ids.element] = Text(c.key);
    rig.f.tags.CurrentTag = c.tag;
    rig.Open(c.kind);
    const std::vector<std::string> calls = CallTexts(rig.Control(c.kind), 0);
    const std::string byKey = Call(ids.setTag, "'" + std::string(c.key) + "',2");
    EXPECT_NE(std::find(calls.begin(), calls.end(), byKey), calls.end()) << c.key;
    // Emptying the element is the sign of a failed search, so its absence shows that the selection
    // was kept.
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "set " + Hex(ids.element) + "('')"), calls.end()) << c.key;
    EXPECT_TRUE(rig.Display(c.kind).messages.empty()) << c.key;
  }
}

// Makes one replay step fail at a time and checks the step number in the error title. A failed
// step ends in a single dialog and still counts as a finished replay.
TEST(TreeWindowReplay, AFailingStepIsReportedWithItsNumberAndNotTriedAgain) {
  struct Case {
    K kind;
    // A pointer to a field of Ids names the role of the failing member; the id itself is then
    // taken from the row of the window under test.
    std::int32_t Ids::*member;
    // The number of the replay step, not of a source line. Steps are counted per window: setting
    // the members is step 10 in FRS 102 but 9 in UK-GAAP, which has no boolean step, where FRS 102
    // has its 9.
    int errLine;
  };
  const Case cases[] = {
      {K::Frs102, &Ids::setCurrency, 2},  {K::Frs102, &Ids::setReverse, 3}, {K::Frs102, &Ids::setTag, 4},
      {K::Frs102, &Ids::setYear, 5},      {K::Frs102Dpl, &Ids::setTag, 4},  {K::Frs102, &Ids::setTuple, 8},
      {K::Frs102, &Ids::setBoolean, 9},   {K::Frs102, &Ids::setDims, 10},   {K::UkGaap, &Ids::setDims, 9},
      {K::DetailedPL, &Ids::beforeReplay, 1},
  };
  for (const Case& c : cases) {
    const Ids& ids = kIds[static_cast<size_t>(c.kind)];
    SCOPED_TRACE(std::string(TreeWindowSpecOf(c.kind).name) + " " + Hex(ids.*c.member));
    TreeRig rig;
    rig.factory.answers[ids.path] = Text(kPath);
    rig.factory.answers[ids.*c.member] = Fails(13);
    // Has a year, tuple, member and boolean part, so replay gets as far as whichever step is meant
    // to fail.
    rig.f.tags.CurrentTag = kPath + "#core_X#Y=PY#T=2#D=m#B=T";
    // Values other than zero, to show that the error title takes the screen and window slot from
    // the list context.
    rig.f.list.ctx.ScreenId = 3100;
    rig.f.list.ctx.WinSlot = 12;
    TreeWindow& window = rig.Open(c.kind);
    EXPECT_TRUE(window.TreeSet);
    ASSERT_EQ(rig.f.list.dialogs.asked.size(), 1u);
    EXPECT_EQ(rig.f.list.dialogs.asked[0].title, listwin::ErrorTitle(13, 3100, 12, c.errLine));
    EXPECT_EQ(rig.f.list.dialogs.asked[0].helpTopic, kTreeWindowHelpId);
    const size_t calls = rig.Control(c.kind).calls.size();
    // A second activation must add no calls; otherwise the same error would come up each time the
    // user returns to the window.
    window.Activate();
    EXPECT_EQ(rig.Control(c.kind).calls.size(), calls);
  }
}

TEST(TreeWindowLoad, AFailingStartIsReportedAndTheWindowStaysLoaded) {
  TreeRig rig;
  // This is the id of start, which is the same in all four rows of kIds.
  rig.factory.answers[0x60030005] = Fails(380);
  rig.Open(K::Frs102);
  ASSERT_NE(rig.windows.Loaded(K::Frs102), nullptr);
  ASSERT_EQ(rig.f.list.dialogs.asked.size(), 1u);
  EXPECT_EQ(rig.f.list.dialogs.asked[0].title, listwin::ErrorTitle(380, 0, 0, kTreeLoadErrLine));
  // The busy display must be switched off on the failing path as well, whether the error is
  // reported here or thrown on as below.
  EXPECT_FALSE(rig.f.list.screen.busy);

  // Without error trapping the error goes on to the caller.
  TreeRig untrapped;
  // With trapping off, Show throws instead of opening a dialog.
  untrapped.f.list.program.TrapErrors = 0;
  untrapped.factory.answers[0x60030005] = Fails(380);
  EXPECT_THROW(untrapped.windows.Show(K::Frs102), core::AppError);
  EXPECT_FALSE(untrapped.f.list.screen.busy);
}

// A window whose tree file is not in the program folder says that its taxonomy is not
// imported and how to import it, starts nothing and replays nothing; Save then finds no
// selection. The FRS 102 window leaves a missing taxonomy to its control's start.
TEST(TreeWindowLoad, AMissingTreeFileSaysTheTaxonomyIsNotImported) {
  // Detailed P&L and FRS 102 Detailed P&L depend on the same file, so a single missing file
  // produces the same message in both.
  const struct {
    K kind;
    const char* file;
    const char* said;
  } cases[] = {
      {K::UkGaap, "TreeViewUKGAAP.csv", "The UK-GAAP taxonomy is not imported"},
      {K::DetailedPL, "TreeViewFRS102DPLProper.csv", "The detailed profit and loss taxonomy is not imported"},
      {K::Frs102Dpl, "TreeViewFRS102DPLProper.csv", "The detailed profit and loss taxonomy is not imported"},
  };
  for (const auto& c : cases) {
    TreeRig rig;
    rig.factory.missing.insert(std::string("/opt/tavora/") + c.file);
    // Gives replay something to do, so the empty call log further down shows that it was skipped
    // and not merely idle.
    rig.f.tags.CurrentTag = "A\\B#uk-core_X#Y=CY";
    TreeWindow& window = rig.Open(c.kind);
    // Activates the window once more after opening; the message must not appear a second time.
    window.Activate();
    const auto& messages = rig.Display(c.kind).messages;
    ASSERT_EQ(messages.size(), 1u) << c.file;
    // rfind with start position 0 can match only at the beginning, so this checks that the prompt
    // starts with the text.
    EXPECT_EQ(messages[0].prompt.rfind(c.said, 0), 0u) << messages[0].prompt;
    EXPECT_NE(messages[0].prompt.find("tavora-taxonomy-import"), std::string::npos) << messages[0].prompt;
    // The streamed text is evaluated only when the check fails, and then the log has at least one
    // entry, so front() has something to return.
    EXPECT_TRUE(rig.Control(c.kind).calls.empty()) << CallTexts(rig.Control(c.kind)).front();
    EXPECT_TRUE(window.TreeSet);
    EXPECT_FALSE(rig.f.list.screen.busy);
  }
  TreeRig frs102;
  frs102.factory.missing.insert("/opt/tavora/TreeViewFRS102.csv");
  frs102.Open(K::Frs102);
  EXPECT_TRUE(frs102.Display(K::Frs102).messages.empty());
}

TEST(TreeWindowLoad, CaptionsAndTheMinimumSet) {
  struct Case {
    K kind;
    int minimumTagging;
    std::string caption;
  };
  const Case cases[] = {
      {K::UkGaap, 1, "Taxonomy tree: uk-gaap"},
      {K::DetailedPL, 0, "Taxonomy tree: uk-gaap -  Detailed P & L"},
      {K::Frs102, 1, "Taxonomy tree: uk-frs - FRS 102"},
      {K::Frs102Dpl, 0, "Taxonomy tree: uk-frs - FRS 102 Detailed Profit and Loss"},
  };
  for (const Case& c : cases) {
    TreeRig rig;
    rig.settings.MinimumTagging = c.minimumTagging;
    rig.Open(c.kind);
    EXPECT_EQ(rig.Display(c.kind).caption, c.caption);
    const Ids& ids = kIds[static_cast<size_t>(c.kind)];
    auto& calls = rig.Control(c.kind).calls;
    // Searched by id rather than by position, because DetailedPL sets its flag before the minimum
    // set.
    auto minSet = std::find_if(calls.begin(), calls.end(), [&](auto& call) { return call.dispatchId == ids.minSet; });
    ASSERT_NE(minSet, calls.end());
    EXPECT_EQ(minSet->args[0].boolean, c.minimumTagging == 0) << c.caption;
  }
}

// Order of the fitting, as the cases show: a width or height that is too small (1000, 1499) gives
// way to the default, one larger than the screen is cut down, and then the position is moved until
// the window fits. For example 15000 + 8000 exceeds 19200, so left becomes 19200 - 8000 = 11200;
// likewise top becomes 14910 - 4000 = 10910.
TEST(TagWindowRect, FittedToTheScreenAndStoredBack) {
  struct Case {
    // Left, top, width and height as text; an empty entry means nothing stored and leads to
    // position 0 or the default size.
    std::array<std::string, 4> stored;
    TwipsRect expected;
  };
  // A screen of 19200 x 15360 twips; usable height 14910.
  const Case cases[] = {
      {{"", "", "", ""}, {0, 0, 12945, 10170}},
      {{" 300", " 200", " 1000", " 1499"}, {300, 200, 12945, 10170}},
      {{"-200", "-1", " 5000", " 4000"}, {0, 0, 5000, 4000}},
      {{" 15000", " 100", " 8000", " 4000"}, {11200, 100, 8000, 4000}},  // moved left to the edge
      {{" 0", " 12000", " 8000", " 4000"}, {0, 10910, 8000, 4000}},
      {{" 50", " 50", " 25000", " 16000"}, {0, 0, 19200, 14910}},
  };
  for (const Case& c : cases) {
    std::array<std::string, 4> rect = c.stored;
    // The function changes its first argument, hence the copy: the corrected rectangle is both
    // returned and written back as text.
    EXPECT_EQ(FitTagWindowRect(rect, 12945, 10170, 19200, 15360), c.expected) << c.stored[0] << "," << c.stored[2];
    // Stored back as the session file writes numbers: a blank before one not negative.
    auto text = [](int v) { return " " + std::to_string(v); };
    const TwipsRect& e = c.expected;
    EXPECT_EQ(rect, (std::array<std::string, 4>{text(e.left), text(e.top), text(e.width), text(e.height)}));
  }
}

TEST(TagWindowRect, LoadPlacesAndOnlyANormalResizeRecords) {
  TreeRig rig;
  // Mixes values to correct with values to keep: left -200 becomes 0 and width 1000 becomes this
  // window's default of 13230, while top 300 and height 9000 stay.
  rig.f.list.program.session.TagWindowRect = {"-200", " 300", " 1000", " 9000"};
  TreeWindow& window = rig.Open(K::DetailedPL);
  EXPECT_EQ(rig.Display(K::DetailedPL).placed, (TwipsRect{0, 300, 13230, 9000}));

  // The layout is worked out on each resize, but with false as second argument the session keeps
  // its rectangle: the width is still the 13230 stored by loading, not 9000.
  TreeWindowLayout layout = window.Resize({100, 200, 9000, 7000}, false);
  EXPECT_EQ(rig.f.list.program.session.TagWindowRect[2], " 13230");
  EXPECT_EQ(layout.save, (TwipsRect{7200, 600, 1335, 375}));
  EXPECT_EQ(layout.close, (TwipsRect{7200, 1300, 1335, 375}));
  EXPECT_EQ(layout.tree, (TwipsRect{0, 0, 9000, 7000}));
  window.Resize({100, 200, 9000, 7000}, true);
  EXPECT_EQ(rig.f.list.program.session.TagWindowRect,
            (std::array<std::string, 4>{" 100", " 200", " 9000", " 7000"}));
}

TEST(TreeWindow, F1AsksForTheTreeWindowsTopic) {
  testsupport::TempFolder folder;
  platform::FakeProcessRunner runner;
  listwin::HelpHandOff help(runner, folder.Root() + "/", "viewer");
  TreeRig rig;
  rig.f.list.ctx.services.help = &help;
  TreeWindow& window = rig.Open(K::Frs102);
  // Opening has already set the topic, so it is cleared to show that the key press sets it again.
  rig.f.list.ctx.HelpId = 0;
  // A key other than F1 must start no viewer.
  window.KeyDown(113);
  EXPECT_TRUE(runner.calls.empty());
  window.KeyDown(kKeyF1);
  EXPECT_EQ(rig.f.list.ctx.HelpId, kTreeWindowHelpId);
  EXPECT_EQ(runner.calls.size(), 1u);
}

// Covers the life of a window: loaded at its first opening, reused while loaded, removed by the
// user's close or by UnloadAll, and then created again with a new control.
TEST(TreeWindows, LoadedOnceUnloadedByCloseAndLoadedAnew) {
  TreeRig rig;
  rig.Open(K::Frs102);
  rig.Open(K::Frs102);
  EXPECT_EQ(rig.factory.made, 1);
  EXPECT_EQ(rig.Display(K::Frs102).shown, 2);

  // The user closes the window: its control's data closed, the window gone; the next
  // opening loads it with the minimum-tagging choice of that moment.
  rig.settings.MinimumTagging = 0;
  // Runs the callback that the window's display got for being closed by the user; the index is
  // again the position of Frs102 in the enum.
  rig.factory.unloads[2]();
  EXPECT_EQ(rig.windows.Loaded(K::Frs102), nullptr);
  rig.Open(K::Frs102);
  EXPECT_EQ(rig.factory.made, 2);
  // FRS 102 has no flag, so the minimum set is its first call. The T reflects the setting changed
  // above, which shows that it is read on each load and not kept from the first.
  EXPECT_EQ(CallTexts(rig.Control(K::Frs102))[0], "set 40030007(T)");

  rig.Open(K::UkGaap);
  rig.windows.UnloadAll();
  EXPECT_EQ(rig.windows.Loaded(K::Frs102), nullptr);
  EXPECT_EQ(rig.windows.Loaded(K::UkGaap), nullptr);
}

TEST(TreeWindows, AControlThatCannotBeMadeLeavesNothingLoaded) {
  TreeRig rig;
  // Makes the factory fail to create the control. Show must pass the error on without registering
  // a half-built window, or Loaded would return one that has no control.
  rig.factory.refuse = true;
  EXPECT_THROW(rig.windows.Show(K::Frs102), core::AppError);
  EXPECT_EQ(rig.windows.Loaded(K::Frs102), nullptr);

  // A missing plug-in file is an error for every window.
  for (K kind : kKinds) EXPECT_THROW(CreateTreeControl("/nonexistent/", TreeWindowSpecOf(kind)), core::AppError);
}

}  // namespace
}  // namespace tagging
