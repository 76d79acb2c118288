#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/QtFontDialog.h"
#include "platform/qt/QtSurface.h"

namespace platform {
namespace {

// Answers the dialogs as they come up, one answer each (true accepts, false cancels).
// The next dialog may not be up yet when the previous one closes, so the answerer
// looks again a little later until it finds one.
void AnswerDialogs(std::vector<bool> answers) {
  auto pending = std::make_shared<std::vector<bool>>(std::move(answers));
  auto look = std::make_shared<std::function<void()>>();
  *look = [pending, look] {
    if (pending->empty()) return;
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      bool accept = pending->front();
      pending->erase(pending->begin());
      if (accept) dialog->accept();
      else dialog->reject();
    }
    if (!pending->empty()) QTimer::singleShot(20, *look);
  };
  QTimer::singleShot(20, *look);
}

TEST(QtFontDialog, AcceptingBothDialogsGivesThePresetsBackAndCancelInEitherCancels) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);

  FontChoice presets;
  presets.face = InstalledFamily("Sans").toStdString();
  presets.bold = true;
  presets.italic = true;
  presets.underline = true;
  presets.size = 12;
  presets.colour = MakeRgb(10, 20, 200);

  QtFontDialog dialog;
  AnswerDialogs({true, true});
  std::optional<FontChoice> chosen = dialog.ChooseFont("Font Set 1: Headings", presets);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, presets);

  // Each upright or slanted, light or bold preset comes back as it went in, also for a
  // face that names its styles in its own words and one this machine lacks.
  for (const char* face : {"Sans", "Tahoma", "DejaVu Sans", "Serif"}) {
    for (int k = 0; k < 4; ++k) {
      FontChoice plain = presets;
      plain.face = InstalledFamily(face).toStdString();
      plain.bold = (k & 1) != 0;
      plain.italic = (k & 2) != 0;
      AnswerDialogs({true, true});
      std::optional<FontChoice> back = dialog.ChooseFont("Font Set 1: Standard Data", plain);
      ASSERT_TRUE(back) << face << k;
      EXPECT_EQ(back->bold, plain.bold) << face << k;
      EXPECT_EQ(back->italic, plain.italic) << face << k;
    }
  }

  AnswerDialogs({false});
  EXPECT_FALSE(dialog.ChooseFont("Font Set 1: Headings", presets));
  AnswerDialogs({true, false});
  EXPECT_FALSE(dialog.ChooseFont("Font Set 1: Headings", presets));
}

// A chosen font's line height is its text height on a surface of the screen's twips
// per pixel: whole pixels, and growing with the size.
TEST(QtFontDialog, ChosenFontIsMeasuredInWholePixelsOfTwips) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QtSurface measure(15, 15);
  measure.SetFont(FontSpec{"Tahoma", 10, false, false, false});
  int ten = measure.TextHeight("A");
  measure.SetFont(FontSpec{"Tahoma", 20, true, false, false});
  int twenty = measure.TextHeight("A");
  EXPECT_GT(ten, 10 * 20 * 8 / 10);  // a 10-point font is at least about 160 twips high
  EXPECT_EQ(ten % 15, 0);
  EXPECT_EQ(twenty % 15, 0);
  EXPECT_GT(twenty, ten * 3 / 2);
}

}  // namespace
}  // namespace platform
