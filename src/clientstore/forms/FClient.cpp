/*
 * Shows a modal window for picking a client by a typed or listed reference, with ClientPickerModel
 * deciding what each act does. The combo's text is copied to the model on every edit, and the
 * model's Listing fills the drop-down list again whenever it opens. Keys pass through eventFilter
 * before the widgets see them, so F1, Enter and Esc are handled there. Acts that close go through
 * Finish, which closes once only; a refused OK shows the model's message and leaves the window
 * open. The answer stays in the model, where ShowClientPicker reads it after exec.
 */
#include "clientstore/forms/FClient.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "listwin/forms/QtKeySender.h"
#include "platform/qt/QtPlatform.h"

namespace clientstore {
namespace {

using platform::FromQt;
using platform::ToQt;

// F1 in the numbering that ToKeyStroke gives; it is compared with stroke.key, not with a Qt::Key
// value.
constexpr int kF1 = 112;

// The combo refills its list from the picker each time it drops down.
class PickerCombo : public QComboBox {
 public:
  PickerCombo(FClient& picker, QWidget* parent) : QComboBox(parent), picker_(picker) {}
  void showPopup() override {
    // The refill comes before the base call, which lays out and shows the popup from the items
    // present at that moment.
    picker_.FillList();
    QComboBox::showPopup();
  }

 private:
  FClient& picker_;
};

}  // namespace

FClient::FClient(const PickerRequest& request, const PickerInputs& inputs, platform::MessageBox& systemBox,
                 listwin::HelpRequest help, std::function<void()> startMasterUpdates, QWidget* parent)
    : QDialog(parent),
      model_(request, inputs),
      systemBox_(systemBox),
      help_(std::move(help)),
      startMasterUpdates_(std::move(startMasterUpdates)) {
  setObjectName("FClient");
  setWindowTitle(platform::ToQtShown(request.Caption));
  setModal(true);

  Label1 = new QLabel(platform::ToQtShown(request.Label), this);
  Label1->setWordWrap(true);
  auto* combo = new PickerCombo(*this, this);
  combo->setEditable(true);
  // An editable combo would otherwise add the typed text to its list when Enter is pressed.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setMaxVisibleItems(20);
  Combo1 = combo;
  // The list is filled and the starting text set before editTextChanged is connected, so neither
  // step writes back to the model.
  FillList();
  Combo1->setEditText(ToQt(model_.ComboText));
  Combo1->lineEdit()->selectAll();
  // Both the combo and its inner line edit are watched, as a key press may be delivered to either;
  // eventFilter treats them alike.
  Combo1->installEventFilter(this);
  Combo1->lineEdit()->installEventFilter(this);
  connect(Combo1, &QComboBox::editTextChanged, this, [this](const QString& text) { model_.ComboText = FromQt(text); });

  CmdOk = new QPushButton("OK", this);
  CmdClientList = new QPushButton("Client list", this);
  CmdNewClient = new QPushButton("New client", this);
  CmdMasterUpdates = new QPushButton("Master client updates", this);
  CmdCancel = new QPushButton("Cancel", this);
  CmdClientList->setVisible(model_.ClientListShown());
  CmdNewClient->setVisible(model_.NewClientShown());
  CmdMasterUpdates->setVisible(model_.MasterUpdatesShown());
  // The buttons are watched too, so F1 opens help wherever the focus is. With auto-default off
  // none of them claims Enter while the user types in the combo.
  for (QPushButton* b : {CmdOk, CmdClientList, CmdNewClient, CmdMasterUpdates, CmdCancel}) {
    b->setAutoDefault(false);
    b->installEventFilter(this);
  }

  connect(CmdOk, &QPushButton::clicked, this, [this] { PressOk(); });
  connect(CmdCancel, &QPushButton::clicked, this, [this] { Finish(model_.Cancel()); });
  connect(CmdClientList, &QPushButton::clicked, this, [this] { Finish(model_.ClientList()); });
  connect(CmdNewClient, &QPushButton::clicked, this, [this] { Finish(model_.NewClient()); });
  // Unlike the other buttons this one never calls Finish: the picker stays open under what it
  // started and then takes the focus back.
  connect(CmdMasterUpdates, &QPushButton::clicked, this, [this] {
    if (startMasterUpdates_) startMasterUpdates_();
    else systemBox_.Show("Master client updates are not available yet.", platform::kButtonsOk, "Master clients");
    TakeFocusBack();
  });

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Combo1, 1, 0, Qt::AlignTop);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {CmdOk, CmdClientList, CmdNewClient, CmdMasterUpdates, CmdCancel}) buttons->addWidget(b);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 1, 2, 1);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(1, 1);
  resize(460, 220);
  Combo1->setFocus();
}

// The picker stays open under the windows it starts; once they have gone it is the
// window the user is in again: in front of the main window, active, the typing going
// into its combo. Otherwise the desktop may hand the focus to the main window behind,
// where the typed keys go nowhere while the picker still waits.
void FClient::TakeFocusBack() {
  // The function called may have led to the picker being closed; a finished or hidden window must
  // not be brought forward.
  if (done_ || !isVisible()) return;
  raise();
  activateWindow();
  Combo1->setFocus(Qt::OtherFocusReason);
}

// Clearing an editable combo also clears its text. The text is therefore saved and put back, and
// the signals are blocked meanwhile; otherwise the handler would empty model_.ComboText before
// Listing is asked. A typed "AB*" is still in the box after the refill.
void FClient::FillList() {
  const QString text = Combo1->currentText();
  Combo1->blockSignals(true);
  Combo1->clear();
  for (const std::string& ref : model_.Listing()) Combo1->addItem(ToQt(ref));
  Combo1->setEditText(text);
  Combo1->blockSignals(false);
}

void FClient::PressOk() { Answered(model_.Ok()); }

void FClient::Answered(bool closes) {
  if (closes) {
    Finish(true);
    return;
  }
  // The window stays open whether or not the model has a message, and done_ remains false, so the
  // user can try again.
  if (const auto& refusal = model_.RefusalMessage())
    systemBox_.Show(refusal->prompt, platform::kButtonsOk, refusal->title);
}

void FClient::Finish(bool closes) {
  // Does nothing for an act that does not close, or when the window is already finishing.
  if (!closes || done_) return;
  done_ = true;
  QDialog::accept();
}

// The order of the tests matters: F1 is taken first for every watched widget, then keys outside
// the combo go on as usual, then an open list keeps its own keys. Returning true swallows a key;
// false lets the widget handle it.
bool FClient::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const listwin::KeyStroke stroke = listwin::ToKeyStroke(*key);
  if (stroke.key == kF1) {
    if (help_) help_(model_.HelpId());
    return true;
  }
  const bool inCombo = watched == Combo1 || watched == Combo1->lineEdit();
  if (!inCombo) return QDialog::eventFilter(watched, event);
  if (Combo1->view() && Combo1->view()->isVisible()) return false;  // the open list takes its keys
  if (stroke.key == listwin::kKeyEnter) {
    CmdOk->setFocus();
    // Enter in the combo is answered as OK is, including the refusal message. It is swallowed
    // afterwards, so neither the combo nor the dialog acts on it again.
    Answered(model_.KeyInCombo(stroke.key));
    return true;
  }
  if (stroke.key == listwin::kKeyEsc) {
    CmdCancel->setFocus();
    Finish(model_.KeyInCombo(stroke.key));
    return true;
  }
  // Other keys are reported to the model, but the result is ignored and the combo still receives
  // them, so typing works normally.
  if (stroke.key != 0) model_.KeyInCombo(stroke.key);
  return false;
}

void FClient::closeEvent(QCloseEvent* event) {
  // Cancel is recorded only if no act has finished the window; an answer already given stays.
  // QDialog's closeEvent then calls reject, which finds done_ set.
  if (!done_) model_.Cancel();
  done_ = true;
  QDialog::closeEvent(event);
}

// Esc on a button comes this way, since eventFilter handles Esc only for the combo.
void FClient::reject() {
  if (!done_) model_.Cancel();
  done_ = true;
  QDialog::reject();
}

// Answer returns a reference into the picker's model, so the result is copied out before the local
// picker is destroyed.
PickerAnswer ShowClientPicker(const PickerRequest& request, const PickerInputs& inputs,
                              platform::MessageBox& systemBox, listwin::HelpRequest help,
                              std::function<void()> startMasterUpdates, QWidget* parent) {
  FClient picker(request, inputs, systemBox, std::move(help), std::move(startMasterUpdates), parent);
  picker.exec();
  return picker.Answer();
}

}  // namespace clientstore
