/*
 * Follows the client list from the folders on disk to the cells shown. Folder names are first
 * reduced to client references, which the picker then filters by prefix and checks a typed
 * reference against. For the list itself each reference becomes one fixed-width line made from its
 * control file, and a cell is cut out of that line by column number. Sorting by month works on the
 * same finished lines.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestFolder.h"
#include "clientstore/ClientList.h"

namespace clientstore {
namespace {

using testing::TempFolder;
using Refs = std::vector<std::string>;

// With a null control the folder is made without an L1CTL.
void MakeClient(const TempFolder& root, const std::string& ref, const char* control) {
  std::filesystem::create_directory(root.File(ref));
  if (control) core::WriteFileAtomically(root.File(ref + "/L1CTL"), control);
}

TEST(ClientList, ClientsOfTheDataPath) {
  TempFolder root;
  for (const char* ref : {"XYZ", "ABD", "ABC", "AB", "A-B", "TOOLONGREF", "lower1", "Harbour"})
    MakeClient(root, ref, nullptr);
  core::WriteFileAtomically(root.File("FILE1"), "");  // a file is no client
  // Dropped are the name with a hyphen, the one of ten characters and those with lower-case
  // letters. The rest come back sorted, whatever order the folder is read in.
  EXPECT_EQ(ClientRefsIn(root.Path()), (Refs{"AB", "ABC", "ABD", "XYZ"}));
  // A data path that does not exist gives an empty list, not an error.
  EXPECT_TRUE(ClientRefsIn(root.File("missing/")).empty());
}

TEST(ClientList, PrefixFilter) {
  const Refs refs = {"XYZ", "ABD", "ABC", "AB"};
  EXPECT_EQ(PickerListing(refs, "AB*"), (Refs{"ABC", "ABD"}));  // AB itself is not longer
  // The case of the typed prefix does not matter, and a closing ? answers here as * does.
  EXPECT_EQ(PickerListing(refs, "ab?"), (Refs{"ABC", "ABD"}));
  // Without a wildcard at its end the text is no filter, so all are listed.
  EXPECT_EQ(PickerListing(refs, "A"), (Refs{"AB", "ABC", "ABD", "XYZ"}));
  EXPECT_EQ(PickerListing(refs, "*"), (Refs{"AB", "ABC", "ABD", "XYZ"}));
  // Only the last character acts as a wildcard: were the inner * one too, XYZ would match.
  EXPECT_TRUE(PickerListing(refs, "X*Z*").empty());
  EXPECT_TRUE(PickerListing({}, "").empty());
  EXPECT_EQ(ClientListFilterOf("X*"), "X*");
  EXPECT_EQ(ClientListFilterOf("X"), "");
  EXPECT_EQ(ClientListCaption("X*"), "Client list for X*");
  EXPECT_EQ(NoClientsMessage("X*"), "There are no clients for X*");
  EXPECT_EQ(NoClientsMessage(""), "There are no clients");
}

TEST(ClientList, PickerOkTakesOnlyAListedReference) {
  const Refs refs = {"ABC", "lower1"};
  // The typed text is put in capitals and must then equal a listed reference, so a path such as
  // ../ABC is turned down like any unknown name.
  EXPECT_EQ(PickerChoice(refs, "abc"), "ABC");
  EXPECT_EQ(PickerChoice(refs, "lower1"), std::nullopt);  // its folder is not LOWER1
  EXPECT_EQ(PickerChoice(refs, "ABD"), std::nullopt);
  EXPECT_EQ(PickerChoice(refs, "../ABC"), std::nullopt);
  EXPECT_EQ(PickerChoice({}, "ABC"), std::nullopt);
}

TEST(ClientList, RowsSortedByReferenceOrByMonth) {
  TempFolder root;
  MakeClient(root, "MARCH", "March Ltd\r\n 2 \r\n 2 \r\n310323\r\n 0 \r\n310324\r\n 0 \r\n");
  MakeClient(root, "JUNE", "June Ltd\r\n 1 \r\n 1 \r\n300625\r\n 0 \r\n");
  MakeClient(root, "APRIL", "April Ltd\r\n 1 \r\n 1 \r\n300422\r\n 0 \r\n");
  MakeClient(root, "NOCTL", nullptr);
  std::vector<std::string> lines = ClientListLines(root.Path(), {"MARCH", "NOCTL", "JUNE", "APRIL"}, 20);
  // A line is the reference padded to 8, the 6 characters of the current year's code, then the
  // name from position 15 on. NOCTL has no control file and so no line.
  EXPECT_EQ(lines, (Refs{"APRIL   300422April Ltd", "JUNE    300625June Ltd", "MARCH   310324March Ltd"}));
  EXPECT_EQ(ClientListCell(lines[2], 1), "MARCH   ");
  EXPECT_EQ(ClientListCell(lines[2], 2), "310324");
  EXPECT_EQ(ClientListCell(lines[2], 3), "March Ltd");
  // These 14 characters end where the name would begin, so column 3 is empty.
  EXPECT_EQ(ClientListCell("SHORT   300422", 3), "");
  // A sort by full date would put APRIL first, as its year end is in 2022; by month alone 03 comes
  // before 04 and 06.
  SortClientListByMonth(lines);  // March, April, June whatever the years
  EXPECT_EQ(ClientListCell(lines[0], 1), "MARCH   ");
  EXPECT_EQ(ClientListCell(lines[1], 1), "APRIL   ");
  EXPECT_EQ(ClientListCell(lines[2], 1), "JUNE    ");
}

}  // namespace
}  // namespace clientstore
