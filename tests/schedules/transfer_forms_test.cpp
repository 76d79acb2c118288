// The transfer window and the "Replace" window as real (offscreen) windows: the
// transfer window in code-mapping mode with both code lists filled, and the "Replace"
// window over the posting-entry window of a VAT schedule, each saved as a picture
// (into the folder named by TAVORA_SHOTS when set).

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "FormFixture.h"
#include "listwin/ListWindow.h"
#include "schedules/ContextWindows.h"
#include "schedules/DataScheduleEditor.h"
#include "schedules/DataScheduleList.h"
#include "schedules/FindReplace.h"
#include "schedules/TransferWindow.h"
#include "schedules/forms/ExcelImport.h"
#include "schedules/forms/FrmRep.h"
#include "support/TempFolder.h"
#include "support/QuietScheduleLinks.h"

namespace schedules {
namespace {

using clientstore::EntryRecord;
using testing::InkedPixels;
using testing::ScriptDialogs;

struct NoPicks : TransferQuestions {
  std::optional<int> PickCode(const std::string&, const std::string&) override { return std::nullopt; }
  int Choose(const std::string&, const std::string&, const std::vector<std::string>&, int) override { return 0; }
};

TEST(TransferForm, CodeMappingModeShowsBothCodeLists) {
  testsupport::TestApplication();
  testsupport::TempFolder folder;
  std::filesystem::create_directories(folder.Root() + "DEMO3");
  // The client's mapping file: dates, other codes, Dr, Cr, narrative; three pairs.
  std::ofstream(folder.Root() + "DEMO3/ExcelToTavora", std::ios::binary)
      << " 11\r\n 1\r\n\r\n 2\r\n 3\r\n 4\r\n\r\n -\r\n\r\n 5\r\n\r\n\r\n 3\r\n"
         "RENT\tOffice rent\r\n 360\r\nTEA\tStaff tea\r\n 350\r\nWAGES\t\r\n 370\r\n";
  TransferWindowSetup setup;
  setup.TransferSource = "CSV";
  setup.ScheduleCaption = "Journals 2  From CSV";
  setup.ClientDataPath = folder.Root();
  setup.ClientRef = "DEMO3";
  setup.SchedulePath = folder.Root() + "DEMO3/2503L02";
  setup.SummaryPath = setup.SchedulePath + "S";
  setup.Run.CodeEntryLimit = 400;
  setup.Run.HighestCode = 999;
  setup.CodeNames.assign(1000, "");
  setup.CodeNames[350] = "Staff welfare";
  setup.CodeNames[360] = "Rent and rates";
  setup.CodeNames[370] = "Wages";
  TransferSource source = ReadCsvSource(
      "Date,Code,Dr,Cr,Details\r\n31/03/2024,TEA,12.00,,Milk and tea\r\n01/04/2024,RENT,500,,April rent\r\n");

  int helped = 0;
  listwin::RecordingKeySender keys;
  ExcelImport form([&helped](int) { ++helped; }, keys);
  ScriptDialogs dialogs;
  platform::FakeMessageBox box;
  NoPicks picks;
  TransferWindow window(setup, std::move(source), form, dialogs, box, picks);
  form.Bind(window);
  window.Load();
  window.NextRow();
  form.CmmMain[1]->click();
  form.show();
  QApplication::processEvents();

  EXPECT_EQ(form.windowTitle(), "Transfer: Journals 2  From CSV");
  EXPECT_TRUE(form.List4->isVisible());
  EXPECT_TRUE(form.List5->isVisible());
  // Its page takes the wide design; the window as much of it as the screen has room for
  // (this screen is narrower than the design), and scrolls.
  ASSERT_NE(form.findChild<QScrollArea*>(), nullptr);
  EXPECT_EQ(form.findChild<QScrollArea*>()->widget()->minimumWidth(), kWideTransferTwips / 15);
  EXPECT_LE(form.width(), kWideTransferTwips / 15);
  EXPECT_TRUE(form.screen()->availableGeometry().contains(form.frameGeometry()));
  EXPECT_TRUE(form.CmmMain[1]->font().bold());
  EXPECT_FALSE(form.CmmMain[0]->font().bold());
  EXPECT_TRUE(form.CmmMain[2]->isEnabled());
  ASSERT_EQ(form.List5->count(), 3);
  EXPECT_EQ(form.List4->item(0)->text(), "RENT    Office rent");
  EXPECT_EQ(form.List5->item(1)->text(), " 350  Staff welfare");
  EXPECT_EQ(form.Lbl3->text(), " Transfer data  2 of 3");
  EXPECT_EQ(form.List3->item(1)->text(), " 2     TEA");
  EXPECT_TRUE(form.Label1->text().startsWith("The Transfer codes"));

  // Delete on List5 without a selection does nothing; with one it drops the pair.
  form.List5->setCurrentRow(-1);
  window.DeletePair(std::nullopt);
  EXPECT_EQ(form.List5->count(), 3);

  const QImage picture = form.grab().toImage();
  const std::string path = testsupport::PicturePath("transfer_window.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  std::printf("transfer window picture: %s\n", path.c_str());
  EXPECT_GT(InkedPixels(picture), 1500);

  // The row arrows are reached by Tab as well, and Enter or Space on one moves the row.
  EXPECT_TRUE(form.LabelArrows[0]->focusPolicy() & Qt::TabFocus);
  for (int key : {Qt::Key_Return, Qt::Key_Space}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "\r");
    QApplication::sendEvent(form.LabelArrows[key == Qt::Key_Return ? 0 : 1], &press);
    EXPECT_EQ(form.Lbl3->text(), key == Qt::Key_Return ? " Transfer data  1 of 3" : " Transfer data  2 of 3");
  }

  // Exit with the mapping unchanged closes without a question.
  form.CmmMain[3]->click();
  EXPECT_TRUE(form.Closed());
  EXPECT_EQ(window.LastKey(), 27);
  EXPECT_TRUE(dialogs.messages.empty());
}

// The control-code prompt of a run shows in a row of its own, over no heading, and
// every heading shows its whole text, "Mapping" and a source row count in the
// hundreds included.
TEST(TransferForm, PromptAndHeadingsKeepClearOfEachOther) {
  testsupport::TestApplication();
  listwin::RecordingKeySender keys;
  ExcelImport form([](int) {}, keys);
  form.SetSourceList(" Transfer data  120 of 120", {" 1     31/03/2024", " 2     400"});
  form.SetPrompt("Total column control code required. Schedule default is 400");
  form.show();
  QApplication::processEvents();

  ASSERT_TRUE(form.Label2->isVisible());
  const QRect prompt = form.Label2->geometry();
  EXPECT_LE(form.Label2->heightForWidth(form.Label2->width()), prompt.height()) << "the prompt is cut";
  for (QWidget* w : std::initializer_list<QWidget*>{form.Lbl1, form.Lbl2, form.Lbl3, form.LabelArrows[0],
                                                     form.LabelArrows[1], form.List1, form.List2, form.List3,
                                                     form.Label1, form.CmmHelp})
    EXPECT_FALSE(prompt.intersects(w->geometry())) << w->metaObject()->className() << " under the prompt";
  for (QLabel* heading : {form.Lbl1, form.Lbl2, form.Lbl3})
    EXPECT_GE(heading->contentsRect().width(), heading->fontMetrics().horizontalAdvance(heading->text()))
        << heading->text().toStdString() << " is cut";
  // The lists under their headings, and clear of the buttons below.
  EXPECT_LE(form.List3->geometry().bottom(), form.CmmHelp->geometry().top());
  for (QLabel* arrow : form.LabelArrows) {
    EXPECT_TRUE(arrow->isVisible());
    for (QWidget* w : std::initializer_list<QWidget*>{form.Lbl3, form.List3, form.CmmHelp})
      EXPECT_FALSE(arrow->geometry().intersects(w->geometry())) << arrow->text().toStdString();
  }

  const QImage picture = form.grab().toImage();
  const std::string path = testsupport::PicturePath("transfer_prompt.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  std::printf("transfer prompt picture: %s\n", path.c_str());
}

EntryRecord Entry(float date, int code, double amount, double vat, const std::string& narrative) {
  EntryRecord e;
  e.Date = date;
  e.Code = static_cast<int16_t>(code);
  e.Amount = amount;
  e.Vat = vat;
  e.Narrative = narrative;
  e.Narrative.resize(EntryRecord::kNarrativeLength, ' ');
  return e;
}

struct Quiet : clientstore::TrialBalanceService, ChangeNotices, EditorCellAsker {
  void RecomputeTrialBalance(clientstore::ClientState&) override {}
  void RecalcCurrentCalculations(clientstore::ClientState&) override {}
  void MarkChanged() override {}
  void ClearRoundedColumn(int) override {}
  void InvalidateTrialBalance() override {}
  void InvalidateNominalLedger() override {}
  void UnloadSideWindows() override {}
  std::optional<std::string> AskCell(listwin::ListContext&, const CellQuestion&) override { return std::nullopt; }
};

TEST(ReplaceForm, OverThePostingEntryWindow) {
  testing::ScheduleFormFixture f;
  listwin::ListContext& ctx = f.ctx;
  f.Name(110, "Trade debtors");
  f.Name(220, "VAT");
  f.Name(400, "Sales - shop");
  f.ShopTakings({Entry(0, 220, 30, 0, "Shop takings"), Entry(0, 110, -180, 0, ""),
                 Entry(250315, 400, 120, 20, "Till 1 rent"), Entry(250316, 400, 60, 10, "Till 2")});
  ScheduleEditorFlags flags;
  Quiet quiet;
  class NoPrompts : public clientstore::ListPrompts {} prompts;
  schedules::testing::QuietEditorLinks links;
  schedules::testing::QuietEditorCommands commands;
  DataScheduleEditor editor(f.client, f.schedule, flags, quiet, prompts, quiet, quiet, links, commands);
  RegisterDataScheduleEditor(ctx, editor);
  f.schedule.CurrentSchedule = 1;
  ctx.ScreenId = kScheduleEditorScreen;
  ctx.ScreenKey = "open";
  listwin::DispatchScreen(ctx);
  ctx.WinSlot = kScheduleEditorSlot;
  ctx.Slot(kScheduleEditorSlot).SlotScrollRow = 3;
  ctx.Slot(kScheduleEditorSlot).SlotScrollCol = 7;
  listwin::RepaintListWindow(ctx);
  QApplication::processEvents();

  ContextWindows windows(ctx);
  ScriptDialogs dialogs;
  EntryReplacer replacer(f.client, f.schedule, f.program, quiet, windows, quiet, dialogs);
  std::string findText;
  ReplaceWindow logic(ctx, replacer, findText,
                      [&] { return EditorEntryGrid(ctx, f.client, f.schedule, editor.VatLayout); });
  auto* form = new FrmRep(logic, [](int) {});
  logic.Load(*form);
  logic.ReplaceChanged("Lease");
  form->Text2->setText("Lease");
  form->show();
  logic.Activate();
  QApplication::processEvents();

  EXPECT_EQ(form->windowTitle(), "Replace");
  EXPECT_EQ(form->Text1->text(), "Till 1 rent");  // the cursor cell, Find What empty
  EXPECT_EQ(findText, "Till 1 rent");
  EXPECT_FALSE(form->CmdR[1]->isHidden());  // the narrative column can be replaced
  form->Text1->setText("rent");
  form->CmdR[1]->click();
  EXPECT_EQ(f.client.Tables.Entries[3].Narrative.substr(0, 12), "Till 1 Lease");

  // The main window with the list window, the "Replace" window drawn over it.
  QImage picture = f.window.main.grab().toImage();
  {
    QPainter painter(&picture);
    painter.drawImage(QPoint(picture.width() - form->width() - 40, 120), form->grab().toImage());
  }
  const std::string path = testsupport::PicturePath("replace_window.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  std::printf("replace window picture: %s\n", path.c_str());
  EXPECT_GT(InkedPixels(picture), 1500);

  form->CmdR[3]->click();  // Cancel
  QApplication::processEvents();
  EXPECT_FALSE(logic.IsOpen());
}

}  // namespace
}  // namespace schedules
