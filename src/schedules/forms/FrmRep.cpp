#include "schedules/forms/FrmRep.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/qt/QtPlatform.h"

namespace schedules {

using platform::FromQt;
using platform::ToQt;

FrmRep::FrmRep(ReplaceWindow& logic, std::function<void(int)> help, QWidget* parent)
    : QDialog(parent), logic_(logic), help_(std::move(help)) {
  setObjectName("FrmRep");
  setWindowTitle("Replace");
  setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);

  Label1 = new QLabel("Find What:", this);
  Label2 = new QLabel("Replace With:", this);
  Text1 = new QLineEdit(this);
  Text2 = new QLineEdit(this);
  const char* captions[] = {"Find &Next", "&Replace", "Replace &All", "Cancel", "Help"};
  auto* buttons = new QVBoxLayout;
  for (int i = 0; i < 5; ++i) {
    QPushButton*& b = CmdR[static_cast<size_t>(i)];
    b = new QPushButton(captions[i], this);
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Text1, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(Text2, 1, 1);
  grid->setRowStretch(2, 1);
  grid->addLayout(buttons, 0, 2, 3, 1);
  Text1->setMinimumWidth(200);

  connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) { logic_.SearchChanged(FromQt(t)); });
  connect(Text2, &QLineEdit::textChanged, this, [this](const QString& t) { logic_.ReplaceChanged(FromQt(t)); });
  connect(CmdR[0], &QPushButton::clicked, this, [this] { logic_.FindNext(); });
  connect(CmdR[1], &QPushButton::clicked, this, [this] { logic_.Replace(); });
  connect(CmdR[2], &QPushButton::clicked, this, [this] { logic_.ReplaceAll(); });
  connect(CmdR[3], &QPushButton::clicked, this, [this] { logic_.Cancel(); });
  connect(CmdR[4], &QPushButton::clicked, this, [this] { help_(kFindReplaceHelp); });
  // Leaving the schedule (Esc to the List of Data Schedules, the page view, a closed
  // entry window) takes the focus elsewhere; the list window records itself as current
  // in its own handling of that change, so the check runs after it.
  auto follow = [this] {
    QTimer::singleShot(0, this, [this] {
      if (!closing_) logic_.FollowCurrentWindow();
    });
  };
  connect(qApp, &QApplication::focusChanged, this, follow);
  // The entry window is the main window's current one when Edit > Find opens this
  // window; another one made current there leaves the schedule, even while the focus
  // stays here.
  if (parent)
    for (QMdiArea* area : parent->findChildren<QMdiArea*>()) {
      QPointer<QMdiSubWindow> served = area->activeSubWindow();
      connect(area, &QMdiArea::subWindowActivated, this, [this, served](QMdiSubWindow* now) {
        if (now && now != served && !closing_) logic_.Cancel();
      });
    }
}

void FrmRep::SetTexts(const std::string& find, const std::string& replace) {
  Text1->setText(ToQt(find));
  Text2->setText(ToQt(replace));
  Text1->setFocus();
  Text1->selectAll();
}

void FrmRep::ShowReplaceButtons(bool shown) {
  CmdR[1]->setVisible(shown);
  CmdR[2]->setVisible(shown);
}

void FrmRep::FocusFindNext() { CmdR[0]->setFocus(); }

void FrmRep::Close() {
  if (closing_) return;
  closing_ = true;
  close();
}

bool FrmRep::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && !closing_) logic_.Activate();
  return QDialog::event(event);
}

void FrmRep::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    logic_.Cancel();
    return;
  }
  if (event->key() == Qt::Key_F1) {
    help_(kFindReplaceHelp);
    return;
  }
  QDialog::keyPressEvent(event);
}

void FrmRep::closeEvent(QCloseEvent* event) {
  if (!closing_) {
    closing_ = true;
    logic_.Cancel();
  }
  QDialog::closeEvent(event);
}

}  // namespace schedules
