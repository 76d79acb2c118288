// The client picker after the Master Clients window it opened: the picker is in front
// again, with the focus, and takes the reference the user types.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "AppDriver.h"
#include "listwin/Keystrokes.h"

namespace apptest {

TEST_F(AppRoad, ThePickerTakesTheFocusBackFromTheMasterClientsWindow) {
  StartProgram();
  boxes->Always("Connection problem");
  boxes->Answer("Enter Client Reference", "Master client updates");
  boxes->Answer("No master-client server is set", "Close");
  QWidget* active = nullptr;
  bool focusInPicker = false;
  QWidget* picker = nullptr;
  boxes->Then("Enter Client Reference", [&](QWidget& window) {
    // The user looks at the screen a moment, then types, wherever the keys go.
    QEventLoop look;
    QTimer::singleShot(200, &look, &QEventLoop::quit);
    look.exec();
    picker = &window;
    active = QApplication::activeWindow();
    const QWidget* focused = QApplication::focusWidget();
    focusInPicker = focused != nullptr && focused->window() == &window;
    listwin::SendKeystrokes(app->keys, "HARBOUR{ENTER}", false);
  });
  app->startWindow.ShowAndFocus();
  Press("{ENTER}");
  Settle(300);
  boxes->ClearStanding();
  EXPECT_EQ(boxes->Pending(), 0u) << "the Master Clients window or the picker after it did not come";
  for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(active, picker) << "the picker is not the active window after the Master Clients window";
  EXPECT_TRUE(focusInPicker) << "the typed keys do not go to the picker";
  EXPECT_TRUE(app->mainForm.isVisible());
  EXPECT_EQ(app->client.ClientRef, "HARBOUR") << "the typed reference did not open the client";
}

}  // namespace apptest
