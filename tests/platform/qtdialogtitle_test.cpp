// Dialogs keep room for their whole title, whatever width their own layout gave them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include "platform/qt/QtPlatform.h"

namespace platform {
namespace {

TEST(DialogTitleFit, ADialogNarrowerThanItsTitleWidensAsItShows) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  DialogTitleFit fit;
  const struct {
    bool fixed;
    const char* title;
  } cases[] = {{true, "Insert Data Schedule: Journals 98 of the year ending 31 March 2025"},
               {false, "Insert Data Schedule: Journals 98 of the year ending 31 March 2025"},
               {true, "Print"}};
  for (const auto& c : cases) {
    QDialog dialog;
    dialog.setWindowTitle(c.title);
    if (c.fixed) dialog.setFixedSize(200, 120);
    else dialog.resize(200, 120);
    dialog.show();
    QApplication::processEvents();
    const int needed = DialogTitleFit::NeededWidth(dialog);
    EXPECT_GE(dialog.width(), std::max(needed, 200)) << c.title;
    EXPECT_EQ(dialog.height(), 120) << c.title;
    if (needed <= 200) EXPECT_EQ(dialog.width(), 200) << "a dialog its title fits keeps its width";
  }
  // A top-level window that is no dialog is left as it was.
  QWidget plain;
  plain.setWindowTitle(cases[0].title);
  plain.resize(200, 120);
  plain.show();
  QApplication::processEvents();
  EXPECT_EQ(plain.width(), 200);
}

}  // namespace
}  // namespace platform
