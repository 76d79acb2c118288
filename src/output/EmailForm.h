#pragma once
// The e-mail form `FrmLEmail` as a model without widgets: an e-mail to the open client
// prepared from a template (address, salutation, subject, body, attachments), saved
// again as a template, or handed to the mail layer for the user to send. The Qt form in
// forms/ shows the model and passes the user's acts to it; tests drive it directly.
// Texts are the system's single-byte text; line breaks in the boxes may be CR LF or LF.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clientstore/ClientState.h"
#include "core/Error.h"
#include "core/ProgramState.h"
#include "listwin/Dialogs.h"
#include "output/EmailTemplates.h"
#include "platform/Mail.h"
#include "platform/Ui.h"

namespace output {

inline constexpr int kEmailFormHelpId = 5080;
inline constexpr int kAttachmentPickerHelpId = 6550;
inline constexpr int kTemplateNameHelpId = 1;

// What the form reaches beyond its own boxes.
class EmailFormServices {
 public:
  virtual ~EmailFormServices() = default;
  // `MarkChanged`: the client's data are to be saved.
  virtual void MarkChanged() = 0;
  // The file picker `FilePath`: nothing when cancelled, else the chosen path (ending in
  // "/" when a folder but no file was chosen).
  virtual std::optional<std::string> PickFile(const std::string& title, const std::string& prompt,
                                              const std::string& folder, int helpId) = 0;
  virtual void ShowHelp(int helpId) = 0;
  // The program's error report.
  virtual void ReportError(const core::AppError& error) = 0;
};

struct EmailFormContext {
  const core::ProgramState& program;  // ProgramFolder, TodayLong, DatabaseRowLimit, ClientDataPath
  clientstore::ClientState& client;   // ClientRef, ClientEmail, ClientSalutation
  // The Entry text of client Database entry n (line breaks as the character 1).
  std::function<std::string(int n)> databaseEntry;
  listwin::Dialogs& dialogs;
  platform::Screen& screen;
  platform::Mailer& mailer;
  EmailFormServices& services;
};

class EmailFormModel {
 public:
  // fullPath and fileName: the template's path and name as the Letters form chose them.
  EmailFormModel(EmailFormContext context, std::string fullPath, std::string fileName);

  // The form's loading: the template read (a missing or damaged one gives "Subject" and
  // "Body", a damaged one is reported), the client's address and salutation shown.
  void Load();

  const std::string& Caption() const { return caption_; }
  const std::string& FullPath() const { return fullPath_; }
  const std::string& FileName() const { return fileName_; }
  const std::string& AttachmentFolder() const { return attachmentFolder_; }
  const std::string& TextEA() const { return textEA_; }
  const std::string& TextFN() const { return textFN_; }
  const std::string& TextS() const { return textS_; }
  const std::string& TextB() const { return textB_; }
  const std::vector<std::string>& ListA() const { return listA_; }

  // The address and salutation typed: each becomes the client's own value at once.
  void SetAddress(const std::string& text);
  void SetSalutation(const std::string& text);
  void SetSubject(const std::string& text) { textS_ = text; }
  void SetBody(const std::string& text) { textB_ = text; }

  // "Add": an attachment picked in the attachment folder goes to the end of the list;
  // a folder without a file beeps.
  void Add();
  // "Remove": the entry at index goes (an index outside the list does nothing).
  void Remove(int index);
  // `SaveEmailTemplate`: asks for a name and writes the template.
  void SaveTemplate();
  // "Create email": the merged message handed to the mail layer; errors are reported.
  void CreateEmail();
  void Help() { context_.services.ShowHelp(kEmailFormHelpId); }

  // The merge fields as this client fills them.
  MergeSource Merge() const;

 private:
  EmailFormContext context_;
  std::string fullPath_, fileName_;
  std::string caption_ = "Email";
  std::string attachmentFolder_;
  std::string textEA_, textFN_, textS_, textB_;
  std::vector<std::string> listA_;
};

}  // namespace output
