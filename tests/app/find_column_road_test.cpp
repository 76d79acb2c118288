// Edit > Find in a demo schedule's entries searches the cursor's column only: a
// narrative text looked for from the Acc column is not found, and the message says
// which column was searched; from the Narrative column the same text is found.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "AppDriver.h"
#include "core/Text.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kEntries = 5;  // the data schedule entries window

QWidget* ReplaceWindowShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "FrmRep" && w->isVisible()) return w;
  return nullptr;
}

// Types `text` into "Find What:" and presses "Find Next".
void FindNext(QWidget& replace, const std::string& text) {
  QList<QLineEdit*> boxes = replace.findChildren<QLineEdit*>();
  ASSERT_FALSE(boxes.isEmpty());
  boxes.front()->setText(QString::fromStdString(text));
  for (QPushButton* b : replace.findChildren<QPushButton*>())
    if (b->text() == "Find &Next") {
      b->click();
      return;
    }
  ADD_FAILURE() << "no Find Next button";
}

}  // namespace

TEST_F(AppRoad, FindSaysWhichColumnItSearched) {
  StartProgram();
  OpenClient();
  const int list = schedules::kScheduleListSlot;
  const int row = FindRow(list, 1, "Bank receipts");
  ASSERT_NE(row, 0);
  CursorTo(row);
  Press("{ENTER}");
  ASSERT_EQ(ActiveSlot(), kEntries);

  // An entry below the cursor whose narrative shows a text.
  const listwin::SlotTables& t = app->lists.Slot(kEntries);
  const int narrative = t.SlotColCount;
  ASSERT_EQ(core::Trim(t.SlotHeading[static_cast<size_t>(narrative)]), "Narrative");
  const int first = CursorRow(kEntries);
  int target = 0;
  std::string text;
  for (int r = first + 1; r < t.SlotRowCount && target == 0; ++r) {
    text = core::Trim(Cell(kEntries, r, narrative));
    if (!text.empty()) target = r;
  }
  ASSERT_NE(target, 0) << "no narrative below the cursor";
  // The cursor in the Acc column.
  while (app->lists.Slot(kEntries).SlotCol < 2) Press("{RIGHT}");
  ASSERT_EQ(app->lists.Slot(kEntries).SlotCol, 2);

  Menu(C::EditFind);
  Settle(100);
  QWidget* replace = ReplaceWindowShown();
  ASSERT_NE(replace, nullptr) << "Edit > Find shows no \"Replace\" window";
  boxes->Answer(text + "  not found in column Acc", "OK");
  FindNext(*replace, text);
  Settle(100);
  EXPECT_EQ(boxes->Pending(), 0u) << "no message naming the column searched";
  EXPECT_EQ(CursorRow(kEntries), first) << "the cursor moved though nothing was found";

  // From the Narrative column the same text is found.
  Activate(kEntries);
  while (app->lists.Slot(kEntries).SlotCol < narrative) Press("{RIGHT}");
  Menu(C::EditFind);
  Settle(100);
  replace = ReplaceWindowShown();
  ASSERT_NE(replace, nullptr);
  FindNext(*replace, text);
  Settle(100);
  EXPECT_EQ(CursorRow(kEntries), target);
  EXPECT_TRUE(boxes->unexpected.empty()) << Describe(boxes->unexpected.front());
}

}  // namespace apptest
