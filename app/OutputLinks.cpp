#include "OutputLinks.h"

#include <utility>
#include <ctime>
#include <cstdlib>

#include "App.h"
#include "clientstore/DatabaseScreen.h"
#include "formatting/FormatFiles.h"
#include "core/Paths.h"
#include "output/SectionTextOutput.h"
#include "core/Text.h"

clientstore::Portal AppPortal::Make() {
  clientstore::PortalSettings settings;
  settings.HelperFolder = app_.program.PortalHelperFolder;
  const char* temp = std::getenv("TEMP");
  settings.TempFolder = temp && *temp ? std::string(temp)
                                      : app_.registry.GetPath(shell::kRegistryApp, shell::kRegistrySection, "DataPath");
  settings.InfoPageUrl = app_.registry.Get(shell::kRegistryApp, shell::kRegistrySection, "PortalInfoPage");
  return clientstore::Portal(settings, app_.practiceDb.IsOpen() ? &app_.practiceIds : nullptr, app_.processes,
                             app_.dialogs, [] { return std::time(nullptr); });
}

std::string AppPortal::GetClientPortalId(const std::string& clientFolder) {
  return Make().GetClientPortalId(clientFolder);
}

std::string AppPortal::AppendPortalBatchLine(const std::string& user, const std::string& batch, int product,
                                             const std::string& portalId, const std::string& path,
                                             const std::string& displayPath, const std::string& userCapitals) {
  return Make().AppendPortalBatchLine(user, batch, product, portalId, path, displayPath, userCapitals);
}

bool AppPortal::PushPendingPortalBatch(std::string& pending) { return Make().PushPendingPortalBatch(pending); }

void AppAccountsExports::WriteHtmlAccounts(listwin::ListContext&) { app_.htmlWriter.WriteHtmlAccounts(); }

void AppAccountsExports::Run(listwin::ListContext& ctx, int row, const std::string& rowText) {
  const core::Settings& settings = app_.program.settings;
  output::ExportsInputs in{app_.formatting, app_.client.TbFigures, 1, app_.client.CodeList};
  for (size_t i = 0; i < in.accountRanges.size(); ++i) in.accountRanges[i] = settings.AccountRanges[i];
  in.taxSoftware = settings.SpecialCodes[4];
  in.clientRef = app_.client.ClientRef;
  in.clientFolder = core::ClientFilePath(settings.ClientDataPath, app_.client.ClientRef, "");
  in.programFolder = app_.program.ProgramFolder;
  output::AccountsExportRows rows(std::move(in), *this, app_.clipboard);
  rows.Run(ctx, row, rowText);
}

int AppAccountsExports::ChooseOption(const std::string& prompt, const std::string& options, int helpId) {
  return app_.listPrompts.ChooseOptionFirst(app_.lists, prompt, options, helpId);
}

void AppAccountsExports::ShowPickList(const std::vector<std::string>& items, const std::string&) {
  app_.pickList.List1 = items;
  app_.pickList.ShowPickList();
}

bool AppAccountsExports::StartProgram(const std::string& program) {
  return app_.processes.Start(program, {}).started;
}

bool AppAccountsExports::PortalHelperInstalled() {
  return portal.Make().PortalHelperInstalled(app_.program.PortalHelperFolder);
}

// The filer and the corporation-tax export over the open client, year and format. The
// session's document is offered only for the format it was converted from: another
// format's accounts are never filed by mistake.
void AppAccountsExports::ShowFiler() {
  const tagging::HtmlAccountsWriter::WrittenDocument& written = app_.htmlWriter.LastDocument();
  const bool ours = written.ClientRef == app_.client.ClientRef && written.YearCode == app_.client.YearCode &&
                    !written.Format.empty() && written.Format == output::OpenFormatName(app_.formatting);
  const tagging::FilerInputs in{app_.program.ProgramFolder,  app_.program.settings.ClientDataPath,
                                app_.client.ClientRef,       app_.client.YearCode,
                                app_.formatting.AccountsStandardCode, ours ? written.Path : std::string()};
  tagging::RunFiler(in, app_.client.Settings.FilingAuthorisationCode, app_.filerServices,
                    {app_.systemBox, app_.clipboard, app_.registry, app_.processes}, &app_.mainForm);
}

void AppAccountsExports::ExportCorporationTax() {
  tagging::CorporationTaxInputs in{app_.program.ProgramFolder,
                                   app_.program.settings.ClientDataPath,
                                   app_.client.ClientRef,
                                   app_.client.ClientName,
                                   app_.client.YearCode,
                                   output::OpenFormatName(app_.formatting),
                                   output::FormedLineCells(app_.formatting)};
  tagging::ExportCorporationTax(in, app_.systemBox, app_.processes);
}

std::string AppAccountsExports::RegistryValue(const std::string& app, const std::string& section,
                                              const std::string& key) {
  return app_.registry.Get(app, section, key);
}

void AppAccountsExports::WriteAccountsToWord(listwin::ListContext& ctx, bool tableMode, bool toPortal) {
  wordState.WordTableMode = tableMode;
  wordState.SendToPortal = toPortal ? -1 : 0;
  // Refused layout changes that had been formed leave the accounts out of date (and
  // the popup closed): nothing the layout files no longer give is written.
  if (!formatting::SaveLayoutKeepingAccounts(app_.accountsLinks, app_.formatting, ctx)) return;
  output::WordOutputServices services{app_.formingClient, app_.formedMeasure, &app_.processes, &this->portal};
  services.picture = platform::PicturePng;  // the graphs as pictures
  output::WordOutput word(app_.accounts, ctx, wordState, std::move(services));
  word.WriteAccountsToWord();
}

// The fixed-width text file of the formed accounts ("ASCII").
void AppAccountsExports::SaveSectionToFile(listwin::ListContext& ctx, const std::string& extension) {
  output::SectionTextOutput(app_.accounts, ctx).SaveSectionToFile(extension);
}

void AppAccountsExports::SaveAccounts(listwin::ListContext&) {
  formatting::FormattingState& state = app_.formatting;
  // In Layout production the document is named after the format and the year.
  if (state.ProductionMode == formatting::kProductionLayout)
    state.FormatName = output::OpenFormatName(state) + " " + app_.client.YearCode;
  formatting::SaveAccounts(state, FolderOf(app_), app_.formattingUi);
}

void AppEmailServices::MarkChanged() { app_.mainLogic.MarkChanged(); }

std::optional<std::string> AppEmailServices::PickFile(const std::string& title, const std::string& prompt,
                                                      const std::string& folder, int helpId) {
  listwin::ListContext& lists = app_.lists;
  lists.ChoiceLabel = title;  // the file picker's caption
  lists.ChoiceCaption = prompt;
  lists.ScreenText = folder;
  lists.HelpId = helpId;
  listwin::ShowFilePicker(lists, app_.promptVars, app_.filePickerWindow, folder);
  if (app_.promptVars.LastKey == 27) return std::nullopt;
  return lists.ScreenText;
}

void AppEmailServices::ShowHelp(int helpId) { app_.ShowHelp(helpId); }

void AppEmailServices::ReportError(const core::AppError& error) {
  app_.errors.ReportError(app_.lists.ErrorContext(error.number(), 0, error.text()));
}

// The letters window (File menu: Letters and Email).
void AppOutputServices::ShowLetters(bool email, const std::string& caption) {
  // The merge fields carry the Database as its window holds it now, not as it was read
  // at opening (that copy is brought up to date only when the year is written). The
  // window is modal, so the Database cannot change while it is up.
  const clientstore::ClientDatabase database = clientstore::CollectDatabase(app_.lists);
  output::Letters letters({app_.program.ProgramFolder,
                           core::JoinPath(app_.program.settings.ClientDataPath, app_.client.ClientRef) + "/",
                           database, app_.client.DatabaseRowLimit},
                          app_.dialogs, app_.processes, *this);
  output::FrmLetter form(letters, email, QString::fromStdString(core::Cp1252ToUtf8(caption)), &app_.mainForm);
  pendingEmail_.reset();
  form.exec();
  // The e-mail form opens once the letters window has closed, as the letters window
  // gives way to it.
  if (pendingEmail_) {
    const auto [path, name] = *pendingEmail_;
    pendingEmail_.reset();
    app_.ShowEmail(path, name);
  }
}

void AppOutputServices::ShowEmailForm(const std::string& fullPath, const std::string& name) {
  pendingEmail_ = std::make_pair(fullPath, name);
}

void AppOutputServices::ShowHelp(int helpId) { app_.ShowHelp(helpId); }

output::CalendarDate AppOutputServices::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
