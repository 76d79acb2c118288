/*
 * Lists letter and email template files, makes client letters by filling the bracketed fields of a
 * template, and hands the results to an outside program. Load fills the lists for one mode and
 * must run before Press, which turns the chosen row into fullPath_. CreateLetter reads that path
 * as the template, then replaces it with the new letter's path, and OpenLetter opens whatever it
 * holds. Problems are told to the user in message boxes, and lock files beside a document show
 * that it is already open.
 */
#include "output/Letters.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/Encoding.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "core/MonthNames.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "formatting/FileDate.h"
#include "output/EmailTemplates.h"
#include "platform/DesktopDefaults.h"
#include "platform/Ui.h"

namespace output {

namespace {

// The length test comes first so that a shorter text cannot match. An empty prefix matches every
// name, which is how all client letters are listed.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && core::LowerCase(text.substr(0, prefix.size())) == core::LowerCase(prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         core::LowerCase(text.substr(text.size() - suffix.size())) == core::LowerCase(suffix);
}

// Word processors put such files beside an open document. Some keep the document's extension, so
// they would otherwise be listed as letters.
bool IsLockFileName(std::string_view name) {
  return name.starts_with("~$") || name.starts_with(".~lock.");
}

}  // namespace

std::vector<LetterFile> ListLetterFiles(const std::string& folder, std::string_view prefix,
                                        std::string_view extension) {
  std::vector<LetterFile> files;
  std::error_code error;
  // The client's folder as the opening holds it, while it is open.
  const std::string reached = folder.empty() ? folder : core::ReachPath(core::WithoutFinalSlash(folder) + "/");
  // With the error code form, a folder that is missing or cannot be read gives an empty list and
  // no exception.
  std::filesystem::directory_iterator it(reached, error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(".") || IsLockFileName(name) || name.size() <= extension.size()) continue;
    if (!StartsWithNoCase(name, prefix) || !EndsWithNoCase(name, extension)) continue;
    const formatting::FileDate date = formatting::GetFileDate(core::JoinPath(folder, name));
    if (date.ErrNumber == core::kErrPathFileAccess) continue;  // a folder that happens to match
    // A file whose date could not be read for another reason is still listed, with stamp 0, so it
    // sorts as the oldest.
    files.push_back({name, name.substr(0, name.size() - extension.size()), date.Text,
                     date.ErrNumber == 0 ? date.FileStamp : 0});
  }
  SortLetterFiles(files, 0, 1);
  return files;
}

// Column 1 sorts by date stamp, any other by name without regard to case. Direction 2 is
// descending, anything else ascending.
void SortLetterFiles(std::vector<LetterFile>& rows, int column, int direction) {
  auto before = [column](const LetterFile& a, const LetterFile& b) {
    if (column == 1) return a.Stamp < b.Stamp;
    return core::LowerCase(a.Name) < core::LowerCase(b.Name);
  };
  if (direction == 2) {
    // The arguments are swapped and the list is not reversed afterwards, so rows that compare
    // equal keep their order in both directions.
    std::stable_sort(rows.begin(), rows.end(), [&](const LetterFile& a, const LetterFile& b) { return before(b, a); });
  } else {
    std::stable_sort(rows.begin(), rows.end(), before);
  }
}

// A letter's name follows the templates' rule, and may not be empty.
bool IsLetterName(std::string_view name) { return !name.empty() && IsPlainTemplateName(name); }

// Looks for the lock files a word processor leaves beside an open document. For "Report.docx"
// these are ".~lock.Report.docx#", "~$Report.docx" and "~$port.docx", the last with the first two
// characters replaced. Only existence is tested, so a lock left behind also counts as loaded.
bool LetterIsLoaded(const std::string& path) {
  const std::string folder = core::FolderOf(path);
  const std::string name = path.substr(folder.size());
  if (name.empty()) return false;
  const std::vector<std::string> locks = {".~lock." + name + "#", "~$" + name,
                                          name.size() > 2 ? "~$" + name.substr(2) : std::string()};
  return std::any_of(locks.begin(), locks.end(), [&](const std::string& lock) {
    return !lock.empty() && core::FileExists(core::JoinPath(folder, lock));
  });
}

std::string LongDateText(const CalendarDate& date) {
  // Keeps the index inside the month table: 0 reads as the first month and 13 as the twelfth.
  const int month = std::clamp(date.Month, 1, 12);
  return std::to_string(date.Day) + " " + core::kMonthNames[month - 1] + " " + std::to_string(date.Year);
}

// Gives the text for one field name: "today" in lower case is the date, and "t12" or "T12" is
// database row 12. Any other name, or a row outside the limit or the table, gives an empty text.
std::string MergeFieldValue(std::string_view name, const clientstore::ClientDatabase& database, int rowLimit,
                            const CalendarDate& today) {
  if (name == "today") return LongDateText(today);
  if (name.empty() || (name.front() != 't' && name.front() != 'T')) return {};
  const double number = std::nearbyint(core::Val(name.substr(1)));
  // Written as a negated range test so that a NaN is refused too, and done before the cast, which
  // is undefined for values that do not fit.
  if (!(number >= 1 && number <= rowLimit)) return {};
  const size_t row = static_cast<size_t>(number);
  if (row >= database.Rows.size()) return {};
  std::string value = database.Rows[row].Text;
  // Rows hold their inner breaks as \x01; the letter gets carriage returns.
  std::replace(value.begin(), value.end(), '\x01', '\r');
  return value;
}

// Finds the fields of one paragraph, left to right and without overlap, as byte positions in the
// unchanged text. In "Dear [t12]," the field opens at 5 and closes at 9, giving a change at 5 of
// length 5.
std::vector<platform::word::TextReplacement> LetterFieldChanges(const std::string& text,
                                                                const clientstore::ClientDatabase& database,
                                                                int rowLimit, const CalendarDate& today) {
  std::vector<platform::word::TextReplacement> changes;
  size_t open = text.find('[');
  while (open != std::string::npos) {
    size_t close = open + 1;
    // A blank or control character ends the look, so "[see note]" stays as text. The cast lets the
    // bytes of UTF-8 letters through.
    while (close < text.size() && text[close] != ']' && text[close] != '[' &&
           static_cast<unsigned char>(text[close]) > ' ')
      ++close;
    // The name needs at least two characters: "[x]" has a distance of 2 and is left alone.
    if (close < text.size() && text[close] == ']' && close - open > 2) {
      const std::string name = core::Utf8ToCp1252(std::string_view(text).substr(open + 1, close - open - 1));
      // An unknown name such as "[note]" still makes a change, with an empty text, so it
      // disappears from the letter.
      changes.push_back({open, close - open + 1,
                         core::Cp1252ToUtf8(MergeFieldValue(name, database, rowLimit, today))});
      open = text.find('[', close + 1);
    } else {
      // Not a field: the search goes on after its "[" (a "[" that ended the look
      // starts the next one).
      open = text.find('[', open + 1);
    }
  }
  return changes;
}

void MakeLetter(const std::string& templatePath, const std::string& letterPath,
                const clientstore::ClientDatabase& database, int rowLimit, const CalendarDate& today) {
  platform::word::DocxPackage letter = platform::word::DocxPackage::Read(templatePath);
  letter.EditParagraphs(
      [&](const std::string& text) { return LetterFieldChanges(text, database, rowLimit, today); });
  // Written only after every paragraph is done, so a template that fails to read or edit leaves no
  // letter behind.
  core::WriteFileAtomically(letterPath, letter.Bytes());
}

Letters::Letters(LettersContext context, listwin::Dialogs& dialogs, platform::ProcessRunner& processes,
                 LetterServices& services, std::string opener)
    : context_(std::move(context)),
      dialogs_(dialogs),
      processes_(processes),
      services_(services),
      opener_(std::move(opener)) {}

// Resets all three lists, including current row and direction, but fills only those of the chosen
// mode; the others stay empty.
void Letters::Load(bool emailMode) {
  email_ = emailMode;
  lists_[kLetterTemplates] = {context_.ProgramFolder, ".docx", {}, 0, 0};
  lists_[kClientLetters] = {context_.ClientFolder, ".docx", {}, 0, 0};
  lists_[kEmailTemplates] = {context_.ProgramFolder, ".txt", {}, 0, 0};
  if (email_) {
    lists_[kEmailTemplates].Rows = ListLetterFiles(context_.ProgramFolder, "Email Template", ".txt");
  } else {
    lists_[kClientLetters].Rows = ListLetterFiles(context_.ClientFolder, "", ".docx");
    lists_[kLetterTemplates].Rows = ListLetterFiles(context_.ProgramFolder, "Letter Template", ".docx");
  }
}

void Letters::SetCurrent(int list, int row) {
  LetterFileList& files = lists_[list];
  // A row out of range is ignored, so Current remains a valid index for the code that uses it
  // unchecked.
  if (row >= 0 && row < static_cast<int>(files.Rows.size())) files.Current = row;
}

void Letters::HeadingRightClick(int list, int column) {
  LetterFileList& files = lists_[list];
  if (files.Rows.size() < 2) return;
  // From the initial 0 the first click sorts ascending, the next descending. The direction belongs
  // to the list, so a click on another column flips it as well.
  files.Direction = files.Direction == 1 ? 2 : 1;
  const std::string current = files.Rows[files.Current].FileName;
  SortLetterFiles(files.Rows, column, files.Direction);
  // Sorting moves the rows, so the current one is found again by its file name, which is unique
  // within a folder.
  for (size_t i = 0; i < files.Rows.size(); ++i)
    if (files.Rows[i].FileName == current) files.Current = static_cast<int>(i);
}

// Index 0 shows the email form, 1 creates a letter from the current template, 2 opens the template
// itself and 3 opens a client letter. The letter routes return whether a program was started; the
// other two return true.
bool Letters::Press(int index) {
  const int list = index == 0 ? kEmailTemplates : index == 3 ? kClientLetters : kLetterTemplates;
  const LetterFileList& files = lists_[list];
  if ((index == 1 || index == 2) && files.Rows.empty()) {
    dialogs_.ShowMessage("Please create a Word document 'Letter Template 1' and save it into your Tavora program folder " +
                             context_.ProgramFolder,
                         platform::kButtonsOk, "Document not found", HelpId());
    return true;
  }
  // With no email template listed, the form gets the path of "Email template 1.txt" in the program
  // folder.
  std::string name = "Email template 1";
  std::string fileName = name + files.Extension;
  if (!files.Rows.empty()) {
    name = files.Rows[files.Current].Name;
    fileName = files.Rows[files.Current].FileName;
  }
  fullPath_ = core::JoinPath(files.Folder, fileName);
  if (index == 0) {
    services_.ShowEmailForm(fullPath_, name);
    return true;
  }
  if (index == 1) return CreateLetter();
  return OpenLetter();
}

// Asks until the name is acceptable, offering the original proposal again each time. An empty
// result means the user cancelled or left the name blank.
std::string Letters::AskLetterName(const std::string& proposal) {
  for (;;) {
    const listwin::InputAnswer answer = dialogs_.AskText("File name for client letter", "Create a letter", proposal, 1);
    const std::string name = core::Trim(answer.text);
    if (answer.answer != platform::kOk || name.empty()) return {};
    if (!IsLetterName(name)) {
      dialogs_.ShowMessage("Use letters and numbers only", platform::kButtonsOk, answer.text, HelpId());
      continue;
    }
    const auto& letters = lists_[kClientLetters].Rows;
    // The list catches names differing only in case, such as "Rent" and "rent", which some file
    // systems keep apart. The disk test catches letters made since the list was loaded.
    const bool taken = std::any_of(letters.begin(), letters.end(), [&](const LetterFile& f) {
      return core::LowerCase(f.Name) == core::LowerCase(name);
    }) || core::FileExists(core::JoinPath(context_.ClientFolder, name + ".docx"));
    if (taken) {
      dialogs_.ShowMessage("File already exists", platform::kButtonsOk, answer.text, HelpId());
      continue;
    }
    return name;
  }
}

bool Letters::CreateLetter() {
  // Copied first, because fullPath_ is about to become the new letter's path. Press has already
  // made sure that a template row exists.
  const std::string templatePath = fullPath_;
  const std::string name = AskLetterName(lists_[kLetterTemplates].Rows[lists_[kLetterTemplates].Current].Name);
  if (name.empty()) return false;
  fullPath_ = core::JoinPath(context_.ClientFolder, name + ".docx");
  // The letter does not exist yet, but a lock for its name may remain from an earlier document.
  if (LetterIsLoaded(fullPath_)) {
    dialogs_.ShowMessage("Already loaded!", platform::kButtonsOk, name + ".docx", HelpId());
    return false;
  }
  // Only AppError becomes a message; other exceptions pass on to the caller.
  try {
    MakeLetter(templatePath, fullPath_, context_.Database, context_.DatabaseRowLimit, services_.Today());
  } catch (const core::AppError& error) {
    dialogs_.ShowMessage(error.text(), platform::kButtonsOk, "Create a letter", HelpId());
    return false;
  }
  return OpenLetter(true);
}

// A letter just written is on disk even though nothing opened it, so the text says so and the user
// need not create it again.
std::string NotOpenedText(const std::string& what, const std::string& fullPath, bool justWritten) {
  if (!justWritten) return "No program could open:\r\n" + fullPath;
  return "The " + what + " was written to:\r\n" + fullPath + "\r\n\r\nNo program could open it.";
}

std::string HandedOverText(const std::string& what, const std::string& fullPath, const std::string& program) {
  // A desktop file's name is outside text: no line breaks or other controls in the
  // box, and not more than a line of it.
  std::string name;
  // Converted to one byte per character first, so the cut at 80 cannot split a character.
  for (const char c : core::Utf8ToCp1252(program))
    if (static_cast<unsigned char>(c) >= 32 && name.size() < 80) name += c;
  if (name.empty()) name = platform::kUnknownDefaultProgram;
  return "The " + what + " was handed to " + name + " to open:\r\n" + fullPath;
}

// Success means only that a program was started with the path, so the message says "handed to" and
// does not claim that the letter is open.
bool Letters::OpenLetter(bool justWritten) {
  if (LetterIsLoaded(fullPath_)) {
    dialogs_.ShowMessage("Already loaded!", platform::kButtonsOk, fullPath_.substr(core::FolderOf(fullPath_).size()),
                         HelpId());
    return false;
  }
  const platform::StartResult started = platform::OpenUrl(processes_, fullPath_, opener_);
  if (!started.started) {
    const std::string name = fullPath_.substr(core::FolderOf(fullPath_).size());
    dialogs_.ShowMessage(NotOpenedText("letter", fullPath_, justWritten), platform::kButtonsOk, name, HelpId());
    return false;
  }
  dialogs_.ShowMessage(HandedOverText("letter", fullPath_, platform::HandedToProgramName(fullPath_)),
                       platform::kButtonsOk, fullPath_.substr(core::FolderOf(fullPath_).size()), HelpId());
  return true;
}

}  // namespace output
