/*
 * Runs the filing form: six rows of company details are loaded, edited, checked and handed to an
 * external filing program. Loading fills the rows from the client database through two entry
 * numbers, which a mapping file in the program folder or client folder can override. Edits go
 * through one state variable that says which editor is open, and they reach the rows at once.
 * Filing checks the rows before it passes them on, and closing offers to save the entry numbers if
 * they changed since loading.
 */
#include "tagging/Filer.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "clientstore/ClientFiles.h"
#include "core/Encoding.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/TextFile.h"
#include "formatting/DateText.h"

namespace tagging {

// Slot 0 is a filler so that a row number, 1 to 6, indexes its title directly.
const std::array<const char*, kFilerRows + 1> kFilerTitles = {
    "",
    "Company name",
    "Company registration number",
    "Authorisation code",
    "Location of the html accounts",
    "Country of registration",
    "Date accounts signed"};

// The first country is the one Load fills in. CountryLetter compares against these exact
// spellings, so a name changed here alone would fall through to "E".
const std::array<const char*, 4> kFilerCountries = {"England", "Scotland", "Northern Ireland",
                                                    "Republic of Ireland"};

namespace {

constexpr int kAuthorisationRow = 3;
constexpr int kLocationRow = kFilerLocationRow;
constexpr int kCountryRow = 5;
constexpr int kSignedRow = 6;
constexpr int kSignedEntry = 16;
constexpr int kKeyF2 = 113;
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr const char* kNewLine = "\r\n";

// The order matters: ListLostFocus treats every value from kCountryList upwards as a list.
enum EditKind { kNoEdit = 0, kTextBox = 1, kCountryList = 2, kNameList = 3, kNumberList = 4 };

// The mask has the length of the code, so an empty code shows as an empty cell. GridKeyDown relies
// on that to see that nothing has been entered yet.
std::string Masked(const std::string& code) { return std::string(code.size(), kFilerMask); }

// A Database date as dd/mm/yyyy; empty when the text is 4 characters or fewer or is
// no date.
std::string SignedDateText(const std::string& text) {
  if (text.size() <= 4) return {};
  const std::optional<double> serial = formatting::DateSerial(text);
  if (!serial) return {};
  using namespace std::chrono;
  // The serial counts days from 30 December 1899, and the cast drops any time of day: 45000.75
  // becomes 15/03/2023.
  const year_month_day date{sys_days{year{1899} / December / 30} + days{static_cast<long long>(*serial)}};
  char out[16];
  std::snprintf(out, sizeof out, "%02u/%02u/%04d", static_cast<unsigned>(date.day()),
                static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  return out;
}

// A field the filer reads between "|" separators: no "|" and no control character.
bool FieldCanBeFiled(const std::string& field) {
  for (unsigned char c : field)
    if (c == '|' || c < 32 || c == 127) return false;
  return true;
}

}  // namespace

// Two-digit years from 50 up fall in the 1900s, the rest in the 2000s: "310324" gives "31-03-2024"
// and "311299" gives "31-12-1999". An invalid code gives an empty string, which also guards the
// stoi below.
std::string YearEndFileDate(const std::string& yearCode) {
  if (!clientstore::IsValidYearCode(yearCode)) return {};
  const int yy = std::stoi(yearCode.substr(4, 2));
  const int century = yy >= 50 ? 1900 : 2000;
  return yearCode.substr(0, 2) + "-" + yearCode.substr(2, 2) + "-" + std::to_string(century + yy);
}

// An invalid year code yields an empty name rather than a bare ".html", and DocumentLocation tests
// for that.
std::string IxbrlAccountsFileName(const std::string& yearCode, const std::string& kind) {
  const std::string date = YearEndFileDate(yearCode);
  return date.empty() ? std::string() : date + kind + ".html";
}

// Three standards share the kind "XBRL"; another code serves as its own kind and so ends up in the
// file name.
std::string IxbrlKind(const std::string& standardCode) {
  return standardCode == "FRS102" || standardCode == "CA1" || standardCode == "S444" ? "XBRL" : standardCode;
}

std::string CountryLetter(const std::string& country) {
  if (country == "Scotland") return "S";
  if (country == "Northern Ireland") return "N";
  if (country == "Republic of Ireland") return "R";
  return "E";
}

void FCHFiler::Message(const std::string& prompt, const std::string& title, int icon) {
  p_.messages.Show(prompt, platform::kButtonsOk | icon, title);
}

// Keeps the stored text and the shown cell in step. For the authorisation row both hold the mask;
// the real code lives in code_.
void FCHFiler::SetEntry(int row, const std::string& text) {
  entries_[static_cast<size_t>(row)] = text;
  display_.SetEntry(row, text);
}

// An invalid client reference gives an empty path. ReadMapping takes that as no file, and Close
// turns it into a path error.
std::string FCHFiler::ClientFolderFile(const std::string& name) const {
  return core::IsValidClientRef(in_.ClientRef) ? core::ClientFilePath(in_.ClientDataPath, in_.ClientRef, name)
                                               : std::string();
}

std::string FCHFiler::MappingPath(bool clientFolder) const {
  return clientFolder ? ClientFolderFile(kFilerMappingFile) : core::JoinPath(in_.ProgramFolder, kFilerMappingFile);
}

// A missing file leaves the numbers as they were, which lets Load read the program folder's file
// first and the client's over it.
void FCHFiler::ReadMapping(const std::string& path) {
  if (path.empty() || !core::FileExists(path)) return;
  core::TextFileReader reader = core::TextFileReader::FromFile(path, core::kSettingsFileLimit);
  reader.SetName(path);
  for (int i = 0; i < 2; ++i) {
    if (reader.AtEnd()) throw core::AppError(core::kErrPastEndOfFile, core::ErrorText(core::kErrPastEndOfFile) + " " + path);
    const std::optional<double> n = reader.ReadableNumber();
    // Only numbers within the signed 16-bit range are accepted, so the rounding and the cast to
    // int below cannot overflow. Fractions round to the nearest whole number.
    if (!n || *n < -32768 || *n > 32767)
      throw core::AppError(core::kErrTypeMismatch, core::ErrorText(core::kErrTypeMismatch) + " " + path);
    // The first number is stored before the second is read, so a file that breaks off after one
    // number has already changed slot 0 when the error is thrown.
    FilerEntryNumbers[static_cast<size_t>(i)] = static_cast<int>(std::lround(*n));
  }
}

std::string FCHFiler::DocumentLocation() const {
  if (!in_.WrittenDocument.empty() && core::FileExists(in_.WrittenDocument)) return in_.WrittenDocument;
  // Without this format's own conversion the name is the one of its kind, written or
  // not: a document of another kind for the date may be another format's accounts, and
  // the user would file them unawares.
  const std::string expected = IxbrlAccountsFileName(in_.YearCode, IxbrlKind(in_.AccountsStandardCode));
  return expected.empty() ? std::string() : ClientFolderFile(expected);
}

// An error in the middle shows its message and leaves the remaining rows blank, with no hint set.
// The location and signing date come before the mapping files, so a bad mapping does not cost the
// user those rows.
void FCHFiler::Load() {
  for (int row = 1; row <= kFilerRows; ++row) SetEntry(row, "");
  try {
    SetEntry(kAuthorisationRow, Masked(code_));
    SetEntry(kCountryRow, kFilerCountries[0]);
    SetEntry(kLocationRow, DocumentLocation());
    const int count = services_.DatabaseRowCount();
    if (count >= kSignedEntry) SetEntry(kSignedRow, SignedDateText(services_.DatabaseText(kSignedEntry, 3)));
    // Slots 0 and 1 are the current entries for name and number; slots 2 and 3 are the values
    // Close compares them with.
    FilerEntryNumbers = {1, 11, 1, 11};
    ReadMapping(MappingPath(false));
    ReadMapping(MappingPath(true));
    if (FilerEntryNumbers[0] < 1) FilerEntryNumbers[0] = 1;
    if (FilerEntryNumbers[1] < 1) FilerEntryNumbers[1] = 11;
    // Entry 1 holds the company name, never its number: a number mapped beyond the
    // Database is left for the user to choose (File asks for it).
    const bool numberMapped = FilerEntryNumbers[1] <= count;
    for (int i = 0; i < 2; ++i)
      if (FilerEntryNumbers[static_cast<size_t>(i)] > count) FilerEntryNumbers[static_cast<size_t>(i)] = 1;
    // The comparison values are taken after the corrections above, so a corrected number alone
    // does not make Close ask about saving.
    FilerEntryNumbers[2] = FilerEntryNumbers[0];
    FilerEntryNumbers[3] = FilerEntryNumbers[1];
    SetEntry(1, services_.DatabaseText(FilerEntryNumbers[0], 3));
    SetEntry(2, numberMapped ? services_.DatabaseText(FilerEntryNumbers[1], 3) : std::string());
  } catch (const core::AppError& error) {
    Message(error.text(), kFilerProgram);
    return;
  }
  ShowFilerHints();
}

void FCHFiler::ShowFilerHints() {
  hint_ = "The 'Country of registration' defaults to England. Please edit this if different.";
  if (code_.empty()) hint_ += std::string(kNewLine) + kNewLine + "Please enter the 'Authorisation code'.";
  display_.SetHint(hint_);
}

void FCHFiler::GridKeyDown(int row, int keyCode, bool shift, bool ctrl, bool alt) {
  if (keyCode == kKeyF2) {
    EditClicked(row);
    return;
  }
  // Typing straight into a cell starts an edit only in the two free-text rows, and only while they
  // are empty; a filled one needs F2 or a click.
  if ((row != kAuthorisationRow && row != kLocationRow) || !Entry(row).empty()) return;
  if (keyCode < '0' || keyCode > 'Z' || shift || ctrl || alt) return;
  // Key codes of letters are their capitals.
  FilerEditText = std::string(1, static_cast<char>(keyCode));
  // The character goes into the row before the editor opens, because EditFilerRow only shows
  // FilerEditText and does not store it.
  PutEditText(row, FilerEditText);
  EditFilerRow(row);
}

void FCHFiler::EditClicked(int row) {
  if (row < 1 || row > kFilerRows) return;
  // The code itself, never the mask the cell shows, is what the edit starts from.
  FilerEditText = row == kAuthorisationRow ? code_ : Entry(row);
  EditFilerRow(row);
}

void FCHFiler::EditFilerRow(int row) {
  editRow_ = row;
  switch (row) {
    case 1:
    case 2: {
      editKind_ = row == 1 ? kNameList : kNumberList;
      std::vector<std::string> items;
      const int count = services_.DatabaseRowCount();
      for (int n = 1; n <= count; ++n) items.push_back(core::NumberText(static_cast<long long>(n)) + "  " +
                                                       services_.DatabaseText(n, 2));
      // List positions start at 0 and entry numbers at 1, so entry 11 selects position 10. A
      // number outside the database selects nothing.
      const int mapped = FilerEntryNumbers[row == 1 ? 0 : 1];
      display_.ShowList(row, items, mapped >= 1 && mapped <= count ? mapped - 1 : -1);
      return;
    }
    case kAuthorisationRow:
    case kLocationRow:
      editKind_ = kTextBox;
      display_.ShowTextBox(row, FilerEditText.substr(0, kFilerTextLimit), row == kAuthorisationRow);
      return;
    case kCountryRow: {
      editKind_ = kCountryList;
      std::vector<std::string> items(kFilerCountries.begin(), kFilerCountries.end());
      int selected = -1;
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == Entry(row)) selected = static_cast<int>(i);
      display_.ShowList(row, items, selected);
      return;
    }
    // The signing date has no editor; it comes from the database alone.
    default:
      editKind_ = kNoEdit;
  }
}

void FCHFiler::TextChanged(const std::string& text) {
  if (editKind_ != kTextBox) return;
  PutEditText(editRow_, text.substr(0, kFilerTextLimit));
}

// The code is stored in code_ and only its mask in the row. The hint is rebuilt each time, so the
// request for a code goes away as soon as one is typed.
void FCHFiler::PutEditText(int row, const std::string& text) {
  if (row == kAuthorisationRow) {
    code_ = text;
    SetEntry(row, Masked(code_));
    ShowFilerHints();
  } else {
    SetEntry(row, text);
  }
}

bool FCHFiler::TextKeyDown(int keyCode) {
  if (editKind_ != kTextBox || (keyCode != kKeyEnter && keyCode != kKeyEsc)) return false;
  // Typing has already changed the row through TextChanged, so Esc must write back the text the
  // edit started from; Enter has nothing left to store.
  if (keyCode == kKeyEsc) PutEditText(editRow_, FilerEditText);
  // Cleared before EndEdit, so a loss of focus reported while the editor closes finds no open edit
  // and does nothing.
  editKind_ = kNoEdit;
  display_.EndEdit();
  return true;
}

void FCHFiler::TextLostFocus() {
  if (editKind_ != kTextBox) return;
  editKind_ = kNoEdit;
  display_.EndEdit();
}

// An index outside the list changes nothing, but the list still closes. Choosing position 10 for
// the number stores entry 11 and copies that entry's text into row 2.
void FCHFiler::ListChosen(int index) {
  if (editKind_ == kCountryList && index >= 0 && index < static_cast<int>(kFilerCountries.size())) {
    SetEntry(kCountryRow, kFilerCountries[static_cast<size_t>(index)]);
  } else if ((editKind_ == kNameList || editKind_ == kNumberList) && index >= 0 &&
             index < services_.DatabaseRowCount()) {
    const int which = editKind_ == kNameList ? 0 : 1;
    FilerEntryNumbers[static_cast<size_t>(which)] = index + 1;
    SetEntry(which + 1, services_.DatabaseText(index + 1, 3));
  }
  ListLostFocus();
}

void FCHFiler::ListLostFocus() {
  if (editKind_ < kCountryList) return;
  editKind_ = kNoEdit;
  display_.EndEdit();
}

// Stops at the first row that fails, so the user sees one message at a time. The fields are
// complete only when it returns true.
bool FCHFiler::CheckRows(std::array<std::string, kFilerRows + 1>& fields) {
  for (int row = 1; row <= kFilerRows; ++row) {
    // The code is taken from code_, since the row itself holds just the mask.
    const std::string& field = fields[static_cast<size_t>(row)] = row == kAuthorisationRow ? code_ : Entry(row);
    const std::string title = kFilerTitles[static_cast<size_t>(row)];
    if (field.empty()) {
      Message(std::string("Please enter details for:") + kNewLine + title, "Cannot File");
      return false;
    }
    if (!FieldCanBeFiled(field)) {
      Message(std::string("The details for:") + kNewLine + title + kNewLine +
                  "may not hold \"|\" or a line break.",
              "Cannot File");
      return false;
    }
  }
  if (!core::FileExists(Entry(kLocationRow))) {
    Message(std::string("No iXBRL accounts file at:") + kNewLine + Entry(kLocationRow) + kNewLine +
                "Produce the iXBRL accounts first, or correct the " + kFilerTitles[kLocationRow] + ".",
            "Cannot File");
    return false;
  }
  return true;
}

void FCHFiler::FileClicked() {
  std::array<std::string, kFilerRows + 1> f;
  if (!CheckRows(f)) return;
  const auto join = [&f](const std::string& code) {
    return f[1] + "|" + f[2] + "|" + code + "|||" + f[4] + "|" + CountryLetter(f[5]) + "||" + f[6];
  };
  const std::string shown = join("");
  // The clipboard takes single-byte text: the location as it reads there.
  p_.clipboard.SetText(std::string(kFilerProgram) + " " + f[1] + "|" + f[2] + "||||" +
                       core::FileNameAsText(f[4]) + "|" + CountryLetter(f[5]) + "||" + f[6]);
  // The clipboard is filled before this lookup, so the details are there to paste even when the
  // program is not found.
  const std::string folder = p_.registry.GetPath(kFilerProgram, "Paths", "exepath");
  if (folder.empty()) {
    Message("No Brackenfile program found. Report to Norwake.", kFilerProgram);
    return;
  }
  // What the program is given is UTF-8: the document's location is the file system's
  // bytes as they are, the rest single-byte text.
  const auto passed = [&f](const std::string& code) {
    // The location is left out of the conversion, since re-encoding bytes that are already in the
    // file system's form would name a different file.
    return core::Cp1252ToUtf8(f[1] + "|" + f[2] + "|" + code + "|||") + f[4] +
           core::Cp1252ToUtf8("|" + CountryLetter(f[5]) + "||" + f[6]);
  };
  const std::string command = core::Cp1252ToUtf8(std::string(kFilerProgram) + " ") + passed(f[3]);
  // The argument carries an empty code field; the real code goes only into the line sent to the
  // program's input.
  const platform::StartResult started =
      p_.processes.StartWithInput(core::JoinPath(folder, kFilerProgram), {passed("")}, command + "\n");
  if (!started.started)
    Message(std::string("The Brackenfile program could not be started:") + kNewLine + started.errorText,
            kFilerProgram, platform::kIconWarning);
}

void FCHFiler::Close() {
  // Choosing another entry and then the first one again counts as no change, and nothing is asked.
  if (FilerEntryNumbers[0] == FilerEntryNumbers[2] && FilerEntryNumbers[1] == FilerEntryNumbers[3]) return;
  const int answer = services_.ChooseFromList(
      "Save database mapping", "This saves the database entry numbers for Company name and registration",
      {"Default for all clients (removes any special)", "Special for this client", "Ignore"}, 1);
  if (answer != 1 && answer != 2) return;
  const std::string path = MappingPath(answer == 2);
  core::TextFileWriter writer;
  writer.Number(static_cast<long long>(FilerEntryNumbers[0]));
  writer.Number(static_cast<long long>(FilerEntryNumbers[1]));
  try {
    if (path.empty()) throw core::AppError(core::kErrPathNotFound);
    writer.Save(path);
  } catch (const core::AppError& error) {
    Message(error.text(), "Save database mapping", platform::kIconWarning);
    return;
  }
  // The client's own file goes only after the default is saved, since it would otherwise override
  // the new default at the next load. A failed save returns earlier and keeps it.
  if (answer == 1) {
    const std::string special = MappingPath(true);
    if (!special.empty()) core::DeleteIfExists(special);
  }
}

}  // namespace tagging
