// Amounts keyed as UK accountants write them: in a data schedule's amount prompt and in
// the trial balance's figure prompt, thousands commas in their places and a bracketed
// figure are held as the figure meant; a text that cannot be read whole is refused with
// a word and asked again, the amount held not changing.

#include <string>
#include <string_view>

#include "AppDriver.h"
#include "core/Numbers.h"
#include "core/Text.h"

namespace apptest {
namespace {

using C = shell::MenuCommand;
constexpr int kEntries = 5;  // the data schedule entries window
constexpr int kTotal = 3;    // the Bank receipts' Total column

// A text as keys typed one by one: the characters the key notation gives a meaning
// ("+" for Shift, brackets for a group) typed as themselves.
std::string Typed(const std::string& text) {
  std::string keys;
  for (char c : text) {
    const bool special = std::string_view("+^%~(){}[]").find(c) != std::string_view::npos;
    keys += special ? "{" + std::string(1, c) + "}" : std::string(1, c);
  }
  return keys;
}

class KeyedAmounts : public AppRoad {
 protected:
  // The first Bank receipt's amount with its prompt up by F2 in the entries window.
  void OpenFirstReceipt() {
    StartProgram();
    OpenClient();
    OpenScheduleEntries("Bank receipts");
    ASSERT_FALSE(HasFatalFailure());
    Press("{RIGHT 2}");
    entry = CursorRow(kEntries);
  }
  double Held() const { return app->client.Tables.Entries[static_cast<size_t>(entry)].Amount; }
  // `typed` keyed into the amount's prompt by F2 and refused as no figure; the prompt
  // comes again and the user leaves it.
  void KeyRefusedFigureAndLeave(const std::string& typed) {
    boxes->Type("", "{BS 12}" + typed + "{ENTER}");  // the amount's prompt
    boxes->Answer("\"" + typed + "\" cannot be read as a figure", "OK");
    boxes->Type("", "{ESC}");  // the prompt again: the user leaves it
    Press("{F2}");
    EXPECT_EQ(boxes->Pending(), 0u) << "not refused, or not asked again";
    for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
  }

  int entry = 0;
};

TEST_F(KeyedAmounts, TheAmountPromptHoldsTheFigureMeant) {
  ASSERT_NO_FATAL_FAILURE(OpenFirstReceipt());
  const struct {
    const char* typed;
    const char* shown;
    double held;
  } cases[] = {
      {"1,250.00", "1250.00", 1250}, {"(125)", "-125.00", -125}, {"12+3*2", "30.00", 30},
      {"1250.50", "1250.50", 1250.5}, {"(1,000.50)+0.50", "-1000.00", -1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes->Type("", "{BS 12}" + Typed(c.typed) + "{ENTER}");  // the amount's prompt
    Press("{F2}");
    EXPECT_EQ(boxes->Pending(), 0u);
    EXPECT_EQ(core::Trim(Cell(kEntries, entry, kTotal)), c.shown);
    EXPECT_DOUBLE_EQ(Held(), c.held);
  }
  for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
}

TEST_F(KeyedAmounts, AFigureTheCalculatorCannotReadIsRefusedAndAskedAgain) {
  ASSERT_NO_FATAL_FAILURE(OpenFirstReceipt());
  const double before = Held();
  const std::string shown = Cell(kEntries, entry, kTotal);
  ASSERT_NE(before, 9) << "the receipt already holds what a wrong reading gives";
  const size_t mark = boxes->seen.size();
  KeyRefusedFigureAndLeave("9,99");
  ASSERT_EQ(boxes->seen.size(), mark + 3);
  EXPECT_EQ(boxes->seen[mark + 1].title, "Figure not entered");
  EXPECT_EQ(boxes->seen[mark + 2].buttons, boxes->seen[mark].buttons) << "not the prompt again";
  EXPECT_DOUBLE_EQ(Held(), before);
  EXPECT_EQ(Cell(kEntries, entry, kTotal), shown);
}

// The prompt asks again with the refused text selected: keyed again as the box advises,
// the figure replaces it rather than being added to it (9,991,250.00).
TEST_F(KeyedAmounts, ARefusedFigureKeyedAgainAsAdvisedIsHeldAsKeyed) {
  ASSERT_NO_FATAL_FAILURE(OpenFirstReceipt());
  boxes->Type("", "{BS 12}9,99{ENTER}");  // the amount's prompt
  boxes->Answer("\"9,99\" cannot be read as a figure", "OK");
  boxes->Type("", "1,250.00{ENTER}");  // the prompt again, keyed as the box advises
  Press("{F2}");
  EXPECT_EQ(boxes->Pending(), 0u) << "not refused, or not asked again";
  for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
  EXPECT_DOUBLE_EQ(Held(), 1250);
  EXPECT_EQ(core::Trim(Cell(kEntries, entry, kTotal)), "1250.00");
}

// A first group of noughts before a comma is a decimal comma, not thousands.
TEST_F(KeyedAmounts, ADecimalCommaAfterANoughtIsRefused) {
  ASSERT_NO_FATAL_FAILURE(OpenFirstReceipt());
  const double before = Held();
  ASSERT_NE(before, 125) << "the receipt already holds what a wrong reading gives";
  KeyRefusedFigureAndLeave("0,125");
  EXPECT_DOUBLE_EQ(Held(), before);
}

// The trial balance's figure prompt reads a figure as the amount prompt does.
TEST_F(AppRoad, TheTrialBalanceFigurePromptHoldsTheFigureMeantOrAsksAgain) {
  constexpr int kTrialBalance = 2;
  constexpr int kDr = 5;     // the trial-balance window's debit column
  constexpr int kCode = 1;   // HARBOUR's first code
  constexpr int kYear = 2;   // the comparative year keyed
  StartProgram();
  OpenClient();
  Menu(C::TbComparative2);
  ASSERT_TRUE(IsOpen(kTrialBalance));
  const int row = FindRow(kTrialBalance, 1, std::to_string(kCode));
  ASSERT_EQ(row, 1);
  CursorTo(row);
  for (int i = 0; i < kDr && app->lists.Slot(kTrialBalance).SlotCol < kDr; ++i) Press("{RIGHT}");
  ASSERT_EQ(app->lists.Slot(kTrialBalance).SlotCol, kDr);

  boxes->Type("Enter figure", "{BS 15}1,250.00{ENTER}");
  Press("{F2}");
  EXPECT_DOUBLE_EQ(core::TbValue(app->client.TbFigures, kCode, kYear), 1250);

  boxes->Type("Enter figure", "{BS 15}1.250,00{ENTER}");
  boxes->Answer("\"1.250,00\" cannot be read as a figure", "OK");
  boxes->Type("Enter figure", "{BS 15}" + Typed("(4,321.09)") + "{ENTER}");
  Press("{F2}");
  EXPECT_EQ(boxes->Pending(), 0u) << "not refused, or not asked again";
  for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
  EXPECT_DOUBLE_EQ(core::TbValue(app->client.TbFigures, kCode, kYear), -4321.09);
}

// A figure beyond what the amount prompt takes is refused in the trial balance's figure
// prompt as that prompt refuses it, and the prompt asks again with it selected.
TEST_F(AppRoad, TheTrialBalanceFigurePromptRefusesAFigureBeyondAnAmountsRange) {
  constexpr int kTrialBalance = 2;
  constexpr int kDr = 5;
  constexpr int kCode = 1;
  constexpr int kYear = 2;
  StartProgram();
  OpenClient();
  Menu(C::TbComparative2);
  ASSERT_TRUE(IsOpen(kTrialBalance));
  CursorTo(FindRow(kTrialBalance, 1, std::to_string(kCode)));
  for (int i = 0; i < kDr && app->lists.Slot(kTrialBalance).SlotCol < kDr; ++i) Press("{RIGHT}");
  ASSERT_EQ(app->lists.Slot(kTrialBalance).SlotCol, kDr);
  const double before = core::TbValue(app->client.TbFigures, kCode, kYear);

  boxes->Type("Enter figure", "{BS 15}" + std::string(20, '9') + "{ENTER}");
  boxes->Answer("Entry is out of range", "OK");
  boxes->Type("Enter figure", "{ESC}");
  Press("{F2}");
  EXPECT_EQ(boxes->Pending(), 0u) << "not refused, or not asked again";
  for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
  EXPECT_DOUBLE_EQ(core::TbValue(app->client.TbFigures, kCode, kYear), before);
  EXPECT_EQ(core::Trim(Cell(kTrialBalance, app->lists.Slot(kTrialBalance).SlotRow, kDr)).find("ERROR"),
            std::string::npos);

  boxes->Type("Enter figure", "{BS 15}1.250,00{ENTER}");
  boxes->Answer("\"1.250,00\" cannot be read as a figure", "OK");
  boxes->Type("Enter figure", "1,250.00{ENTER}");  // keyed over the refused text
  Press("{F2}");
  EXPECT_EQ(boxes->Pending(), 0u) << "not refused, or not asked again";
  for (const SeenBox& box : boxes->unexpected) ADD_FAILURE() << "unexpected: " << Describe(box);
  EXPECT_DOUBLE_EQ(core::TbValue(app->client.TbFigures, kCode, kYear), 1250);
}

}  // namespace
}  // namespace apptest
