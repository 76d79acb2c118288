// The Editor's file list closed by its close box: the start window has the focus again
// and the "{enter}" the list sends it runs the start list's entry, the Editor, once
// more, which asks for the client as it did the first time.

#include <QApplication>
#include <QListWidget>

#include <filesystem>

#include "AppDriver.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
constexpr int kEditorList = 1;

TEST_F(AppRoad, ClosingTheEditorFileListRunsTheEditorEntryAgain) {
  // A saved-accounts document for the Editor to list: FRS102's accounts saved as one.
  StartProgram();
  OpenClient();
  OpenFormat("FRS102");
  ASSERT_NE(PageViewAt("FBS", "Stocks"), 0);
  AccountsOptionsAt(kOptionsSaveAccountsRow);
  boxes->Type("Save accounts", "{RIGHT 4}{ENTER}");  // Editor
  boxes->Type("Save Accounts: File name", "{HOME}+{END}EDROAD{ENTER}");
  Press("{ENTER}");
  Settle(300);
  ASSERT_EQ(boxes->Pending(), 0u) << "the save did not ask what it should";
  ASSERT_TRUE(fs::exists(install.ClientFolder() + "EDROAD.W")) << "no saved-accounts document";
  app->CloseListWindows();
  app->Close();
  app.reset();
  boxes->Reset();

  StartProgram();
  ASSERT_TRUE(app->startWindow.isVisible());
  QListWidget* list = app->startWindow.findChild<QListWidget*>("List1");
  ASSERT_NE(list, nullptr);
  int editor = -1;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == "Editor") editor = i;
  ASSERT_GE(editor, 0) << "the start list offers no Editor";
  app->startWindow.ShowAndFocus();
  Settle();
  Press("{DOWN " + std::to_string(editor - list->currentRow()) + "}");
  ASSERT_EQ(list->currentRow(), editor);
  boxes->Always("Connection problem");
  boxes->Type("Enter Client Reference", "HARBOUR{ENTER}");
  Press("{ENTER}");
  Settle(300);
  ASSERT_EQ(boxes->Pending(), 0u) << "the Editor did not ask for the client";
  ASSERT_TRUE(IsOpen(kEditorList)) << "the Editor's file list is not open";
  ASSERT_EQ(Caption(kEditorList), "Editor");
  ASSERT_NE(FindRow(kEditorList, 1, "EDROAD"), 0);

  // The close box: the start window takes the "{enter}", and the Editor asks again.
  const size_t mark = boxes->seen.size();
  boxes->Type("Enter Client Reference", "{ESC}");
  CloseWindow(kEditorList);
  Settle(500);


  boxes->ClearStanding();
  EXPECT_EQ(boxes->Pending(), 0u) << "the start window did not run the Editor entry again";
  EXPECT_EQ(boxes->TextsSince(mark).size(), 1u);
  EXPECT_FALSE(IsOpen(kEditorList));
  EXPECT_TRUE(app->startWindow.isVisible()) << "the start window is not shown again";
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

}  // namespace
}  // namespace apptest
