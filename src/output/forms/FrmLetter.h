#pragma once
// The letters window `FrmLetter`: three frames with the lists of letter templates, the
// client's letters and the e-mail templates, over the Letters model, which decides what
// each button and click does. Letters mode shows the first two frames, e-mail mode the
// third alone.

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QTableWidget>

#include "output/Letters.h"

namespace output {

class FrmLetter : public QDialog {
 public:
  // The model is loaded for the mode here; the caption is the caller's.
  FrmLetter(Letters& model, bool emailMode, const QString& caption, QWidget* parent = nullptr);

  // The controls, by their names, for tests.
  QGroupBox* Frame[3];
  QTableWidget* Grid[3];
  QPushButton* Cmm[4];
  QPushButton* CmmHlp[2];
  QPushButton* CmmExit[2];

  // Shows the model's list again.
  void ShowList(int list);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Build();
  void Press(int index);
  // The design's twips as pixels of the screen.
  int X(int twips) const;
  int Y(int twips) const;
  QPushButton* Button(QWidget* parent, const char* caption, int left, int top, int width) const;

  Letters& model_;
  int twipsX_, twipsY_;
  QWidget* page_ = nullptr;  // the controls' parent, scrolled within the window
};

}  // namespace output
