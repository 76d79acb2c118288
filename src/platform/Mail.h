#pragma once
// Preparing an e-mail for the user to send: the message is written as an .eml file
// (MIME, our own writer) and handed to the desktop's handler, which shows it as an
// unsent draft. Nothing is ever sent from here.
//
// The message as written:
//   To, Subject, Date, MIME-Version, X-Unsent: 1, then multipart/mixed with one
//   text/plain part in UTF-8 (quoted-printable, CR LF line ends) and one base64 part
//   per attachment, named by the attachment's file name.
// Texts come in the system's single-byte text (Windows-1252) and are written as UTF-8.
// Line breaks in the address and subject become blanks, so that nothing typed can add
// a header; a subject that is not plain ASCII is written as RFC 2047 encoded words.

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "platform/Process.h"

namespace platform {

struct MailMessage {
  std::string To;
  std::string Subject;
  std::string Body;                      // any line breaks; written as CR LF
  std::vector<std::string> Attachments;  // full paths, in order
  std::string Reference;                 // names the file (the client reference)
  bool operator==(const MailMessage&) const = default;
};

// The message was written, but no program could open it to show it (the desktop's
// opener is missing or could not be started). Its text says so plainly, with the path.
class MessageNotOpened : public core::AppError {
 public:
  explicit MessageNotOpened(std::string path);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class Mailer {
 public:
  virtual ~Mailer() = default;
  // Shows the message to the user for sending. Throws core::AppError 53, naming the
  // path, when an attachment cannot be read (nothing is then written or shown), the
  // error of the file system when the message cannot be written, and MessageNotOpened
  // when it was written but could not be shown. Returns the file handed to the
  // desktop's program; empty when the mailer writes no file.
  virtual std::string Display(const MailMessage& message) = 0;
};

// What fixes a written message apart from its content.
struct EmlStamp {
  std::string date;      // the Date header's value
  std::string boundary;  // the multipart boundary
};

struct EmlAttachment {
  std::string fileName;  // as the file system names it
  std::string bytes;
};

// The .eml text of a message whose attachments are already read.
std::string EmlText(const MailMessage& message, const std::vector<EmlAttachment>& attachments,
                    const EmlStamp& stamp);

// The RFC 5322 date of a moment, in UTC ("Tue, 03 Mar 2025 09:05:00 +0000").
std::string MailDate(std::time_t when);

// The user's own folder for prepared messages, ending in "/", created (owner only)
// when missing: $TAVORA_MAIL_HOME, else $XDG_DATA_HOME/tavora/mail, else
// ~/.local/share/tavora/mail.
std::string UserMailFolder();

// Writes each message into `folder` (an empty folder: UserMailFolder, found when the
// first message is written) as "<reference>-<yyyymmdd-hhmmss>.eml" (with "-2", "-3" ...
// when that name is taken) and opens it with the desktop's handler, the path as its
// one argument.
class EmlMailer : public Mailer {
 public:
  EmlMailer(std::string folder, ProcessRunner& runner, std::string opener = kUrlOpener,
            std::function<std::time_t()> clock = [] { return std::time(nullptr); });
  std::string Display(const MailMessage& message) override;
  // The path of the last message written.
  const std::string& LastPath() const { return lastPath_; }

 private:
  std::string folder_;
  ProcessRunner& runner_;
  std::string opener_;
  std::function<std::time_t()> clock_;
  std::string lastPath_;
};

// Records the messages; for tests.
class FakeMailer : public Mailer {
 public:
  std::string Display(const MailMessage& message) override {
    shown.push_back(message);
    return {};
  }
  std::vector<MailMessage> shown;
};

}  // namespace platform
