// The code list comparer on two hand-written code lists.

#include <gtest/gtest.h>

#include "../listwin/ListTestSupport.h"
#include "ScreenFakes.h"
#include "TestFolder.h"
#include "clientstore/CodeListCompare.h"
#include "core/Files.h"
#include "core/Text.h"
#include "listwin/ListWindow.h"

namespace clientstore {
namespace {

using listwin::ListContext;

using testing::CodeListRecord;

// Sets up two client folders whose code lists differ in codes 2, 3 and 5. Records are 48 bytes
// with no separator, so code n starts at byte (n - 1) * 48 of CLIST.
struct Compare : listwin::testing::ListFixture {
  Compare() {
    program.settings.ClientDataPath = root.Path();
    program.settings.CodeWidth = 3;
    program.settings.ProgramVersion = "QA";
    program.settings.AccountRanges = {0, 2, 3, 4, 5, 0, 0, 0, 1};
    std::filesystem::create_directory(root.File("OPEN"));
    std::filesystem::create_directory(root.File("OTHER"));
    own = CodeListRecord("Sales", 0, ' ') + CodeListRecord("Rent", 0, 'M') + CodeListRecord("", 0, ' ') + CodeListRecord("Bank", 0, ' ');
    other = CodeListRecord("Sales", 0, ' ') + CodeListRecord("Rent and rates", 7, 'L') + CodeListRecord("Wages", -4, 'C') +
            CodeListRecord("Bank", 0, ' ') + CodeListRecord("Cash", 0, ' ');
    core::WriteFileAtomically(root.File("OPEN/CLIST"), own);
    core::WriteFileAtomically(root.File("OTHER/CLIST"), other);
    client.ClientRef = "OPEN";
    // The loaded list must agree with the file just written. Element 0 is a filler so that code n
    // sits at index n, and code 5 is blank because OPEN's file ends after four records.
    client.CodeList = {{}, {"Sales", 0, ' '}, {"Rent", 0, 'M'}, {"", 0, ' '}, {"Bank", 0, ' '}, {"", 0, ' '}};
    RegisterCodeListCompareScreen(ctx, comparer);
    ctx.RegisterScreen(kConfigurationScreen, [&](ListContext& c) {
      if (c.ScreenKey == "open") ++configuration;
    });
  }
  // Replaces any unused answer, so a test can call this again to compare afresh after rewriting a
  // file.
  void Start(const std::optional<std::string>& ref) {
    prompts.lines = {ref};
    comparer.CompareCodeList(ctx);
  }
  // Skips element 0, since screen rows count from 1. The vector must not be empty, so call this
  // only after a comparison has loaded.
  std::vector<int> Rows() { return {comparer.CompareRowCodes.begin() + 1, comparer.CompareRowCodes.end()}; }
  // The cursor goes into the slot before the key is sent, because the key acts on that cell.
  // Column 2 is the open client's name, column 3 the other client's.
  void Send(int row, int col, const std::string& key) {
    listwin::SlotTables& t = ctx.Slot(1);
    t.SlotRow = row;
    t.SlotCol = col;
    ctx.WinSlot = 1;
    listwin::SendEvent(ctx, key);
  }
  // Rows and codes part ways when only differences are listed: with codes 2, 3 and 5 shown, code 3
  // is on row 2. Returns 0, which is no list row, when the code isn't shown.
  int RowOf(int code) {
    for (size_t r = 1; r < comparer.CompareRowCodes.size(); ++r)
      if (comparer.CompareRowCodes[r] == code) return static_cast<int>(r);
    return 0;
  }
  std::string OwnFile() { return core::ReadWholeFile(root.File("OPEN/CLIST")); }

  testing::TempFolder root;
  std::string own, other;
  ClientState client;
  testing::ScriptedPrompts prompts;
  testing::RecordingLinks links;
  // Declared after client, prompts and links because members are built in declaration order and
  // the comparer is constructed from them.
  CodeListComparer comparer{client, prompts, links};
  int configuration = 0;
};

TEST(CodeListComparer, DifferencesOnlyAndTheFallBackToFull) {
  Compare c;
  c.Start(std::string(" other "));
  EXPECT_EQ(c.prompts.asked[0], "Compare codelist with that of client:||3132");
  EXPECT_EQ(c.client.OtherClientRef, "OTHER");
  EXPECT_EQ(c.ctx.ColumnSpec, ", ,1,R,Acc,5,L,OPEN,27,L,OTHER (unalterable),27,");
  // Codes 1 and 4 match and drop out. Code 5 counts as a difference because it is blank here and
  // Cash in the other list.
  EXPECT_EQ(c.Rows(), (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(core::TrimRight(listwin::CellText(c.ctx, 1, 3)), "Rent and rates");
  EXPECT_EQ(listwin::CellText(c.ctx, 1, 1), " 2");

  // Equal lists: every code.
  core::WriteFileAtomically(c.root.File("OTHER/CLIST"), c.own);
  c.Start(std::string("OTHER"));
  // With no differences the list would be empty, so the display switches to all codes, including
  // 5, which is blank on both sides.
  EXPECT_EQ(c.Rows(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(c.comparer.CompareDisplayMode, 1);
}

TEST(CodeListComparer, GetPutAndCopyWriteTheWholeRecord) {
  Compare c;
  c.Start(std::string("OTHER"));
  c.Send(c.RowOf(3), 3, "f10");  // Get the other client's code 3
  c.Send(c.RowOf(3), 2, "f11");  // Put it on the unnamed code 3
  // Code 3 occupies bytes 96 to 143, so the rest of the file must be unchanged while name, number
  // and type letter all arrive together.
  EXPECT_EQ(c.OwnFile(), c.own.substr(0, 96) + CodeListRecord("Wages", -4, 'C') + c.own.substr(144));
  EXPECT_GE(c.links.Count("unload"), 1);
  EXPECT_EQ(c.ctx.TbGridStale, 1);
  // Put on a named code does nothing.
  c.Send(c.RowOf(2), 2, "f11");
  EXPECT_EQ(c.client.CodeList[2].name, "Rent");

  // Copy-same-row replaces a master code all the same; F2 on such a name refuses.
  c.Send(c.RowOf(2), 2, "f2");
  ASSERT_EQ(c.dialogs.asked.size(), 1u);
  EXPECT_EQ(c.dialogs.asked[0].prompt, "Master Locked Type");
  EXPECT_EQ(c.dialogs.asked[0].title, "Cannot edit");
  // Answer 3 to the F4 menu picks copy-same-row; answer 4, used at the end, picks the full
  // display.
  c.prompts.choices = {3};
  c.Send(c.RowOf(2), 2, "f4");
  EXPECT_EQ(c.OwnFile().substr(48, 48), CodeListRecord("Rent and rates", 7, 'L'));
  // An F2 edit of the name is written too; the other client's list never is.
  c.prompts.lines = {std::string("Rent payable")};
  c.Send(c.RowOf(2), 2, "f2");
  // Only the name changes; the number 7 and the letter L from the copied record are kept.
  EXPECT_EQ(c.OwnFile().substr(48, 48), CodeListRecord("Rent payable", 7, 'L'));
  EXPECT_EQ(core::ReadWholeFile(c.root.File("OTHER/CLIST")), c.other);
  // Full-display lists every code again.
  c.prompts.choices = {4};
  c.Send(1, 2, "f4");
  EXPECT_EQ(c.Rows(), (std::vector<int>{1, 2, 3, 4, 5}));
  c.Send(1, 2, "esc");
  EXPECT_EQ(c.configuration, 1);
}

TEST(CodeListComparer, WhatLoadsNothing) {
  struct Case {
    std::optional<std::string> answer;
    // The reference is matched without regard to case, so "open" is the open client itself and is
    // turned down silently, as is a reference containing a path. Only a well-formed reference with
    // no client behind it raises a message.
    size_t messages;
  } cases[] = {{std::nullopt, 0}, {std::string(""), 0}, {std::string("open"), 0},
               {std::string("../OTHER"), 0}, {std::string("NOSUCH"), 1}};
  for (const Case& k : cases) {
    // A new fixture for each answer keeps the message and screen counts from adding up across
    // cases.
    Compare c;
    c.Start(k.answer);
    EXPECT_EQ(c.dialogs.asked.size(), k.messages);
    EXPECT_EQ(c.configuration, 1);
    EXPECT_TRUE(c.client.OtherClientRef.empty());
    EXPECT_TRUE(c.comparer.OtherCodeList.empty());
  }
}

TEST(CodeListComparer, TheCodeWidthTestAt60000Bytes) {
  Compare c;
  // Pads the list to exactly 60000 bytes, the largest size still accepted for a three-digit
  // client; one byte more is taken as a four-digit list.
  core::WriteFileAtomically(c.root.File("OTHER/CLIST"), c.other + std::string(60000 - c.other.size(), ' '));
  c.Start(std::string("OTHER"));
  EXPECT_EQ(c.client.OtherClientRef, "OTHER");
  core::WriteFileAtomically(c.root.File("OTHER/CLIST"), c.other + std::string(60001 - c.other.size(), ' '));
  c.Start(std::string("OTHER"));
  // A single message after both runs also shows that the 60000-byte list raised none.
  ASSERT_EQ(c.dialogs.asked.size(), 1u);
  EXPECT_EQ(c.dialogs.asked[0].prompt, "This is a 4 digit code client");
  EXPECT_EQ(c.dialogs.asked[0].title, "Program version QA");
  // The refusal also clears the reference that the first, accepted comparison had set.
  EXPECT_TRUE(c.client.OtherClientRef.empty());
  EXPECT_EQ(c.configuration, 1);
}

}  // namespace
}  // namespace clientstore
