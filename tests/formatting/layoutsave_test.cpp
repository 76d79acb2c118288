// A layout edited in memory reaches its file only through SaveLayoutIfChanged: the file
// written is compared with one worked out by hand from the original PL layout.
#include <sys/resource.h>

#include <csignal>
#include <cstring>

#include "EditorHarness.h"

namespace formatting::testing {
namespace {

constexpr size_t kSettingsAt = 2;                   // after the version word
constexpr size_t kRecordSettingsAt = 107;           // within the ContentsRecord
std::string I16(int v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)}; }
std::string F64(double v) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &v, 8);
  return s;
}

struct SaveFixture : EditorFixture {
  std::string original = ReadBytes(kEditorFixtures + "PL.L");
  // The session: a column-2 cell edited, Enter on the last line, column 4 made 13
  // wide, roundings 1000 and no decimals.
  void Edit() {
    OpenEntry(1);
    editing.StoreCell(ctx, 3, 2, "Sales");
    EditorKey("rtn", 6);
    Event(kLayoutEditorScreen, "f4");
    Option(5, 4);
    ui.lines = {"13"};
    Event(kColumnWidthsScreen, "rtn", 4, 2);
    Event(kColumnWidthsScreen, "esc");
    Event(kLayoutOptionsScreen, "esc");
    Event(kLayoutEditorScreen, "f4");
    services.roundingsAnswer = RoundingsChoice{2, 1};
    Option(12, 4);
  }
  std::string Expected() {
    const size_t linesAt = kSettingsAt + 57 + 2;
    std::string lines;
    size_t at = linesAt;
    for (int j = 0; j < 6; ++j) {
      const size_t n = static_cast<unsigned char>(original[at]);
      lines += original.substr(at, 2 + n);
      at += 2 + n;
    }
    const std::string oldLine3 = std::string("\x01Turnover\x01" "2\x02" "31=1000-1999\x01" "4");
    const std::string newLine3 = std::string("\x01Sales\x01" "2\x02" "31=1000-1999\x01" "4");
    const size_t l3 = lines.find(I16(static_cast<int>(oldLine3.size())) + oldLine3);
    EXPECT_NE(l3, std::string::npos);
    lines.replace(l3, 2 + oldLine3.size(), I16(static_cast<int>(newLine3.size())) + newLine3);
    // The empty record (line 5) is read as the empty line, Chr(1), and written so.
    const size_t l5 = lines.find(I16(0));
    EXPECT_NE(l5, std::string::npos);
    lines.replace(l5, 2, I16(1) + "\x01");
    lines += I16(1) + "\x01";  // the line added by Enter
    std::string record = original.substr(at, 168);
    std::string settings = original.substr(kSettingsAt, 57);
    settings[9] = static_cast<char>(ctx.Slot(kLayoutEditorSlot).SlotScrollCol);  // the editor's columns
    settings[10] = 4;
    settings[15] = 13;  // column 4
    record.replace(kRecordSettingsAt, 57, settings);
    return I16(1) + settings + I16(7) + lines + record + I16(2) + F64(1000) + I16(1);
  }
};

TEST(LayoutSave, TheSavedFileIsTheOriginalWithTheEdits) {
  SaveFixture f;
  f.Edit();
  EXPECT_TRUE(std::filesystem::exists(f.ClientPath("PL.L")));
  EXPECT_EQ(ReadBytes(f.ClientPath("PL.L")), f.original) << "the editor writes no file";
  f.ui.messageAnswers = {6};
  SaveLayoutIfChanged(f.state, f.Folder(), f.ui);
  EXPECT_EQ(f.ui.messages.back().prompt, "Do you want to save the Layout changes?");
  EXPECT_EQ(ReadBytes(f.ClientPath("PL.L")), f.Expected());
  EXPECT_EQ(f.state.LayoutChanged[1], 0);
}

TEST(LayoutSave, AFailedSaveLeavesTheOldFileAndTheLayoutMarked) {
  SaveFixture f;
  f.Edit();
  // A file-size limit below the layout's size makes the write fail part way.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  f.ui.messageAnswers = {6};
  EXPECT_THROW(SaveLayoutIfChanged(f.state, f.Folder(), f.ui), core::AppError);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(ReadBytes(f.ClientPath("PL.L")), f.original);
  EXPECT_EQ(f.state.LayoutChanged[1], 1);
}

}  // namespace
}  // namespace formatting::testing
