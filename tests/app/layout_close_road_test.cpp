// A layout open in the layout editor when the main window closes or File > Quit gives
// up the client: the question "Do you want to save the Layout changes?" comes only for
// a layout that was changed, and No leaves its file as it was. The windows the program
// closes on the way move the focus about; none of those moves starts an edit.

#include <string>

#include <QApplication>

#include "AppDriver.h"
#include "core/Text.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kContents = formatting::kFormatContentsSlot;
constexpr int kEditor = formatting::kLayoutEditorSlot;
constexpr const char* kQuestion = "Do you want to save the Layout changes?";

// The layout files of the client's folder, with their bytes.
std::map<std::string, std::string> LayoutFiles(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& [name, bytes] : FolderFiles(folder))
    if (name.size() > 2 && name.compare(name.size() - 2, 2, ".L") == 0) out[name] = bytes;
  return out;
}

bool Asked(const ModalScript& boxes) {
  for (const SeenBox& box : boxes.seen)
    if (box.text.find(kQuestion) != std::string::npos) return true;
  return false;
}

class LayoutOnClose : public AppRoad {
 protected:
  // ACCTS's balance sheet in the layout editor, nothing changed.
  void OpenBalanceSheet() {
    StartProgram();
    OpenClient();
    OpenFormat("ACCTS");
    const int entry = FindRow(kContents, 1, "BS(");
    ASSERT_NE(entry, 0);
    CursorTo(entry);
    Press("{F9}");
    ASSERT_TRUE(IsOpen(kEditor));
    ASSERT_EQ(ActiveSlot(), kEditor);
    ASSERT_EQ(app->formatting.LayoutChanged[1], 0) << "opening it marked it changed";
  }
  // The "Stocks" cell edited in place (the typing goes after its text).
  void ChangeACell() {
    CursorTo(11);
    ASSERT_EQ(core::Trim(LayoutCell(11, 2)), "Stocks");
    Press("{RIGHT}{F2}");
    Press("Stock held{ENTER}");
    ASSERT_NE(core::Trim(LayoutCell(11, 2)), "Stocks") << "the cell was not changed";
    ASSERT_EQ(app->formatting.LayoutChanged[1], 1);
  }
  void CloseMainWindow() {
    ASSERT_EQ(app->client.ChangeMark, " ");
    app->mainForm.close();
    Settle(100);
    EXPECT_FALSE(app->mainForm.isVisible());
  }
};

}  // namespace

TEST_F(LayoutOnClose, NothingChangedAsksNothing) {
  OpenBalanceSheet();
  const auto before = LayoutFiles(install.ClientFolder());
  CloseMainWindow();
  EXPECT_FALSE(Asked(*boxes)) << "asked to save a layout nobody changed";
  EXPECT_EQ(app->formatting.LayoutChanged[1], 0);
  EXPECT_EQ(LayoutFiles(install.ClientFolder()), before);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

TEST_F(LayoutOnClose, AChangedCellAsksAndNoKeepsTheFile) {
  OpenBalanceSheet();
  const auto before = LayoutFiles(install.ClientFolder());
  ChangeACell();
  boxes->Answer(kQuestion, "No");
  CloseMainWindow();
  EXPECT_EQ(boxes->Pending(), 0u) << "the changed layout was not offered for saving";
  size_t asked = 0;
  for (const SeenBox& box : boxes->seen) asked += box.text.find(kQuestion) != std::string::npos;
  EXPECT_EQ(asked, 1u) << "asked more than once";
  EXPECT_EQ(LayoutFiles(install.ClientFolder()), before) << "No changed a layout file";
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

// File > Quit closes the windows the same way: a layout nobody changed is not left
// marked changed while the next client is asked for.
TEST_F(LayoutOnClose, FileQuitLeavesAnUnchangedLayoutUnmarked) {
  OpenBalanceSheet();
  int mark = -1;
  boxes->Always("Connection problem");
  boxes->Then("Enter Client Reference", [&](QWidget& picker) {
    mark = app->formatting.LayoutChanged[1];
    if (!QApplication::focusWidget()) picker.activateWindow();
    listwin::SendKeystrokes(app->keys, "HARBOUR{ENTER}", false);
  });
  Menu(C::QuitQuit);
  Settle(200);
  ASSERT_EQ(boxes->Pending(), 0u) << "the next client was not asked for";
  EXPECT_EQ(mark, 0) << "File > Quit marked the layout changed";
  EXPECT_FALSE(Asked(*boxes));
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

}  // namespace apptest
