// An error that a handler lets go reaches the program's application object: it is told
// in the error box and the program goes on with the client open and its work kept.

#include <QKeyEvent>
#include <QTimer>

#include <stdexcept>

#include "AppDriver.h"
#include "platform/qt/QtApplication.h"

namespace apptest {
namespace {

class UntoldErrors : public AppRoad {};

// Stands for any handler of the program that lets an error go: it fails the first key
// press the program gets.
class FailingKeyHandler : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || failed_) return false;
    failed_ = true;
    throw std::out_of_range("vector index 12 past 11");
  }

 private:
  bool failed_ = false;
};

TEST_F(UntoldErrors, AnErrorNoHandlerToldIsReportedAndTheProgramGoesOn) {
  StartProgram();
  OpenClient();
  ChangeABankReceipt();
  ASSERT_NE(platform::ReportingApplication::Instance(), nullptr) << "the test program is not the program's kind";
  const int slot = ActiveSlot();  // the bank receipts' entries

  // A timer's handler (as a deferred step of a click) fails with the system's error.
  boxes->Answer("File not found: /nowhere/L1CTL", "OK");
  QTimer::singleShot(0, &app->mainForm, [] { throw core::AppError(core::kErrFileNotFound, "File not found: /nowhere/L1CTL"); });
  Settle(200);
  // A key's handler fails with an error of the C++ library.
  FailingKeyHandler failing;
  QCoreApplication::instance()->installEventFilter(&failing);
  boxes->Answer("Internal error: vector index 12 past 11", "OK");
  Press("{DOWN}");
  Settle(200);
  QCoreApplication::instance()->removeEventFilter(&failing);

  EXPECT_EQ(boxes->Pending(), 0u) << "an error was not told";
  for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
  ASSERT_GE(boxes->seen.size(), 2u);
  EXPECT_EQ(boxes->seen[boxes->seen.size() - 2].title.rfind("Error 53", 0), 0u) << boxes->seen[boxes->seen.size() - 2].title;
  EXPECT_EQ(boxes->seen.back().title.rfind("Error 51", 0), 0u) << boxes->seen.back().title;
  // The program goes on: the client is still open with its change, and keys still work.
  EXPECT_TRUE(app->mainForm.isVisible());
  EXPECT_TRUE(IsOpen(slot));
  EXPECT_EQ(app->client.ChangeMark, "*");
  EXPECT_EQ(ActiveSlot(), slot);
  const int row = CursorRow(ActiveSlot());
  Press("{DOWN}");
  EXPECT_EQ(CursorRow(ActiveSlot()), row + 1);
}

}  // namespace
}  // namespace apptest
