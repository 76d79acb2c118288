// The Database comparison window offscreen: its marks, the copy button's state, the
// different-titles view, and a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "MasterDatabaseRig.h"
#include "clientstore/forms/MasterDBChks.h"
#include "support/QtTestSupport.h"

namespace clientstore::testing {
namespace {

// Row 2 is marked Different and can be copied, while row 3 can't, so moving the cursor between
// them shows that the button follows the current row. ShowAll is enabled only while the
// different-titles view hides something.
TEST(MasterDbForm, ShowsMarksAndFollowsTheCursor) {
  testsupport::TestApplication();
  Rig rig;
  ASSERT_TRUE(rig.checks.Fill("MAST"));
  MasterDBChksForm form(rig.checks, nullptr);
  EXPECT_EQ(form.windowTitle().toStdString(), "Database checks: Client: ACME   Master: MAST");
  ASSERT_EQ(form.Grid->rowCount(), 10);
  EXPECT_EQ(form.Grid->item(2, 5)->text().toStdString(), "Different");
  EXPECT_EQ(form.Grid->item(9, 5)->text().toStdString(), "Additional");
  EXPECT_FALSE(form.ShowAll->isEnabled());
  form.Grid->setCurrentCell(3, 1);
  EXPECT_FALSE(form.CopyRow->isEnabled());
  form.Grid->setCurrentCell(2, 1);
  EXPECT_TRUE(form.CopyRow->isEnabled());

  // The picture is saved only when the variable names a folder, so an ordinary run writes no file.
  const char* shots = std::getenv("TAVORA_SHOTS");
  if (shots != nullptr && *shots != '\0') {
    form.show();
    // Lets Qt handle the pending show and layout events before the form is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(form.grab().save(QString::fromStdString(std::string(shots) + "/masterdbchks.png"), "PNG"));
  }
  // Row 0 is hidden, not removed, so row 2 keeps its index.
  form.DifferentOnly->click();
  EXPECT_TRUE(form.Grid->isRowHidden(0));
  EXPECT_FALSE(form.Grid->isRowHidden(2));
  EXPECT_TRUE(form.ShowAll->isEnabled());
}

}  // namespace
}  // namespace clientstore::testing
