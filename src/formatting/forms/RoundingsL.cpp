/*
 * Shows a fixed-size dialog with two drop-down lists, preset from the current choice, and returns
 * the list positions picked. Only the OK handler fills result_, so every other way of closing
 * leaves it empty. QtRoundingsDialog wraps this in a single blocking call.
 */
#include "formatting/forms/RoundingsL.h"

#include <QFont>

#include <algorithm>

#include "platform/qt/QtPlatform.h"

namespace formatting {
namespace {

// Places are given in twips, made pixels by the screen's twips per pixel.
QRect Twips(int left, int top, int width, int height) {
  // Whole-number division drops fractions: at 15 twips to a pixel, 5040 by 4140 becomes 336 by
  // 276.
  const int x = platform::ScreenTwipsPerPixelX(), y = platform::ScreenTwipsPerPixelY();
  return QRect(left / x, top / y, width / x, height / y);
}

QComboBox* List(QWidget* parent, const std::vector<std::string>& items, int selected) {
  auto* combo = new QComboBox(parent);
  for (const std::string& item : items) combo->addItem(QString::fromStdString(item));
  // A stored position outside the list falls back to the first item.
  combo->setCurrentIndex(selected >= 0 && selected < combo->count() ? selected : 0);
  return combo;
}

}  // namespace

RoundingsL::RoundingsL(const RoundingsChoice& current, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Roundings for current Layout");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(Twips(0, 0, 5040, 4140).size());
  // Set before the labels are made, because their size hints are measured below in the font they
  // inherit.
  QFont font("Tahoma");
  font.setPointSizeF(8.25);
  setFont(font);

  Label1 = new QLabel("Rounding to the nearest:", this);
  Label1->setGeometry(Twips(240, 480, 1935, 255));
  Combo1 = List(this, RoundingUnitItems(), current.Unit);
  Combo1->setGeometry(Twips(240, 720, 1815, 315));
  Label2 = new QLabel("Number of decimal places:", this);
  Label2->setGeometry(Twips(240, 1680, 2055, 255));
  Combo2 = List(this, RoundingDecimalsItems(), current.Decimals);
  Combo2->setGeometry(Twips(240, 1920, 1815, 315));
  Label8 = new QLabel(
      "Roundings selected here will replace the Format Roundings for the current Layout only. Standard means as "
      "per Format Roundings.",
      this);
  Label8->setGeometry(Twips(240, 3000, 4575, 975));
  Label8->setWordWrap(true);
  Label8->setStyleSheet("color: #800000;");
  // A face wider than the form's own must not cut the labels short.
  for (QLabel* label : {Label1, Label2}) label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
  CmmOK = new QPushButton("OK", this);
  CmmOK->setGeometry(Twips(3360, 840, 1335, 375));
  CmmCancel = new QPushButton("Cancel", this);
  CmmCancel->setGeometry(Twips(3360, 1680, 1335, 375));

  connect(CmmOK, &QPushButton::clicked, this, [this] {
    // The choice is a pair of list positions, so reordering the item lists changes what a stored
    // choice means.
    result_ = RoundingsChoice{Combo1->currentIndex(), Combo2->currentIndex()};
    accept();
  });
  // Cancel, Esc and the close box all reject: no choice.
  connect(CmmCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<RoundingsChoice> QtRoundingsDialog::Show(const RoundingsChoice& current) {
  RoundingsL form(current, parent_);
  form.exec();
  // The result is copied out before the form is destroyed; exec's return code is not needed, since
  // an empty result already means no choice.
  return form.Result();
}

}  // namespace formatting
