/*
 * Shows the conversion's questions and warnings as Qt windows. `QtConversionUi` builds each window
 * on the stack, centres it, runs it modally and reads the answer from it before it is destroyed.
 * Layouts, choice lists and date rules come from the dialogs code in twips and plain strings; the
 * windows turn these into pixels and widgets, and pass dates back as "dd/MM/yyyy" text.
 */
#include "ixbrl/forms/ConversionWindows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

#include "core/Error.h"
#include "ixbrl/dialogs/ConfirmChoices.h"
#include "platform/qt/QtMessageText.h"
#include "platform/qt/QtPlatform.h"

namespace ixbrl::forms {

namespace {

// Twips to a pixel of the screen the windows open on.
int TwipsPerPixel() { return platform::ScreenTwipsPerPixelX(); }
const QColor kBandColour(130, 161, 227);

// Integer division drops fractions: at 15 twips to a pixel, 6255 x 855 becomes 417 x 57. The
// horizontal scale serves both directions.
QRect Pixels(const dialogs::Place& p) {
  return {p.left / TwipsPerPixel(), p.top / TwipsPerPixel(), p.width / TwipsPerPixel(),
          p.height / TwipsPerPixel()};
}

// Text that does not fit the format gives an invalid QDate, which callers can test with `isValid`.
QDate ToQDate(const std::string& date) { return QDate::fromString(QString::fromStdString(date), "dd/MM/yyyy"); }

std::string FromQDate(const QDate& date) { return date.toString("dd/MM/yyyy").toStdString(); }

// Centres `window`, moved on for every other window of the conversion that is open.
void Centre(QWidget* window) {
  // The window being placed has not been shown yet, so this counts the others only; `open + 1`
  // below adds it, as `CentreForm` expects. `Centre` must therefore run before `exec`.
  int open = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    open += w->isVisible() && (dynamic_cast<FrmPrevious*>(w) || dynamic_cast<FrmConfirmMissing*>(w) ||
                               dynamic_cast<FrmDuplicates*>(w));
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no screen to measure, the window is left where Qt puts it.
  if (!screen) return;
  const QRect s = screen->availableGeometry();
  const dialogs::Corner c = dialogs::CentreForm(s.width() * TwipsPerPixel(), s.height() * TwipsPerPixel(),
                                                window->width() * TwipsPerPixel(),
                                                window->height() * TwipsPerPixel(), open + 1);
  // The frame kept within the screen's free area, title bar included: a window as large
  // as the screen, or moved on for others open, would otherwise run past its edge.
  platform::PlaceWindowOnScreen(*window, QPoint(c.left / TwipsPerPixel(), c.top / TwipsPerPixel()), window->size());
}

// Adds a coloured strip owned by `parent`. Without `setAutoFillBackground` the palette colour
// would not be painted, and `lower` puts the strip beneath its siblings so that it does not cover
// the controls.
QWidget* Band(QWidget* parent, const QRect& place) {
  auto* band = new QWidget(parent);
  band->setAutoFillBackground(true);
  QPalette palette = band->palette();
  palette.setColor(QPalette::Window, kBandColour);
  band->setPalette(palette);
  band->setGeometry(place);
  band->lower();
  return band;
}

}  // namespace

// `preset` holds the previous period's dates, and the day after its end is taken as the current
// period's start: 31/12/2023 gives 01/01/2024. An unreadable end leaves `periodStart_` unset, and
// `RefusePreviousDates` then skips its comparison with the current period. The window hints give a
// title bar without a close button, but Escape still rejects the dialog, leaving `saved_`
// untouched.
FrmPrevious::FrmPrevious(const PeriodDates& preset,
                         std::function<void(const std::string&)> refuse, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      refuse_(std::move(refuse)) {
  if (ToQDate(preset.end).isValid()) periodStart_ = FromQDate(ToQDate(preset.end).addDays(1));
  setWindowTitle("Enter Dates");
  setFixedSize(4170 / TwipsPerPixel(), 2985 / TwipsPerPixel());
  Label1 = new QLabel(
      "Tags are present for the previous year. Please enter the previous years start and end "
      "dates",
      this);
  Label1->setWordWrap(true);
  Label1->setGeometry(8, 6, 3810 / TwipsPerPixel(), 660 / TwipsPerPixel());
  auto* startLabel = new QLabel("Previous Start Date", this);
  startLabel->setGeometry(8, 52, 150, 18);
  DTPicker1 = new QDateEdit(this);
  DTPicker1->setDisplayFormat("dd/MM/yyyy");
  DTPicker1->setCalendarPopup(true);
  DTPicker1->setGeometry(8, 72, 120, 24);
  auto* endLabel = new QLabel("Previous End Date ", this);
  endLabel->setGeometry(8, 104, 150, 18);
  DTPicker2 = new QDateEdit(this);
  DTPicker2->setDisplayFormat("dd/MM/yyyy");
  DTPicker2->setCalendarPopup(true);
  DTPicker2->setGeometry(8, 124, 120, 24);
  Command1 = new QPushButton("Save", this);
  // Measured from the bottom right corner, so the fixed size must already be set.
  Command1->setGeometry(width() - 88, height() - 36, 80, 26);
  // `setDate` ignores an invalid date, so an unreadable preset leaves the picker on its own
  // default.
  DTPicker1->setDate(ToQDate(preset.start));
  DTPicker2->setDate(ToQDate(preset.end));
  connect(Command1, &QPushButton::clicked, this, [this] { Save(); });
}

// A refusal is reported through the callback and the window stays open for another try. `saved_`
// is set only for accepted dates, before `accept` ends the modal loop.
void FrmPrevious::Save() {
  const std::string start = FromQDate(DTPicker1->date());
  const std::string end = FromQDate(DTPicker2->date());
  const std::string refusal = dialogs::RefusePreviousDates(start, end, periodStart_);
  if (!refusal.empty()) {
    if (refuse_) refuse_(refusal);
    return;
  }
  saved_ = PeriodDates{start, end};
  accept();
}

// Both questions get their controls whatever is asked, and those not needed are hidden. `trading_`
// and `legalForm_` keep which were asked, because `Answer` needs to know after the window has
// closed.
FrmConfirmMissing::FrmConfirmMissing(const dialogs::ConfirmLayout& layout, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      trading_(layout.showTrading),
      legalForm_(layout.showLegalForm) {
  setWindowTitle("Confirm");
  setFixedSize(layout.windowWidth / TwipsPerPixel(), layout.windowHeight / TwipsPerPixel());
  Band(this, Pixels(layout.band));
  lbl_Warn = new QLabel(QString::fromStdString(layout.warning), this);
  lbl_Warn->setWordWrap(true);
  lbl_Warn->setGeometry(Pixels({180, 120, 5895, 855}));
  lbl_Trade = new QLabel("Trading status", this);
  lbl_Trade->setGeometry(Pixels(layout.tradingLabel));
  cbo_Trade = new QComboBox(this);
  cbo_Trade->setGeometry(Pixels(layout.tradingList));
  lbl_LegalForm = new QLabel("Legal form", this);
  lbl_LegalForm->setGeometry(Pixels(layout.legalLabel));
  cbo_Legalform = new QComboBox(this);
  cbo_Legalform->setGeometry(Pixels(layout.legalList));
  // Rows must stay in list order, since `Answer` uses the row number as the index into the same
  // list. Sorting the box would return the wrong member.
  for (const auto& choice : dialogs::TradingStatusChoices()) cbo_Trade->addItem(choice.shown);
  for (const auto& choice : dialogs::LegalFormChoices()) cbo_Legalform->addItem(choice.shown);
  // The first entry is preselected, so confirming untouched boxes answers "Never Traded" and
  // "Private limited company, Ltd" where those were asked.
  cbo_Trade->setCurrentIndex(0);
  cbo_Legalform->setCurrentIndex(0);
  lbl_Trade->setVisible(trading_);
  cbo_Trade->setVisible(trading_);
  lbl_LegalForm->setVisible(legalForm_);
  cbo_Legalform->setVisible(legalForm_);
  cmd_Confirm = new QPushButton("Confirm", this);
  cmd_Confirm->setGeometry(Pixels(layout.button));
  connect(cmd_Confirm, &QPushButton::clicked, this, &QDialog::accept);
}

// A hidden box still has row 0 selected, so its question is tested first; otherwise a status or
// form nobody was asked about would be returned.
ConfirmAnswer FrmConfirmMissing::Answer() const {
  ConfirmAnswer answer;
  if (trading_)
    answer.tradingStatusMember = dialogs::MemberOf(dialogs::TradingStatusChoices(), cbo_Trade->currentIndex());
  if (legalForm_)
    answer.legalFormMember = dialogs::MemberOf(dialogs::LegalFormChoices(), cbo_Legalform->currentIndex());
  return answer;
}

// One table row per warning, above a band with a note and two buttons. `printer` may be null,
// which disables printing; otherwise it must outlive the window, as `Print` uses the kept pointer.
FrmDuplicates::FrmDuplicates(const std::vector<std::string>& warnings, platform::Printer* printer,
                             QWidget* parent)
    : QDialog(parent), warnings_(warnings), printer_(printer) {
  setWindowTitle("Warnings");
  const int width = 15165 / TwipsPerPixel(), height = 6390 / TwipsPerPixel(), listHeight = 5010 / TwipsPerPixel();
  // On a screen smaller than the design the window scrolls, so that every warning, the
  // note and both buttons stay within reach and the window within the screen.
  QWidget* page = platform::ScrollingPage(*this, QSize(width, height));
  TDBTagged = new QTableWidget(static_cast<int>(warnings.size()), 1, page);
  TDBTagged->setHorizontalHeaderLabels({"Issue"});
  TDBTagged->horizontalHeader()->setStretchLastSection(true);
  TDBTagged->setWordWrap(true);
  TDBTagged->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The table takes ownership of each item.
  for (size_t row = 0; row < warnings.size(); ++row)
    TDBTagged->setItem(static_cast<int>(row), 0,
                       new QTableWidgetItem(QString::fromStdString(warnings[row])));
  // Rows take their height from the text once the column has its width.
  TDBTagged->setGeometry(0, 0, width, listHeight);
  TDBTagged->horizontalHeader()->resizeSection(0, width - TDBTagged->verticalHeader()->sizeHint().width() - 20);
  TDBTagged->resizeRowsToContents();
  // The note is a child of the band and is placed from the band's corner, while the buttons are
  // children of `page` and are placed from the page's corner.
  QWidget* band = Band(page, QRect(0, listHeight, width, height - listHeight));
  auto* note = new QLabel(
      "It is reccomended that you correct these warnings before proceeding with a submision of "
      "the IXBRL Accounts",
      band);
  QPalette palette = note->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  note->setPalette(palette);
  note->setGeometry(10, 7, 13920 / TwipsPerPixel(), 435 / TwipsPerPixel());
  cmdPrint = new QPushButton("Print", page);
  cmdPrint->setGeometry(Pixels({5775, 5595, 1185, 585}));
  cmdPrint->setEnabled(printer_ != nullptr);
  CmdClose = new QPushButton("Close ", page);
  CmdClose->setGeometry(Pixels({6960, 5595, 1185, 585}));
  connect(cmdPrint, &QPushButton::clicked, this, [this] { Print(); });
  connect(CmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

// Prints the heading once and then a line per warning. The button is disabled meanwhile, so a
// second click cannot start another job, and it is enabled again after success or a reported
// AppError.
void FrmDuplicates::Print() {
  if (!printer_) return;
  cmdPrint->setEnabled(false);
  try {
    // The step is the text height plus 60: a height of 240 would put the heading at 720 and the
    // first warning at 1020.
    const int lineHeight = printer_->Page().TextHeight("Issue") + 60;
    int y = 720;
    printer_->Page().SetBold(true);
    printer_->Page().DrawText(720, y, "Issue");
    printer_->Page().SetBold(false);
    for (const std::string& warning : warnings_) {
      y += lineHeight;
      // Tested before drawing, so a warning that starts too low goes to the top of a new page,
      // where the heading is not repeated.
      if (y > printer_->Height() - 720) {
        printer_->NewPage();
        y = 720;
      }
      printer_->Page().DrawText(720, y, warning);
    }
    printer_->EndDoc();
  } catch (const core::AppError& e) {
    platform::TextMessageBox::warning(this, "Print", platform::ToQtShown(e.text()));
  }
  cmdPrint->setEnabled(true);
}

// `buttons` is a sum of flags: 16 selects the critical icon and the low three bits select the
// buttons. So 18 (16 + 2) shows a critical box with Abort, Retry and Ignore. The results are 1 OK,
// 2 Cancel, 3 Abort, 4 Retry and 5 Ignore.
int QtConversionUi::MessageBox(const std::string& prompt, int buttons, const std::string& title) {
  platform::TextMessageBox box((buttons & 16) != 0 ? QMessageBox::Critical : QMessageBox::Information,
                               platform::ToQtShown(title), platform::ToQtShown(prompt));
  switch (buttons & 7) {
    case 2: {  // Abort, Retry, Ignore
      auto* abort = box.addButton(QMessageBox::Abort);
      auto* retry = box.addButton(QMessageBox::Retry);
      box.addButton(QMessageBox::Ignore);
      box.exec();
      // Buttons are compared by pointer; whatever is neither Abort nor Retry counts as Ignore.
      return box.clickedButton() == abort ? 3 : box.clickedButton() == retry ? 4 : 5;
    }
    case 1: {
      auto* ok = box.addButton(QMessageBox::Ok);
      box.addButton(QMessageBox::Cancel);
      box.exec();
      return box.clickedButton() == ok ? 1 : 2;
    }
    // Button values other than 1 and 2, 0 included, show OK alone and return 1 however the box is
    // closed.
    default:
      box.addButton(QMessageBox::Ok);
      box.exec();
      return 1;
  }
}

// The callback shows a refusal while the entry window is still running, so the user returns to the
// dates already typed. The result is read after `exec` returns, while the window still exists.
std::optional<PeriodDates> QtConversionUi::EnterDates(const PeriodDates& preset) {
  FrmPrevious window(preset, [](const std::string& refusal) {
    platform::TextMessageBox::information(nullptr, "Start date", platform::ToQtShown(refusal));
  });
  Centre(&window);
  window.exec();
  return window.Saved();
}

ConfirmAnswer QtConversionUi::Confirm(const ConfirmQuestion& question) {
  const auto layout = dialogs::ConfirmLayoutFor(question);
  // With nothing to ask, no window opens and both members keep their defaults.
  if (!layout) return {};
  FrmConfirmMissing window(*layout);
  Centre(&window);
  window.exec();
  return window.Answer();
}

void QtConversionUi::ShowWarnings(const std::vector<std::string>& warnings) {
  if (warnings.empty()) return;
  FrmDuplicates window(warnings, printer_);
  Centre(&window);
  // Takes off one override cursor, such as a wait cursor set during the conversion, so that the
  // window is used with the normal pointer. It does nothing when none is set.
  QApplication::restoreOverrideCursor();
  window.exec();
}

// Lets windows repaint and handle input during long work. Event handlers run inside this call, so
// a caller must expect its state to be touched by them before it returns.
void QtConversionUi::PumpEvents() { QApplication::processEvents(); }

}  // namespace ixbrl::forms
