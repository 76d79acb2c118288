#pragma once
// The program's answers to the hooks of the formatting: its dialogs, what the forming
// reads of the client, the accounts screens and the layout editor.

#include "formatting/AccountsScreens.h"
#include "formatting/FormatContentsScreen.h"
#include "formatting/FormatFiles.h"
#include "formatting/FormattingUi.h"
#include "formatting/FormingDriver.h"
#include "formatting/FormingEngine.h"
#include "formatting/LayoutEditor.h"

class App;

// The open client's folder, where its formats, layouts and saved accounts live.
formatting::ClientFolder FolderOf(const App& app);

// The dialogs of the formatting routines: the program's message box and prompt bar.
class AppFormattingUi : public formatting::FormattingUi {
 public:
  explicit AppFormattingUi(App& app) : app_(app) {}
  int ShowMessage(const std::string& prompt, const std::string& buttons, const std::string& title,
                  int helpId) override;
  std::optional<std::string> AskLine(const std::string& prompt, int maxLength, const std::string& text,
                                     int helpId) override;
  std::optional<std::string> AskFileName(const std::string& prompt, int maxLength, const std::string& text,
                                         int helpId) override;
  int ChooseOption(const std::string& prompt, const std::string& options, int initialChoice, int helpId) override;
  void Beep() override;
  void ReportError(const core::AppError& error) override;

 private:
  App& app_;
};

// What the forming reads of the open client beyond its figures, and the progress panel.
class AppFormingClient : public formatting::FormingClient, public formatting::FormingProgress {
 public:
  explicit AppFormingClient(App& app) : app_(app) {}
  int DatabaseRowCount() const override;
  std::string DatabaseText(int row, int column) const override;
  std::optional<double> DateValue(const std::string& text) const override;
  std::string TimeText() const override;
  std::string AskText(const std::string& prompt, const std::string& title, int helpId) override;
  void BusyOn() override;
  void BusyOff() override;
  void ShowProgress(const std::string& text) override;
  void UpdateProgressBar(double fraction) override;
  void EndProgress() override;

 private:
  App& app_;
};

// What the accounts screens reach outside the formatting.
class AppAccountsLinks : public formatting::AccountsLinks, public formatting::LayoutSourceLink {
 public:
  explicit AppAccountsLinks(App& app) : app_(app) {}
  void MarkChanged() override;
  void FormAndPage(listwin::ListContext& ctx, int formingMode) override;
  void PageAgain(listwin::ListContext& ctx, int formingMode) override;
  void UnloadSideWindows(listwin::ListContext& ctx) override;
  void SaveLayoutIfChanged(listwin::ListContext& ctx) override;
  void SaveFormat(listwin::ListContext& ctx) override;
  void ComputePageSize(listwin::ListContext& ctx) override;
  void MgmtStartSession() override;
  int MeasureLineHeight(const std::string& lineText, const formatting::PageLayoutValues& page,
                        int layoutFontSet) override;
  void SetToolbarFont(int fontSet) override;
  void OpenLayout(listwin::ListContext& ctx) override;
  void SetLayoutSource(const std::string& folder) override { layoutSource_ = folder; }

 private:
  App& app_;
  std::string layoutSource_;
};

// What the layout editor reaches outside the formatting screens.
class AppLayoutEditorServices : public formatting::LayoutEditorServices {
 public:
  explicit AppLayoutEditorServices(App& app) : app_(app) {}
  bool TestFormula(const std::string& formula) override;
  formatting::RoundingsDialog& Roundings() override;
  void PlaceEditedText(listwin::ListContext& ctx) override;

 private:
  App& app_;
};
