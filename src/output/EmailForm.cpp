/*
 * Holds the state behind the e-mail form and carries out its buttons. Load fills the boxes from
 * the template file and the client's settings, the setters and attachment methods change them, and
 * SaveTemplate or CreateEmail sends them out to a file or to the mailer. The boxes keep the raw
 * text with its merge fields; merging happens only on the copy that CreateEmail builds. Address
 * and salutation are also written through to the client, while subject, body and attachments stay
 * in the model until saved.
 */
#include "output/EmailForm.h"

#include "output/Letters.h"
#include "platform/DesktopDefaults.h"

namespace output {
namespace {

constexpr const char* kNewLine = "\r\n";

}  // namespace

EmailFormModel::EmailFormModel(EmailFormContext context, std::string fullPath, std::string fileName)
    : context_(context), fullPath_(std::move(fullPath)), fileName_(std::move(fileName)) {}

void EmailFormModel::Load() {
  const clientstore::ClientState& client = context_.client;
  // The two parts are joined as they stand, with no separator put between them.
  attachmentFolder_ = context_.program.settings.ClientDataPath + client.ClientRef;
  caption_ = client.ClientRef + " " + fileName_;
  try {
    // Read into a local first, so a template that fails to read leaves no box half filled.
    EmailTemplate value = ReadEmailTemplate(fullPath_);
    textS_ = std::move(value.Subject);
    listA_ = std::move(value.Attachments);
    textB_ = std::move(value.Body);
  } catch (const core::AppError& e) {
    // A missing template starts the e-mail afresh; a damaged one does too, once told.
    // Any other failure leaves the boxes empty.
    if (e.number() != core::kErrFileNotFound) context_.services.ReportError(e);
    if (e.number() == core::kErrFileNotFound || e.number() == core::kErrDamagedFile) {
      textS_ = "Subject";
      textB_ = "Body";
    }
  }
  // Outside the try block, so the client's address and salutation appear even when the template
  // could not be read.
  textEA_ = client.Settings.ClientEmail;
  textFN_ = client.Settings.ClientSalutation;
}

void EmailFormModel::SetAddress(const std::string& text) {
  textEA_ = text;
  // Compared with the client's value, so setting the same text again does not mark the data as
  // changed.
  if (text != context_.client.Settings.ClientEmail) {
    context_.client.Settings.ClientEmail = text;
    context_.services.MarkChanged();
  }
}

void EmailFormModel::SetSalutation(const std::string& text) {
  textFN_ = text;
  if (text != context_.client.Settings.ClientSalutation) {
    context_.client.Settings.ClientSalutation = text;
    context_.services.MarkChanged();
  }
}

void EmailFormModel::Add() {
  std::optional<std::string> path =
      context_.services.PickFile("Add Attachment", "Enter source", attachmentFolder_, kAttachmentPickerHelpId);
  if (!path) return;
  if (path->empty() || path->back() == '/') {
    context_.screen.Beep();
    return;
  }
  listA_.push_back(std::move(*path));
}

void EmailFormModel::Remove(int index) {
  if (index >= 0 && index < static_cast<int>(listA_.size())) listA_.erase(listA_.begin() + index);
}

void EmailFormModel::SaveTemplate() {
  listwin::Dialogs& dialogs = context_.dialogs;
  std::string name;
  // Asks until a name passes both tests; cancelling or an empty answer is the way out. A name
  // without the template word is asked for again with no message.
  for (;;) {
    const listwin::InputAnswer answer = dialogs.AskText(std::string("Commence with ") + kEmailTemplateWord,
                                                        "Save to disk", fileName_, kTemplateNameHelpId);
    if (answer.answer != platform::kOk || answer.text.empty()) return;
    // The name becomes a file of the program folder: anything that could reach
    // another folder or hide an extension is refused.
    if (!IsPlainTemplateName(answer.text)) {
      dialogs.ShowMessage("Use letters and numbers only", platform::kButtonsOk, answer.text, kTemplateNameHelpId);
      continue;
    }
    if (answer.text.find(kEmailTemplateWord) == std::string::npos) continue;
    name = answer.text;
    break;
  }
  const std::string path = context_.program.ProgramFolder + name + ".txt";
  try {
    WriteEmailTemplate(path, {textS_, listA_, textB_});
  } catch (const core::AppError& e) {
    context_.services.ReportError(e);
    return;
  }
  // Reached only after a successful write, so a failed save leaves the form on its former
  // template.
  fileName_ = name;
  fullPath_ = path;
  caption_ = context_.client.ClientRef + " " + name;
  dialogs.ShowMessage("saved", platform::kButtonsOk, path, kEmailFormHelpId);
}

MergeSource EmailFormModel::Merge() const {
  return {context_.program.TodayLong, context_.program.DatabaseRowLimit, context_.databaseEntry};
}

void EmailFormModel::CreateEmail() {
  const MergeSource source = Merge();
  platform::MailMessage message;
  message.To = textEA_;
  message.Subject = textS_;
  MergeEmailFields(message.Subject, source);
  message.Body = textFN_ + kNewLine + kNewLine + textB_;
  // Merged after the salutation is put in front, so a merge field typed into the salutation is
  // filled as well.
  MergeEmailFields(message.Body, source);
  message.Attachments = listA_;
  message.Reference = context_.client.ClientRef;
  try {
    const std::string path = context_.mailer.Display(message);
    // An empty path means there is no file to tell the user about, so no message follows.
    if (!path.empty())
      context_.dialogs.ShowMessage(HandedOverText("e-mail", path, platform::HandedToProgramName(path)),
                                   platform::kButtonsOk, "Create email", kEmailFormHelpId);
  } catch (const platform::MessageNotOpened& e) {
    // Not a fault of this program: the message is there for the user to open.
    context_.dialogs.ShowMessage(e.text(), platform::kButtonsOk, "Create email", kEmailFormHelpId);
  } catch (const core::AppError& e) {
    context_.services.ReportError(e);
  }
}

}  // namespace output
