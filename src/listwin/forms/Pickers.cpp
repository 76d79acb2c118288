#include "listwin/forms/Pickers.h"

#include <QApplication>
#include <QFile>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "listwin/forms/ClickRest.h"
#include "listwin/forms/QtKeySender.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtWholeTextLabel.h"

namespace listwin {
namespace {

// Names of files and folders are the file system's bytes, shown and chosen as UTF-8.
QString ShownFileName(const std::string& name) { return QFile::decodeName(name.c_str()); }
std::string FileSystemName(const QString& name) { return QFile::encodeName(name).toStdString(); }

}  // namespace
namespace {

QFont PickerFont() {
  QFont font("Tahoma");
  font.setPointSizeF(8.25);
  return font;
}

const QColor kDarkRed(128, 0, 0);

QLabel* PromptLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, kDarkRed);
  label->setPalette(p);
  return label;
}

}  // namespace

// ---- FrmClist ----

FrmClist::FrmClist(CodePickerModel& model, const std::string& caption, HelpRequest help, QWidget* parent)
    : QDialog(parent), model_(model), help_(std::move(help)) {
  setWindowTitle(platform::ToQt(caption));
  setFont(PickerFont());
  Label1 = PromptLabel(this);
  Text1 = new QLineEdit(this);
  Text1->setFrame(false);
  CmmHelp = new QPushButton("Help", this);
  CmmHelp->setFocusPolicy(Qt::NoFocus);
  List1 = new QListWidget(this);
  List1->setFocusPolicy(Qt::NoFocus);
  const char* captions[] = {"This year: ", "", "Last year: ", ""};
  for (size_t i = 0; i < Lbl.size(); ++i) {
    Lbl[i] = new QLabel(captions[i], this);
    if (i % 2 == 1) {
      Lbl[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Lbl[i]->setMinimumWidth(QFontMetrics(font()).horizontalAdvance("00,000,000.00 ") + 6);
    }
  }
  Lbl[1]->setFrameStyle(QFrame::Box | QFrame::Plain);

  auto* top = new QHBoxLayout;
  auto* hintAndField = new QVBoxLayout;
  hintAndField->addWidget(Label1);
  hintAndField->addWidget(Text1);
  top->addLayout(hintAndField, 1);
  top->addWidget(CmmHelp, 0, Qt::AlignTop);
  auto* balances = new QHBoxLayout;
  for (QLabel* l : Lbl) balances->addWidget(l);
  balances->addStretch(1);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(4, 4, 4, 4);
  all->addLayout(top);
  all->addWidget(List1, 1);  // the list fills the space between the field and the balances
  all->addLayout(balances);

  Text1->setText(platform::ToQt(model_.SearchText()));
  Text1->selectAll();
  Text1->installEventFilter(this);
  List1->installEventFilter(this);
  List1->viewport()->installEventFilter(this);
  Refill();
  connect(Text1, &QLineEdit::textEdited, this, [this](const QString& text) {
    model_.SetSearchText(platform::FromQt(text));
    Refill();
  });
  connect(CmmHelp, &QPushButton::clicked, this, [this] { help_(kCodePickerHelp); });
  setMinimumHeight(kCodePickerMinHeight / platform::ScreenTwipsPerPixelY());
  resize(kCodePickerWidth / platform::ScreenTwipsPerPixelX(), 400);
}

void FrmClist::Refill() {
  filling_ = true;
  List1->clear();
  QStringList lines;
  lines.reserve(static_cast<int>(model_.Listed().size()));
  for (int code : model_.Listed()) lines << platform::ToQt(model_.Line(code));
  List1->addItems(lines);
  Label1->setText(platform::ToQt(model_.Hint()));
  filling_ = false;
  ShowHighlight();
}

void FrmClist::ShowHighlight() {
  List1->setCurrentRow(model_.Highlighted());
  Lbl[1]->setText(platform::ToQt(model_.ThisYear()));
  Lbl[3]->setText(platform::ToQt(model_.LastYear()));
  Text1->setFocus();
}

void FrmClist::Act(const PickerOutcome& outcome) {
  if (outcome.help) help_(kCodePickerHelp);
  if (outcome.closed) done(QDialog::Accepted);
}

// A press on a line highlights it, or acts as Enter when it is highlighted already. The
// second press of a double-click comes as the toolkit's double-click event; it is a press
// like the first, so a double-click on any line chooses it.
bool FrmClist::PressOnList(const QMouseEvent& press) {
  if (press.button() != Qt::LeftButton) return true;
  const int row = List1->indexAt(press.position().toPoint()).row();
  if (row < 0) return true;
  Act(model_.Click(row));
  if (model_.Closed()) IgnoreRestOfDoubleClick(press);
  else ShowHighlight();
  return true;
}

bool FrmClist::eventFilter(QObject* watched, QEvent* event) {
  if (watched == List1->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
    return PressOnList(*static_cast<QMouseEvent*>(event));
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const KeyStroke key = ToKeyStroke(*static_cast<QKeyEvent*>(event));
  if (key.key == kKeyPageUp || key.key == kKeyPageDown) {
    // The list pages itself; the line it lands on becomes the highlighted one.
    const int before = List1->currentRow();
    const int page = std::max(1, List1->viewport()->height() / std::max(1, List1->sizeHintForRow(0)));
    const int target = key.key == kKeyPageUp ? before - page : before + page;
    model_.Highlight(std::clamp(target, 0, List1->count() - 1));
    ShowHighlight();
    return true;
  }
  const bool shiftHomeEnd = (key.key == kKeyHome || key.key == kKeyEnd) && (key.modifiers & kShift);
  if (shiftHomeEnd) return false;
  switch (key.key) {
    case kKeyEnter: case kKeyEsc: case kKeyF1: case kKeyUp: case kKeyDown: case kKeyHome: case kKeyEnd: {
      PickerOutcome outcome = model_.Key(key.key, key.modifiers);
      Act(outcome);
      if (!model_.Closed()) ShowHighlight();
      return true;
    }
    default: return false;
  }
}

void FrmClist::closeEvent(QCloseEvent* event) {
  if (!model_.Closed()) model_.Cancel();
  QDialog::closeEvent(event);
}

void FrmClist::reject() {
  if (!model_.Closed()) model_.Cancel();
  QDialog::reject();
}

// ---- Flist ----

Flist::Flist(ChoiceListModel& model, HelpRequest help, int twipsPerPixelX, int twipsPerPixelY, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), model_(model), help_(std::move(help)) {
  setWindowTitle(platform::ToQtShown(model_.Caption()));
  setFont(PickerFont());
  Label1 = PromptLabel(this);
  Label1->setText(platform::ToQtShown(model_.Prompt()));
  List1 = new QListWidget(this);
  CmmOK = new QPushButton("OK", this);
  CmmCancel = new QPushButton("Cancel", this);
  for (const std::string& option : model_.Options()) List1->addItem(platform::ToQt(option));
  List1->setCurrentRow(model_.Selected() - 1);

  const int onePixel = twipsPerPixelY;
  const int textHeight = QFontMetrics(font()).height() * twipsPerPixelY;
  const int innerHeight = 4500;  // twips: the dialog's fixed inner height
  const int listTop = 300;
  const int listHeight = ChoiceListHeight(textHeight, onePixel, static_cast<int>(model_.Options().size()),
                                          listTop, innerHeight);
  const int px = twipsPerPixelX, py = twipsPerPixelY;
  // The prompt and the options are given room for a narrower font than this desktop
  // may draw them in: the column widens to the widest of them, the buttons moving
  // right with it, as far as the screen allows.
  int column = 2700 / px;
  const QFontMetrics metrics(font());
  int widest = metrics.horizontalAdvance(Label1->text()) + 4;
  for (int i = 0; i < List1->count(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(List1->item(i)->text()) + 2 * List1->frameWidth() +
                                  List1->verticalScrollBar()->sizeHint().width() + 8);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int room = (screen ? screen->availableGeometry().width() : 1024) - kChoiceListLeft / px - (4200 - 2700) / px;
  column = std::max(column, std::min(widest, room));
  const int extra = column - 2700 / px;
  setFixedSize(4200 / px + extra, innerHeight / py);
  Label1->setGeometry(90 / px, 60 / py, column, 240 / py);
  List1->setGeometry(90 / px, listTop / py, column, std::max(listHeight, 2 * textHeight) / py);
  CmmOK->setGeometry(2940 / px + extra, 60 / py, 1140 / px, 360 / py);
  CmmCancel->setGeometry(2940 / px + extra, 480 / py, 1140 / px, 360 / py);
  move(kChoiceListLeft / px, kChoiceListTop / py);

  List1->installEventFilter(this);
  List1->viewport()->installEventFilter(this);
  connect(List1, &QListWidget::currentRowChanged, this, [this](int row) { model_.Select(row + 1); });
  connect(CmmOK, &QPushButton::clicked, this, [this] { Act(model_.Ok()); });
  connect(CmmCancel, &QPushButton::clicked, this, [this] { Act(model_.Cancel()); });
  IgnoreRestAfterClickOn(*CmmOK);
  IgnoreRestAfterClickOn(*CmmCancel);
  List1->setFocus();
}

void Flist::Act(const PickerOutcome& outcome) {
  if (outcome.help) help_(0);
  if (outcome.closed) done(QDialog::Accepted);
}

bool Flist::eventFilter(QObject* watched, QEvent* event) {
  if (watched == List1->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    // A press on the option already selected acts as Enter; on another, the list selects
    // it. The second press of a double-click (the toolkit's double-click event) is such a
    // press on the option the first selected.
    const auto* press = static_cast<const QMouseEvent*>(event);
    const int option = List1->indexAt(press->position().toPoint()).row() + 1;
    if (press->button() != Qt::LeftButton || option < 1 || option != model_.Selected())
      return event->type() == QEvent::MouseButtonDblClick || QDialog::eventFilter(watched, event);
    Act(model_.Click(option));
    if (model_.Closed()) IgnoreRestOfDoubleClick(*press);
    return true;
  }
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const KeyStroke key = ToKeyStroke(*static_cast<QKeyEvent*>(event));
  if (key.key != kKeyEnter && key.key != kKeyEsc && key.key != kKeyF1) return false;
  Act(model_.Key(key.key));
  return true;
}

void Flist::closeEvent(QCloseEvent* event) {
  if (!model_.Closed()) model_.Cancel();
  QDialog::closeEvent(event);
}

void Flist::reject() {
  if (!model_.Closed()) model_.Cancel();
  QDialog::reject();
}

// ---- FilePath ----

FilePath::FilePath(FilePathModel& model, HelpRequest help, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), model_(model), help_(std::move(help)) {
  setWindowTitle(platform::ToQtShown(model_.Caption()));
  setFont(PickerFont());
  Label2 = PromptLabel(this);
  Label2->setText(platform::ToQtShown(model_.Prompt()));
  Drive1 = new QComboBox(this);
  for (const std::string& d : model_.Drives()) Drive1->addItem(ShownFileName(d));
  Dir1 = new QListWidget(this);
  File1 = new QListWidget(this);
  // The path chosen is one line, cut in the middle where too long: a path has no blanks
  // to wrap at, and its end, the file's name, must show.
  Label1 = new platform::WholeTextLabel(this);
  cmd_[1] = new QPushButton("OK", this);
  cmd_[2] = new QPushButton("Cancel", this);
  cmd_[3] = new QPushButton("Help", this);

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label2, 0, 0, 1, 2);
  grid->addWidget(Drive1, 1, 0);
  grid->addWidget(Dir1, 2, 0);
  grid->addWidget(File1, 1, 1, 2, 1);
  grid->addWidget(Label1, 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (int i = 1; i <= 3; ++i) buttons->addWidget(cmd_[static_cast<size_t>(i)]);
  grid->addLayout(buttons, 4, 0, 1, 2);
  setFixedSize(520, 360);

  connect(Drive1, &QComboBox::activated, this, [this](int index) {
    model_.ChooseDrive(index);
    ShowFolder();
  });
  connect(Dir1, &QListWidget::itemActivated, this, &FilePath::OpenFolder);
  // A folder selected (a click, or an arrow key) has its files listed; the folder list
  // stays where it is. A focus that merely lands on a row selects nothing.
  connect(Dir1, &QListWidget::itemSelectionChanged, this, [this] {
    QListWidgetItem* item = Dir1->currentItem();
    if (filling_ || !item || !item->isSelected()) return;
    model_.ClickFolder(FileSystemName(item->data(Qt::UserRole).toString()));
    ShowFiles();
  });
  // A click on the folder already selected opens it, as Enter does.
  Dir1->viewport()->installEventFilter(this);
  // Enter opens the folder and goes no further: the list passes it on, and the
  // dialog would take it for OK.
  Dir1->installEventFilter(this);
  connect(File1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    model_.ClickFile(FileSystemName(item->text()));
    Label1->setText(ShownFileName(model_.PathLabel()));
  });
  connect(cmd_[1], &QPushButton::clicked, this, [this] { Act(model_.Ok()); });
  connect(cmd_[2], &QPushButton::clicked, this, [this] { Act(model_.Cancel()); });
  connect(cmd_[3], &QPushButton::clicked, this, [this] { help_(0); });
  ShowFolder();
}

void FilePath::OpenFolder(QListWidgetItem* item) {
  if (!item) return;
  model_.ChooseFolder(FileSystemName(item->data(Qt::UserRole).toString()));
  ShowFolder();
}

bool FilePath::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Dir1 && event->type() == QEvent::KeyPress &&
      ToKeyStroke(*static_cast<QKeyEvent*>(event)).key == kKeyEnter) {
    OpenFolder(Dir1->currentItem());
    return true;
  }
  // Only a folder shown selected counts as the one already chosen: the current row the
  // focus lands on, not highlighted, takes its first click as a choice.
  const QListWidgetItem* current = Dir1->currentItem();
  if (watched == Dir1->viewport() && current && current->isSelected() &&
      listwin::IsClickOnCurrentRow(*Dir1, *event)) {
    OpenFolder(Dir1->currentItem());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void FilePath::ShowFolder() {
  Drive1->setCurrentIndex(model_.DriveIndex());
  filling_ = true;
  Dir1->clear();
  const std::string& folder = model_.Folder();
  // The folder list shows the way up ("..") and the subfolders; each keeps its full path.
  if (folder != "/") {
    auto* up = new QListWidgetItem("..", Dir1);
    const size_t slash = folder.find_last_of('/');
    up->setData(Qt::UserRole, ShownFileName(slash == 0 ? std::string("/") : folder.substr(0, slash)));
  }
  for (const std::string& name : model_.Folders()) {
    auto* item = new QListWidgetItem(ShownFileName(name), Dir1);
    item->setData(Qt::UserRole, ShownFileName(JoinFolder(folder, name)));
  }
  filling_ = false;
  ShowFiles();
}

void FilePath::ShowFiles() {
  File1->clear();
  for (const std::string& name : model_.Files()) File1->addItem(ShownFileName(name));
  Label1->setText(ShownFileName(model_.PathLabel()));
}

void FilePath::Act(const PickerOutcome& outcome) {
  if (outcome.help) help_(0);
  if (outcome.closed) done(QDialog::Accepted);
}

void FilePath::keyPressEvent(QKeyEvent* event) {
  const KeyStroke key = ToKeyStroke(*event);
  if (key.key == kKeyEsc || key.key == kKeyF1) {
    Act(model_.Key(key.key));
    return;
  }
  QDialog::keyPressEvent(event);
}

void FilePath::closeEvent(QCloseEvent* event) {
  if (!model_.Closed()) model_.Cancel();
  QDialog::closeEvent(event);
}

void FilePath::reject() {
  if (!model_.Closed()) model_.Cancel();
  QDialog::reject();
}

// ---- The displays ----

void QtCodePicker::Run(CodePickerModel& model, const std::string& caption, const HelpRequest& help) {
  screen_.SetBusy(false);
  FrmClist form(model, caption, help, QApplication::activeWindow());
  const int tx = screen_.TwipsPerPixelX(), ty = screen_.TwipsPerPixelY();
  const MainWindowGeometry main = mainWindow_();
  const int frame = (form.frameGeometry().height() - form.geometry().height()) * ty;
  const QScreen* shown = form.screen();
  const int screenHeight = shown ? shown->availableGeometry().height() * ty : 1 << 20;
  const PickerRect r = PlaceCodePicker(main, frame, kCodePickerWidth, form.height() * ty, screenHeight);
  form.setGeometry(r.left / tx, r.top / ty, r.width / tx, r.height / ty);
  form.exec();
}

void QtChoiceList::Run(ChoiceListModel& model, const HelpRequest& help) {
  screen_.SetBusy(false);
  Flist form(model, help, screen_.TwipsPerPixelX(), screen_.TwipsPerPixelY(), QApplication::activeWindow());
  form.exec();
}

void QtFilePicker::Run(FilePathModel& model, const HelpRequest& help) {
  screen_.SetBusy(false);
  FilePath form(model, help, QApplication::activeWindow());
  form.exec();
}

}  // namespace listwin
