// Printing every schedule in one run from the List of Data Schedules' menu, as a
// scripted session on a recording printer: the order of the printouts, the single
// print dialog, the running page numbers, the question and the halts.

#include <gtest/gtest.h>

#include "CalcYear.h"

namespace schedules::testing {
namespace {

using D = listwin::ScriptedDialogs;
constexpr int kSpaceBar = 32;

// Rows in list order: Opening Balances 1 (period 0), Sales 1 and 2 (period 3),
// Purchases 1 (period 5), Journals 1 (posted, period 3), Journals 2 (empty), then the
// Calculations heading; one calculation line.
struct RunYear : CalcYear {
  explicit RunYear(bool schedules = true) {
    if (schedules) {
      AddSchedule('A', 1, 0, 4);
      AddSchedule('D', 1, 3, 4);
      AddSchedule('D', 2, 3, 3);
      AddSchedule('G', 1, 5, 3);
      AddSchedule('L', 1, 3, 0, 2);
      AddSchedule('L', 2, 3, 0);
    }
    AddLine(500, "C1", 100);
    client.TbFigures.Ref(500, 1) = 100;
  }
  void Run() {
    Dispatch(kScheduleListScreen, "open");
    prompts.choices = {2};  // Full-print
    Dispatch(kScheduleListScreen, "f4");
  }
  // The caption of every list printed, in order (each fits on one page).
  std::vector<std::string> Lists() const {
    std::vector<std::string> out;
    const auto starts = [](const std::string& t, const char* head) { return t.rfind(head, 0) == 0; };
    for (const std::string& t : Printed()) {
      if (starts(t, "JOURNALS") && t.find("SUMMARY") != std::string::npos) out.push_back("JOURNALS SUMMARY");
      else if (starts(t, "SCHEDULE ") || starts(t, "LIST OF ACTIVE") || t == "CALCULATIONS SUMMARY" ||
               t == "TRIAL BALANCE")
        out.push_back(t);
    }
    return out;
  }
  std::vector<std::string> Pages() const {
    std::vector<std::string> out;
    for (const std::string& t : Printed())
      if (t.rfind("Page", 0) == 0) out.push_back(t);
    return out;
  }
  int Questions() const {
    int n = 0;
    for (const auto& q : dialogs.asked) n += q.prompt == "Continue? (Press spacebar to halt printing)";
    return n;
  }
  void ExpectIdleOnTheList() {
    EXPECT_EQ(ctx.PrintRunIndex, 0);
    EXPECT_EQ(ctx.PrintRunState, 0);
    EXPECT_EQ(ctx.ScreenId, kScheduleListScreen);
    EXPECT_EQ(ctx.Slot(kScheduleListSlot).SlotOpen, -1);
  }
};

using Names = std::vector<std::string>;
const Names kTail = {"CALCULATIONS SUMMARY", "TRIAL BALANCE", "LIST OF ACTIVE DATA SCHEDULES"};

Names Join(Names head, const Names& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(FullPrint, PrintsEveryScheduleThenTheTrialBalanceAndActiveSchedules) {
  const struct {
    int period;
    const char* changeMark;
    Names lists;
  } cases[] = {
      {0, " ", Join({"SCHEDULE 1", "SCHEDULE 2", "SCHEDULE 3", "SCHEDULE 4", "JOURNALS SUMMARY"}, kTail)},
      // Unsaved changes do not stop a run of the whole year.
      {0, "*", Join({"SCHEDULE 1", "SCHEDULE 2", "SCHEDULE 3", "SCHEDULE 4", "JOURNALS SUMMARY"}, kTail)},
      // Schedules of another period open nothing and say nothing.
      {3, " ",
       {"SCHEDULE 2", "SCHEDULE 3", "JOURNALS SUMMARY", "CALCULATIONS SUMMARY", "TRIAL BALANCE",
        "LIST OF ACTIVE DATA SCHEDULES FOR PERIOD 3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.period) + c.changeMark);
    RunYear y;
    y.client.CurrentPeriod = c.period;
    y.client.ChangeMark = c.changeMark;
    y.Run();
    EXPECT_EQ(y.Lists(), c.lists);
    Names pages;
    for (size_t n = 1; n <= c.lists.size(); ++n) pages.push_back("Page " + std::to_string(n));
    EXPECT_EQ(y.Pages(), pages);  // numbered on through the run
    EXPECT_EQ(y.printDialog.pageCounts.size(), 1u);
    EXPECT_EQ(y.Questions(), 1);
    EXPECT_EQ(y.dialogs.asked.size(), 1u);  // no other message, no "complete"
    y.ExpectIdleOnTheList();
  }
}

TEST(FullPrint, AYearWithoutSchedulesPrintsTheCalculationsAndTheTail) {
  RunYear y(false);
  y.Run();
  EXPECT_EQ(y.Lists(), kTail);
  EXPECT_EQ(y.Questions(), 1);
}

TEST(FullPrint, HaltsAndRefusals) {
  const struct {
    const char* name;
    int period;
    const char* changeMark;
    std::vector<D::Reply> replies;
    std::deque<bool> printDialog;
    bool spaceAtThirdSchedule;
    Names lists;
    int questions;
  } cases[] = {
      {"No at the first question", 0, " ", {D::Keys("n")}, {}, false, {}, 1},
      {"print dialog cancelled", 0, " ", {}, {false}, false, {}, 1},
      {"space bar, then No", 0, " ", {D::Keys("y"), D::Keys("n")}, {}, true,
       {"SCHEDULE 1", "SCHEDULE 2", "SCHEDULE 3"}, 2},
      {"space bar, then Yes", 0, " ", {D::Keys("y"), D::Keys("y")}, {}, true,
       Join({"SCHEDULE 1", "SCHEDULE 2", "SCHEDULE 3", "SCHEDULE 4", "JOURNALS SUMMARY"}, kTail), 2},
      {"File first", 3, "*", {}, {}, false, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunYear y;
    y.client.CurrentPeriod = c.period;
    y.client.ChangeMark = c.changeMark;
    y.dialogs.replies.assign(c.replies.begin(), c.replies.end());
    y.printDialog.answers = c.printDialog;
    bool pressed = false;  // outlives the run that reads it
    if (c.spaceAtThirdSchedule) {
      y.listLinks.events = [&](listwin::ListContext&) {
        if (y.editorPrints == 3 && !pressed) {
          pressed = true;
          y.Key(kScheduleEditorSlot, kSpaceBar);
        }
      };
    }
    y.Run();
    EXPECT_EQ(y.Lists(), c.lists);
    EXPECT_EQ(y.Questions(), c.questions);
    if (c.questions == 0) {
      EXPECT_EQ(y.dialogs.asked.at(0).prompt + "|" + y.dialogs.asked[0].title + "|" +
                    std::to_string(y.dialogs.asked[0].helpTopic),
                "File first|Print schedules|4030");
    }
    y.ExpectIdleOnTheList();
  }
}

}  // namespace
}  // namespace schedules::testing
