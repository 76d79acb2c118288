// The roundings form offscreen: its lists, OK, Cancel and the close box, and a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <cstdlib>
#include <filesystem>

#include "formatting/forms/RoundingsL.h"
#include "support/QtTestSupport.h"

namespace formatting {
namespace {

TEST(RoundingsForm, ListsPreselectAndOkAnswersTheChoice) {
  testsupport::TestApplication();
  // The preselection comes back as list entries: unit 1000 shows as "1000" in the first list and
  // factor 1 as "0" in the second.
  RoundingsL form(PreselectRoundings(1000, 1));
  EXPECT_EQ(form.windowTitle().toStdString(), "Roundings for current Layout");
  EXPECT_EQ(form.size(), QSize(336, 276));
  EXPECT_EQ(form.Combo1->count(), 4);
  EXPECT_EQ(form.Combo1->currentText().toStdString(), "1000");
  EXPECT_EQ(form.Combo2->currentText().toStdString(), "0");
  // Index 3 is the last of the four entries and answers 1000000; the untouched second list must
  // still answer factor 1.
  form.Combo1->setCurrentIndex(3);
  form.CmmOK->click();
  ASSERT_TRUE(form.Result().has_value());
  EXPECT_EQ(RoundingUnitOf(*form.Result()), 1000000);
  EXPECT_EQ(RoundingFactorOf(*form.Result()), 1);

  const char* shots = std::getenv("TAVORA_SHOTS");
  if (shots != nullptr && *shots != '\0') {
    std::filesystem::create_directories(shots);
    RoundingsL shown(PreselectRoundings(1000, 0));
    shown.show();
    // Pending layout and paint events have to run before the grab.
    QApplication::processEvents();
    EXPECT_TRUE(shown.grab().save(QString::fromStdString(std::string(shots) + "/roundings.png"), "PNG"));
  }
}

TEST(RoundingsForm, CancelAndTheCloseBoxAnswerNothing) {
  testsupport::TestApplication();
  {
    RoundingsL form(RoundingsChoice{});
    // The selection is changed first in both blocks, so an empty result proves that a pending
    // choice is dropped.
    form.Combo1->setCurrentIndex(2);
    form.CmmCancel->click();
    EXPECT_FALSE(form.Result().has_value());
  }
  {
    RoundingsL form(RoundingsChoice{});
    form.show();
    form.Combo1->setCurrentIndex(2);
    // close() takes the path of the window's own close box, a close event, and does not pass
    // through CmmCancel.
    form.close();
    EXPECT_FALSE(form.Result().has_value());
  }
}

}  // namespace
}  // namespace formatting
