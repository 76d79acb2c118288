/*
 * Connects the formatting routines to the open client and to the program's dialogs, progress panel
 * and measuring surface. Requests go on to the parts of `App`; forming is run by `accountsRunner`,
 * which learns its mode either as an argument or through the shared `FormingMode`. The one value
 * kept here is the source folder of an inserted layout, which waits for the next forming.
 */
#include "FormattingLinks.h"

#include <utility>
#include <ctime>
#include <cstdio>

#include "App.h"
#include "core/UkDate.h"
#include "formatting/DateText.h"
#include "shell/PageSize.h"

formatting::ClientFolder FolderOf(const App& app) {
  return {app.program.settings.ClientDataPath, app.client.ClientRef};
}

int AppFormattingUi::ShowMessage(const std::string& prompt, const std::string& buttons, const std::string& title,
                                 int helpId) {
  // The digits in the text are run together into one number and other characters are skipped:
  // "b36" goes 3, then 3 * 10 + 6 = 36. Text without digits gives 0.
  int set = 0;
  for (char c : buttons)
    if (c >= '0' && c <= '9') set = set * 10 + (c - '0');
  return app_.dialogs.ShowMessage(prompt, set, title, helpId);
}

std::optional<std::string> AppFormattingUi::AskLine(const std::string& prompt, int maxLength, const std::string& text,
                                                    int helpId) {
  return app_.listPrompts.AskLine(app_.lists, prompt, maxLength, text, helpId);
}

std::optional<std::string> AppFormattingUi::AskFileName(const std::string& prompt, int maxLength,
                                                        const std::string& text, int helpId) {
  return app_.listPrompts.AskFileName(app_.lists, prompt, maxLength, text, helpId);
}

int AppFormattingUi::ChooseOption(const std::string& prompt, const std::string& options, int initialChoice,
                                  int helpId) {
  return app_.listPrompts.ChooseOption(app_.lists, prompt, options, initialChoice, helpId);
}

void AppFormattingUi::Beep() { app_.screen.Beep(); }

void AppFormattingUi::ReportError(const core::AppError& error) {
  app_.errors.ReportFileError(app_.lists.ErrorContext(error.number(), 0, error.text()));
}

int AppFormingClient::DatabaseRowCount() const { return clientstore::DatabaseStoreRowCount(app_.lists); }

std::string AppFormingClient::DatabaseText(int row, int column) const {
  return column == 2 || column == 3 ? clientstore::DatabaseStoreText(app_.lists, row, column) : std::string();
}

// The same UK date reader as the transfer's Date column.
std::optional<double> AppFormingClient::DateValue(const std::string& text) const {
  const std::optional<core::UkDate> date = core::ReadUkDate(text);
  if (!date) return std::nullopt;
  return core::DateSerial(*date);
}

std::string AppFormingClient::TimeText() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // `localtime_r` fills the local structure, not the C library's shared one. A time such as 09:05
  // needs 5 characters and the closing null, which the 8 bytes hold.
  localtime_r(&now, &local);
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", local.tm_hour, local.tm_min);
  return buffer;
}

std::string AppFormingClient::AskText(const std::string& prompt, const std::string& title, int helpId) {
  listwin::InputAnswer answer = app_.dialogs.AskText(prompt, title, "", helpId);
  // A cancelled prompt and an empty answer both come back as empty text, so the caller cannot tell
  // them apart.
  return answer.answer == platform::kOk ? answer.text : std::string();
}

void AppFormingClient::BusyOn() { app_.screen.SetBusy(true); }

void AppFormingClient::BusyOff() { app_.screen.SetBusy(false); }

void AppFormingClient::ShowProgress(const std::string& text) { app_.mainLogic.ShowProgress(text); }

void AppFormingClient::UpdateProgressBar(double fraction) { app_.mainLogic.UpdateProgressBar(fraction); }

void AppFormingClient::EndProgress() { app_.mainLogic.EndProgress(); }

void AppAccountsLinks::MarkChanged() { app_.mainLogic.MarkChanged(); }

// The kept source is emptied before the forming starts, so a forming that throws does not leave it
// for the next one, and a second call passes empty text unless `SetLayoutSource` has run again.
void AppAccountsLinks::FormAndPage(listwin::ListContext& ctx, int formingMode) {
  // The source of an inserted layout holds for its own forming only.
  const std::string source = std::exchange(layoutSource_, std::string());
  app_.accountsRunner.FormAndPage(ctx, formingMode, source);
}

void AppAccountsLinks::PageAgain(listwin::ListContext& ctx, int formingMode) {
  // `PagesScreen` takes no mode, so it must stand in the shared state before the call.
  app_.formatting.FormingMode = formingMode;
  app_.accountsRunner.PagesScreen(ctx);
}

void AppAccountsLinks::UnloadSideWindows(listwin::ListContext& ctx) { app_.configServices.UnloadSideWindows(ctx); }

void AppAccountsLinks::SaveLayoutIfChanged(listwin::ListContext&) { app_.formats.SaveLayoutIfChanged(); }

void AppAccountsLinks::SaveFormat(listwin::ListContext&) { app_.formats.SaveFormat(); }

void AppAccountsLinks::ComputePageSize(listwin::ListContext&) { shell::ComputePageSize(app_.program); }

void AppAccountsLinks::MgmtStartSession() {
  // Acts only on a session number above 0; at 0 or below nothing is started.
  if (app_.scheduleServices.MgmtSession() > 0) app_.scheduleServices.MgmtStartSession();
}

int AppAccountsLinks::MeasureLineHeight(const std::string& lineText, const formatting::PageLayoutValues& page,
                                        int layoutFontSet) {
  return app_.formingOutput.MeasureLineHeight(lineText, page, layoutFontSet);
}

// `SetToolbarFont`: the main window's measuring strip (the surface the forming output
// measures on) takes font set fontSet.
void AppAccountsLinks::SetToolbarFont(int fontSet) {
  // `mainLogic.SetToolbarFont` takes no argument, so the active font set is stored first. The
  // forming output then gets the same number, which keeps later measuring in step with the main
  // window.
  app_.lists.draw.ActiveFontSet = fontSet;
  app_.mainLogic.SetToolbarFont();
  app_.formingOutput.SetToolbarFont(fontSet);
}

void AppAccountsLinks::OpenLayout(listwin::ListContext& ctx) { app_.layoutEditing.OpenLayout(ctx); }

bool AppLayoutEditorServices::TestFormula(const std::string& formula) {
  return app_.accountsRunner.TestFormula(formula);
}

formatting::RoundingsDialog& AppLayoutEditorServices::Roundings() { return app_.roundingsDialog; }

void AppLayoutEditorServices::PlaceEditedText(listwin::ListContext&) {
  // `FormAccounts` takes no mode and must find `kFormEditedLayout` in the shared state.
  app_.formatting.FormingMode = formatting::kFormEditedLayout;
  app_.accountsRunner.FormAccounts();
}
