#pragma once
// The program's answers to the hooks of the tagging: the filer's Database rows and the
// Tag detail window.

#include "formatting/FormattingState.h"
#include "tagging/Filer.h"
#include "tagging/TagLabs.h"

class App;

// The iXBRL viewer, the Companies House filer and the corporation-tax export.
// The filer's Database rows and choice list.
class AppFilerServices : public tagging::FilerServices {
 public:
  explicit AppFilerServices(App& app) : app_(app) {}
  int DatabaseRowCount() override;
  std::string DatabaseText(int row, int column) override;
  int ChooseFromList(const std::string& caption, const std::string& label, const std::vector<std::string>& options,
                     int initialChoice) override;

 private:
  App& app_;
};

// The Tag detail window: the cells of the layout editor's lines (slot 12) and of the
// formed lines of the page view (slot 13), the list windows and the client's setting.
class AppTagLabsLinks : public tagging::TagLabsLinks {
 public:
  explicit AppTagLabsLinks(App& app) : app_(app) {}
  std::string CellText(int slot, int row, int col) override;
  void StoreCell(int slot, int row, int col, const std::string& text) override;
  bool CheckLayoutEditable() override;
  void RefreshRow(int slot, int row) override;
  void FocusListWindow() override;
  void ProcessPendingEvents() override;
  void ReopenLayoutEditor() override;
  int MinimumTagging() override;
  void SetMinimumTagging(int value) override;
  void UnloadTreeWindow(tagging::TreeWindowKind kind) override;
  tagging::TagWindowFrame Frame(int slot) override;

 private:
  // The formed line shown in page-view row `row`; null when the row shows none.
  formatting::LineRecord* FormedLine(int row);
  App& app_;
};
