#include "tagging/Viewer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/Ascii.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/HeldFolders.h"

namespace tagging {
namespace {

constexpr int kViewerLeft = 60;
constexpr int kViewerWidth = 12700;
constexpr int kViewerHeightMargin = 700;
constexpr int kLabelGap = 50;

std::string Lower(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return core::AsciiLower(c); });
  return lower;
}

// Whether an element name ends at `at` (so that "<ix:headerx" is not taken for it).
bool NameEndsAt(const std::string& text, size_t at) {
  if (at >= text.size()) return true;
  const unsigned char c = static_cast<unsigned char>(text[at]);
  return core::IsAsciiSpace(static_cast<char>(c)) || c == '>' || c == '/';
}

// Whether the tag at `at` (its "<") is the start tag `name` ("<td").
bool StartTagAt(const std::string& text, size_t at, std::string_view name) {
  return text.compare(at, name.size(), name) == 0 && NameEndsAt(text, at + name.size());
}

// The value of `attribute` (`width`, `colspan`) in the start tag text `tag`, quoted
// either way; empty when it has none.
std::string AttributeOf(std::string_view tag, std::string_view attribute) {
  for (size_t at = tag.find(attribute); at != std::string_view::npos; at = tag.find(attribute, at + 1)) {
    const size_t eq = at + attribute.size();
    if (at == 0 || !core::IsAsciiSpace(tag[at - 1]) || eq + 1 >= tag.size() || tag[eq] != '=')
      continue;
    const char quote = tag[eq + 1];
    if (quote != '"' && quote != '\'') continue;
    const size_t end = tag.find(quote, eq + 2);
    if (end == std::string_view::npos) return {};
    return std::string(tag.substr(eq + 2, end - eq - 2));
  }
  return {};
}

// The text browser lays out a table by its cells' widths and ignores the widths of its
// column elements, so that tables of one layout would place their figure columns
// wherever their texts put them. Each cell that spans one column is given its column's
// width, so that every table places its columns where the accounts do.
std::string WithColumnWidthsOnCells(const std::string& xhtml) {
  std::string out;
  out.reserve(xhtml.size() + xhtml.size() / 8);
  std::vector<std::string> widths;
  size_t column = 0;
  size_t from = 0;
  for (size_t at = xhtml.find('<'); at != std::string::npos; at = xhtml.find('<', at + 1)) {
    if (StartTagAt(xhtml, at, "<table")) {
      widths.clear();
    } else if (StartTagAt(xhtml, at, "<col")) {
      const size_t end = xhtml.find('>', at);
      widths.push_back(AttributeOf(std::string_view(xhtml).substr(at, end == std::string::npos ? 0 : end - at), "width"));
    } else if (StartTagAt(xhtml, at, "<tr")) {
      column = 0;
    } else if (StartTagAt(xhtml, at, "<td")) {
      const size_t end = xhtml.find('>', at);
      if (end == std::string::npos) break;
      const std::string_view tag = std::string_view(xhtml).substr(at, end - at);
      const std::string span = AttributeOf(tag, "colspan");
      const size_t spanned = span.empty() ? 1 : std::max(1, std::atoi(span.c_str()));
      if (spanned == 1 && column < widths.size() && !widths[column].empty() && AttributeOf(tag, "width").empty()) {
        out.append(xhtml, from, at + 3 - from);
        out += " width=\"" + widths[column] + "\"";
        from = at + 3;
      }
      column += spanned;
    }
  }
  out.append(xhtml, from, std::string::npos);
  return out;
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
  return WithColumnWidthsOnCells(out);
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
    if (std::filesystem::equivalent(core::ReachPath(fg_), core::ReachPath(*chosen), ec))
      throw core::AppError(core::kErrPermissionDenied, "A file cannot be copied onto itself");
    core::WriteFileAtomically(*chosen, core::ReadWholeFile(fg_, core::kAnyFileLimit));
  } catch (const core::AppError& error) {
    messages_.Show(error.text() + " : " + fg_, platform::kButtonsOk | platform::kIconWarning, "Cannot copy");
    return;
  }
  messages_.Show(*chosen, platform::kButtonsOk | platform::kIconInformation, "File saved");
}

}  // namespace tagging
