#pragma once
// The program's answers to the hooks of the output: the document portal, the Accounts
// Options exports, the letters window and the e-mail form.

#include "clientstore/Portal.h"
#include "output/AccountsExports.h"
#include "output/AccountsOptions.h"
#include "output/EmailForm.h"
#include "output/Letters.h"
#include "output/WordOutput.h"
#include "shell/CodePicker.h"

class App;

// Portal hand-off: the Word output's document portal over the suite's portal program,
// with identifiers from the practice database.
class AppPortal : public output::DocumentPortal {
 public:
  explicit AppPortal(App& app) : app_(app) {}
  std::string GetClientPortalId(const std::string& clientFolder) override;
  std::string AppendPortalBatchLine(const std::string& user, const std::string& batch, int product,
                                    const std::string& portalId, const std::string& path,
                                    const std::string& displayPath, const std::string& userCapitals) override;
  bool PushPendingPortalBatch(std::string& pending) override;
  // The portal as the settings stand now (the helper folder is read at start-up).
  clientstore::Portal Make();

 private:
  App& app_;
};

// The exports of the Accounts Options popup: rows 7 to 12 over the open client; the
// iXBRL row writes the HTML accounts, rows 9 and 10 open the filer and run the
// corporation-tax export.
class AppAccountsExports : public output::AccountsExports, public output::ExportsServices {
 public:
  explicit AppAccountsExports(App& app) : portal(app), app_(app) {}
  void Run(listwin::ListContext& ctx, int row, const std::string& rowText) override;
  void WriteHtmlAccounts(listwin::ListContext&) override;

  int ChooseOption(const std::string& prompt, const std::string& options, int helpId) override;
  void ShowPickList(const std::vector<std::string>& items, const std::string& title) override;
  bool StartProgram(const std::string& program) override;
  void ShowFiler() override;
  void ExportCorporationTax() override;
  bool PortalHelperInstalled() override;
  std::string RegistryValue(const std::string& app, const std::string& section, const std::string& key) override;
  void WriteAccountsToWord(listwin::ListContext& ctx, bool tableMode, bool portal) override;
  void SaveSectionToFile(listwin::ListContext& ctx, const std::string& extension) override;
  void SaveAccounts(listwin::ListContext& ctx) override;

  output::WordOutputState wordState;
  AppPortal portal;

 private:
  App& app_;
};

// The e-mail form's services over the open client: the change mark, the file picker,
// help and the error report.
class AppEmailServices : public output::EmailFormServices {
 public:
  explicit AppEmailServices(App& app) : app_(app) {}
  void MarkChanged() override;
  std::optional<std::string> PickFile(const std::string& title, const std::string& prompt, const std::string& folder,
                                      int helpId) override;
  void ShowHelp(int helpId) override;
  void ReportError(const core::AppError& error) override;

 private:
  App& app_;
};

// The File menu's Letters and Email: the letters window over the open client, with the
// code picker that these services also offer. "Load template" hands over to the e-mail
// form, which opens once the letters window has closed.
class AppOutputServices : public shell::ClientCodePicker, public output::LetterServices {
 public:
  AppOutputServices(App& app, listwin::ListContext& lists, listwin::PromptVariables& vars,
                    clientstore::ClientState& client, listwin::CodePickerDisplay& display)
      : shell::ClientCodePicker(lists, vars, client, display), app_(app) {}
  void ShowLetters(bool email, const std::string& caption) override;
  void ShowEmailForm(const std::string& fullPath, const std::string& name) override;
  void ShowHelp(int helpId) override;
  output::CalendarDate Today() override;

 private:
  App& app_;
  std::optional<std::pair<std::string, std::string>> pendingEmail_;  // path and name
};
