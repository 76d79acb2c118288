// What another user who may write a client folder can put under the name of a file the
// program reads there, and is no file: a FIFO, which an open would wait on for good
// while no one writes into it. Under a layout file of the demo's FRS102 format,
// Accounts > List of Formats and Reform accounts each end with a message naming it;
// under a new schedule's file names, Insert ends with one; with the file put back the
// accounts form again. The whole road runs under an alarm, so that a wait ends the
// test program.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "AppDriver.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using C = shell::MenuCommand;

constexpr const char* kNamedPipe = ": it is a named pipe, not a file";

class FifoReadersRoad : public AppRoad {
 protected:
  void SetUp() override {
    AppRoad::SetUp();
    ::alarm(240);
  }
  void TearDown() override {
    ::alarm(0);
    AppRoad::TearDown();
  }
  // A FIFO in place of the client's file `name`.
  void PutFifo(const std::string& name) {
    const std::string path = install.ClientFolder() + name;
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << path;
  }
};

TEST_F(FifoReadersRoad, AccountsFormatsAndReformEndWithAMessageNamingTheLayoutFile) {
  PutFifo("FBS.L");
  const std::string told = "Damaged file " + install.ClientFolder() + "FBS.L" + kNamedPipe;
  StartProgram();
  OpenClient();

  boxes->Answer(told, "OK");
  boxes->Type("Select option", "{ENTER}");  // Attempt-display
  Menu(C::AccountsFormats);
  ASSERT_TRUE(IsOpen(1)) << "the List of Formats is not open";
  const int row = FindRow(1, 1, "FRS102");
  ASSERT_NE(row, 0);
  CursorTo(row);
  Press("{ENTER}");
  Settle(200);
  EXPECT_EQ(boxes->Pending(), 0u) << "the FIFO under the layout file was not told";

  if (MenuEnabled(C::AccountsReform)) {
    boxes->Answer(told, "OK");
    boxes->Type("Select option", "{ENTER}");
    Menu(C::AccountsReform);
    Settle(200);
    EXPECT_EQ(boxes->Pending(), 0u) << "Reform accounts did not tell the FIFO";
  } else {
    ADD_FAILURE() << "Reform accounts is not offered";
  }

  // The layout file put back, Reform accounts forms the format without a word.
  fs::remove(install.ClientFolder() + "FBS.L");
  fs::copy_file(std::string(TAVORA_DEMO) + "/clients/HARBOUR/FBS.L", install.ClientFolder() + "FBS.L");
  const size_t mark = boxes->seen.size();
  Menu(C::AccountsReform);
  Settle(200);
  EXPECT_TRUE(boxes->TextsSince(mark).empty()) << boxes->TextsSince(mark).front();
  EXPECT_TRUE(IsOpen(formatting::kPageViewSlot) || IsOpen(formatting::kFormatContentsSlot)) << "nothing formed";
  for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << Describe(box);
}

TEST_F(FifoReadersRoad, InsertEndsWithAMessageNamingTheNewSchedulesFile) {
  // Journals 98 of the year 2025-03 is read from 2503L98 and its summary from 2503L98S.
  PutFifo("2503L98");
  PutFifo("2503L98S");
  StartProgram();
  OpenClient();
  const int slot = schedules::kScheduleListSlot;
  const int row = FindRow(slot, 1, "Year-end journals");
  ASSERT_NE(row, 0);
  CursorTo(row);
  boxes->Type("New Data Schedule Number", "98{ENTER}");
  boxes->Answer("Damaged file " + install.ClientFolder() + "2503L98" + kNamedPipe, "OK");
  // The new empty schedule is asked its control codes; Esc goes back to the number,
  // whose Esc takes the schedule away.
  boxes->Type("VAT-column control code", "{ESC}");
  boxes->Type("New Data Schedule Number", "{ESC}");
  Press("{INSERT}");
  Settle(200);
  EXPECT_EQ(boxes->Pending(), 0u) << "the FIFO under the schedule file was not told";
  EXPECT_EQ(FindRow(slot, 1, "98"), 0) << "the schedule given up is still listed";
  for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << Describe(box);
}

}  // namespace
}  // namespace apptest
