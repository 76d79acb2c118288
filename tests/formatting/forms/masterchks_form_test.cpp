// The master-client checks window offscreen: the rows and buttons it shows, a layout
// revert through its button, and a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "../MasterChecksRig.h"
#include "formatting/forms/MasterChks.h"
#include "support/QtTestSupport.h"

namespace formatting::testing {
namespace {

TEST(MasterChksForm, ShowsTheRowsAndRevertsALayout) {
  testsupport::TestApplication();
  Rig rig;
  ASSERT_TRUE(rig.checks.Fill());
  QtMasterChecksView view(rig.ctx, nullptr);
  MasterChks form(rig.checks, rig.ctx, view, nullptr);
  EXPECT_EQ(form.windowTitle().toStdString(), "Format checks: Client: CLIENT   Master: MASTER");
  ASSERT_EQ(form.Grid->rowCount(), 7);
  EXPECT_EQ(form.Grid->item(2, 6)->text().toStdString(), "X");
  EXPECT_EQ(form.Grid->item(6, 6)->text().toStdString(), "Not listed");
  EXPECT_FALSE(form.Cmm1->isEnabled());
  EXPECT_TRUE(form.Cmm4->isEnabled());  // row 1: A, with a newer master copy
  form.Cmm2->click();
  EXPECT_TRUE(form.Grid->isRowHidden(1));
  EXPECT_TRUE(form.Cmm1->isEnabled());

  const char* shots = std::getenv("TAVORA_SHOTS");
  if (shots != nullptr && *shots != '\0') {
    std::filesystem::create_directories(shots);
    form.Cmm1->click();
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QString::fromStdString(std::string(shots) + "/masterchks.png"), "PNG"));
  }
  form.Grid->setCurrentCell(0, 1);
  form.Cmm4->click();
  EXPECT_EQ(rig.state.Contents[1].LayoutStatus, 'M');
  EXPECT_EQ(form.Grid->item(0, 6)->text().toStdString(), "");
  EXPECT_FALSE(form.Cmm4->isEnabled());
}

}  // namespace
}  // namespace formatting::testing
