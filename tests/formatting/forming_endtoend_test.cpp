// A small client formed end to end: a profit and loss account with a listing and
// totals, a balance sheet with comparatives that reads the profit stored back by the
// first layout, and a note of Database texts and dates. The expected lines are worked
// out by hand from the trial balance below.
#include <gtest/gtest.h>

#include "EngineHarness.h"

namespace formatting::testing {
namespace {

// Builds the expected text of one formed line: a leading \x01, then for each cell its text,
// another \x01 and the column number as a digit. {2, "Turnover"} after the lead becomes Turnover,
// \x01, '2'. The digit is '0' + n, so this only works for columns 1 to 9.
std::string F(const std::vector<std::pair<int, std::string>>& cells) {
  std::string s = "\x01";
  for (const auto& [n, text] : cells) s += text + "\x01" + static_cast<char>('0' + n);
  return s;
}

// One harness serves all three layouts, and their order matters: the second reads code 900, which
// holds zeros until the first has been formed.
TEST(FormingEndToEnd, SmallClientFormat) {
  Harness h;
  h.state.ComparativeMode = 2;
  // Credits are entered negative and debits positive, so a layout shows sales as a positive figure
  // with -C1. The second amount feeds column 6; the third appears in no expected line.
  h.Code(1, "Sales", -12000, -10000, -9000);
  h.Code(50, "Purchases", 4000, 3500, 3000);
  h.Code(60, "Wages", 2500, 2000, 0);
  h.Code(61, "Rent", 0, 600, 0);
  h.Code(62, "Insurance", 350.50, 300, 0);
  h.Code(400, "Debtors", 1200, 900, 0);
  h.Code(500, "Bank", 5150.25, 4000, 0);
  h.Code(600, "Creditors", -1000, -850, 0);
  h.Code(700, "Capital", -2000, -2000, 0);
  h.Code(900, "Profit for the year", 0, 0, 0, 'A');
  h.client.database = {{1, {"Company name", "Acme Trading Ltd"}},
                       {4, {"Start", "01/04/2023"}},
                       {5, {"End", "31/03/2024"}},
                       {7, {"Auditors", "Smith & Co"}}};
  // Day numbers for the date texts, which let conditions compare dates: 45017 is below 45292, so
  // the start date falls before 01/01/2024.
  h.client.dates = {{"01/04/2023", 45017}, {"31/03/2024", 45382}, {"01/01/2024", 45292}, {"31/12/2024", 45657}};

  // S gives 12000 - 4000 = 8000 without clearing what T adds up: T is 8000 - 2500 - 0 - 350.50 =
  // 5149.50. The /ACW line stores T in code 900 and forms no line of its own.
  h.Layout({Line({{2, "Turnover"}, {4, "-C1"}}), Line({{2, "Cost of sales"}, {4, "-C50"}}),
            Line({{4, "--"}, {6, "--"}}), Line({{2, "Gross profit"}, {4, "S"}}),
            Line({{2, "  C"}, {4, "-C60:62"}}), Line({{4, "--"}, {6, "--"}}),
            Line({{2, "Profit for the year"}, {4, "T"}}), Line({{2, "/ACW"}, {4, "+C900=T"}}),
            Line({{4, "="}})});
  ASSERT_EQ(h.Form().EngineMode, kEngineForming);
  // The C line yields one line per code in 60 to 62, with the code's name in place of the C and
  // the indent kept. Rent is nil this year but still listed, having a comparative of 600.
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{
                            F({{2, "Turnover"}, {4, "12000.00"}, {6, "10000.00"}}),
                            F({{2, "Cost of sales"}, {4, "-4000.00"}, {6, "-3500.00"}}),
                            F({{4, "--"}, {6, "--"}}),
                            F({{2, "Gross profit"}, {4, "8000.00"}, {6, "6500.00"}}),
                            F({{2, "  Wages"}, {4, "-2500.00"}, {6, "-2000.00"}}),
                            F({{2, "  Rent"}, {4, "0.00"}, {6, "-600.00"}}),
                            F({{2, "  Insurance"}, {4, "-350.50"}, {6, "-300.00"}}),
                            F({{4, "--"}, {6, "--"}}),
                            F({{2, "Profit for the year"}, {4, "5149.50"}, {6, "3600.00"}}),
                            F({{4, "="}, {6, "="}}),
                        }));
  EXPECT_DOUBLE_EQ(h.tb.At(900, 1), 5149.50);
  EXPECT_DOUBLE_EQ(h.tb.At(900, 2), 3600);

  // Code 900 was stored with the sign T showed, so it is read with +, while the credit on Capital
  // needs -. S after T starts afresh: 2000 + 5149.50 = 7149.50, without the 5350.25 above.
  h.Layout({Line({{2, "Current assets"}}), Line({{2, "C"}, {4, "+C400:500"}}),
            Line({{2, "Creditors"}, {4, "+C600"}}), Line({{4, "--"}, {6, "--"}}),
            Line({{2, "Net assets"}, {4, "T"}}), Line({{2, "Capital"}, {4, "-C700"}}),
            Line({{2, "Profit for the year"}, {4, "+C900"}}), Line({{2, "Total"}, {4, "S"}})});
  ASSERT_EQ(h.Form().EngineMode, kEngineForming);
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{
                            F({{2, "Current assets"}}),
                            F({{2, "Debtors"}, {4, "1200.00"}, {6, "900.00"}}),
                            F({{2, "Bank"}, {4, "5150.25"}, {6, "4000.00"}}),
                            F({{2, "Creditors"}, {4, "-1000.00"}, {6, "-850.00"}}),
                            F({{4, "--"}, {6, "--"}}),
                            F({{2, "Net assets"}, {4, "5350.25"}, {6, "4050.00"}}),
                            F({{2, "Capital"}, {4, "2000.00"}, {6, "2000.00"}}),
                            F({{2, "Profit for the year"}, {4, "5149.50"}, {6, "3600.00"}}),
                            F({{2, "Total"}, {4, "7149.50"}, {6, "5600.00"}}),
                        }));

  h.page.ColumnWidths = {0, 400, 3000, 1000, 1100};
  // The text after the first backslash is used when the condition is false, the one after the
  // second when it is true. The last line's condition fails (45382 is not above 45657), and the
  // whole line is dropped, column 2 included.
  h.Layout({Line({{2, "[T1]"}}), Line({{2, "Period: [t4] to [t5]"}}),
            Line({{2, "The period [Tstartdate<01/01/2024\\did not start\\started] before 2024"}}),
            Line({{2, "Auditors: [t7]"}, {3, "[Tdate]"}}),
            Line({{1, "[Tenddate>31/12/2024\\\\]"}, {2, "Shown only for later year ends"}})});
  ASSERT_EQ(h.Form(4).EngineMode, kEngineForming);
  // [T1] comes out in capitals, whereas [t7] keeps the stored case.
  EXPECT_EQ(h.Formed(), (std::vector<std::string>{
                            F({{2, "ACME TRADING LTD"}}),
                            F({{2, "Period: 01/04/2023 to 31/03/2024"}}),
                            F({{2, "The period started before 2024"}}),
                            F({{2, "Auditors: Smith & Co"}, {3, "05/04/24"}}),
                        }));
}

}  // namespace
}  // namespace formatting::testing
