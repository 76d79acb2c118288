#pragma once
// The iXBRL viewer's window: a text browser that shows the one document it is given and
// loads nothing else, the label and the Save and Close buttons. Events go to the
// ViewerModel.

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include "listwin/forms/UCB.h"
#include "tagging/Viewer.h"

namespace tagging {

// Serves the document's own text for its own address; every other resource (an image,
// a style sheet, a web address) is refused and recorded. Links are not followed.
class ViewerBrowser : public QTextBrowser {
 public:
  explicit ViewerBrowser(QWidget* parent = nullptr);
  void SetDocument(const QUrl& address, const QString& text);
  QVariant loadResource(int type, const QUrl& name) override;

  QStringList served;   // addresses answered
  QStringList refused;  // addresses asked for and not answered

 private:
  QUrl address_;
  QString text_;
};

class ViewerWindow : public QWidget {
 public:
  ViewerWindow(ViewerModel& model, int twipsX, int twipsY);

  ViewerBrowser* WebBrowser1;
  listwin::UCB* CmmSave;
  listwin::UCB* CmmClose;
  QLabel* Label1;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  ViewerModel& model_;
  int tpx_, tpy_;
};

// The display of one loaded viewer; taking it down closes the window.
class QtViewerDisplay : public ViewerDisplay {
 public:
  QtViewerDisplay(ViewerModel& model, int twipsX, int twipsY);
  ~QtViewerDisplay() override;
  void Place(const ViewerRect& rect) override;
  void SetLabel(const std::string& caption) override;
  void ShowDocument(const std::string& path, const std::string& utf8Text) override;
  void Show() override;

  ViewerWindow* Window() const { return window_; }

 private:
  QPointer<ViewerWindow> window_;
  int tpx_, tpy_;
  QRect frame_;  // the place asked for, in pixels, the title bar included
};

// The factory the program hands the viewer model.
ViewerDisplayFactory QtViewerDisplays(int twipsX, int twipsY);

}  // namespace tagging
