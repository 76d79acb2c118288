// The client picker and the data-path picker without their windows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestFolder.h"
#include "clientstore/ClientPicker.h"

namespace clientstore {
namespace {

using testing::TempFolder;
using Refs = std::vector<std::string>;

struct Folders {
  Folders() {
    for (const char* ref : {"ABC", "ABD", "XYZ", "AB", "A-B", "Harbour"}) std::filesystem::create_directory(root.File(ref));
  }
  ClientPickerModel Picker(const std::string& ref = "", int help = 6560, bool newClient = true) const {
    PickerRequest r;
    r.HelpId = help;
    r.ClientRef = ref;
    r.ShowClientList = true;
    r.ShowNewClient = newClient;
    return ClientPickerModel(r, PickerInputs{root.Path(), 1, "QA", true});
  }
  TempFolder root;
};

TEST(ClientPicker, LoadingListsTheClientFoldersAndPresetsAListedReference) {
  Folders f;
  ClientPickerModel p = f.Picker("abd");
  // "A-B" is no reference; "Harbour" could not be opened as HARBOUR, so neither is offered.
  EXPECT_EQ(p.ClientRefList(), (Refs{"AB", "ABC", "ABD", "XYZ"}));
  EXPECT_EQ(p.ComboText, "abd");
  EXPECT_EQ(f.Picker("GONE").ComboText, "");
  EXPECT_EQ(p.HelpId(), 6560);
  EXPECT_EQ(f.Picker("", 6560, false).HelpId(), 6520);

  // "Master client updates": offered, Accounts, edition QA, and not a caller's topic 6520.
  PickerRequest r;
  r.HelpId = 6560;
  const struct {
    bool offered;
    int module, help;
    const char* version;
    bool shown;
  } cases[] = {{true, 1, 6560, "QA", true},  {false, 1, 6560, "QA", false}, {true, 2, 6560, "QA", false},
               {true, 1, 6520, "QA", false}, {true, 1, 6560, "QB", false}};
  for (const auto& c : cases) {
    r.HelpId = c.help;
    EXPECT_EQ(ClientPickerModel(r, PickerInputs{f.root.Path(), c.module, c.version, c.offered}).MasterUpdatesShown(),
              c.shown);
  }
}

// Opening takes only folders with a control file: one without is neither listed nor
// taken when typed, and the refusal says why; backup and restore still take it.
TEST(ClientPicker, OpeningOffersOnlyFoldersWithAControlFile) {
  Folders f;
  for (const char* ref : {"ABC", "XYZ"}) std::ofstream(f.root.File(std::string(ref) + "/L1CTL")) << "x\r\n";
  PickerRequest r;
  r.ClientsOnly = true;
  ClientPickerModel p(r, PickerInputs{f.root.Path(), 1, "QA", false});
  EXPECT_EQ(p.ClientRefList(), (Refs{"ABC", "XYZ"}));
  p.ComboText = "A";
  EXPECT_EQ(p.Listing(), (Refs{"ABC", "XYZ"}));
  p.ComboText = "abd";
  EXPECT_FALSE(p.Ok());
  ASSERT_TRUE(p.RefusalMessage());
  EXPECT_NE(p.RefusalMessage()->prompt.find("has no control file"), std::string::npos);
  EXPECT_EQ(p.RefusalMessage()->title, "abd");
  p.ComboText = "abe";
  EXPECT_FALSE(p.Ok());
  EXPECT_EQ(p.RefusalMessage()->prompt, "Client folder not found");
  p.ComboText = "xyz";
  EXPECT_TRUE(p.Ok());

  EXPECT_EQ(f.Picker().ClientRefList(), (Refs{"AB", "ABC", "ABD", "XYZ"}));  // backup's picker
}

TEST(ClientPicker, DropDownFiltersByPrefix) {
  Folders f;
  ClientPickerModel p = f.Picker();
  for (const auto& [text, listed] : std::vector<std::pair<std::string, Refs>>{
           {"AB*", {"ABC", "ABD"}}, {"ab?", {"ABC", "ABD"}}, {"A", {"AB", "ABC", "ABD", "XYZ"}}, {"Q*", {}}}) {
    p.ComboText = text;
    EXPECT_EQ(p.Listing(), listed) << text;
  }
}

TEST(ClientPicker, OkCancelAndKeys) {
  Folders f;
  ClientPickerModel p = f.Picker();
  p.ComboText = "abc";
  EXPECT_TRUE(p.Ok());
  EXPECT_EQ(p.Answer().ScreenText, "ABC");
  EXPECT_EQ(p.Answer().LastKey, 0);

  ClientPickerModel q = f.Picker();
  q.ComboText = "abe";
  EXPECT_FALSE(q.Ok());  // stays open
  ASSERT_TRUE(q.RefusalMessage());
  EXPECT_EQ(q.RefusalMessage()->prompt, "Client folder not found");
  EXPECT_EQ(q.RefusalMessage()->title, "abe");
  for (const char* refused : {"../ABC", "Harbour"}) {
    q.ComboText = refused;
    EXPECT_FALSE(q.Ok()) << refused;
  }
  q.ComboText = "xyz";
  EXPECT_TRUE(q.KeyInCombo(13));  // Enter is OK
  EXPECT_EQ(q.Answer().ScreenText, "XYZ");
  EXPECT_EQ(q.Answer().LastKey, 13);

  ClientPickerModel e = f.Picker();
  EXPECT_FALSE(e.KeyInCombo('A'));
  EXPECT_TRUE(e.KeyInCombo(27));  // Esc is Cancel
  EXPECT_EQ(e.Answer().LastKey, 27);

  // A data path without client folders refuses every text; Cancel and New client work.
  TempFolder empty;
  PickerRequest r;
  ClientPickerModel none(r, PickerInputs{empty.Path(), 1, "QA", false});
  none.ComboText = "ABC";
  EXPECT_FALSE(none.Ok());
  EXPECT_TRUE(none.NewClient());
  EXPECT_EQ(none.Answer().LastKey, -1);
  EXPECT_EQ(none.Answer().ScreenText, "ABC");
}

TEST(ClientPicker, ClientListHandsOnTheListingAndFilter) {
  Folders f;
  ClientPickerModel p = f.Picker();
  p.ComboText = "ab*";
  EXPECT_TRUE(p.ClientList());
  EXPECT_EQ(p.Answer().ScreenText, "?");
  EXPECT_EQ(p.Answer().ClientRefList, (Refs{"ABC", "ABD"}));
  EXPECT_EQ(p.Answer().ClientListFilter, "ab*");
  ClientPickerModel all = f.Picker();
  all.ComboText = "A";
  all.ClientList();
  EXPECT_EQ(all.Answer().ClientRefList.size(), 4u);
  EXPECT_EQ(all.Answer().ClientListFilter, "");
}

TEST(DataPathPicker, FoldersFollowAnExistingPathOnly) {
  TempFolder root;
  std::filesystem::create_directories(root.File("clients/ABC"));
  std::filesystem::create_directories(root.File("clients/.hidden"));
  std::filesystem::create_directories(root.File("other"));
  const std::string start = root.File("other");
  const std::vector<std::string> drives = {"/", root.File("clients")};

  DataPathModel p(root.File("clients/"), drives, start);
  EXPECT_EQ(p.Text(), root.File("clients/"));
  EXPECT_EQ(p.Folder(), std::filesystem::weakly_canonical(root.File("clients")).string());
  EXPECT_EQ(p.Subfolders(), (Refs{"ABC"}));

  // A path that does not exist: the lists stay, the text box keeps what was given.
  DataPathModel q(root.File("missing/"), drives, start);
  EXPECT_EQ(q.Folder(), std::filesystem::weakly_canonical(start).string());
  EXPECT_EQ(q.DriveIndex(), 0);
  EXPECT_EQ(q.Ok().ScreenText, root.File("missing/"));
  EXPECT_EQ(q.Ok().LastKey, 0);
  EXPECT_EQ(q.Cancel().LastKey, 27);

  q.TypePath(root.File("clients/AB"));  // typing: not a folder yet
  EXPECT_EQ(q.Folder(), std::filesystem::weakly_canonical(start).string());
  q.TypePath(root.File("clients/ABC"));
  EXPECT_EQ(q.Folder(), std::filesystem::weakly_canonical(root.File("clients/ABC")).string());
  EXPECT_EQ(q.DriveIndex(), 1);  // the longest drive the folder lies on
  q.ChooseFolder(root.File("other"));
  EXPECT_EQ(q.Text(), std::filesystem::weakly_canonical(root.File("other")).string());
  q.ChooseDrive(1);
  EXPECT_EQ(q.Folder(), std::filesystem::weakly_canonical(root.File("clients")).string());
  q.ChooseDrive(7);  // no such drive: ignored
  EXPECT_EQ(q.DriveIndex(), 1);
}

}  // namespace
}  // namespace clientstore
