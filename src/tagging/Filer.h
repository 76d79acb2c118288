#pragma once
// The Companies House filer hand-off `FCHFiler`: six details the filer program needs,
// corrected by the user, then handed over as the `FilerCommand`. The window also keeps
// the `FilerMappingFile` "CHFilerDB.txt" (which Database entries hold the company name
// and number): two numbers in the text-file convention, in the program folder for all
// clients and in the client folder for one.
//
// The authorisation code is shown masked and never logged. The clipboard and the filer's
// one argument carry the nine fields with the code's field left empty; the whole
// command, code included, goes to the filer only through its standard input.

#include <array>
#include <string>
#include <vector>

#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/Ui.h"

namespace tagging {

inline constexpr const char* kFilerCaption = "Companies House Filer";
inline constexpr const char* kFilerMappingFile = "CHFilerDB.txt";
inline constexpr const char* kFilerProgram = "Brackenfile";
inline constexpr int kFilerRows = 6;
// The row of the document's location: a path, the file system's bytes (UTF-8), where the
// other rows hold single-byte text.
inline constexpr int kFilerLocationRow = 4;
inline constexpr int kFilerTextLimit = 100;
inline constexpr char kFilerMask = '*';

// The row titles, 1 .. 6 (element 0 empty).
extern const std::array<const char*, kFilerRows + 1> kFilerTitles;
// The countries of row 5, in list order.
extern const std::array<const char*, 4> kFilerCountries;

// "dd-mm-yyyy" of a year code ("ddmmyy"); empty for a code that is not a real date.
std::string YearEndFileDate(const std::string& yearCode);
// The iXBRL accounts file name of a year: the year-end "dd-mm-yyyy" followed by `kind`
// and ".html"; empty for a year code that is not a real date.
std::string IxbrlAccountsFileName(const std::string& yearCode, const std::string& kind);
// The kind in the file name: "XBRL" for the standard codes "FRS102", "CA1" and "S444",
// otherwise the code itself.
std::string IxbrlKind(const std::string& standardCode);
// The country letter of row 5: "S", "N", "R", or "E" for England and anything else.
std::string CountryLetter(const std::string& country);

struct FilerInputs {
  std::string ProgramFolder;   // ends in "/"
  std::string ClientDataPath;  // ends in "/"
  std::string ClientRef;
  std::string YearCode;
  std::string AccountsStandardCode;
  // The iXBRL document the conversion last wrote for this client year from the format
  // in hand (full path), empty when there has been none since the program started.
  std::string WrittenDocument;
};

// The program around the window: the client Database (its row store) and the choice
// list `Flist`.
class FilerServices {
 public:
  virtual ~FilerServices() = default;
  virtual int DatabaseRowCount() = 0;
  // Column 2 an entry's title, 3 its text.
  virtual std::string DatabaseText(int row, int column) = 0;
  // The 1-based option chosen, 0 on Esc.
  virtual int ChooseFromList(const std::string& caption, const std::string& label,
                             const std::vector<std::string>& options, int initialChoice) = 0;
};

struct FilerPlatform {
  platform::MessageBox& messages;
  platform::Clipboard& clipboard;
  platform::Registry& registry;
  platform::ProcessRunner& processes;
};

class FilerDisplay {
 public:
  virtual ~FilerDisplay() = default;
  // The Entry cell of `row` (1 .. 6); row 3 only ever gets mask characters.
  virtual void SetEntry(int row, const std::string& text) = 0;
  virtual void SetHint(const std::string& text) = 0;
  // The text box over the Entry cell of `row`, holding `text` with the caret at its end;
  // `masked` on row 3.
  virtual void ShowTextBox(int row, const std::string& text, bool masked) = 0;
  // The list over the Entry cell of `row`, with `selected` chosen (-1 none).
  virtual void ShowList(int row, const std::vector<std::string>& items, int selected) = 0;
  // Hides the text box and the list and gives the focus back to the grid.
  virtual void EndEdit() = 0;
};

class FCHFiler {
 public:
  FCHFiler(const FilerInputs& inputs, std::string& filingAuthorisationCode, FilerServices& services,
           FilerPlatform platform, FilerDisplay& display)
      : in_(inputs), code_(filingAuthorisationCode), services_(services), p_(platform), display_(display) {}

  // Fills the rows; an error shows its message and leaves the rows filled so far. The
  // location row names the document the conversion last returned for the format in
  // hand, else the one of the year's end date and the format's kind in the client
  // folder, whether written or not (never a document of another kind, which may be
  // another format's).
  // A registration-number mapping beyond the Database leaves its row empty rather than
  // showing another entry's text there.
  void Load();

  // Keys on the grid with `row` current: F2 edits; a digit or letter without Shift,
  // Ctrl or Alt on an empty row 3 or 4 starts the edit with that character.
  void GridKeyDown(int row, int keyCode, bool shift, bool ctrl, bool alt);
  // The "F2-Edit" button.
  void EditClicked(int row);
  // The text box.
  void TextChanged(const std::string& text);
  // Enter (13) or Esc (27) in the text box; true when the key was consumed.
  bool TextKeyDown(int keyCode);
  void TextLostFocus();
  // An item of the list chosen (0-based), or the list left without a choice.
  void ListChosen(int index);
  void ListLostFocus();
  // "File".
  void FileClicked();
  // "Close" or the close box: asks about a changed mapping and writes it.
  void Close();

  const std::string& Entry(int row) const { return entries_[static_cast<size_t>(row)]; }
  const std::string& Hint() const { return hint_; }
  int FilerEditKind() const { return editKind_; }
  std::array<int, 4> FilerEntryNumbers{1, 11, 1, 11};

 private:
  void ShowFilerHints();
  void EditFilerRow(int row);
  void SetEntry(int row, const std::string& text);
  // An edited text into its row: on row 3 into the code, the cell getting its mask.
  void PutEditText(int row, const std::string& text);
  void ReadMapping(const std::string& path);
  std::string DocumentLocation() const;
  std::string MappingPath(bool clientFolder) const;
  std::string ClientFolderFile(const std::string& name) const;
  // The rows as fields; false (after the message naming the row) when one cannot be filed.
  bool CheckRows(std::array<std::string, kFilerRows + 1>& fields);
  void Message(const std::string& prompt, const std::string& title, int icon = 0);

  FilerInputs in_;
  std::string& code_;
  FilerServices& services_;
  FilerPlatform p_;
  FilerDisplay& display_;
  std::array<std::string, kFilerRows + 1> entries_;
  std::string hint_;
  std::string FilerEditText;
  int editKind_ = 0;
  int editRow_ = 0;
};

}  // namespace tagging
