/*
 * Lets the user pick a folder in a modal dialog whose state lives in a DataPathModel; the widgets
 * show that state and pass the user's acts to it. Typing, choosing a drive and opening a folder
 * each change the model first, and ShowLists then rebuilds both lists from it. OK, Cancel, Esc and
 * the close box store the model's answer and set done_, so a later reject or close does not
 * replace it. ShowDataPath reads the stored answer once exec has returned.
 */
#include "clientstore/forms/DataPath.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <filesystem>

#include "listwin/forms/ClickRest.h"
#include "platform/qt/QtHeldText.h"
#include "platform/qt/QtPlatform.h"

namespace clientstore {
namespace {

// Names of folders are the file system's bytes, shown and typed as UTF-8; only the
// window's own words are single-byte text.
QString ShownName(const std::string& name) { return QFile::decodeName(name.c_str()); }
std::string TypedName(const QString& name) { return QFile::encodeName(name).toStdString(); }

constexpr char kParentEntry[] = "..";

std::string CurrentFolder() {
  // The error_code form does not throw: when the working folder cannot be read, the picker starts
  // from "/".
  std::error_code ec;
  std::string folder = std::filesystem::current_path(ec).string();
  return ec ? std::string("/") : folder;
}

// Joins without doubling the slash: "/" and "a" give "/a", "/srv" and "a" give "/srv/a". The entry
// ".." cuts the last part off instead, so "/srv/a" gives "/srv"; a folder with an empty parent
// path, such as the relative "data", is returned unchanged.
std::string Child(const std::string& folder, const std::string& name) {
  if (name == kParentEntry) {
    std::filesystem::path parent = std::filesystem::path(folder).parent_path();
    return parent.empty() ? folder : parent.string();
  }
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

DataPath::DataPath(const std::string& screenText, const std::string& choiceLabel, const std::string& choiceCaption,
                   listwin::HelpRequest help, int helpId, QWidget* parent)
    : QDialog(parent),
      model_(screenText, SystemDrives(), CurrentFolder()),
      answer_{screenText, 0},
      help_(std::move(help)),
      helpId_(helpId) {
  setObjectName("DataPath");
  setWindowTitle(platform::ToQtShown(choiceLabel));
  setModal(true);
  // Takes one override cursor off Qt's stack, so a caller's wait cursor does not stay over a
  // dialog that waits for input. With an empty stack the call does nothing.
  QApplication::restoreOverrideCursor();

  Label2 = new QLabel(platform::ToQtShown(choiceCaption), this);
  Label2->setWordWrap(true);
  Text1 = new QLineEdit(ShownName(model_.Text()), this);
  platform::MarkFileNameBox(*Text1);
  Drive1 = new QComboBox(this);
  Dir1 = new QListWidget(this);
  CmdOk = new QPushButton("OK", this);
  CmdCancel = new QPushButton("Cancel", this);
  CmdHelp = new QPushButton("Help", this);
  // Without this a button would become the default one on gaining the focus, and Enter would press
  // it instead of OK.
  for (QPushButton* b : {CmdOk, CmdCancel, CmdHelp}) b->setAutoDefault(false);
  CmdOk->setDefault(true);
  ShowLists();

  // textEdited comes from the user's typing only, not from the setText in OpenFolder. The text box
  // itself is not rewritten here, so the caret stays where the user is typing.
  connect(Text1, &QLineEdit::textEdited, this, [this](const QString& text) {
    applying_ = true;
    model_.TypePath(TypedName(text));
    ShowLists();
    applying_ = false;
  });
  connect(Dir1, &QListWidget::itemActivated, this, &DataPath::OpenFolder);
  // A click on the folder already selected opens it, as Enter does.
  Dir1->viewport()->installEventFilter(this);
  // activated is sent for a user's choice, even of the same drive again, and not for the
  // setCurrentIndex in ShowLists.
  connect(Drive1, &QComboBox::activated, this, [this](int index) {
    if (applying_) return;
    model_.ChooseDrive(index);
    ShowLists();
  });
  connect(CmdOk, &QPushButton::clicked, this, [this] {
    answer_ = model_.Ok();
    done_ = true;
    QDialog::accept();
  });
  // Goes through the overridden reject, so the button and Esc record the cancel in one place.
  connect(CmdCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(CmdHelp, &QPushButton::clicked, this, [this] {
    if (help_) help_(helpId_);
  });

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label2, 0, 0);
  grid->addWidget(Text1, 1, 0);
  grid->addWidget(Drive1, 2, 0);
  grid->addWidget(Dir1, 3, 0);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {CmdOk, CmdCancel, CmdHelp}) buttons->addWidget(b);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 1, 4, 1);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(3, 1);
  resize(480, 360);
}

void DataPath::OpenFolder(QListWidgetItem* item) {
  if (applying_ || !item) return;
  // The item's text has to be read before ShowLists runs, because clearing Dir1 deletes the item.
  model_.ChooseFolder(Child(model_.Folder(), TypedName(item->text())));
  Text1->setText(ShownName(model_.Text()));
  ShowLists();
}

// The filter sits on the viewport because a list widget's mouse events arrive there, not at the
// list itself. A handled click is consumed, so the list does not process it again after its items
// were rebuilt.
bool DataPath::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Dir1->viewport() && listwin::IsClickOnCurrentRow(*Dir1, *event)) {
    OpenFolder(Dir1->currentItem());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void DataPath::ShowLists() {
  // The typing handler calls this with applying_ already set, so the former value is put back at
  // the end rather than a plain false.
  const bool wasApplying = applying_;
  applying_ = true;
  Drive1->clear();
  for (const std::string& d : model_.Drives()) Drive1->addItem(ShownName(d));
  Drive1->setCurrentIndex(model_.DriveIndex());
  Dir1->clear();
  // The way up is offered only below a root: "/srv" has a relative part and gets "..", "/" has
  // none.
  if (std::filesystem::path(model_.Folder()).has_relative_path()) Dir1->addItem(kParentEntry);
  for (const std::string& name : model_.Subfolders()) Dir1->addItem(ShownName(name));
  applying_ = wasApplying;
}

void DataPath::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (help_) help_(helpId_);
    return;
  }
  QDialog::keyPressEvent(event);  // Esc rejects
}

// QDialog's own closeEvent calls reject on a visible dialog; done_ is set first, so the model's
// Cancel runs once.
void DataPath::closeEvent(QCloseEvent* event) {
  if (!done_) answer_ = model_.Cancel();
  done_ = true;
  QDialog::closeEvent(event);
}

void DataPath::reject() {
  if (!done_) answer_ = model_.Cancel();
  done_ = true;
  QDialog::reject();
}

DataPathModel::Answer ShowDataPath(const std::string& screenText, const std::string& choiceLabel,
                                   const std::string& choiceCaption, listwin::HelpRequest help, int helpId,
                                   QWidget* parent) {
  DataPath picker(screenText, choiceLabel, choiceCaption, std::move(help), helpId, parent);
  picker.exec();
  return picker.Answer();
}

}  // namespace clientstore
