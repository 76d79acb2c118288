/*
 * Checks how font sets are loaded, repaired and saved, using files built byte by byte. A test puts
 * a names file, CFF.0, and mostly a set file, CFF.1, into its program folder, calls
 * LoadFontSetNames and then LoadFontSet, and reads the result from state.fonts. The order matters
 * because the number of names decides how many entries a short set is filled up to. The first
 * record's width code gives the data character width and the second's the accounts width.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ShellTestSupport.h"
#include "core/Error.h"
#include "platform/RecordingSurface.h"
#include "shell/FontSets.h"

namespace shell {
namespace {

using testing::Fixture;
using testing::ProgramFolder;
using testing::RecordingDialogs;

// A record laid out by hand, with a name of its own so that copies can be told apart.
std::string Record(const std::string& face, unsigned char widthCode, int size) {
  // Numbers are stored low byte first and the face is written twice, each time after a two-byte
  // length. With "Arial" a record is 34 bytes long. The high bytes of lengths and size are fixed
  // at zero, so neither may exceed 255.
  std::string r;
  r += char(widthCode);
  r += std::string("\x2C\x01", 2);  // printer correction 300
  r += 'r';
  // The explicit length keeps the zero byte; without it the string would end at the first zero.
  r += std::string("\xC8\x00", 2);  // line height 200
  r += char(face.size());
  r += '\0';
  r += face;
  r += char(face.size());
  r += '\0';
  r += face;
  // FF FF is -1 as a signed 16-bit number, the value the first test expects for Bold.
  r += std::string("\xFF\xFF\x00\x00\x00\x00\x05\x00", 8);  // bold, italic, underline, reserved 5
  r += char(size);
  r += '\0';
  r += std::string("\xFF\x00\x00\x00", 4);  // red
  return r;
}

// The count is given apart from the records and is not checked against them, so a file can declare
// one number and hold another. The tail follows the last record, where a reader that goes by the
// count should not look.
std::string SetFile(int count, const std::vector<std::string>& records, const std::string& tail = "") {
  std::string bytes;
  bytes += char(count);
  bytes += '\0';
  for (const auto& r : records) bytes += r;
  return bytes + tail;
}

struct FontRig {
  // Load and save find their files through state.ProgramFolder, so it has to point at the folder
  // the test writes to.
  explicit FontRig(const std::string& tag) : folder(tag) { state.ProgramFolder = folder.Program(); }
  ProgramFolder folder;
  ProgramState state;
  RecordingDialogs dialogs;
  platform::RecordingSurface measure;
};

TEST(FontSets, ReadsRecordsAndCopiesTheLastIntoMissingEntries) {
  FontRig rig("fewer");
  rig.folder.Put("CFF.0", Fixture("CFF.0").substr(0, 0) + " 6\r\nA\r\nB\r\nC\r\nD\r\nE\r\nF\r\n");
  // Four records against six names: entries 5 and 6 become copies of the fourth, Sans. The tail
  // must not be read as a fifth record.
  rig.folder.Put("CFF.1", SetFile(4, {Record("Arial", 100, 10), Record("Serif", 70, 11), Record("Mono", 0, 12),
                                      Record("Sans", 0, 13)},
                                  "old bytes after the last record"));
  LoadFontSetNames(rig.state);
  LoadFontSet(rig.state, rig.dialogs, rig.measure, 15, 0);
  const auto& sets = rig.state.fonts.FontSets;
  ASSERT_EQ(rig.state.fonts.FontSetCount(), 6);
  EXPECT_EQ(sets[1].FontName, "Arial");
  EXPECT_EQ(sets[1].PrinterCorrection, 300);
  EXPECT_EQ(sets[1].LineHeight, 200);
  EXPECT_EQ(sets[1].Bold, -1);
  EXPECT_EQ(sets[1].ReservedInt, 5);
  EXPECT_EQ(sets[1].Colour, 255);
  EXPECT_EQ(sets[5], sets[4]);
  EXPECT_EQ(sets[6].FontName, "Sans");
  EXPECT_EQ(rig.state.fonts.DataCharWidth, 105);
  EXPECT_EQ(rig.state.fonts.AccountsCharWidth, 75);
  EXPECT_TRUE(rig.dialogs.shown.empty());
}

// The opposite mismatch: with 8 records and 6 names, the names gain two empty ones. FontSets has 9
// elements because entry 0 is unused.
TEST(FontSets, MoreRecordsThanNamesGrowTheNames) {
  FontRig rig("more");
  rig.folder.Put("CFF.0", " 6\r\nA\r\nB\r\nC\r\nD\r\nE\r\nF\r\n");
  std::vector<std::string> records(8, Record("Arial", 100, 10));
  rig.folder.Put("CFF.1", SetFile(8, records));
  LoadFontSetNames(rig.state);
  LoadFontSet(rig.state, rig.dialogs, rig.measure, 15, 0);
  EXPECT_EQ(rig.state.fonts.FontSetCount(), 8);
  EXPECT_EQ(rig.state.fonts.FontSetNames[7], "");
  EXPECT_EQ(rig.state.fonts.FontSets.size(), 9u);
}

TEST(FontSets, TruncatedSetIsReportedNotReadAsGarbage) {
  FontRig rig("short");
  rig.folder.Put("CFF.0", " 6\r\nA\r\nB\r\nC\r\nD\r\nE\r\nF\r\n");
  std::string record = Record("Arial", 100, 10);
  // Nine bytes of the second record end one letter into its first face name, so the count promises
  // more than the file holds.
  rig.folder.Put("CFF.1", SetFile(2, {record, record.substr(0, 9)}));
  LoadFontSetNames(rig.state);
  EXPECT_THROW(LoadFontSet(rig.state, rig.dialogs, rig.measure, 15, 0), core::AppError);
}

TEST(FontSets, EmptyOrRecordlessSetIsMadeAnewLikeAMissingOne) {
  // Each case must end in the same message and the same new set. In the last one the stale record
  // has width code 70, which would give a width of 75, so the expected 105 shows that it was
  // ignored.
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // nullopt: no file
  } cases[] = {
      {"missing", std::nullopt},
      {"0 bytes", std::string()},
      {"count 0", std::string("\0\0", 2)},
      {"count 0, stale bytes after it", std::string("\0\0", 2) + Record("Arial", 70, 9)},
  };
  for (const Case& c : cases) {
    FontRig rig("remade");
    rig.folder.Put("CFF.0", " 6\r\nA\r\nB\r\nC\r\nD\r\nE\r\nF\r\n");
    if (c.bytes) rig.folder.Put("CFF.1", *c.bytes);
    LoadFontSetNames(rig.state);
    LoadFontSet(rig.state, rig.dialogs, rig.measure, 15, 0);
    ASSERT_EQ(rig.dialogs.shown.size(), 1u) << c.what;
    EXPECT_EQ(rig.dialogs.shown[0].prompt, "New File will be made");
    EXPECT_EQ(rig.dialogs.shown[0].title, "Font Set 1 not found");
    EXPECT_EQ(rig.state.fonts.FontSets[3].FontSize, 12) << c.what;
    EXPECT_EQ(rig.state.fonts.DataCharWidth, 105) << c.what;
    EXPECT_EQ(rig.state.fonts.AccountsCharWidth, 105) << c.what;
    // The new file: a count of 6, then the first record's width code 100.
    std::string written = rig.folder.Read("CFF.1");
    ASSERT_GT(written.size(), 3u) << c.what;
    // Hex 64 is the width code 100.
    EXPECT_EQ(written.substr(0, 3), std::string("\x06\x00\x64", 3)) << c.what;
  }
}

// Widths are whole pixels turned back into twips, with one pixel as the least. At 15 twips a
// pixel, code 7 rounds to 0 pixels and is raised to 1, while code 8 rounds to 1 by itself; both
// give 15. At 12, code 255 is 21.25 pixels, so 21 * 12 = 252. A metric of 5000 is treated as 1440,
// and 0 as 15.
TEST(FontSets, CharacterWidthsAreNeverBelowOnePixel) {
  struct Case {
    unsigned char dataCode, accountsCode;
    int twipsPerPixel;
    int dataWidth, accountsWidth;
  } cases[] = {
      {0, 0, 15, 15, 15},      // a damaged set: no width at all
      {7, 8, 15, 15, 15},      // under half a pixel, and just over
      {0, 255, 12, 12, 252},
      {1, 100, 1, 1, 100},
      {0, 100, 0, 15, 105},    // no screen metric: 15 twips a pixel
      {0, 255, 5000, 1440, 1440},
  };
  for (const Case& c : cases) {
    FontRig rig("widths");
    rig.folder.Put("CFF.0", " 2\r\nA\r\nB\r\n");
    rig.folder.Put("CFF.1", SetFile(2, {Record("Arial", c.dataCode, 10), Record("Serif", c.accountsCode, 10)}));
    LoadFontSetNames(rig.state);
    LoadFontSet(rig.state, rig.dialogs, rig.measure, c.twipsPerPixel, 0);
    // The cast prints the code as a number; an unsigned char would be streamed as a character.
    EXPECT_EQ(rig.state.fonts.DataCharWidth, c.dataWidth) << int(c.dataCode) << " at " << c.twipsPerPixel;
    EXPECT_EQ(rig.state.fonts.AccountsCharWidth, c.accountsWidth) << int(c.accountsCode) << " at " << c.twipsPerPixel;
  }
}

TEST(FontSets, FiveNamesBecomeSixOnSave) {
  FontRig rig("five");
  rig.folder.Put("CFF.0", " 5\r\nA\r\nB\r\nC\r\nD\r\nE\r\n");
  LoadFontSetNames(rig.state);
  SaveFontSets(rig.state);
  // The count line is rewritten along with the added sixth name, and the five names read keep
  // their order.
  EXPECT_EQ(rig.folder.Read("CFF.0"), " 6\r\nA\r\nB\r\nC\r\nD\r\nE\r\nVery condensed\r\n");
}

TEST(FontSets, OlderNamesFileCarriesSettings) {
  FontRig rig("older");
  // No set file is put and LoadFontSet is not called, so the values checked below are there after
  // LoadFontSetNames alone.
  rig.folder.Put("CFF.0", Fixture("CFF.0"));
  rig.state.settings.CodeWidth = 3;
  LoadFontSetNames(rig.state);
  const Settings& s = rig.state.settings;
  EXPECT_EQ(rig.state.fonts.FontSetNames[6], "Very condensed");
  EXPECT_EQ(s.ClientDataPath, "/old/clients/");
  // One byte, not a multi-byte sequence.
  EXPECT_EQ(rig.state.CurrencySign, "\x80");
  EXPECT_EQ(s.PrintTimeStamp, "Y");
  EXPECT_EQ(s.VatRates, (std::vector<int16_t>{0, 1500, 0}));
  EXPECT_EQ(s.RightMargins[3], 40);
  EXPECT_EQ(s.SpecialCodes[1], 3);
  EXPECT_EQ(s.ScheduleControlCodes[1][0], 101);
  EXPECT_EQ(s.ScheduleControlCodes[15][0], 1001);
}

// 100 / 15 is 6.67, so 7 pixels or 105 twips; 70 / 15 is 4.67, so 5 pixels or 75. The tie is 102 /
// 12 = 8.5, which goes to the even 8 and gives 96, the same as 100 / 12 = 8.33. Rounding halves up
// would give 108 there.
TEST(FontSets, CharacterWidthsRoundToWholePixelsHalfToEven) {
  EXPECT_EQ(CharWidthTwips(100, 15), 105);
  EXPECT_EQ(CharWidthTwips(70, 15), 75);
  EXPECT_EQ(CharWidthTwips(102, 12), 96);
  EXPECT_EQ(CharWidthTwips(100, 12), 96);
}

}  // namespace
}  // namespace shell
