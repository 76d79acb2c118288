#pragma once
// The iXBRL viewer `HTMLviewer`: shows the iXBRL accounts document the conversion has
// just written, offline and only that file, and saves a copy of it elsewhere. It only
// reads the document; it never changes, moves or deletes it.
//
// The model reads the document once (as the UTF-8 the conversion writes) and hands it
// to the display; the display serves that text for the document's own address and
// nothing else, so no image, style sheet or link reaches the network or another file.

#include <functional>
#include <memory>
#include <string>

#include "platform/SaveDialog.h"
#include "platform/Ui.h"
#include "tagging/HtmlAccounts.h"

namespace tagging {

inline constexpr const char* kViewerCaption = "iXBRL";
inline constexpr const char* kViewerLoadErrorTitle = "Web browser or file error";

// Places in twips, as the window's Resize lays them out.
struct ViewerRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const ViewerRect&) const = default;
};

struct ViewerLayout {
  ViewerRect browser, save, close, label;
};

// Resize: the browser under the button row filling the window, Close against the right
// edge, Save to its left, the label up to Save less 50 twips. No width or height falls
// below 0 when the window is smaller than its parts.
ViewerLayout LayOutViewer(int innerWidth, int innerHeight, int buttonWidth, int buttonHeight, int labelLeft,
                          int labelTop);

// The text the browser shows: the document without its `ix:header` elements, which
// hold the hidden facts and the document's references and which a web page hides, and
// with each table's column widths given to the cells that span one column, since the
// text browser places columns by its cells alone.
std::string ViewableDocument(const std::string& xhtml);

class ViewerDisplay {
 public:
  // Takes the window down.
  virtual ~ViewerDisplay() = default;
  virtual void Place(const ViewerRect& rect) = 0;
  virtual void SetLabel(const std::string& caption) = 0;
  // Shows `utf8Text` as the document at `path`; nothing else is ever loaded.
  virtual void ShowDocument(const std::string& path, const std::string& utf8Text) = 0;
  virtual void Show() = 0;
};

class ViewerModel;
using ViewerDisplayFactory = std::function<std::unique_ptr<ViewerDisplay>(ViewerModel&)>;

// The one viewer of the program, behind the HTML writer's viewer interface.
class ViewerModel : public HTMLviewer {
 public:
  ViewerModel(platform::MessageBox& messages, platform::SaveDialog& saveDialog, platform::Screen& screen,
              ViewerDisplayFactory displays)
      : messages_(messages), saveDialog_(saveDialog), screen_(screen), displays_(std::move(displays)) {}

  // A fresh window for `path` (the viewer's `fg`), shown modeless.
  void Show(const std::string& path) override;
  void Unload() override { display_.reset(); }

  // Events of the window.
  void SaveClicked();
  void CloseClicked() { Unload(); }

  bool IsOpen() const { return display_ != nullptr; }
  const std::string& fg() const { return fg_; }

 private:
  void Load();

  platform::MessageBox& messages_;
  platform::SaveDialog& saveDialog_;
  platform::Screen& screen_;
  ViewerDisplayFactory displays_;
  std::unique_ptr<ViewerDisplay> display_;
  std::string fg_;
};

}  // namespace tagging
