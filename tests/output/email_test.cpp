// E-mail templates: the template file read and written, the merge fields, and the
// e-mail form's model (loading, the address typed, Add and Remove, saving, creating).

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>

#include "core/Error.h"
#include "core/Files.h"
#include "output/EmailForm.h"
#include "output/EmailTemplates.h"
#include "output/Letters.h"
#include "platform/DesktopDefaults.h"
#include "support/TempFolder.h"

namespace output {
namespace {

using testsupport::TempFolder;

// Fixtures are only read, from the folder the TAVORA_FIXTURES macro names. A test that writes puts
// its file in a TempFolder, so the fixtures keep their bytes.
std::string FixturePath(const std::string& name) { return std::string(TAVORA_FIXTURES) + "/email/" + name; }

// ---- The template file ----

TEST(EmailTemplateFile, SkippedLinesAreDroppedAndTheRestComesBackByteForByte) {
  const EmailTemplate read = ReadEmailTemplate(FixturePath("Email template skipped.txt"));
  EXPECT_EQ(read.Subject, "Year-end accounts for [t01]");
  EXPECT_EQ(read.Attachments,
            (std::vector<std::string>{"/data/HARBOUR/Accounts 2025.pdf", "/data/HARBOUR/Covering note.docx"}));
  // The literal is split after the escape because a hex escape takes in every hex digit that
  // follows, and 450 would be swallowed. The sign is expected as the single byte A3, not as the
  // two bytes of UTF-8.
  EXPECT_EQ(read.Body, "Please find attached your accounts for the year ended [t02].\r\n\r\nOur fee is \xa3" "450 plus VAT.");
  // The comparison is with a second fixture, not the file just read: the skipped lines are not
  // kept in the value, so they cannot be written back.
  EXPECT_EQ(EmailTemplateBytes(read), core::ReadWholeFile(FixturePath("Email template written.txt")));

  TempFolder folder;
  const std::string path = folder.Root() + "Email template 9.txt";
  WriteEmailTemplate(path, read);
  EXPECT_EQ(ReadEmailTemplate(path), read);
}

// The reader takes the first line as the subject and the next as the attachment count. A line
// break left inside the subject would push its second half into the count's place and make the
// file unreadable.
TEST(EmailTemplateFile, SubjectWithLineBreaksIsSavedAsOneLine) {
  const EmailTemplate typed{"Accounts\r\nfor\nyou", {}, "Line one\nLine two\rLine three"};
  // Each break in the subject, whether CR LF or a lone LF, becomes one space. In the body a lone
  // LF or CR becomes CR LF, and a CR LF closes the last line; the reader takes that one off again,
  // so the body read back below has no break at its end.
  EXPECT_EQ(EmailTemplateBytes(typed), "Accounts for you\r\n 0 \r\n 0 \r\nLine one\r\nLine two\r\nLine three\r\n");
  const EmailTemplate back = ParseEmailTemplate(EmailTemplateBytes(typed), "t");
  EXPECT_EQ(back.Subject, "Accounts for you");
  EXPECT_EQ(back.Body, "Line one\r\nLine two\r\nLine three");
}

// The layout is subject, path count, that many paths, skip count, that many skipped lines, then
// the body. Each count is held against the lines that remain, so a negative, non-numeric or huge
// count is refused as damaged.
TEST(EmailTemplateFile, CountsMustFitTheLinesLeft) {
  struct Case {
    const char* bytes;
    bool damaged;
    // Not looked at when damaged is true, as those cases end in an exception.
    const char* body;
  };
  // Just one closing CR LF is removed from the body. In the last case the body's lines are an
  // empty one, "after a blank" and another empty one, so the break before the text and one break
  // after it remain.
  const Case cases[] = {
      {"", true, ""},
      {"Subject only\r\n", true, ""},
      {"S\r\n 3 \r\na\r\n 0 \r\n", true, ""},       // three paths, two lines left
      {"S\r\n-1 \r\n 0 \r\n", true, ""},
      {"S\r\nabc\r\n 0 \r\n", true, ""},
      {"S\r\n 99999999999 \r\n 0 \r\n", true, ""},
      {"S\r\n 0 \r\n 4 \r\nb\r\n", true, ""},       // four skipped, one line left
      {"S\r\n 0 \r\n", true, ""},                   // no skip count
      {"S\r\n 0 \r\n 0 \r\n", false, ""},
      {"S\r\n 0 \r\n 1 \r\nold", false, ""},        // every line left skipped
      {"S\r\n1\r\n/p\r\n0\r\nlast line", false, "last line"},
      {"S\r\n 0 \r\n 0 \r\n\r\nafter a blank\r\n\r\n", false, "\r\nafter a blank\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    if (c.damaged) {
      try {
        ParseEmailTemplate(c.bytes, "t");
        // Reached when the parser accepts the bytes; without it a damaged case that raised nothing
        // would pass unnoticed.
        ADD_FAILURE() << "read as a template";
      } catch (const core::AppError& e) {
        EXPECT_EQ(e.number(), core::kErrDamagedFile);
      }
    } else {
      EXPECT_EQ(ParseEmailTemplate(c.bytes, "t").Body, c.body);
    }
  }
}

// Every cut and every changed byte of a real template is either read or refused as
// damaged, never anything else.
TEST(EmailTemplateFile, DamagedCopiesAreReadOrRefused) {
  const std::string good = core::ReadWholeFile(FixturePath("Email template skipped.txt"));
  // Only AppError is caught. Another exception, say from a failed number conversion or a substring
  // out of range, leaves the lambda and fails the test.
  auto check = [](const std::string& bytes) {
    try {
      const EmailTemplate value = ParseEmailTemplate(bytes, "t");
      // Whatever is accepted must come out of the input, so subject and body together can never be
      // longer than it.
      EXPECT_LE(value.Subject.size() + value.Body.size(), bytes.size());
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrDamagedFile) << e.text();
    }
  };
  // The bound is inclusive: n = 0 tries the empty file and n = good.size() the whole one.
  for (size_t n = 0; n <= good.size(); ++n) check(good.substr(0, n));
  for (size_t i = 0; i < good.size(); ++i)
    for (char c : {'\r', '\n', '9', '-', '\0', '\xff'}) {
      // A new copy each time keeps the damage to one byte; changes would otherwise pile up from
      // one round to the next.
      std::string bytes = good;
      bytes[i] = c;
      check(bytes);
    }
}

TEST(EmailTemplateFile, MissingFileIsErrorFiftyThree) {
  TempFolder folder;
  try {
    ReadEmailTemplate(folder.Root() + "Email template 1.txt");
    ADD_FAILURE();
  } catch (const core::AppError& e) {
    EXPECT_EQ(e.number(), core::kErrFileNotFound);
  }
}

// ---- Merge fields ----

MergeSource Source(std::map<int, std::string> entries) {
  // The lookup captures the map by value because it outlives this call; a reference to the
  // parameter would dangle. 200 is the highest field number, so [t200] is looked up while [t201]
  // is out of range.
  return {"3 March 2025", 200, [entries](int n) {
            auto it = entries.find(n);
            return it == entries.end() ? std::string() : it->second;
          }};
}

TEST(MergeEmailFields, FieldsAsNamed) {
  const MergeSource source = Source({{1, "Harbour Ltd"},
                                     {5, "five"},
                                     {12, "31 March 2025"},
                                     {7, "Line one\x01Line two"},
                                     {8, "[t08] and [t01]"},
                                     {200, "last"}});
  struct Case {
    const char* text;
    const char* merged;
  };
  // A closed field of three or more characters is always replaced, by nothing if it is unknown:
  // [Today], [t201], [x12] and [ t1] vanish. The t may be a capital but "today" must be lower
  // case. Numbers round to the nearest, so [t5.4] and [t4.6] both give entry 5. A field starts at
  // the last open bracket before its close, which is why "[a[t01]" keeps "[a".
  const Case cases[] = {
      {"[t1] for [t01]", "[t1] for Harbour Ltd"},  // two characters are not a field; the merge goes on
      {"[t12] to [t12]", "31 March 2025 to 31 March 2025"},
      {"On [today]", "On 3 March 2025"},
      {"[Today][t0][t201][x12][ t1]", "[t0]"},  // "t0" has only two characters
      {"[T05] [t200] [t5.4] [t4.6]", "five last five five"},
      {"Dear [t07]", "Dear Line one\rLine two"},
      {"[t08]!", "[t08] and [t01]!"},              // a merged value is not merged again
      {"a ] b [t01] c ]", "a ] b Harbour Ltd c ]"},
      {"[a[t01]", "[aHarbour Ltd"},
      {"[t01 no close", "[t01 no close"},
      {"[ab] [abc]", "[ab] "},
      {"[x] [t01]", "[x] Harbour Ltd"},            // "[x] [t01" is not one field
      {"", ""},
  };
  for (const Case& c : cases) {
    // The merge changes its argument in place, so each case works on its own string and c.text
    // stays whole for the failure message.
    std::string text = c.text;
    MergeEmailFields(text, source);
    EXPECT_EQ(text, c.merged) << c.text;
  }
}

// None of the closing brackets has an opening one. Searching back to the start for each would take
// about 20 thousand million steps; there is no time limit here, so such a slowdown shows only as a
// test that hardly ends.
TEST(MergeEmailFields, ManyBracketsStayLinear) {
  std::string text(200000, ']');
  text += "[t01]";
  MergeEmailFields(text, Source({{1, "x"}}));
  EXPECT_EQ(text, std::string(200000, ']') + "x");
}

// ---- The form's model ----

// Answers AskText from a list (Cancel when it runs out) and records every message.
class AnswerDialogs : public listwin::Dialogs {
 public:
  int ShowMessage(const std::string& prompt, int buttonSet, const std::string& title, int) override {
    platform::RequireKnownMessageStyle(buttonSet);
    messages.push_back({prompt, title});
    return platform::kOk;
  }
  listwin::InputAnswer AskText(const std::string& prompt, const std::string& title, const std::string& text,
                               int) override {
    asked.push_back({prompt, title, text});
    // Cancel as the last resort also ends a form that keeps asking after a refused name, so a test
    // cannot loop for ever.
    if (answers.empty()) return {platform::kCancel, ""};
    listwin::InputAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  struct Shown {
    std::string prompt, title;
    bool operator==(const Shown&) const = default;
  };
  struct Asked {
    std::string prompt, title, text;
  };
  std::deque<listwin::InputAnswer> answers;
  std::vector<Shown> messages;
  std::vector<Asked> asked;
};

class RecordingServices : public EmailFormServices {
 public:
  void MarkChanged() override { ++changed; }
  std::optional<std::string> PickFile(const std::string& title, const std::string& prompt, const std::string& folder,
                                      int helpId) override {
    // The four arguments are joined into one string so that a single comparison checks them all.
    picked.push_back(title + "|" + prompt + "|" + folder + "|" + std::to_string(helpId));
    // An empty queue and a queued nullopt both stand for a cancelled picker.
    if (picks.empty()) return std::nullopt;
    std::optional<std::string> p = picks.front();
    picks.pop_front();
    return p;
  }
  void ShowHelp(int helpId) override { help.push_back(helpId); }
  void ReportError(const core::AppError& e) override { errors.push_back(e.number()); }
  int changed = 0;
  std::deque<std::optional<std::string>> picks;
  std::vector<std::string> picked;
  std::vector<int> help;
  std::vector<int> errors;
};

struct FormFixture {
  FormFixture() {
    // This body runs after every member is built, context included. The settings still reach the
    // form because the context refers to program and client rather than holding copies, which is
    // also how tests see the form's changes in client.
    program.ProgramFolder = folder.Root();
    program.settings.ClientDataPath = "/data/";
    program.TodayLong = "3 March 2025";
    client.ClientRef = "HARBOUR";
    client.Settings.ClientEmail = "sam@example.co.uk";
    client.Settings.ClientSalutation = "Dear Sam";
  }
  // The template is loaded before the model is handed back, so a test that needs a template file
  // must write it before calling this.
  EmailFormModel Model(const std::string& name) {
    EmailFormModel model(context, folder.Root() + name + ".txt", name);
    model.Load();
    return model;
  }
  TempFolder folder;
  core::ProgramState program;
  clientstore::ClientState client;
  std::map<int, std::string> entries{{1, "Harbour Ltd"}, {2, "31 March 2025"}, {3, "Line one\x01Line two"}};
  AnswerDialogs dialogs;
  platform::FakeScreen screen;
  platform::FakeMailer mailer;
  RecordingServices services;
  // Declared last because it is built from the members above. The lookup holds this, so the
  // fixture must not be copied or moved. It asks count first, as operator[] alone would add an
  // empty entry for each unknown number.
  EmailFormContext context{program, client, [this](int n) { return entries.count(n) ? entries[n] : ""; },
                           dialogs, screen, mailer, services};
};

TEST(EmailForm, MissingTemplateOpensWithSubjectAndBody) {
  FormFixture f;
  EmailFormModel model = f.Model("Email template 1");
  EXPECT_EQ(model.TextS(), "Subject");
  EXPECT_EQ(model.TextB(), "Body");
  EXPECT_TRUE(model.ListA().empty());
  // ReadEmailTemplate raises an error for a missing file, but the form takes it as a new template
  // and reports nothing.
  EXPECT_TRUE(f.services.errors.empty());
  EXPECT_EQ(model.Caption(), "HARBOUR Email template 1");
  EXPECT_EQ(model.AttachmentFolder(), "/data/HARBOUR");
  EXPECT_EQ(model.TextEA(), "sam@example.co.uk");
  EXPECT_EQ(model.TextFN(), "Dear Sam");
}

TEST(EmailForm, DamagedTemplateIsReportedAndOpensWithSubjectAndBody) {
  FormFixture f;
  // Seven attachments are announced and one line follows, so the reader refuses the file. The form
  // then keeps nothing of it, not even the subject that could be read.
  core::WriteFileAtomically(f.folder.Root() + "Email template 2.txt", "Subject line\r\n 7 \r\n/only/one\r\n");
  EmailFormModel model = f.Model("Email template 2");
  EXPECT_EQ(f.services.errors, std::vector<int>{core::kErrDamagedFile});
  EXPECT_EQ(model.TextS(), "Subject");
  EXPECT_EQ(model.TextB(), "Body");
  EXPECT_TRUE(model.ListA().empty());
}

TEST(EmailForm, AddressAndSalutationTypedBecomeTheClientsWithoutAnEmail) {
  FormFixture f;
  EmailFormModel model = f.Model("Email template 1");
  model.SetAddress("sam@example.co.uk");  // unchanged: nothing to save
  EXPECT_EQ(f.services.changed, 0);
  model.SetAddress("accounts@harbour.example");
  model.SetSalutation("Dear Ms Harbour");
  EXPECT_EQ(f.client.Settings.ClientEmail, "accounts@harbour.example");
  EXPECT_EQ(f.client.Settings.ClientSalutation, "Dear Ms Harbour");
  // One for the address and one for the salutation; the unchanged address before them added none.
  EXPECT_EQ(f.services.changed, 2);
  EXPECT_TRUE(f.mailer.shown.empty());
}

TEST(EmailForm, AddAndRemoveAttachments) {
  FormFixture f;
  EmailFormModel model = f.Model("Email template 1");
  // One pick for each Add below: a file, a cancelled picker, a folder with no file name, and a
  // second file. Only the two files may reach the list.
  f.services.picks = {std::string("/data/HARBOUR/a.pdf"), std::nullopt, std::string("/data/HARBOUR/"),
                      std::string("/data/b.txt")};
  for (int i = 0; i < 4; ++i) model.Add();
  EXPECT_EQ(f.services.picked.front(), "Add Attachment|Enter source|/data/HARBOUR|6550");
  EXPECT_EQ(f.screen.beeps, 1);  // the folder without a file
  EXPECT_EQ(model.ListA(), (std::vector<std::string>{"/data/HARBOUR/a.pdf", "/data/b.txt"}));
  // With two entries the valid positions are 0 and 1, so -1 and 2 must leave the list alone before
  // 0 takes out the first.
  model.Remove(-1);
  model.Remove(2);
  model.Remove(0);
  EXPECT_EQ(model.ListA(), std::vector<std::string>{"/data/b.txt"});
}

TEST(EmailForm, SaveTemplateNameRules) {
  FormFixture f;
  EmailFormModel model = f.Model("Email template 1");
  model.SetSubject("Accounts\r\nready");
  model.SetBody("Hello [t01]\r\nBye");
  // A single SaveTemplate call uses up all four answers, asking again after each refusal. The name
  // must contain "Email template" in exactly this case, though not at its start, and a slash or
  // dot is refused with a message.
  f.dialogs.answers = {{platform::kOk, "../Email template 5"},
                       {platform::kOk, "Email template.x"},
                       {platform::kOk, "Email Template 5"},  // capital T: asked again, no message
                       {platform::kOk, "Our Email template_5-b"}};
  model.SaveTemplate();
  ASSERT_EQ(f.dialogs.asked.size(), 4u);
  EXPECT_EQ(f.dialogs.asked[0].prompt, "Commence with Email template");
  EXPECT_EQ(f.dialogs.asked[0].title, "Save to disk");
  EXPECT_EQ(f.dialogs.asked[0].text, "Email template 1");
  const std::string saved = f.folder.Root() + "Our Email template_5-b.txt";
  EXPECT_EQ(f.dialogs.messages, (std::vector<AnswerDialogs::Shown>{{"Use letters and numbers only", "../Email template 5"},
                                                                   {"Use letters and numbers only", "Email template.x"},
                                                                   {"saved", saved}}));
  EXPECT_EQ(core::ReadWholeFile(saved), "Accounts ready\r\n 0 \r\n 0 \r\nHello [t01]\r\nBye\r\n");
  EXPECT_EQ(model.Caption(), "HARBOUR Our Email template_5-b");
  EXPECT_EQ(model.FileName(), "Our Email template_5-b");
  // The refused name would have led out of the template folder into its parent.
  EXPECT_FALSE(std::filesystem::exists(f.folder.Root() + "../Email template 5.txt"));

  // The same name again replaces the file without a question; Cancel and an empty
  // answer write nothing.
  model.SetBody("New body");
  f.dialogs.answers = {{platform::kOk, "Our Email template_5-b"}};
  model.SaveTemplate();
  EXPECT_EQ(core::ReadWholeFile(saved), "Accounts ready\r\n 0 \r\n 0 \r\nNew body\r\n");
  f.dialogs.answers = {{platform::kOk, ""}};
  model.SaveTemplate();
  model.SaveTemplate();  // no answers left: Cancel
  // Three messages came from the first save and one "saved" from the replacement; the empty answer
  // and Cancel added none.
  EXPECT_EQ(f.dialogs.messages.size(), 4u);
}

TEST(EmailForm, CreateEmailMergesAndHandsOverTheMessage) {
  FormFixture f;
  core::WriteFileAtomically(f.folder.Root() + "Email template 1.txt",
                            "Accounts to [t02] [t1]\r\n 1 \r\n/data/HARBOUR/a.pdf\r\n 0 \r\nFor [t01]:\r\n[t03]\r\n");
  EmailFormModel model = f.Model("Email template 1");
  model.CreateEmail();
  ASSERT_EQ(f.mailer.shown.size(), 1u);
  const platform::MailMessage& m = f.mailer.shown[0];
  EXPECT_EQ(m.To, "sam@example.co.uk");
  EXPECT_EQ(m.Subject, "Accounts to 31 March 2025 [t1]");
  // The salutation and a blank line go before the merged body. The \x01 inside entry 3 arrives as
  // a lone CR, unlike the template's own CR LF.
  EXPECT_EQ(m.Body, "Dear Sam\r\n\r\nFor Harbour Ltd:\r\nLine one\rLine two");
  EXPECT_EQ(m.Attachments, std::vector<std::string>{"/data/HARBOUR/a.pdf"});
  EXPECT_EQ(m.Reference, "HARBOUR");
  EXPECT_EQ(model.TextS(), "Accounts to [t02] [t1]");  // the boxes keep their fields
}

class FailingMailer : public platform::Mailer {
 public:
  std::string Display(const platform::MailMessage&) override { throw core::AppError(core::kErrFileNotFound); }
};

TEST(EmailForm, MailErrorsAreReported) {
  FormFixture f;
  FailingMailer failing;
  EmailFormContext context = f.context;
  // The fixture's context already refers to its FakeMailer, so a new one is put together with the
  // failing mailer in that place and everything else shared.
  EmailFormModel model({f.program, f.client, context.databaseEntry, f.dialogs, f.screen, failing, f.services},
                       f.folder.Root() + "x.txt", "x");
  model.Load();
  model.CreateEmail();
  // Exactly one entry: x.txt does not exist either, and its absence would carry the same number if
  // loading reported it.
  EXPECT_EQ(f.services.errors, std::vector<int>{core::kErrFileNotFound});
}

// Without the desktop's opener (xdg-utils not installed) the message is still written,
// and the user is told plainly where it is, not shown an error number.
TEST(EmailForm, NoProgramToOpenTheMessageIsToldPlainly) {
  FormFixture f;
  TempFolder mail;
  platform::PosixProcessRunner processes;
  // The opener's folder does not exist, so the real process runner has nothing to start. The fixed
  // clock is 09:05:00 UTC on 3 March 2025, the stamp expected in the file name below.
  platform::EmlMailer eml{mail.Root(), processes, f.folder.Root() + "no-such-folder/xdg-open",
                          [] { return std::time_t(1740992700); }};
  EmailFormModel model({f.program, f.client, f.context.databaseEntry, f.dialogs, f.screen, eml, f.services},
                       f.folder.Root() + "x.txt", "x");
  model.Load();
  model.CreateEmail();
  const std::string written = mail.Root() + "HARBOUR-20250303-090500.eml";
  EXPECT_EQ(eml.LastPath(), written);
  EXPECT_TRUE(std::filesystem::exists(written));
  EXPECT_TRUE(f.services.errors.empty());
  EXPECT_EQ(f.dialogs.messages,
            (std::vector<AnswerDialogs::Shown>{
                {"The e-mail was written to:\r\n" + written + "\r\n\r\nNo program could open it.", "Create email"}}));
}

// With an opener that takes the message, the user is told the program it went to
// (whichever this machine's desktop has for .eml files) and where the message is.
TEST(EmailForm, TheMessageHandedOverIsToldWithItsProgram) {
  FormFixture f;
  TempFolder mail;
  platform::FakeProcessRunner processes;
  platform::EmlMailer eml{mail.Root(), processes, platform::kUrlOpener, [] { return std::time_t(1740992700); }};
  EmailFormModel model({f.program, f.client, f.context.databaseEntry, f.dialogs, f.screen, eml, f.services},
                       f.folder.Root() + "x.txt", "x");
  model.Load();
  model.CreateEmail();
  const std::string written = mail.Root() + "HARBOUR-20250303-090500.eml";
  ASSERT_EQ(processes.calls.size(), 1u);
  // The message's path is the opener's only argument.
  EXPECT_EQ(processes.calls[0].args, std::vector<std::string>{written});
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  // The program's name differs between machines, so the expected text is built with the same
  // functions instead of being spelled out.
  EXPECT_EQ(f.dialogs.messages[0].prompt,
            HandedOverText("e-mail", written, platform::HandedToProgramName(written)));
  EXPECT_EQ(f.dialogs.messages[0].title, "Create email");
  EXPECT_TRUE(f.services.errors.empty());
}

}  // namespace
}  // namespace output
