// Letters: the merge fields of a template, a letter made from the hand-made template
// whose fields are split across runs (checked with unzip, xmllint and, when installed,
// LibreOffice), the letter names, the lists with their dates and sorting, and the
// document handed to the desktop unless a word processor holds it.

#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/Files.h"
#include "formatting/FileDate.h"
#include "listwin/Dialogs.h"
#include "output/Letters.h"
#include "platform/Process.h"
#include "support/Children.h"
#include "support/TempFolder.h"

namespace output {
namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

// The trailing slash lets the tests append a file name directly; the fixtures macro itself must
// come without one.
const std::string kLetters = std::string(TAVORA_FIXTURES) + "/letters/";
// A fixed day, handed both to the merge calls and out of FakeLetterServices::Today, so "[today]"
// gives "3 March 2025" whenever the tests run.
constexpr CalendarDate kToday{2025, 3, 3};

// Rows count from 1 to match the field numbers: "[t5]" reads Rows[5], so 200 rows need 201
// elements and Rows[0] stays empty. Rows without a text here, such as 6, stand for fields that
// merge to nothing.
clientstore::ClientDatabase Database() {
  clientstore::ClientDatabase db;
  db.Rows.resize(201);
  // The ampersand and angle brackets must be escaped once they stand in the document's XML, which
  // the whole-document test looks for.
  db.Rows[1].Text = "Smith & Co <Ltd>";
  db.Rows[2].Text = "Line one\x01Line two";
  // Rows 3 and 4 hold text that looks like fields. A second pass over merged text would turn
  // "[t1]" into the name from row 1.
  db.Rows[3].Text = "[t3] again";
  db.Rows[4].Text = "[t1]";
  db.Rows[5].Text = "Five \xA3";
  // The highest row, so that "[t200]" is filled while "[t201]" falls just outside the range.
  db.Rows[200].Text = "Last";
  db.DatabaseRowCount = 200;
  return db;
}

// The text after the changes, made on the text as it was.
std::string Merged(const std::string& text) {
  std::string out;
  size_t at = 0;
  // Offsets count in the text as it was, so the pieces are copied into a new string instead of
  // being replaced in place. For "Dear [t1]," the change has offset 5 and length 4: "Dear " is
  // copied, the value added, and copying goes on from 9 with the comma. This needs the changes in
  // ascending order without overlap, since otherwise the unsigned subtraction would wrap.
  for (const auto& change : LetterFieldChanges(text, Database(), 200, kToday)) {
    out += text.substr(at, change.Offset - at) + change.Text;
    at = change.Offset + change.Length;
  }
  return out + text.substr(at);
}

// The cases also fix some finer rules: "[T5]" works like "[t5]", but "[Today]" is not the date and
// is removed, as are row 0, row 201 and "[x12]". The number is read as a number, so "[t01]" is row
// 1 and "[t1.6]" gives row 2. In "[[t1] ]" the outer bracket stays as text and the inner field is
// filled.
TEST(LetterFields, OnePassFromLeftToRight) {
  const struct {
    const char* text;
    const char* merged;
  } cases[] = {
      {"Dear [t1],", "Dear Smith & Co <Ltd>,"},
      {"[today]", "3 March 2025"},
      {"a[Today]b[t0]c[t201]d[x12]e", "abcde"},
      {"[T5] [t5] [t200] [t6]", "Five \xC2\xA3 Five \xC2\xA3 Last "},
      {"[t2]", "Line one\rLine two"},
      {"[t1.6] [t01]", "Line one\rLine two Smith & Co <Ltd>"},
      // Values that hold fields stay as they are: no pass sees them again.
      {"[t3]|[t4]", "[t3] again|[t1]"},
      // Not fields: too short, a blank or bracket inside, no "]".
      {"[x] [] [a b] [[t1] ] [t1", "[x] [] [a b] [Smith & Co <Ltd> ] [t1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Merged(c.text), c.merged) << c.text;
}

// Gives back what the command writes to standard output; its error output is not captured unless
// the command redirects it.
std::string Shell(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  // pclose waits for the command to end, so files it writes are complete when Shell returns. The
  // status is a wait status, not a plain exit code; the tests compare it with 0, which means a
  // normal exit with code 0.
  const int rc = ::pclose(pipe);
  if (status) *status = rc;
  return out;
}

// Single quotes keep blanks in names such as "Letter Template 1.docx" from splitting the argument.
// The path must hold no single quote itself, as that would end the quoting early.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

TEST(LetterFields, LetterFromTheSplitTemplateIsAWholeDocument) {
  TempFolder folder;
  const std::string letter = folder.Root() + "Smith.docx";
  MakeLetter(kLetters + "split.docx", letter, Database(), 200, kToday);

  int status = 0;
  // unzip -t reads every entry and compares its checksum, so a wrong size or checksum in the
  // rewritten archive shows here.
  Shell("unzip -tq " + Quoted(letter), &status);
  EXPECT_EQ(status, 0) << "unzip -t";
  const std::string xml = Shell("unzip -p " + Quoted(letter) + " word/document.xml");
  const std::string xmlPath = folder.Root() + "document.xml";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before xmllint reads it.
  std::ofstream(xmlPath, std::ios::binary) << xml;
  Shell("xmllint --noout " + Quoted(xmlPath) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << "xmllint";
  // The expected pieces include the surrounding tags, so they also check where the text lies. A
  // value with a line break ends one text element and goes on in another: "Line one" closes the
  // first and "Line two end" fills the next. xml:space keeps blanks at the edges of a merged text.
  for (const char* text : {"<w:t xml:space=\"preserve\">Dear Smith &amp; Co &lt;Ltd&gt;</w:t>",
                           ">Date: 3 March 2025<", ">Gone: <", ">!<", ">Entry: Five \xC2\xA3 and <",
                           ">Address: Line one<", ">Line two end<", ">Loop: [t3] again and [t1]<",
                           ">Kept: [a b] [x] [] [t1 <", ">Cell Smith &amp; Co &lt;Ltd&gt;<"})
    EXPECT_NE(xml.find(text), std::string::npos) << text;
  // Fields without a value must vanish, not stay in the letter as brackets.
  EXPECT_EQ(xml.find("[t0]"), std::string::npos);
  EXPECT_EQ(xml.find("[Today]"), std::string::npos);
  // The other parts as they were, the title's "[t1]" with them.
  EXPECT_EQ(Shell("unzip -p " + Quoted(letter) + " docProps/core.xml"),
            core::ReadWholeFile(kLetters + "split/docProps/core.xml"));
  // A binary part, compared byte for byte, shows that parts without fields pass through the
  // rewriting unaltered.
  EXPECT_EQ(Shell("unzip -p " + Quoted(letter) + " word/media.bin"), core::ReadWholeFile(kLetters + "split/word/media.bin"));

  // "command -v" prints nothing when the program is not found. The skip leaves the test at once,
  // so the checks that need no LibreOffice come before it.
  if (Shell("command -v soffice").empty()) {
    GTEST_SKIP() << "LibreOffice (soffice) is not installed: the conversion check is skipped";
  }
  // HOME points into the temporary folder so that LibreOffice keeps its profile there and leaves
  // the user's own alone. The timeout ends a conversion that hangs after 120 seconds.
  Shell("cd " + Quoted(folder.Root()) + " && HOME=" + Quoted(folder.Root()) +
          " timeout 120 soffice --headless --convert-to pdf Smith.docx >/dev/null 2>&1",
      &status);
  // The PDF itself is checked, not the exit status.
  EXPECT_TRUE(fs::exists(folder.Root() + "Smith.pdf")) << "LibreOffice did not convert the letter";
}

TEST(LetterFields, TemplateWithoutFieldsIsStillSavedAndDamagedOnesLeaveNoLetter) {
  TempFolder folder;
  MakeLetter(kLetters + "plain.docx", folder.Root() + "Plain.docx", Database(), 200, kToday);
  EXPECT_NE(Shell("unzip -p " + Quoted(folder.Root() + "Plain.docx") + " word/document.xml").find("nothing to fill in"),
            std::string::npos);
  for (const char* damaged : {"badxml.docx", "nomain.docx", "missing.docx"}) {
    // All three failures share one output name, so each pass must leave nothing behind for the
    // next check to hold.
    EXPECT_THROW(MakeLetter(kLetters + damaged, folder.Root() + "Bad.docx", Database(), 200, kToday), core::AppError);
    EXPECT_FALSE(fs::exists(folder.Root() + "Bad.docx")) << damaged;
  }
  // Counts everything in the folder: Plain.docx alone may be there, so a half-written or temporary
  // file from a failed letter would be caught too.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Root()), fs::directory_iterator()), 1);
}

// The demo practice's template is what its source gives, and makes a letter from the
// demo client's Database.
TEST(LetterFields, DemoTemplateFromItsSourceMergesTheDemoClient) {
  TempFolder folder;
  const std::string demo = std::string(TAVORA_DEMO) + "/program/";
  int status = 0;
  Shell(Quoted(TAVORA_LETTER_TOOL) + " " + Quoted(std::string(TAVORA_DEMO) + "/letters/letter_template_source.txt") + " " +
            Quoted(folder.Root() + "made.docx"),
        &status);
  // Stops here when the tool fails, as the comparison below would otherwise report a stale
  // template instead of the real cause.
  ASSERT_EQ(status, 0);
  const std::string templatePath = demo + "Letter Template 1.docx";
  // The unpacked part is compared, not the two archives, because a zip file also stores entry
  // times that may differ between runs.
  EXPECT_EQ(Shell("unzip -p " + Quoted(folder.Root() + "made.docx") + " word/document.xml"),
            Shell("unzip -p " + Quoted(templatePath) + " word/document.xml"))
      << "run the tool again: the template no longer matches its source";

  const clientstore::ClientDatabase harbour =
      clientstore::ReadDatabaseFile(std::string(TAVORA_DEMO) + "/clients/HARBOUR/250331D", 200);
  MakeLetter(templatePath, folder.Root() + "Approval.docx", harbour, 200, kToday);
  const std::string xml = Shell("unzip -p " + Quoted(folder.Root() + "Approval.docx") + " word/document.xml");
  for (const char* text : {">3 March 2025<", ">Harbour Lane Trading Ltd<", ">12 Harbour Lane<", ">Falmouth<",
                           ">Accounts for the period ended 31 March 2025<"})
    EXPECT_NE(xml.find(text), std::string::npos) << text;
  // Catches any lower-case numbered field, and "[today]" as well, that was neither filled nor
  // removed.
  EXPECT_EQ(xml.find("[t"), std::string::npos);
}

// A local time as a file's modification time.
void SetModified(const std::string& path, int year, int month, int day, int hour, int minute) {
  std::tm local{};
  // struct tm counts years from 1900 and months from 0, so March 2025 becomes 125 and 2.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  // A negative value lets mktime work out whether summer time applies. With a fixed 0, a summer
  // date would come out an hour off in zones that change their clocks.
  local.tm_isdst = -1;
  const std::time_t stamp = std::mktime(&local);
  // utimes takes the access time first and the modification time second; both get the same stamp.
  const timeval times[2] = {{stamp, 0}, {stamp, 0}};
  // The assertion returns from this helper only, so the calling test goes on after a failure.
  ASSERT_EQ(::utimes(path.c_str(), times), 0) << path;
}

// The content is no real document. That is enough for files that are listed or handed to an
// opener, but merging needs one of the copied fixtures.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// Records the calls in order so that a test can look at them afterwards, and pins the date to
// kToday.
class FakeLetterServices : public LetterServices {
 public:
  void ShowEmailForm(const std::string& fullPath, const std::string& name) override {
    emailForms.push_back({fullPath, name});
  }
  void ShowHelp(int helpId) override { help.push_back(helpId); }
  CalendarDate Today() override { return kToday; }
  std::vector<std::pair<std::string, std::string>> emailForms;
  std::vector<int> help;
};

// Members are initialised in the order they are declared: the folder comes first because both
// paths derive from it, and letters last because it is built from the others. The constructor's
// body runs after that, so the files appear only once letters exists; tests therefore call Load
// before they use a list.
struct LettersFixture {
  LettersFixture() {
    fs::create_directories(client);
    fs::create_directories(program);
    // This sound template becomes row 0 of the template list and the damaged one row 1; the tests
    // select them by these numbers. The mixed case of the second name and extension checks that
    // matching ignores case.
    fs::copy_file(kLetters + "split.docx", program + "Letter Template 1.docx");
    fs::copy_file(kLetters + "badxml.docx", program + "letter template 2.DOCX");
    fs::copy_file(kLetters + "split.docx", client + "SMITH.docx");
    // From here to "Email other.txt", near misses are mixed with real matches: a wrong extension
    // or a name without the template prefix must keep a file out of the lists.
    Touch(program + "Letter Template old.doc");
    Touch(program + "Other.docx");
    Touch(program + "Email Template A.txt");
    Touch(program + "EMAIL TEMPLATE b.TXT");
    Touch(program + "Email other.txt");
    Touch(client + "Jones.DocX");
    Touch(client + "~$ITH.docx");  // a word processor's lock file, not a letter
    // The link's target is never created, so the name is found in the folder but its date cannot
    // be read, and the row shows "No file".
    fs::create_symlink(program + "gone.docx", client + "Adams.docx");  // cannot be dated
    SetModified(program + "Letter Template 1.docx", 2025, 3, 3, 9, 5);
    SetModified(program + "letter template 2.DOCX", 2024, 12, 31, 23, 59);
    // These two dates order differently as dates and as text: "01/02/2025" sorts before
    // "02/01/2025" although 1 February is later than 2 January. Sorting the shown text would
    // therefore fail the date sorting test.
    SetModified(client + "SMITH.docx", 2025, 1, 2, 8, 0);
    SetModified(client + "Jones.DocX", 2025, 2, 1, 16, 30);
  }
  TempFolder folder;
  std::string program = folder.Root() + "program/";
  std::string client = folder.Root() + "data/SMITH01/";
  clientstore::ClientDatabase database = Database();
  listwin::ScriptedDialogs dialogs;
  platform::FakeProcessRunner processes;
  FakeLetterServices services;
  Letters letters{{program, client, database, 200}, dialogs, processes, services, "/usr/bin/open-document"};
};

// Joins name and date so that a whole list, order included, is compared in one expectation.
std::vector<std::string> Rows(const LetterFileList& list) {
  std::vector<std::string> rows;
  for (const LetterFile& f : list.Rows) rows.push_back(f.Name + "|" + f.DateText);
  return rows;
}

TEST(Letters, ListsMatchWithoutCaseAndShowNamesAndDates) {
  LettersFixture f;
  f.letters.Load(false);
  EXPECT_EQ(Rows(f.letters.List(kLetterTemplates)),
            (std::vector<std::string>{"Letter Template 1|03/03/2025  09:05", "letter template 2|31/12/2024  23:59"}));
  EXPECT_EQ(Rows(f.letters.List(kClientLetters)),
            (std::vector<std::string>{"Adams|No file", "Jones|01/02/2025  16:30", "SMITH|02/01/2025  08:00"}));
  EXPECT_TRUE(f.letters.List(kEmailTemplates).Rows.empty());
  EXPECT_TRUE(f.letters.LoadExistingEnabled());
  EXPECT_EQ(f.letters.HelpId(), kLettersHelpId);

  f.letters.Load(true);
  // The email templates keep the time of their creation, so the expected date is read from the
  // files instead of written out.
  EXPECT_EQ(Rows(f.letters.List(kEmailTemplates)),
            (std::vector<std::string>{"Email Template A|" + formatting::GetFileDate(f.program + "Email Template A.txt").Text,
                                      "EMAIL TEMPLATE b|" + formatting::GetFileDate(f.program + "EMAIL TEMPLATE b.TXT").Text}));
  EXPECT_TRUE(f.letters.List(kLetterTemplates).Rows.empty());
  EXPECT_EQ(f.letters.HelpId(), kEmailHelpId);

  // A missing file is reported in the result, by text and error number, not by an exception.
  const formatting::FileDate missing = formatting::GetFileDate(f.program + "none.docx");
  EXPECT_EQ(missing.Text, "No file");
  EXPECT_EQ(missing.ErrNumber, core::kErrFileNotFound);
}

TEST(Letters, RightClickOnTheHeadingSortsEachWayInTurn) {
  LettersFixture f;
  f.letters.Load(false);
  f.letters.SetCurrent(kClientLetters, 1);  // Jones
  auto names = [&] {
    std::string out;
    for (const LetterFile& file : f.letters.List(kClientLetters).Rows) out += file.Name + " ";
    return out;
  };
  f.letters.HeadingRightClick(kClientLetters, 1);
  EXPECT_EQ(names(), "Adams SMITH Jones ");  // by date, the undated first
  EXPECT_EQ(f.letters.List(kClientLetters).Direction, 1);
  // The selection follows the file, not the row number: Jones moves from row 1 to row 2.
  EXPECT_EQ(f.letters.List(kClientLetters).Current, 2);  // still Jones
  f.letters.HeadingRightClick(kClientLetters, 1);
  EXPECT_EQ(names(), "Jones SMITH Adams ");
  f.letters.HeadingRightClick(kClientLetters, 0);
  EXPECT_EQ(names(), "Adams Jones SMITH ");
  EXPECT_EQ(f.letters.List(kClientLetters).Direction, 1);
  f.letters.HeadingRightClick(kClientLetters, 0);
  EXPECT_EQ(names(), "SMITH Jones Adams ");

  // A list of one file is not sorted, and its direction stays.
  fs::remove(f.program + "letter template 2.DOCX");
  // The lists are refilled by Load, so the removed template drops out only after this call.
  f.letters.Load(false);
  f.letters.HeadingRightClick(kLetterTemplates, 0);
  EXPECT_EQ(f.letters.List(kLetterTemplates).Direction, 0);
}

TEST(Letters, NewLetterNamesAreCheckedUntilOneWillDo) {
  LettersFixture f;
  f.letters.Load(false);
  using D = listwin::ScriptedDialogs;
  // The answer box starts with the template's name: it is rubbed out, then each refused
  // name brings the question back after its message; the last one is taken.
  const std::string rubOut = [] {
    // One backspace for each of the name's 17 characters; with fewer, the rest of the old name
    // would stay in front of the typed one.
    std::string keys;
    for (size_t i = 0; i < std::string("Letter Template 1").size(); ++i) keys += "{bs}";
    return keys;
  }();
  // "Smith" is refused because SMITH.docx exists, so that check ignores case. The others each hold
  // a character that is neither letter, digit nor blank.
  const std::vector<std::string> refused = {"Smith", "../Smith", "a/b", "a.b", "a\\b", "Smith:1"};
  for (const std::string& name : refused) {
    // Each refused name uses up two replies, the name and then the key that closes its message.
    // Leaving one out would shift all later replies to the wrong dialog.
    f.dialogs.replies.push_back(D::Keys(rubOut + name + "{enter}"));
    f.dialogs.replies.push_back(D::Keys("{enter}"));  // the message
  }
  // Blanks at the ends are dropped while the one inside stays, giving "New letter.docx".
  f.dialogs.replies.push_back(D::Keys(rubOut + " New letter {enter}"));
  f.letters.SetCurrent(kLetterTemplates, 0);
  EXPECT_TRUE(f.letters.Press(1));

  std::vector<std::string> messages;
  for (const auto& q : f.dialogs.asked)
    if (!q.input) messages.push_back(q.prompt + "|" + q.title);
  // Last, the letter handed to the desktop's program, whichever this machine has.
  ASSERT_FALSE(messages.empty());
  const std::string handed = messages.back();
  // The hand-over message is checked apart because it names a program that differs between
  // machines; the six refusals left are compared exactly.
  messages.pop_back();
  EXPECT_EQ(handed.rfind("The letter was handed to ", 0), 0u) << handed;
  EXPECT_TRUE(handed.ends_with(" to open:\r\n" + f.client + "New letter.docx|New letter.docx")) << handed;
  EXPECT_EQ(messages, (std::vector<std::string>{"File already exists|Smith", "Use letters and numbers only|../Smith",
                                                "Use letters and numbers only|a/b", "Use letters and numbers only|a.b",
                                                "Use letters and numbers only|a\\b",
                                                "Use letters and numbers only|Smith:1"}));
  EXPECT_EQ(f.dialogs.asked.front().prompt, "File name for client letter");
  EXPECT_EQ(f.dialogs.asked.front().title, "Create a letter");
  EXPECT_EQ(f.dialogs.asked.front().text, "Letter Template 1");
  EXPECT_EQ(f.letters.FullPath(), f.client + "New letter.docx");
  EXPECT_TRUE(fs::exists(f.client + "New letter.docx"));
  // From the client's folder "../Smith" would lead here, so this shows that the refused name was
  // not written one level up.
  EXPECT_FALSE(fs::exists(f.folder.Root() + "data/Smith.docx"));
  ASSERT_EQ(f.processes.calls.size(), 1u);
  EXPECT_EQ(f.processes.calls[0].program, "/usr/bin/open-document");
  EXPECT_EQ(f.processes.calls[0].args, std::vector<std::string>{f.client + "New letter.docx"});
}

TEST(Letters, CancelOrEmptyNameAndDamagedTemplateMakeNoLetter) {
  LettersFixture f;
  f.letters.Load(false);
  using D = listwin::ScriptedDialogs;
  f.dialogs.replies = {D::Keys("{esc}")};
  EXPECT_FALSE(f.letters.Press(1));
  // The damaged template: its message, and nothing written or opened.
  f.letters.SetCurrent(kLetterTemplates, 1);
  f.dialogs.replies = {D::Keys("{bs}{bs}{bs}{bs}{bs}{bs}{bs}{bs}{bs}{bs}{bs}{bs}{bs}{bs}{bs}{bs}{bs}Broken{enter}")};
  EXPECT_FALSE(f.letters.Press(1));
  // The cancelled question, the question for the second template and the message about the damage
  // make three.
  ASSERT_EQ(f.dialogs.asked.size(), 3u);
  EXPECT_NE(f.dialogs.asked[2].prompt.find("Damaged file"), std::string::npos) << f.dialogs.asked[2].prompt;
  EXPECT_FALSE(fs::exists(f.client + "Broken.docx"));
  EXPECT_TRUE(f.processes.calls.empty());
}

TEST(Letters, AlreadyLoadedWhenAWordProcessorHoldsTheDocument) {
  for (const char* lock : {".~lock.SMITH.docx#", "~$SMITH.docx", "~$ITH.docx"}) {
    LettersFixture f;
    // The fixture's own lock file would hold SMITH in every pass; without it each pass tests one
    // form of lock name alone.
    fs::remove(f.client + "~$ITH.docx");
    Touch(f.client + lock);
    f.letters.Load(false);
    f.letters.SetCurrent(kClientLetters, 2);  // SMITH
    EXPECT_FALSE(f.letters.Press(3)) << lock;
    ASSERT_EQ(f.dialogs.asked.size(), 1u) << lock;
    EXPECT_EQ(f.dialogs.asked[0].prompt, "Already loaded!");
    EXPECT_EQ(f.dialogs.asked[0].title, "SMITH.docx");
    EXPECT_EQ(f.dialogs.asked[0].helpTopic, kLettersHelpId);
    EXPECT_TRUE(f.processes.calls.empty());
  }
  // In this fresh fixture "~$ITH.docx" is still there, and it must not block Jones.
  LettersFixture f;
  f.letters.Load(false);
  f.letters.SetCurrent(kClientLetters, 1);
  EXPECT_TRUE(f.letters.Press(3));  // Jones, not held: opened as it is named
  ASSERT_EQ(f.processes.calls.size(), 1u);
  EXPECT_EQ(f.processes.calls[0].args, std::vector<std::string>{f.client + "Jones.DocX"});
  f.letters.SetCurrent(kLetterTemplates, 0);
  EXPECT_TRUE(f.letters.Press(2));  // the template itself, unchanged
  EXPECT_EQ(f.processes.calls[1].args, std::vector<std::string>{f.program + "Letter Template 1.docx"});
  // Press(2) opens the template without merging, so its bytes must still equal the fixture it was
  // copied from.
  EXPECT_EQ(core::ReadWholeFile(f.program + "Letter Template 1.docx"), core::ReadWholeFile(kLetters + "split.docx"));
}

// Without the desktop's opener (xdg-utils not installed) the letter is still written,
// and the user is told where it is and that no program could open it.
TEST(Letters, NoProgramToOpenTheLetterIsToldPlainly) {
  LettersFixture f;
  platform::PosixProcessRunner processes;
  // The folder does not exist, so starting the opener fails even on a machine that has xdg-open.
  const std::string missingOpener = f.folder.Root() + "no-such-folder/xdg-open";
  Letters letters{{f.program, f.client, f.database, 200}, f.dialogs, processes, f.services, missingOpener};
  letters.Load(false);
  using D = listwin::ScriptedDialogs;
  std::string rubOut;
  for (size_t i = 0; i < std::string("Letter Template 1").size(); ++i) rubOut += "{bs}";
  // The first reply names the letter, the second closes the message that no program could open it.
  f.dialogs.replies = {D::Keys(rubOut + "Reminder{enter}"), D::Keys("{enter}")};
  letters.SetCurrent(kLetterTemplates, 0);
  EXPECT_FALSE(letters.Press(1));  // the window stays
  EXPECT_TRUE(fs::exists(f.client + "Reminder.docx"));
  ASSERT_EQ(f.dialogs.asked.size(), 2u);
  EXPECT_EQ(f.dialogs.asked[1].prompt,
            "The letter was written to:\r\n" + f.client + "Reminder.docx\r\n\r\nNo program could open it.");
  EXPECT_EQ(f.dialogs.asked[1].title, "Reminder.docx");

  // An existing letter is not said to be written.
  f.dialogs.asked.clear();
  f.dialogs.replies = {D::Keys("{enter}")};
  letters.Load(false);
  letters.SetCurrent(kClientLetters, 1);  // Jones
  EXPECT_FALSE(letters.Press(3));
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  EXPECT_EQ(f.dialogs.asked[0].prompt, "No program could open:\r\n" + f.client + "Jones.DocX");
}

// The desktop's opener ends as soon as it has passed the letter on; it is reaped then,
// not left as a zombie for as long as the program runs.
TEST(Letters, TheOpenerOfALetterLeavesNoZombie) {
  LettersFixture f;
  platform::PosixProcessRunner processes;
  const std::string opener = f.folder.Root() + "opener", pidFile = f.folder.Root() + "opener.pid";
  // The script writes its process number to a temporary name and then renames it. The rename is
  // atomic, so once pidFile exists it holds the whole number. The stream closes at the end of the
  // statement, as Linux refuses to run a file still open for writing.
  std::ofstream(opener) << "#!/bin/sh\necho $$ > '" << pidFile << ".tmp'\nmv '" << pidFile << ".tmp' '" << pidFile
                        << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  Letters letters{{f.program, f.client, f.database, 200}, f.dialogs, processes, f.services, opener};
  letters.Load(false);
  letters.SetCurrent(kClientLetters, 1);  // Jones
  f.dialogs.replies = {listwin::ScriptedDialogs::Keys("{enter}")};
  EXPECT_TRUE(letters.Press(3));
  // The opener runs on its own, so the test polls for its file, at most 500 times 10 ms, or 5
  // seconds.
  for (int i = 0; i < 500 && !fs::exists(pidFile); ++i) ::usleep(10000);
  int pid = 0;
  // If the file never came, pid keeps its 0 and the next assertion reports it.
  std::ifstream(pidFile) >> pid;
  ASSERT_GT(pid, 0) << "the opener did not run";
  // A process that has ended keeps its number as a zombie until its parent waits for it, so the
  // number tells whether it was reaped.
  EXPECT_EQ(testsupport::StateAfterWaiting(pid), 0) << "the opener is left as a zombie";
}

TEST(Letters, MissingTemplatesAndTheEmailButton) {
  TempFolder folder;
  clientstore::ClientDatabase database;
  listwin::ScriptedDialogs dialogs;
  platform::FakeProcessRunner processes;
  FakeLetterServices services;
  Letters letters{{folder.Root(), folder.Root() + "none/", database, 200}, dialogs, processes, services};
  letters.Load(false);
  // The client folder does not exist, which gives an empty list, not an error, and with it no
  // letter to load.
  EXPECT_FALSE(letters.LoadExistingEnabled());
  EXPECT_TRUE(letters.Press(1));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].prompt,
            "Please create a Word document 'Letter Template 1' and save it into your Tavora program folder " +
                folder.Root());
  EXPECT_EQ(dialogs.asked[0].title, "Document not found");

  letters.Load(true);
  EXPECT_TRUE(letters.Press(0));
  ASSERT_EQ(services.emailForms.size(), 1u);
  // With no email template in the folder the form still opens, with a default path in the program
  // folder and the same name without its extension.
  EXPECT_EQ(services.emailForms[0].first, folder.Root() + "Email template 1.txt");
  EXPECT_EQ(services.emailForms[0].second, "Email template 1");
}

// The program's name comes from a desktop file: it is shown in the system's text, on
// one line, and a name that leaves nothing still says where the document went.
TEST(HandedOverText, NamesTheProgramOnOneLine) {
  // Control characters are removed, not replaced by blanks, which is why "Two\r\nLines\t" becomes
  // "TwoLines". The default wording is chosen after that, so a name of just a line break counts as
  // empty.
  const struct {
    const char* program;
    const char* shown;
  } cases[] = {
      {"LibreOffice Writer", "LibreOffice Writer"},
      {"Caf\xC3\xA9 Docs", "Caf\xE9 Docs"},  // UTF-8 in, Windows-1252 out
      {"Two\r\nLines\t", "TwoLines"},
      {"\n", "the desktop's default program"},
      {"", "the desktop's default program"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HandedOverText("letter", "/c/SMITH01/Smith.docx", c.program),
              std::string("The letter was handed to ") + c.shown + " to open:\r\n/c/SMITH01/Smith.docx")
        << c.program;
  // A name of 200 characters is cut to 80: the expected size is that of the text with no name in
  // it, plus 80.
  EXPECT_EQ(HandedOverText("document", "/c/A.docx", std::string(200, 'W')).size(),
            std::string("The document was handed to  to open:\r\n/c/A.docx").size() + 80);
}

}  // namespace
}  // namespace output
