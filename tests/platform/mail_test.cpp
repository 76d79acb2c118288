// The mail layer: the .eml text against a hand-written message, the same message read
// back by Python's standard email package, the file's folder and name, the hand-off to
// the desktop, header injection, and a missing attachment.

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/Files.h"
#include "platform/Mail.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

const std::string kFixtures = std::string(TAVORA_FIXTURES) + "/email/";

// The hand-written message's content, in the system's text (Windows-1252).
MailMessage FixtureMessage(const std::string& folder) {
  // The text fields are single-byte Windows-1252, while the attachment paths below are UTF-8: the
  // pound sign is the one byte A3, the "é" of the file name the two bytes C3 A9.
  MailMessage m;
  m.To = "sam.harbour@example.co.uk";
  // The literal is split after \xa3 because a hex escape takes every hex digit that follows, so
  // "\xa3450" would be read as one number too large for a char.
  m.Subject = "Fee \xa3" "450 for the year";
  m.Body =
      "Dear Sam,\r\n\r\nYour accounts are ready.\rPlease sign page 2. \r\nOur fee of \xa3"
      "450 = the quote agreed in March, which we will invoice once the accounts are signed.\r\nKind regards";
  // The folder is joined to the names as it stands, so it must end with a slash.
  m.Attachments = {folder + "notes.txt", folder + "Bilan caf\xc3\xa9.txt"};
  m.Reference = "HARBOUR";
  return m;
}

// The length counts 5 letters, CR, LF, the zero byte and FF. Without it the string would stop at
// the zero byte and hold only 7.
const std::string kNotes("Hello\r\n\0\xff", 9);

TEST(Eml, MatchesTheHandWrittenMessage) {
  const MailMessage m = FixtureMessage("/any/");
  // The attachments' bytes, the date and the boundary are all passed in, so the result can be
  // compared with the fixture byte for byte.
  const std::string text = EmlText(m, {{"notes.txt", kNotes}, {"Bilan caf\xc3\xa9.txt", ""}},
                                   {"Mon, 03 Mar 2025 09:05:00 +0000", "=_fixed_boundary"});
  EXPECT_EQ(text, core::ReadWholeFile(kFixtures + "message.eml"));
}

TEST(Eml, LineBreaksInAddressAndSubjectAddNoHeader) {
  MailMessage m;
  // A CR LF pair becomes one space, and so does a lone LF or a lone CR, as in the subject below.
  m.To = "sam@example.co.uk\r\nBcc: all@example.com";
  m.Subject = "Hello\nX-Other: 1\rend";
  const std::string text = EmlText(m, {}, {"d", "b"});
  EXPECT_NE(text.find("To: sam@example.co.uk Bcc: all@example.com\r\n"), std::string::npos);
  EXPECT_NE(text.find("Subject: Hello X-Other: 1 end\r\n"), std::string::npos);
  EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos);
  EXPECT_EQ(text.find("\r\nX-Other:"), std::string::npos);
}

TEST(Eml, LongSubjectIsSplitIntoEncodedWordsOnCharacterBoundaries) {
  MailMessage m;
  // Each \xe9 grows to C3 A9, 50 bytes in all: 44 go into the first encoded word and the last
  // three letters, 6 bytes, into the second.
  m.Subject = std::string(40, 'a') + "\xe9\xe9\xe9\xe9\xe9";  // 40 + 5 x 2 bytes of UTF-8
  const std::string text = EmlText(m, {}, {"d", "b"});
  // 45 bytes would end inside the third "e acute": the first word takes 44.
  EXPECT_NE(text.find("Subject: =?UTF-8?B?YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYcOpw6k=?=\r\n"
                      " =?UTF-8?B?w6nDqcOp?=\r\n"),
            std::string::npos);
}

TEST(Eml, MailDateInUtc) { EXPECT_EQ(MailDate(1740992700), "Mon, 03 Mar 2025 09:05:00 +0000"); }

struct MailerFixture {
  MailerFixture() {
    // With the zone fixed, a local-time reading of the clock below also gives 09:05:00, wherever
    // the test runs.
    setenv("TZ", "UTC", 1);
    tzset();
    core::WriteFileAtomically(files.Root() + "notes.txt", kNotes);
    core::WriteFileAtomically(files.Root() + "Bilan caf\xc3\xa9.txt", "");
  }
  std::vector<fs::path> Written() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(mail.Root())) out.push_back(e.path());
    return out;
  }
  // The order of these members matters: the mailer is built from the mail folder and the runner,
  // so both must be declared before it.
  TempFolder files, mail;
  FakeProcessRunner runner;
  EmlMailer mailer{mail.Root(), runner, "/usr/bin/xdg-open", [] { return std::time_t(1740992700); }};
};

TEST(EmlMailer, WritesIntoTheFolderAndOpensWithTheDesktopHandler) {
  MailerFixture f;
  f.mailer.Display(FixtureMessage(f.files.Root()));
  f.mailer.Display(FixtureMessage(f.files.Root()));  // same second: a name of its own
  const std::string first = f.mail.Root() + "HARBOUR-20250303-090500.eml";
  const std::string second = f.mail.Root() + "HARBOUR-20250303-090500-2.eml";
  EXPECT_EQ(f.Written().size(), 2u);
  // This must stop the test when it fails, since the lines below index both calls.
  ASSERT_EQ(f.runner.calls.size(), 2u);
  EXPECT_EQ(f.runner.calls[0].program, "/usr/bin/xdg-open");
  EXPECT_EQ(f.runner.calls[0].args, std::vector<std::string>{first});
  EXPECT_EQ(f.runner.calls[1].args, std::vector<std::string>{second});
  EXPECT_FALSE(f.runner.calls[0].waited);
  // "To: " is 4 characters, the address 25 and the CR one, which makes 30: the address is the
  // first header and its line ends with CR.
  EXPECT_EQ(core::ReadWholeFile(first).substr(0, 30), "To: sam.harbour@example.co.uk\r");
}

TEST(EmlMailer, MissingAttachmentWritesNothing) {
  MailerFixture f;
  MailMessage m = FixtureMessage(f.files.Root());
  // The missing file comes after two that exist, so finding the first ones must not lead to a
  // half-made message.
  m.Attachments.push_back(f.files.Root() + "gone.pdf");
  try {
    f.mailer.Display(m);
    ADD_FAILURE() << "no error";
  } catch (const core::AppError& e) {
    EXPECT_EQ(e.number(), core::kErrFileNotFound);
    EXPECT_NE(e.text().find(f.files.Root() + "gone.pdf"), std::string::npos) << e.text();
  }
  EXPECT_TRUE(f.Written().empty());
  EXPECT_TRUE(f.runner.calls.empty());
}

TEST(EmlMailer, ReferenceIsMadeSafeForTheFileName) {
  MailerFixture f;
  MailMessage m;
  // The two dots, the slash and the space each become an underscore, so the name cannot climb out
  // of the mail folder.
  m.Reference = "../x y";
  f.mailer.Display(m);
  EXPECT_EQ(f.mailer.LastPath(), f.mail.Root() + "___x_y-20250303-090500.eml");
}

TEST(EmlMailer, WithoutAFolderUsesTheUsersOwnMadeForTheOwnerOnly) {
  MailerFixture f;
  const std::string own = f.mail.Root() + "own/mail";
  // The variable stays set until Display has returned and is then removed, so later tests in this
  // process do not see it.
  setenv("TAVORA_MAIL_HOME", own.c_str(), 1);
  EmlMailer mailer{"", f.runner, "/usr/bin/xdg-open", [] { return std::time_t(1740992700); }};
  MailMessage m;
  m.Reference = "HARBOUR";
  mailer.Display(m);
  unsetenv("TAVORA_MAIL_HOME");
  EXPECT_EQ(mailer.LastPath(), own + "/HARBOUR-20250303-090500.eml");
  // The mask keeps only the nine read, write and execute bits. What remains must be 0700, with
  // nothing for group or others.
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
}

// Runs the reader script on a file: its lines decoded from hex.
std::vector<std::string> ReadWithPython(const std::string& path) {
  const std::string script = std::string(TAVORA_FIXTURES) + "/../platform/read_eml.py";
  // The command passes through a shell: the quotes keep a path with spaces as one argument, and
  // neither path may contain a single quote.
  const std::string command = "python3 '" + script + "' '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[4096];
  // The count read is appended, not a C string, and the pipe is drained before pclose waits for
  // the script to end.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0) << "python3 failed: is python3 installed (scripts/deps)?";
  std::vector<std::string> lines;
  std::string line;
  for (char c : out) {
    if (c != '\n') {
      line += c;
      continue;
    }
    std::string bytes;
    // Two hex digits make one byte, so "0d0a" gives CR LF. Hex lets a value hold line breaks and
    // zero bytes while a newline still ends each entry; an empty line gives an empty string.
    for (size_t i = 0; i + 1 < line.size(); i += 2) bytes += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
    lines.push_back(bytes);
    line.clear();
  }
  return lines;
}

TEST(EmlMailer, PythonsEmailPackageReadsBackWhatWasWritten) {
  MailerFixture f;
  f.mailer.Display(FixtureMessage(f.files.Root()));
  // The reader's values are UTF-8, so A3 has become C2 A3, and each kind of line break in the body
  // is a single LF. The bytes of notes.txt come back unchanged, CR LF included.
  const std::vector<std::string> expected = {
      "sam.harbour@example.co.uk",
      "Fee \xc2\xa3" "450 for the year",
      "Dear Sam,\n\nYour accounts are ready.\nPlease sign page 2. \nOur fee of \xc2\xa3"
      "450 = the quote agreed in March, which we will invoice once the accounts are signed.\nKind regards",
      "1",
      "notes.txt",
      kNotes,
      "Bilan caf\xc3\xa9.txt",
      "",
  };
  EXPECT_EQ(ReadWithPython(f.mailer.LastPath()), expected);
  // The hand-written fixture must read back the same, so the text EmlText is compared with is
  // itself checked by an independent parser.
  EXPECT_EQ(ReadWithPython(kFixtures + "message.eml"), expected);
}

}  // namespace
}  // namespace platform
