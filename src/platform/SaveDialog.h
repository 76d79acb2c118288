#pragma once
// The file-save dialog: asks where to save a file and answers the chosen path, or
// nothing when the user cancels or the dialog cannot be shown. Paths cross as the
// file system's bytes; the title and filter as the system's single-byte text.

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct SaveRequest {
  std::string title;
  std::string filter;            // a name pattern such as "*.html"
  std::string initialPath;       // proposed folder and name
  std::string defaultExtension;  // added to a name typed without one
  bool confirmOverwrite = true;  // ask before an existing file is chosen
};

class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  virtual std::optional<std::string> AskSavePath(const SaveRequest& request) = 0;
};

// Answers from a script and records what it was asked; for tests.
class FakeSaveDialog : public SaveDialog {
 public:
  std::optional<std::string> AskSavePath(const SaveRequest& request) override {
    asked.push_back(request);
    return answer;
  }
  std::vector<SaveRequest> asked;
  std::optional<std::string> answer;  // nothing: Cancel
};

}  // namespace platform
