/*
 * Presents a PrintDialogModel as a dialog for printer, options and page range, keeping no settings
 * of its own. A user's change runs through Act, which calls the model and then has Refresh redraw
 * every control from it, since one choice may alter what the others offer. Refresh holds the
 * signals of the controls it sets, or its own changes would come back as new choices. Print closes
 * the dialog only if the model agrees; Cancel, Escape and the close box all lead through Cancel,
 * so that the model hears of it.
 */
#include "output/forms/PrintDialogForm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/qt/QtPlatform.h"

namespace output {
namespace {


QFont DialogFont() {
  QFont font("Tahoma");
  font.setPointSizeF(8.25);
  return font;
}

// CustomizeWindowHint switches off the default title bar buttons, leaving the title and the close
// button named here.
Qt::WindowFlags FixedDialogFlags() {
  return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
         Qt::WindowCloseButtonHint;
}

// Replaces a combo's entries and choice by the model's. The entries keep the model's order, so the
// index a handler later passes back stands for the same entry. A label given with the combo is
// greyed along with it.
void Show(QComboBox* combo, const PrintDialogModel::OptionList& list, QLabel* label = nullptr) {
  // Clearing, adding the first entry and setting the index each change the current index, and
  // would call the model from within a Refresh.
  QSignalBlocker hold(combo);
  combo->clear();
  for (const PrintDialogModel::Entry& e : list.entries) combo->addItem(platform::ToQt(e.text), e.data);
  combo->setCurrentIndex(list.selected);
  combo->setEnabled(list.enabled);
  if (label != nullptr) label->setEnabled(list.enabled);
}

QComboBox* NewCombo(QWidget* parent) {
  QComboBox* combo = new QComboBox(parent);
  // The width follows the minimum length, not the entries, so a long printer name does not widen
  // the dialog. The 22 characters are a start value that some callers change.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(22);
  return combo;
}

}  // namespace

// Builds the controls, connects them and only then calls Refresh, which needs them all to exist.
// The model is held by reference and has to outlive the dialog.
FWprint::FWprint(PrintDialogModel& model, listwin::HelpRequest help, QWidget* parent)
    : QDialog(parent, FixedDialogFlags()), model_(model), help_(std::move(help)) {
  setWindowTitle(" Print");
  setFont(DialogFont());
  // Without tracking, mouseMoveEvent would come only while a button is held down, and the
  // highlight of Print and Cancel would not be cleared by a plain move.
  setMouseTracking(true);

  QGroupBox* printer = new QGroupBox("Printer", this);
  Combo0 = NewCombo(printer);
  Combo0->setMinimumContentsLength(36);
  Check1 = new QCheckBox("Return to Default", printer);
  Check2 = new QCheckBox("Use Default printer only", printer);
  QVBoxLayout* printerLayout = new QVBoxLayout(printer);
  printerLayout->addWidget(Combo0);
  printerLayout->addWidget(Check1);
  printerLayout->addWidget(Check2);

  QGroupBox* options = new QGroupBox("Options", this);
  Combo1 = NewCombo(options);
  Combo1->setMinimumContentsLength(4);
  Combo5 = NewCombo(options);
  Combo5->setMinimumContentsLength(8);
  Combo4 = NewCombo(options);
  Combo6 = NewCombo(options);
  Combo3 = NewCombo(options);
  Label5 = new QLabel("Even/odd:", options);
  Label4 = new QLabel("Duplex:", options);
  Label6 = new QLabel("Print quality:", options);
  Label3 = new QLabel("Paper Bin:", options);
  QGridLayout* optionsLayout = new QGridLayout(options);
  optionsLayout->addWidget(new QLabel("Copies:", options), 0, 0);
  optionsLayout->addWidget(Combo1, 0, 1, Qt::AlignLeft);
  optionsLayout->addWidget(Label5, 1, 0);
  optionsLayout->addWidget(Combo5, 1, 1, Qt::AlignLeft);
  optionsLayout->addWidget(Label4, 2, 0);
  optionsLayout->addWidget(Combo4, 2, 1);
  optionsLayout->addWidget(Label6, 3, 0);
  optionsLayout->addWidget(Combo6, 3, 1);
  optionsLayout->addWidget(Label3, 4, 0);
  optionsLayout->addWidget(Combo3, 4, 1);

  QGroupBox* range = new QGroupBox("Page Range", this);
  Option1 = new QRadioButton("All", range);
  Option2 = new QRadioButton("Current page", range);
  Option3 = new QRadioButton("Pages:", range);
  Text1 = new QLineEdit(range);
  Label8 = new QLabel("Enter a page sequence range. For example, 5-12", range);
  Label8->setWordWrap(true);
  QPalette hint = Label8->palette();
  hint.setColor(QPalette::WindowText, QColor(0x80, 0x40, 0x40));
  Label8->setPalette(hint);
  QGridLayout* rangeLayout = new QGridLayout(range);
  rangeLayout->addWidget(Option1, 0, 0);
  rangeLayout->addWidget(Option2, 1, 0);
  rangeLayout->addWidget(Option3, 2, 0);
  rangeLayout->addWidget(Text1, 2, 1);
  rangeLayout->addWidget(Label8, 3, 0, 1, 2);
  rangeLayout->setColumnStretch(1, 1);

  PushPrint = new listwin::UCB(this, platform::ScreenTwipsPerPixelX(), platform::ScreenTwipsPerPixelY());
  PushPrint->SetCaption("Print");
  PushPrint->setFixedSize(90, 28);
  PushCancel = new listwin::UCB(this, platform::ScreenTwipsPerPixelX(), platform::ScreenTwipsPerPixelY());
  PushCancel->SetCaption("Cancel");
  PushCancel->setFixedSize(90, 28);
  QHBoxLayout* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(PushPrint);
  buttons->addWidget(PushCancel);

  QVBoxLayout* right = new QVBoxLayout;
  right->addWidget(range);
  right->addStretch(1);
  right->addLayout(buttons);
  QGridLayout* layout = new QGridLayout(this);
  layout->addWidget(printer, 0, 0, 1, 2);
  layout->addWidget(options, 1, 0);
  layout->addLayout(right, 1, 1);
  // Keeps the window at the layout's own size, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Unlike currentIndexChanged on the other combos, activated also fires when the user picks the
  // printer already shown.
  connect(Combo0, QOverload<int>::of(&QComboBox::activated), this,
          [this](int i) { Act([&] { model_.SelectPrinter(i); }); });
  connect(Check1, &QCheckBox::toggled, this, [this](bool on) { Act([&] { model_.SetReturnToDefault(on); }); });
  connect(Check2, &QCheckBox::toggled, this, [this](bool on) { Act([&] { model_.SetDefaultPrinterOnly(on); }); });
  connect(Combo1, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int i) { Act([&] { model_.SelectCopies(i); }); });
  connect(Combo5, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int i) { Act([&] { model_.SelectEvenOdd(i); }); });
  connect(Combo4, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int i) { Act([&] { model_.SelectDuplex(i); }); });
  connect(Combo6, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int i) { Act([&] { model_.SelectPrintQuality(i); }); });
  connect(Combo3, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int i) { Act([&] { model_.SelectPaperBin(i); }); });
  // The clicked signal is not raised by setChecked, so showing a choice in Refresh does not count
  // as making one.
  connect(Option1, &QRadioButton::clicked, this, [this] { Act([&] { model_.ChooseAll(); }); });
  connect(Option2, &QRadioButton::clicked, this, [this] { Act([&] { model_.ChooseCurrentPage(); }); });
  connect(Option3, &QRadioButton::clicked, this, [this] { Act([&] { model_.ChoosePages(); }); });
  // Runs at each keystroke. The Refresh that follows leaves the box alone while its text equals
  // the model's, so typing keeps the cursor's place.
  connect(Text1, &QLineEdit::textEdited, this,
          [this](const QString& text) { Act([&] { model_.SetText1(platform::FromQt(text)); }); });
  // Click is a callback assigned to the button rather than a signal to connect.
  PushPrint->Click = [this] { Print(); };
  PushCancel->Click = [this] { Cancel(); };

  // F1 reaches the dialog whichever control has the focus.
  QShortcut* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(f1, &QShortcut::activated, this, [this] {
    // Without a help callback F1 does nothing.
    if (help_) help_(kPrintDialogHelpId);
  });

  // The two buttons are set one by one: the form holds other widgets, which a search
  // of its children by the buttons' type would not tell apart from them.
  for (listwin::UCB* button : {PushPrint, PushCancel}) button->SetMouseOverColor(listwin::kDefaultMouseOverColor);
  Refresh();
}

// The one path for a change made in the controls: model first, then the redraw, then the focus.
// The focus has to wait for Refresh, because Text1 may be disabled until then and a disabled box
// cannot take it.
template <class Action>
void FWprint::Act(Action&& action) {
  action();
  Refresh();
  if (model_.TakeFocusRequest()) Text1->setFocus(Qt::OtherFocusReason);
}

// Shows the model's whole state and changes nothing in it. It can be called at any time once the
// controls exist.
void FWprint::Refresh() {
  Show(Combo0, model_.PrinterList());
  {
    // The toggled signal fires for changes made by code as well; unheld, it would start another
    // Act and Refresh from inside this one.
    QSignalBlocker hold1(Check1), hold2(Check2);
    Check1->setText(platform::ToQt(model_.ReturnToDefaultCaption()));
    Check1->setChecked(model_.ReturnToDefault());
    Check2->setChecked(model_.DefaultPrinterOnly());
  }
  Show(Combo1, model_.Copies());
  Show(Combo5, model_.EvenOdd(), Label5);
  Show(Combo4, model_.DuplexModes(), Label4);
  Show(Combo6, model_.PrintQualities(), Label6);
  Show(Combo3, model_.PaperBins(), Label3);

  // An exclusive group cannot show no choice, so the buttons are set one by one.
  using Option = PrintDialogModel::PageOption;
  QRadioButton* buttons[] = {Option1, Option2, Option3};
  const Option shown[] = {Option::All, Option::CurrentPage, Option::Pages};
  for (int i = 0; i < 3; ++i) {
    QSignalBlocker hold(buttons[i]);
    // The buttons stay non-exclusive from here on, so the model's option alone decides which is
    // checked. Clicking the checked button again unchecks it for a moment, until the Refresh in
    // Act restores it.
    buttons[i]->setAutoExclusive(false);
    // For CurrentPage this gives false, true, false; an option matching none of the three leaves
    // them all unchecked.
    buttons[i]->setChecked(model_.Option() == shown[i]);
  }
  // All stays available when no range can be chosen; the other two choices, the text and its hint
  // are greyed together.
  const bool range = model_.PageRangeEnabled();
  Option2->setEnabled(range);
  Option3->setEnabled(range);
  Text1->setEnabled(range);
  Label8->setEnabled(range);
  QString text = platform::ToQt(model_.Text1());
  // Setting an equal text would still move the cursor to the end.
  if (Text1->text() != text) {
    QSignalBlocker hold(Text1);
    Text1->setText(text);
  }
}

// The dialog is accepted only after the model has taken the print request. If it refuses, the
// dialog stays open, shows the model's state and puts the focus in the page range box.
void FWprint::Print() {
  if (!model_.PushPrint()) {
    Refresh();
    Text1->setFocus(Qt::OtherFocusReason);
    return;
  }
  accept();
}

// Calls the base class's reject by name: the override below calls Cancel, so a plain reject() here
// would recurse without end.
void FWprint::Cancel() {
  model_.PushCancel();
  QDialog::reject();
}

// QDialog calls this for Escape and when the window is closed, so these ways out reach the model
// just as the Cancel button does.
void FWprint::reject() { Cancel(); }

// A move over the dialog's bare area arrives here and tells both buttons that the pointer has left
// them.
void FWprint::mouseMoveEvent(QMouseEvent* event) {
  for (listwin::UCB* button : {PushPrint, PushCancel}) button->Mouse_Exit();
  QDialog::mouseMoveEvent(event);
}

// Print is the dialog's default: Enter in the page range, a list or a box that passes
// it on prints, as a focused gradient button takes its own Enter first.
void FWprint::keyPressEvent(QKeyEvent* event) {
  // Enter on the numeric pad carries the keypad modifier; with it masked out, both Enter keys
  // count as plain. With Shift, Ctrl or Alt the key goes on to QDialog.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
    if (PushPrint->isEnabled()) Print();
    // Enter ends here even while Print is disabled.
    return;
  }
  QDialog::keyPressEvent(event);
}

// The model is told of the closing first. QDialog's handler then calls reject() on a visible
// dialog, so PushCancel follows Close for the same click.
void FWprint::closeEvent(QCloseEvent* event) {
  model_.Close(PrintDialogModel::Closing::Other);
  QDialog::closeEvent(event);
}

// The model counts as visible just while exec runs, which returns once the dialog has been
// accepted or rejected. The form is made anew for each showing; what was chosen remains in the
// caller's model.
void QtPrintDialogView::ShowModal(PrintDialogModel& model) {
  FWprint form(model, help_, parent_);
  model.SetVisible(true);
  form.exec();
  model.SetVisible(false);
}

}  // namespace output
