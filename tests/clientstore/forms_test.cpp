// The client picker and data-path picker windows, and the List of Data Schedules as a
// real window over the demo client, under the offscreen platform.

#include <gtest/gtest.h>

#include "support/QtTestSupport.h"

#include <QApplication>

#include "listwin/PromptBar.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>

#include <cstdio>
#include <filesystem>

#include "TestFolder.h"
#include "clientstore/MainYearFile.h"
#include "clientstore/forms/DataPath.h"
#include "clientstore/forms/FClient.h"
#include "core/Files.h"
#include "listwin/forms/ListWindowForm.h"
#include "schedules/DataScheduleList.h"
#include "schedules/ScheduleFile.h"
#include "support/QuietScheduleLinks.h"

namespace clientstore {
namespace {

// Delivers the key press straight to the widget and returns once it has been handled, so a test
// can check the outcome on its next line. No keyboard focus is needed and no key release follows.
void Type(QWidget* target, Qt::Key key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
}

TEST(ClientPickerWindow, EnterRefusesAnUnknownClientThenTakesAListedOne) {
  // Qt needs its application object before any widget is made, so this comes first.
  testsupport::TestApplication();
  testing::TempFolder root;
  // The picker takes its clients from the folders under the data path, so two empty folders are
  // enough to make two clients.
  for (const char* ref : {"ABC", "ABD"}) std::filesystem::create_directory(root.File(ref));
  PickerRequest request;
  request.Caption = "Accounts: Client selection";
  request.Label = "Enter Client Reference";
  request.ShowClientList = true;
  platform::FakeMessageBox box;
  std::vector<int> help;
  FClient picker(request, PickerInputs{root.Path(), 1, "QA", false}, box, [&](int topic) { help.push_back(topic); });
  picker.show();
  QApplication::processEvents();
  EXPECT_EQ(picker.windowTitle(), "Accounts: Client selection");
  EXPECT_TRUE(picker.CmdClientList->isVisible());
  // The request asked only for the client list button, so the other two stay hidden.
  EXPECT_FALSE(picker.CmdNewClient->isVisible());
  EXPECT_FALSE(picker.CmdMasterUpdates->isVisible());

  QLineEdit* edit = picker.Combo1->lineEdit();
  // No folder matches "abe", so Enter must report it and leave the window open. The message's
  // title is the text as typed, not put into capitals.
  edit->setText("abe");
  Type(edit, Qt::Key_Return);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].prompt, "Client folder not found");
  EXPECT_EQ(box.shown[0].title, "abe");
  EXPECT_TRUE(picker.isVisible());

  Type(edit, Qt::Key_F1);
  EXPECT_EQ(help, std::vector<int>{6520});

  // The pattern is matched without regard to case: "ab*" lists both ABC and ABD.
  edit->setText("ab*");
  picker.FillList();
  EXPECT_EQ(picker.Combo1->count(), 2);
  edit->setText("abc");
  Type(edit, Qt::Key_Return);
  EXPECT_FALSE(picker.isVisible());
  // The answer is the client's reference in capitals although "abc" was typed. LastKey tells the
  // caller how the window closed: 13 is Enter, 27 is Escape.
  EXPECT_EQ(picker.Answer().ScreenText, "ABC");
  EXPECT_EQ(picker.Answer().LastKey, 13);

  FClient cancelled(request, PickerInputs{root.Path(), 1, "QA", false}, box, {});
  cancelled.show();
  Type(cancelled.Combo1->lineEdit(), Qt::Key_Escape);
  EXPECT_FALSE(cancelled.isVisible());
  EXPECT_EQ(cancelled.Answer().LastKey, 27);
}

TEST(DataPathWindow, OkReturnsTheTextBoxCancelGives27) {
  testsupport::TestApplication();
  testing::TempFolder root;
  std::filesystem::create_directories(root.File("data/ABC"));
  DataPath picker(root.File("data/"), "Client data path", "Choose the folder of the clients", {}, 0);
  picker.show();
  QApplication::processEvents();
  EXPECT_EQ(picker.windowTitle(), "Client data path");
  EXPECT_EQ(picker.Text1->text().toStdString(), root.File("data/"));
  EXPECT_EQ(picker.Dir1->count(), 2);  // ".." and ABC
  picker.CmdOk->click();
  EXPECT_EQ(picker.Answer().ScreenText, root.File("data/"));
  // OK leaves LastKey at 0, unlike the client picker's 13, so a caller can test for 27 to
  // recognise a cancel in both windows.
  EXPECT_EQ(picker.Answer().LastKey, 0);

  // The starting folder does not exist here: the window must still open, and cancelling gives the
  // starting path back unchanged.
  DataPath cancelled(root.File("missing/"), "Client data path", "", {}, 0);
  cancelled.show();
  cancelled.CmdCancel->click();
  EXPECT_EQ(cancelled.Answer().LastKey, 27);
  EXPECT_EQ(cancelled.Answer().ScreenText, root.File("missing/"));
}

// Stands in for the trial balance where the list asks for a service, so the schedules are shown
// from the parsed file with nothing recalculated.
class NoRecompute : public TrialBalanceService {
 public:
  void RecomputeTrialBalance(ClientState&) override {}
  void RecalcCurrentCalculations(ClientState&) override {}
};

TEST(DataScheduleListWindow, ShowsTheDemoClientsSchedules) {
  testsupport::MdiMainWindow window(900, 700);
  QMdiArea* area = window.area;

  core::ProgramState program = testsupport::ProgramWithDataFont();
  program.ScheduleTypeNames = schedules::StandardScheduleTypeNames("QA");
  listwin::ScriptedDialogs dialogs;
  platform::FakeScreen screen;
  platform::MemoryClipboard clipboard;
  listwin::RecordingKeySender keys;
  listwin::QtWindowHost host(area, 15, 15);
  // Host and context need each other: the context takes the host's address when built, and Attach
  // then gives the host the context. The services are declared first, so they outlive the context
  // that points to them.
  listwin::ListContext ctx(program, listwin::ListServices{&dialogs, &screen, &clipboard, &keys, &host, nullptr});
  host.Attach(ctx);

  ClientState client;
  MainYearCapacities caps;
  // The capacities are set before the parse, which receives them with the file's bytes.
  caps.EntryCapacity = 5000;
  caps.HighestCode = 999;
  client.Tables = ParseMainYearFile(
      core::ReadWholeFile(std::string(TAVORA_FIXTURES) + "/../../demo/clients/HARBOUR/310325"), "310325", caps,
      "HARBOUR");
  schedules::ScheduleState schedule;
  NoRecompute trialBalance;
  listwin::PromptVariables promptVars;
  listwin::ScriptedPromptBar promptBar;
  ListPrompts prompts(promptVars, promptBar);
  schedules::testing::QuietScheduleListLinks links;
  schedules::DataScheduleList list(client, schedule, trialBalance, prompts, links);
  // The list is registered before the dispatch, which finds its handler by ScreenId and passes it
  // the "open" key.
  schedules::RegisterDataScheduleList(ctx, list);
  ctx.ScreenId = schedules::kScheduleListScreen;
  ctx.ScreenKey = "open";
  listwin::DispatchScreen(ctx);
  QApplication::processEvents();

  // The cast is unchecked. It holds because the context was given a QtWindowHost, whose windows
  // have a FormPort; with another host it would be undefined behaviour.
  auto& port = *static_cast<listwin::FormPort*>(ctx.Window(4).port.get());
  listwin::ListWindowForm* form = port.Form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Outer()->windowTitle(), "List of Data Schedules");
  EXPECT_EQ(ctx.Slot(4).SlotRowCount, 24);
  EXPECT_GE(ctx.Slot(4).SlotShownBottom, 20);  // a window sized to its rows

  const std::string path = "/tmp/tavora-data-schedules.png";
  // The picture is drawn from the widgets themselves, so it works with no display. The fixed path
  // means each run overwrites the last picture, and the file stays after the test for a person to
  // look at.
  ASSERT_TRUE(window.main.grab().toImage().save(QString::fromStdString(path)));
  std::printf("List of Data Schedules picture: %s\n", path.c_str());
}

}  // namespace
}  // namespace clientstore
