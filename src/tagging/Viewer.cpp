#include "tagging/Viewer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/Error.h"
#include "core/Files.h"

namespace tagging {
namespace {

constexpr int kViewerLeft = 60;
constexpr int kViewerWidth = 12700;
constexpr int kViewerHeightMargin = 700;
constexpr int kLabelGap = 50;

std::string Lower(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Whether an element name ends at `at` (so that "<ix:headerx" is not taken for it).
bool NameEndsAt(const std::string& text, size_t at) {
  if (at >= text.size()) return true;
  const unsigned char c = static_cast<unsigned char>(text[at]);
  return std::isspace(c) || c == '>' || c == '/';
}

}  // namespace

ViewerLayout LayOutViewer(int innerWidth, int innerHeight, int buttonWidth, int buttonHeight, int labelLeft,
                          int labelTop) {
  ViewerLayout l;
  l.browser = {0, buttonHeight, std::max(0, innerWidth), std::max(0, innerHeight - buttonHeight)};
  l.close = {std::max(0, innerWidth - buttonWidth), 0, buttonWidth, buttonHeight};
  l.save = {std::max(0, l.close.left - buttonWidth), 0, buttonWidth, buttonHeight};
  l.label = {labelLeft, labelTop, std::max(0, l.save.left - labelLeft - kLabelGap), buttonHeight - labelTop};
  if (l.label.height < 0) l.label.height = 0;
  return l;
}

std::string ViewableDocument(const std::string& xhtml) {
  static const std::string open = "<ix:header";
  static const std::string close = "</ix:header>";
  const std::string lower = Lower(xhtml);
  std::string out;
  out.reserve(xhtml.size());
  size_t from = 0;
  while (true) {
    size_t at = lower.find(open, from);
    while (at != std::string::npos && !NameEndsAt(lower, at + open.size())) at = lower.find(open, at + 1);
    if (at == std::string::npos) break;
    const size_t tagEnd = lower.find('>', at);
    if (tagEnd == std::string::npos) break;
    size_t end;
    if (lower[tagEnd - 1] == '/') {
      end = tagEnd + 1;
    } else {
      const size_t closeAt = lower.find(close, tagEnd);
      if (closeAt == std::string::npos) break;
      end = closeAt + close.size();
    }
    out.append(xhtml, from, at - from);
    from = end;
  }
  out.append(xhtml, from, std::string::npos);
  return out;
}

void ViewerModel::Show(const std::string& path) {
  Unload();
  fg_ = path;
  display_ = displays_(*this);
  Load();
  if (display_) display_->Show();
}

void ViewerModel::Load() {
  display_->Place({kViewerLeft, 0, kViewerWidth, screen_.HeightTwips() - kViewerHeightMargin});
  display_->SetLabel("File saved as: " + fg_);
  try {
    display_->ShowDocument(fg_, ViewableDocument(core::ReadWholeFile(fg_, core::kAnyFileLimit)));
  } catch (const core::AppError& error) {
    messages_.Show(error.text() + "\r\nFile: " + fg_, platform::kButtonsOk, kViewerLoadErrorTitle);
  }
}

void ViewerModel::SaveClicked() {
  // The desktop's dialog asks before an existing file is chosen; once the user has
  // agreed, the copy replaces it without a second question.
  const std::optional<std::string> chosen =
      saveDialog_.AskSavePath({"Save iXBRL file as", "*.html", fg_, "html", true});
  if (!chosen || chosen->empty() || *chosen == fg_) return;
  try {
    std::error_code ec;
    if (std::filesystem::equivalent(fg_, *chosen, ec))
      throw core::AppError(core::kErrPermissionDenied, "A file cannot be copied onto itself");
    core::WriteFileAtomically(*chosen, core::ReadWholeFile(fg_, core::kAnyFileLimit));
  } catch (const core::AppError& error) {
    messages_.Show(error.text() + " : " + fg_, platform::kButtonsOk | platform::kIconWarning, "Cannot copy");
    return;
  }
  messages_.Show(*chosen, platform::kButtonsOk | platform::kIconInformation, "File saved");
}

}  // namespace tagging
