/*
 * Checks reading, writing and editing of format (.F), layout (.L) and saved accounts (.W) files
 * against fixture files and a throwaway client folder on disk. The first tests call the file
 * readers and writers directly: a fixture is read, its fields compared, then written back and
 * compared byte for byte, and shortened or patched copies must be refused. The later ones work on
 * a FormattingState filled from a fixture, with a FakeUi that hands out scripted answers and
 * records what was asked. Answers must therefore be queued before the call that prompts. Each
 * fixture class extends the one before, so its setup runs on top.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Error.h"
#include "core/Files.h"
#include "core/FixedRecord.h"
#include "FakeUi.h"
#include "formatting/FormatFiles.h"
#include "formatting/LineTable.h"

namespace formatting {
namespace {

namespace fs = std::filesystem;
using testing::FakeUi;

// TAVORA_FIXTURES must expand to a string literal, because it is joined to the next literal by the
// compiler and not by operator+.
const std::string kFixtures = TAVORA_FIXTURES "/formatting/";

// A client data path with one client folder "CLIENT" (and "MASTER" for a master client).
class ClientFolderTest : public ::testing::Test {
 protected:
  // mkdtemp overwrites the X's in place, so the pattern has to be a writable array. The unique
  // name keeps tests that run side by side out of each other's folders.
  ClientFolderTest() {
    char pattern[] = "/tmp/tavora-fm-XXXXXX";
    root_ = mkdtemp(pattern);
    client.ClientDataPath = root_ + "/";
    client.ClientRef = "CLIENT";
    fs::create_directories(root_ + "/CLIENT");
    fs::create_directories(root_ + "/MASTER");
  }
  // This runs after a failed ASSERT too, since ASSERT merely returns from the test body, so no
  // folder is left behind by a failing test.
  ~ClientFolderTest() override { fs::remove_all(root_); }
  std::string InClient(const std::string& name) const { return root_ + "/CLIENT/" + name; }
  std::string InMaster(const std::string& name) const { return root_ + "/MASTER/" + name; }
  // copy_file without options throws when the target exists, so a test can copy to a given name
  // once.
  void CopyFixture(const std::string& name, const std::string& to) { fs::copy_file(kFixtures + name, to); }

  std::string root_;
  ClientFolder client;
};

// Compares whole contents as strings, so embedded zero bytes count as well. Both paths are printed
// because the bytes alone would not tell which file differs.
void ExpectSameBytes(const std::string& a, const std::string& b) {
  EXPECT_EQ(core::ReadWholeFile(a), core::ReadWholeFile(b)) << a << " vs " << b;
}

TEST_F(ClientFolderTest, FormatFileIsReadFieldByFieldAndWrittenBackIdentical) {
  // The second argument is the number of entries the caller has room for. The fixture holds 3, so
  // 150 passes here while a capacity of 2 is refused further down.
  FormatFile f = ReadFormatFile(kFixtures + "ACCTS.F", 150);
  EXPECT_EQ(core::TrimFixed(f.Format.FormatFileName), "ACCTS");
  EXPECT_EQ(core::TrimFixed(f.Format.FormatDescription), "Statutory accounts");
  EXPECT_EQ(f.Format.LockCode, "L");
  EXPECT_EQ(core::TrimFixed(f.Format.ContinuationText), "(cont.)");
  // OptionCode counts positions from 1, whereas substr counts from 0: codes 1 to 3 are the first
  // three characters, and substr(3) is what follows them.
  EXPECT_EQ(OptionCode(f.Format, 1), 1);
  EXPECT_EQ(OptionCode(f.Format, 3), 2);
  EXPECT_EQ(f.Format.OptionCodes.substr(3), "34");
  EXPECT_EQ(core::TrimFixed(f.Format.Roundings), "1000,1");
  ASSERT_EQ(f.Entries.size(), 3u);
  EXPECT_EQ(core::TrimFixed(f.Entries[0].LayoutFileName), "PL");
  EXPECT_EQ(f.Entries[0].FontSetCode, 3);
  EXPECT_EQ(f.Entries[0].HeaderLines, 2);
  EXPECT_EQ(f.Entries[0].PageNumber, 3);
  EXPECT_EQ(f.Entries[0].FirstPage, 2);
  EXPECT_EQ(f.Entries[1].NoteNumber, 1);
  EXPECT_EQ(f.Entries[1].NoteLetter, 'a');
  EXPECT_EQ(f.Entries[1].ContentsColumn, '2');
  EXPECT_EQ(f.Entries[2].ExcludeMark, 'X');
  EXPECT_EQ(f.Entries[2].LayoutStatus, 'M');
  EXPECT_EQ(f.Entries[2].PageType, 92);  // a new page printed with page number 2
  EXPECT_EQ(core::TrimFixed(f.Entries[2].TestFormula), "1000-1999");

  // The byte comparison also covers the fields not checked one by one above, so a field dropped or
  // padded differently on writing shows up here.
  WriteFormatFile(InClient("ACCTS.F"), f);
  ExpectSameBytes(kFixtures + "ACCTS.F", InClient("ACCTS.F"));
}

TEST_F(ClientFolderTest, LayoutFileWithRoundingsAndPlaceholderIsWrittenBackIdentical) {
  LayoutFile f = ReadLayoutFile(kFixtures + "PL.L", 250);
  ASSERT_EQ(f.Lines.size(), 6u);
  // The literals are split because a hex escape swallows all hex digits that follow: "\x02" joined
  // to "21" would be read as the single escape \x0221. Keep the splits when editing such strings.
  EXPECT_EQ(f.Lines[3], "\x01" "Costs in \x9c\x01" "2\x02" "21\x02" "31\x9c\x01" "6");
  // The reader keeps an empty record as an empty string, which the identical write-back needs.
  // LoadLayout is what turns it into "\x01" in the line table.
  EXPECT_EQ(f.Lines[4], "");
  // The length 6 is given because the text holds a zero byte after "RSV"; built from the bare
  // literal, the string would end there.
  EXPECT_EQ(f.PageSettings.substr(0, 6), std::string("RSV\0 F", 6));
  EXPECT_EQ(f.Record.RoundingsMark, 'Z');
  EXPECT_EQ(f.Record.Reserved53, "KEPT AS IT WAS16");
  EXPECT_EQ(f.Record.Reserved164, 7);
  EXPECT_EQ(f.Record.Reserved166, -1);
  EXPECT_EQ(f.RoundingItemCount, 2);
  EXPECT_EQ(f.LayoutRoundingUnit, 1000.0);
  EXPECT_EQ(f.LayoutRoundingFactor, 10);
  WriteLayoutFile(InClient("PL.L"), f);
  ExpectSameBytes(kFixtures + "PL.L", InClient("PL.L"));

  // A file without the "Z" mark has no rounding items.
  LayoutFile notes = ReadLayoutFile(kFixtures + "NOTES.L", 250);
  EXPECT_EQ(notes.LayoutRoundingUnit, 0);
  EXPECT_EQ(notes.LayoutRoundingFactor, 0);
  WriteLayoutFile(InClient("NOTES.L"), notes);
  ExpectSameBytes(kFixtures + "NOTES.L", InClient("NOTES.L"));
}

TEST_F(ClientFolderTest, SavedAccountsFileGivesEachEntryItsLinesAndIsWrittenBackIdentical) {
  SavedAccountsFile f = ReadSavedAccountsFile(kFixtures + "YEAR1.W", 150, 2000);
  ASSERT_EQ(f.Entries.size(), 2u);
  // Lines is one flat list shared by the entries in order. The first entry takes Lines[0] and
  // Lines[1], which leaves Lines[2] of the 3 for the second entry.
  EXPECT_EQ(f.Entries[0].LineCount, 2);
  EXPECT_EQ(f.TotalLines, 3);
  ASSERT_EQ(f.Lines.size(), 3u);
  EXPECT_EQ(f.Lines[2], "\x01" "Notes \x9c\x01" "2");
  WriteSavedAccountsFile(InClient("YEAR1.W"), f);
  ExpectSameBytes(kFixtures + "YEAR1.W", InClient("YEAR1.W"));
}

TEST_F(ClientFolderTest, EveryShortenedFileIsRefused) {
  for (const char* name : {"ACCTS.F", "PL.L", "NOTES.L", "YEAR1.W"}) {
    std::string bytes = core::ReadWholeFile(kFixtures + name);
    std::string path = InClient(name);
    // Tries each proper prefix, from the empty file up to one byte short. The full length is left
    // out because that file is valid. A reader that filled missing bytes with defaults would fail
    // at some length.
    for (size_t length = 0; length < bytes.size(); ++length) {
      core::WriteFileAtomically(path, bytes.substr(0, length));
      SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(length));
      std::string n = name;
      if (n.ends_with(".F")) {
        EXPECT_THROW(ReadFormatFile(path, 150), core::AppError);
      } else if (n.ends_with(".L")) {
        EXPECT_THROW(ReadLayoutFile(path, 250), core::AppError);
      } else {
        EXPECT_THROW(ReadSavedAccountsFile(path, 150, 2000), core::AppError);
      }
    }
  }
}

// Overwrites a 16-bit value or a double at an offset of a fixture copy.
std::string Patched(const std::string& name, size_t offset, const std::string& bytes) {
  std::string data = core::ReadWholeFile(kFixtures + name);
  // Replaces as many bytes as it inserts, so the file keeps its size and the fields after the
  // patch keep their offsets.
  data.replace(offset, bytes.size(), bytes);
  return data;
}
// Goes through RecordWriter so that the byte order of the patch is not spelled out a second time
// in the tests.
std::string I16(int16_t v) {
  core::RecordWriter w;
  w.I16(v);
  return w.Bytes();
}
std::string F64(double v) {
  core::RecordWriter w;
  w.F64(v);
  return w.Bytes();
}

TEST_F(ClientFolderTest, CountsBeyondCapacityAndBadValuesAreRefusedWithAReason) {
  std::string path = InClient("X");
  // Writes the bytes to the shared path, runs the read and requires an AppError whose text
  // contains the given words. Checking the words proves that the intended check refused the file
  // and not some other one. An exception of another type escapes and fails the test.
  auto refused = [&](const std::string& bytes, auto read, const std::string& words) {
    core::WriteFileAtomically(path, bytes);
    try {
      read();
      ADD_FAILURE() << "accepted: " << words;
    } catch (const core::AppError& e) {
      EXPECT_NE(e.text().find(words), std::string::npos) << e.text();
    }
  };
  // The rounding unit and factor are the last 10 bytes of PL.L, an 8-byte double and then a 16-bit
  // value, so the patches below count back from the end: size - 10 and size - 2.
  const size_t plSize = core::ReadWholeFile(kFixtures + "PL.L").size();
  refused(core::ReadWholeFile(kFixtures + "ACCTS.F"), [&] { ReadFormatFile(path, 2); }, "at most 2 fit");
  // Offset 70 is the entry count, right after the 70-byte format record. A count of -1 is refused
  // as such, while 4 is a possible count that fails because the file holds 3 entries.
  refused(Patched("ACCTS.F", 70, I16(-1)), [&] { ReadFormatFile(path, 150); }, "-1");
  refused(Patched("ACCTS.F", 70, I16(4)), [&] { ReadFormatFile(path, 150); }, "past end");
  refused(core::ReadWholeFile(kFixtures + "PL.L"), [&] { ReadLayoutFile(path, 5); }, "at most 5 fit");
  // The first 16-bit value of a layout file marks its format, and a 2 there is refused.
  refused(Patched("PL.L", 0, I16(2)), [&] { ReadLayoutFile(path, 250); }, "Wrong file format");
  // A bad rounding item reads as the format's own rounding (0), so the layout still opens.
  core::WriteFileAtomically(path, Patched("PL.L", plSize - 10, F64(-1000.0)));
  EXPECT_EQ(ReadLayoutFile(path, 250).LayoutRoundingUnit, 0);
  core::WriteFileAtomically(path, Patched("PL.L", plSize - 2, I16(-10)));
  EXPECT_EQ(ReadLayoutFile(path, 250).LayoutRoundingFactor, 0);
  refused(core::ReadWholeFile(kFixtures + "YEAR1.W"), [&] { ReadSavedAccountsFile(path, 150, 2); }, "at most 2 fit");
  // In a format file 72 is the 70-byte record plus its 2-byte count, so the sum points 77 bytes
  // past that start.
  refused(Patched("YEAR1.W", 72 + 77, I16(-2)), [&] { ReadSavedAccountsFile(path, 150, 2000); }, "negative");
}

// A state sized as on client opening, with the fixture format open.
class LayoutState : public ClientFolderTest {
 protected:
  LayoutState() {
    SizeFormattingTables(state, 40, 150, {0, 250, 1500, 3500}, {0, 250, 1500, 3500});
    FormatFile f = ReadFormatFile(kFixtures + "ACCTS.F", 150);
    state.Formats[1] = f.Format;
    state.FormatCount = 1;
    state.CurrentFormat = 1;
    // The tables count from 1 and the file's entries from 0, so Entries[0] becomes Contents[1].
    // Contents[0] is kept free for the working copy of the entry that LoadLayout loads.
    for (size_t k = 0; k < f.Entries.size(); ++k) state.Contents[k + 1] = f.Entries[k];
    state.ContentsCount = static_cast<int>(f.Entries.size());
  }
  std::vector<std::string> Section1() const {
    std::vector<std::string> lines;
    for (int j = 1; j <= state.SectionEnd[1]; ++j) lines.push_back(state.LineTable[static_cast<size_t>(j)].Text);
    return lines;
  }
  FormattingState state;
  FakeUi ui;
};

TEST_F(LayoutState, LoadingALayoutKeepsTheCurrencyPlaceholderAndFixesTheFontSet) {
  CopyFixture("PL.L", InClient("PL.L"));
  LoadLayout(state, client, 1, 2);
  ASSERT_EQ(state.SectionEnd[1], 6);
  EXPECT_EQ(state.LineTable[4].Text, "\x01" "Costs in \x9c\x01" "2\x02" "21\x02" "31\x9c\x01" "6");
  EXPECT_EQ(state.LineTable[5].Text, "\x01");  // an empty record
  // The last argument of LoadLayout is the number of font sets. Code 3 of two sets becomes 2, and
  // below code 0 of four sets becomes 2 as well, so 2 is the fallback and not the nearest valid
  // code.
  EXPECT_EQ(state.Contents[0].FontSetCode, 2);  // 3 is beyond the two font sets
  EXPECT_EQ(state.Contents[0].LayoutStatus, 's');
  EXPECT_EQ(state.Contents[0].LineCount, 6);
  EXPECT_EQ(state.LayoutRoundingUnit, 1000.0);
  EXPECT_EQ(state.LayoutRoundingFactor, 10);
  EXPECT_EQ(state.LayoutPageSettings, ReadLayoutFile(kFixtures + "PL.L", 250).PageSettings);

  // The entry read from the master client's folder.
  state.Formats[1].MasterClient = "MASTER  ";
  // Names are stored padded with blanks to 8 characters, yet the file is found as NOTES.L. Entry 3
  // has status 'M' from the fixture, which sends the load to the master's folder.
  state.Contents[3].LayoutFileName = "NOTES   ";
  CopyFixture("NOTES.L", InMaster("NOTES.L"));
  LoadLayout(state, client, 3, 4);
  EXPECT_EQ(state.Contents[0].LayoutStatus, 'M');
  EXPECT_EQ(state.Contents[0].FontSetCode, 2);  // Chr(0)
  // NOTES.L has no rounding items, so the 1000 left by the previous layout must be reset and not
  // carried over.
  EXPECT_EQ(state.LayoutRoundingUnit, 0);
}

// Names and references read from files are joined into paths only when they are plain
// letters and digits; anything else is a file that is not there, or is not written.
TEST_F(LayoutState, NamesThatCouldLeaveTheClientFolderAreNeverJoinedIntoPaths) {
  // With a real file at that place, the not-found error for "../PL" can come only from the check
  // of the name, not from the disk.
  CopyFixture("PL.L", root_ + "/PL.L");  // what "../PL" would reach from the client's folder
  struct Case {
    std::string master, name;
    char status;
  };
  const std::vector<Case> cases = {{"MASTER  ", "../PL   ", 's'}, {"..      ", "PL      ", 'M'},
                                   {"CLIENT/.", "PL      ", 'M'}, {"MASTER  ", "P.L     ", 'M'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.master + "|" + c.name);
    state.Formats[1].MasterClient = c.master;
    state.Contents[1].LayoutFileName = c.name;
    state.Contents[1].LayoutStatus = c.status;
    try {
      LoadLayout(state, client, 1, 2);
      ADD_FAILURE() << "loaded";
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.number(), core::kErrFileNotFound);
    }
    // The refusal comes before the section is touched, so it is still empty after each case.
    EXPECT_EQ(state.SectionEnd[1], 0);
  }

  // Joined as it stands, this name would give CLIENT/../ACCTS.F, which is the place looked at
  // below. The change flag must survive the failure, or the unsaved changes would be forgotten.
  state.Formats[1].FormatFileName = "../ACCTS";
  state.FormatChanged = 1;
  EXPECT_THROW(SaveFormat(state, client, ui), core::AppError);
  EXPECT_FALSE(fs::exists(root_ + "/ACCTS.F"));
  EXPECT_EQ(state.FormatChanged, 1);
}

TEST_F(LayoutState, ADamagedLayoutChangesNothingInMemory) {
  CopyFixture("PL.L", InClient("PL.L"));
  LoadLayout(state, client, 1, 4);
  const FormattingState before = state;
  std::string bytes = core::ReadWholeFile(kFixtures + "PL.L");
  // Cutting 3 bytes removes the rounding factor and the last byte of the unit, so the lines before
  // them still read well. The load must therefore finish reading the file before it changes the
  // state.
  core::WriteFileAtomically(InClient("NOTES.L"), bytes.substr(0, bytes.size() - 3));
  EXPECT_THROW(LoadLayout(state, client, 2, 4), core::AppError);
  EXPECT_EQ(state.LineTable, before.LineTable);
  EXPECT_EQ(state.Contents, before.Contents);
  EXPECT_EQ(state.SectionEnd, before.SectionEnd);
  EXPECT_EQ(state.LayoutPageSettings, before.LayoutPageSettings);
  EXPECT_EQ(state.LayoutRoundingUnit, before.LayoutRoundingUnit);
  EXPECT_EQ(state.LineCursor, before.LineCursor);
}

TEST_F(LayoutState, PlainTextLinesRunTogetherOnlyWhileAFormatIsOpen) {
  LayoutFile notes = ReadLayoutFile(kFixtures + "NOTES.L", 250);
  ReadLayoutBody(state, notes, 's', 4);
  // With a format open, plain lines are joined until one ends in a carriage return: A, B and "C\r"
  // become the single line ABC, and the return itself is dropped. Lines with cells and empty
  // records stay on their own.
  EXPECT_EQ(Section1(), (std::vector<std::string>{"\x01" "ABC\x01" "2", "\x01" "Notes\x01" "2", "\x01",
                                                  "\x01" "D\x01" "2"}));
  state.CurrentFormat = 0;
  // The same parsed file is read again, so CurrentFormat alone makes the difference. The result
  // replaces the section instead of being added to it.
  ReadLayoutBody(state, notes, 's', 4);
  EXPECT_EQ(Section1(), (std::vector<std::string>{"\x01" "A\x01" "2", "\x01" "B\x01" "2", "\x01" "C\r\x01" "2",
                                                  "\x01" "Notes\x01" "2", "\x01", "\x01" "D\r\x01" "2"}));
}

TEST_F(LayoutState, SavingAChangedLayoutAsksThenWritesBesideAndRenames) {
  CopyFixture("PL.L", InClient("PL.L"));
  LoadLayout(state, client, 1, 4);
  state.EditedContents = 1;
  state.LineTable[7].Text = "plain";  // a text line without cells
  state.SectionEnd[1] = 7;
  state.LayoutChanged[1] = 1;
  // Answers are the Windows message box results: 6 is Yes and 7 is No.
  ui.messageAnswers = {6};
  SaveLayoutIfChanged(state, client, ui);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].prompt, "Do you want to save the Layout changes?");
  // 16388 is 4 for Yes and No plus 16384 for the Help button.
  EXPECT_EQ(ui.messages[0].buttons, "16388");  // Yes and No, with Help
  EXPECT_EQ(ui.messages[0].title, "PL  Profit and loss account                      ");
  EXPECT_EQ(ui.messages[0].helpId, 7380);
  EXPECT_EQ(state.LayoutChanged[1], 0);
  EXPECT_EQ(state.LayoutTitle, "PL");

  LayoutFile saved = ReadLayoutFile(InClient("PL.L"), 250);
  ASSERT_EQ(saved.Lines.size(), 7u);
  EXPECT_EQ(saved.Lines[3], "\x01" "Costs in \x9c\x01" "2\x02" "21\x02" "31\x9c\x01" "6");  // still the placeholder
  // The empty record comes back as "\x01", because the save writes the line table and not the
  // original records. A load and save is thus not byte-identical, unlike a plain read and write.
  EXPECT_EQ(saved.Lines[4], "\x01");
  // The save ends a plain line with a carriage return, which stops it from running together with
  // the next line when it is read with a format open.
  EXPECT_EQ(saved.Lines[6], "plain\r");
  EXPECT_EQ(saved.Record.RoundingsMark, 'Z');
  EXPECT_EQ(saved.RoundingItemCount, 2);
  EXPECT_EQ(saved.LayoutRoundingUnit, 1000.0);
  for (const auto& file : fs::directory_iterator(fs::path(InClient("PL.L")).parent_path()))
    EXPECT_EQ(file.path().string().find(".new~"), std::string::npos) << file.path();

  // No: the changes are dropped, nothing is written, the flag is cleared.
  const auto writtenAt = fs::last_write_time(InClient("PL.L"));
  state.LayoutChanged[1] = 1;
  ui.messageAnswers = {7};
  SaveLayoutIfChanged(state, client, ui);
  EXPECT_EQ(state.LayoutChanged[1], 0);
  EXPECT_EQ(fs::last_write_time(InClient("PL.L")), writtenAt);
}

TEST_F(LayoutState, SaveFormatWritesOnlyWhenChangedAndAllowed) {
  state.NarrowUnderlines = 1;
  state.JustifyText = 1;
  SaveFormat(state, client, ui);
  // The code is 1 for justified text plus 2 for narrow underlines, here 3. It is put into the
  // record even though nothing is written to disk.
  EXPECT_EQ(OptionCode(state.Formats[1], 1), 3);
  EXPECT_FALSE(fs::exists(InClient("ACCTS.F")));  // not changed

  state.FormatChanged = 1;
  // The refusals are tried one at a time with the same pending change. FormatChanged is not set
  // again before the last call, so a refused save must leave it at 1.
  state.AutoSaveOff = 1;
  SaveFormat(state, client, ui);
  EXPECT_FALSE(fs::exists(InClient("ACCTS.F")));
  state.AutoSaveOff = 0;
  state.FormatReadOnly = 1;
  SaveFormat(state, client, ui);
  EXPECT_FALSE(fs::exists(InClient("ACCTS.F")));
  state.FormatReadOnly = 0;
  SaveFormat(state, client, ui);
  EXPECT_EQ(state.FormatChanged, 0);
  FormatFile written = ReadFormatFile(InClient("ACCTS.F"), 150);
  EXPECT_EQ(written.Format, state.Formats[1]);
  ASSERT_EQ(written.Entries.size(), 3u);
  EXPECT_EQ(written.Entries[2], state.Contents[3]);
}

class SavingAccounts : public LayoutState {
 protected:
  SavingAccounts() {
    state.ProductionMode = kProductionText;
    state.FormatName = "ACCTS";
    state.Formats[2].FormatFileName = "OTHER   ";
    state.FormatCount = 2;
    state.ComparativeMode = 2;
    state.Contents[1].LineCount = 2;
    state.Contents[2].LineCount = 1;
    state.LineTable[1501].Text = "\x01" "Line one\x01" "2";
    state.LineTable[1502].Text = "\x01";
    state.LineTable[1503].Text = "\x01" "Notes \x9c\x01" "2";
    state.SectionEnd[3] = 1503;
    state.AccountsChanged = 1;
  }
};

TEST_F(SavingAccounts, CancellingTheNameLeavesTheAccountsMarkedChanged) {
  ui.lines = {std::nullopt};
  EXPECT_FALSE(SaveAccounts(state, client, ui));
  EXPECT_EQ(state.AccountsChanged, 1);
  // A name of blanks counts as a cancel, just like no answer: the call returns false without
  // asking again.
  ui.lines = {std::string("   ")};
  EXPECT_FALSE(SaveAccounts(state, client, ui));
  EXPECT_EQ(state.AccountsChanged, 1);
  EXPECT_TRUE(fs::is_empty(root_ + "/CLIENT"));
}

TEST_F(SavingAccounts, BadAndTakenNamesAskAgainThenTheFileIsWritten) {
  ui.lines = {std::string("YEAR-1"), std::string("other"), std::string("year 1")};
  ASSERT_TRUE(SaveAccounts(state, client, ui));
  // Each prompt offers the previous answer as its default, upper-cased: "other" comes back as
  // OTHER, which is also how it is found to clash with the second format. A blank inside a name is
  // accepted here.
  EXPECT_EQ(ui.askedLines, (std::vector<std::string>{"ACCTS", "YEAR-1", "OTHER"}));
  ASSERT_EQ(ui.messages.size(), 3u);
  EXPECT_EQ(ui.messages[0].prompt, "Bad file name");
  EXPECT_EQ(ui.messages[0].title, "YEAR-1");
  EXPECT_EQ(ui.messages[1].prompt, "Cannot be same name as another format");
  EXPECT_EQ(ui.messages[2].prompt, "File has been saved on disk");
  EXPECT_EQ(ui.messages[2].title, "YEAR 1");
  EXPECT_EQ(state.FormatName, "YEAR 1");
  EXPECT_EQ(state.AccountsChanged, 0);

  SavedAccountsFile saved = ReadSavedAccountsFile(InClient("YEAR 1.W"), 150, 2000);
  EXPECT_EQ(OptionCode(saved.Format, 2), 2);
  EXPECT_EQ(saved.TotalLines, 3);
  EXPECT_EQ(saved.Lines, (std::vector<std::string>{"\x01" "Line one\x01" "2", "\x01", "\x01" "Notes \x9c\x01" "2"}));
}

TEST_F(SavingAccounts, AnExistingFileIsOverwrittenOnlyWhenChosen) {
  CopyFixture("YEAR1.W", InClient("ACCTS.W"));
  ui.lines = {std::string("ACCTS"), std::string("ACCTS")};  // the open format's own name is allowed
  // Cancel returns to the name prompt and does not give up the save, which is why two names are
  // queued for two choices.
  ui.choices = {1, 2};                                       // Cancel, then Overwrite
  ASSERT_TRUE(SaveAccounts(state, client, ui));
  EXPECT_EQ(ui.choicePrompts, (std::vector<std::string>{"ACCTS Already exists", "ACCTS Already exists"}));
  EXPECT_EQ(ReadSavedAccountsFile(InClient("ACCTS.W"), 150, 2000).Lines[0], "\x01" "Line one\x01" "2");
}

TEST_F(LayoutState, LockedAndMasterLayoutsAreGuarded) {
  state.CurrentSection = 1;
  state.EditedContents = 1;
  state.LayoutTitle = "PL";
  state.Contents[1].LayoutStatus = 'S';
  EXPECT_FALSE(CheckLayoutEditable(state, client, ui));
  EXPECT_EQ(state.EditAllowed, 0);
  EXPECT_EQ(ui.messages.back().prompt, "File Locked");
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(state.LayoutChanged[1], 0);

  state.Contents[1].LayoutStatus = 'M';
  state.Formats[1].MasterClient = "MASTER  ";
  // Answering No must leave the entry's status and the change marks as they were, since they are
  // checked again before Yes is tried.
  ui.messageAnswers = {7};
  EXPECT_FALSE(CheckLayoutEditable(state, client, ui));
  EXPECT_EQ(ui.messages.back().prompt,
            "This Layout is supplied from Master Client MASTER\r\nDo you wish to save it as special to "
            "this client so that it can be edited?");
  EXPECT_EQ(state.Contents[1].LayoutStatus, 'M');
  EXPECT_EQ(state.LayoutChanged[1], 0);
  EXPECT_EQ(state.AccountsChanged, 0);

  ui.messageAnswers = {6};
  EXPECT_TRUE(CheckLayoutEditable(state, client, ui));
  EXPECT_EQ(state.Contents[1].LayoutStatus, 's');
  // The working copy in Contents[0] has to change together with the entry, or the two would
  // disagree on whether the layout belongs to the master.
  EXPECT_EQ(state.Contents[0].LayoutStatus, 's');
  EXPECT_EQ(state.FormatChanged, 1);
  EXPECT_EQ(state.LayoutChanged[1], 1);
  EXPECT_EQ(state.AccountsChanged, 1);

  // The open client is itself the master client: no question.
  size_t asked = ui.messages.size();
  state.Contents[1].LayoutStatus = 'M';
  // The reference is stored padded to 8 characters and still matches the open client's "CLIENT".
  state.Formats[1].MasterClient = "CLIENT  ";
  EXPECT_TRUE(CheckLayoutEditable(state, client, ui));
  EXPECT_EQ(ui.messages.size(), asked);
  // The formed text of Text production is never locked.
  state.CurrentSection = 2;
  // Status 'S' refused the edit in section 1 above; in section 2 it has no effect, and the change
  // is marked under that section's own index.
  state.Contents[1].LayoutStatus = 'S';
  EXPECT_TRUE(CheckLayoutEditable(state, client, ui));
  EXPECT_EQ(state.LayoutChanged[2], 1);
}

}  // namespace
}  // namespace formatting
