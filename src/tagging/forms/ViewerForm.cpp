#include "tagging/forms/ViewerForm.h"

#include <QCloseEvent>
#include <QFile>
#include <QFont>
#include <QMouseEvent>
#include <QTextDocument>

#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtWholeTextLabel.h"

namespace tagging {
namespace {

constexpr int kButtonWidth = 1335;
constexpr int kButtonHeight = 375;
constexpr int kLabelLeft = 120;
constexpr int kLabelTop = 120;

}  // namespace

ViewerBrowser::ViewerBrowser(QWidget* parent) : QTextBrowser(parent) {
  setOpenLinks(false);
  setOpenExternalLinks(false);
}

void ViewerBrowser::SetDocument(const QUrl& address, const QString& text) {
  address_ = address;
  text_ = text;
  setSource(address, QTextDocument::HtmlResource);
}

QVariant ViewerBrowser::loadResource(int, const QUrl& name) {
  if (name == address_) {
    served.append(name.toString());
    return text_;
  }
  refused.append(name.toString());
  return {};
}

ViewerWindow::ViewerWindow(ViewerModel& model, int twipsX, int twipsY)
    : QWidget(nullptr, Qt::Window), model_(model), tpx_(twipsX), tpy_(twipsY) {
  setWindowTitle(kViewerCaption);
  setMouseTracking(true);
  WebBrowser1 = new ViewerBrowser(this);
  CmmSave = new listwin::UCB(this, twipsX, twipsY);
  CmmSave->SetCaption("Save");
  CmmClose = new listwin::UCB(this, twipsX, twipsY);
  CmmClose->SetCaption("Close");
  // A long path is shown cut in the middle, its whole text at hand.
  Label1 = new platform::WholeTextLabel(this);
  QFont tahoma("Tahoma");
  tahoma.setPointSizeF(9.75);
  Label1->setFont(tahoma);
  listwin::SetButtonHoverColours(*this);
  CmmSave->Click = [this] { model_.SaveClicked(); };
  CmmClose->Click = [this] { model_.CloseClicked(); };
}

void ViewerWindow::resizeEvent(QResizeEvent*) {
  const ViewerLayout l = LayOutViewer(width() * tpx_, height() * tpy_, kButtonWidth, kButtonHeight, kLabelLeft,
                                      kLabelTop);
  const auto place = [this](QWidget* w, const ViewerRect& r) {
    w->setGeometry(r.left / tpx_, r.top / tpy_, r.width / tpx_, r.height / tpy_);
  };
  place(WebBrowser1, l.browser);
  place(CmmSave, l.save);
  place(CmmClose, l.close);
  place(Label1, l.label);
}

void ViewerWindow::mouseMoveEvent(QMouseEvent*) { listwin::ResetButtonHover(*this); }

void ViewerWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (model_.IsOpen()) model_.CloseClicked();
}

QtViewerDisplay::QtViewerDisplay(ViewerModel& model, int twipsX, int twipsY)
    : window_(new ViewerWindow(model, twipsX, twipsY)), tpx_(twipsX), tpy_(twipsY) {}

QtViewerDisplay::~QtViewerDisplay() {
  // Taken down from the window's own button: deleted once its event has finished.
  if (window_) {
    window_->hide();
    window_->deleteLater();
  }
}

// The place is the whole window's, its title bar included, as a window's outer place is
// given; it is kept within the screen's available area, so that the title bar, by which
// the window is moved, is never above the top of the screen.
void QtViewerDisplay::Place(const ViewerRect& rect) {
  frame_ = QRect(rect.left / tpx_, rect.top / tpy_, rect.width / tpx_, rect.height / tpy_);
  if (window_) platform::PlaceFrameOnScreen(*window_, frame_);
}

void QtViewerDisplay::SetLabel(const std::string& caption) {
  // The caption's path is the file system's name (UTF-8) inside single-byte words.
  if (window_) window_->Label1->setText(platform::ToQtShown(caption));
}

void QtViewerDisplay::ShowDocument(const std::string& path, const std::string& utf8Text) {
  if (window_)
    window_->WebBrowser1->SetDocument(QUrl::fromLocalFile(QFile::decodeName(path.c_str())),
                                      QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size())));
}

void QtViewerDisplay::Show() {
  if (!window_) return;
  window_->show();
  // Shown, the window knows its own frame: the inner size is made to fit it.
  if (!frame_.isNull()) platform::PlaceFrameOnScreen(*window_, frame_);
}

ViewerDisplayFactory QtViewerDisplays(int twipsX, int twipsY) {
  return [twipsX, twipsY](ViewerModel& model) { return std::make_unique<QtViewerDisplay>(model, twipsX, twipsY); };
}

}  // namespace tagging
