// The transfer into a new schedule: the CSV reader's quote states and line ends, the
// date and code rules, the mapping file, and runs with a scripted picker and choice
// list, checked against entries and summary lines worked out by hand.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "schedules/ScheduleFile.h"
#include "schedules/Transfer.h"
#include "core/Files.h"
#include "platform/Sheet.h"

namespace schedules {
namespace {

using clientstore::EntryRecord;

TEST(TransferCsv, QuoteStatesLineEndsAndBars) {
  const struct {
    const char* bytes;
    std::vector<std::string> rows;
    int columns;
  } cases[] = {
      {"\"Smith, J\",12.50,\"He said \"\"hi\"\"\"\r\nnext,\"a,b\"\r\n",
       {"Smith, J|12.50|He said \"hi\"", "next|a,b"},
       3},
      {"x,\"later, quoted\",y", {"x|later, quoted|y"}, 3},
      {"\"unclosed,runs to the end\nfree,line", {"unclosed,runs to the end", "free|line"}, 2},
      {"a\r\n\r\nb\n\nc\rd", {"a", "", "b", "", "c", "d"}, 1},
      {"pipe|in,cell", {"pipe in|cell"}, 2},
      {"\xEF\xBB\xBF" "Caf\xC3\xA9,1", {"Caf\xE9|1"}, 2},
      {"", {}, 1},
  };
  for (const auto& c : cases) {
    const TransferSource s = ReadCsvSource(c.bytes);
    EXPECT_EQ(s.Rows, c.rows) << c.bytes;
    EXPECT_EQ(s.ColumnCount, c.columns) << c.bytes;
  }
}

// A narrative that the single-byte text cannot hold as written ("Ł", or "œ", whose byte
// is the currency sign on the page) refuses the file, naming the line and the character,
// never reaching a schedule as "?" or a currency sign.
TEST(TransferCsv, ACharacterTextCannotHoldRefusesTheFileNamingWhereItStands) {
  const struct {
    const char* bytes;
    const char* told;  // null: read
  } cases[] = {
      {"\xEF\xBB\xBF" "1,Rent\r\n2,\xC5\x81\xC3\xB3" "d\xC5\xBA office\r\n", "Character 3 of line 2 of the CSV file is the character U+0141"},
      {"\xEF\xBB\xBF" "1,Cl\xC5\x93ur\r\n", "Character 5 of line 1 of the CSV file is the letter \"\x9C\""},
      {"1,Rent\r\n\r\n3,C\x9Cur\r\n", "Character 4 of line 3 of the CSV file is the letter \"\x9C\""},
      {"\xEF\xBB\xBF" "1,\xC2\xA3" "5 \xE2\x82\xAC" "1 \xE2\x80\x93 Caf\xC3\xA9\r\n", nullptr},
      {"1,\xA3" "5 \x80" "1 \x96 Caf\xE9\r\n", nullptr},
      // UTF-8 without the mark: read as UTF-8, since the whole file reads so.
      {"1,\xC2\xA3" "5 \xE2\x82\xAC" "1 \xE2\x80\x93 Caf\xC3\xA9\r\n", nullptr},
      {"1,Rent\r\n2,\xC5\x81\xC3\xB3" "d\xC5\xBA office\r\n", "Character 3 of line 2 of the CSV file is the character U+0141"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    try {
      const TransferSource s = ReadCsvSource(c.bytes);
      EXPECT_EQ(c.told, nullptr) << "read";
      ASSERT_EQ(s.Rows.size(), 1u);
      EXPECT_EQ(s.Rows[0], "1|\xA3" "5 \x80" "1 \x96 Caf\xE9");
    } catch (const core::AppError& e) {
      ASSERT_NE(c.told, nullptr) << e.text();
      EXPECT_EQ(e.text().rfind(c.told, 0), 0u) << e.text();
    }
  }
}

// In a UTF-8 file, bytes that are no UTF-8 refuse the file, naming the line and the
// character, rather than being read as a separator, a quote or a letter the file does
// not hold (which would split or join cells and move an amount to another column).
// Without the mark, such a file is Windows-1252, where every byte is a character.
TEST(TransferCsv, BytesThatAreNoUtf8RefuseAUtf8FileNamingWhereTheyStand) {
  const struct {
    const char* line2;  // the second line, after "1,Rent\r\n"
    const char* told;
  } cases[] = {
      {"2,12\xC0\xAC" "50,Fee", "Character 5 of line 2 of the CSV file is the byte C0, which is not UTF-8"},
      {"2,12\xE0\x80\xAC" "50,Fee", "Character 5 of line 2 of the CSV file is the byte E0,"},
      {"2,12\xF0\x80\x80\xAC" "50,Fee", "Character 5 of line 2 of the CSV file is the byte F0,"},
      {"\xC0\xA2" "2,12\xC0\xA2,Fee", "Character 1 of line 2 of the CSV file is the byte C0,"},
      {"2,12,F\xE0\x81\xA9" "le", "Character 7 of line 2 of the CSV file is the byte E0,"},
      {"2,12,Caf\xC3\xA9 \xED\xA0\x80", "Character 11 of line 2 of the CSV file is the byte ED,"},
      {"2,12,\xF4\x90\x80\x80", "Character 6 of line 2 of the CSV file is the byte F4,"},
      {"2,12,Caf\xC3", "Character 9 of line 2 of the CSV file is the byte C3,"},
      {"2,12,\xE2\x82" "5", "Character 6 of line 2 of the CSV file is the bytes E2 82, which are not UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line2);
    try {
      ReadCsvSource(std::string("\xEF\xBB\xBF" "1,Rent\r\n") + c.line2 + "\r\n");
      ADD_FAILURE() << "read";
    } catch (const core::AppError& e) {
      EXPECT_EQ(e.text().rfind(c.told, 0), 0u) << e.text();
    }
  }
  // The same bytes without the mark are Windows-1252 letters.
  EXPECT_EQ(ReadCsvSource("1,12\xC0\xAC" "50,Fee\r\n").Rows,
            std::vector<std::string>{"1|12\xC0\xAC" "50|Fee"});
}

// Without the mark, a file holding UTF-8 characters is UTF-8 throughout: a byte of
// another set in it ("é" saved as Windows-1252 among UTF-8 letters) refuses the file,
// naming the byte and the line that shows the file is UTF-8, rather than the whole file
// being read as Windows-1252 ("CafÃ© MÃ¼ller"). A file with no UTF-8 character is
// Windows-1252, whatever its bytes.
TEST(TransferCsv, AStrayByteInAUtf8FileRefusesItNamingTheByte) {
  const struct {
    const char* bytes;
    const char* told;  // null: read as the rows below
    std::vector<std::string> rows;
  } cases[] = {
      {"1,Caf\xE9 M\xC3\xBCller\r\n",
       "Character 6 of line 1 of the CSV file is the byte E9, which is not UTF-8 (the file holds UTF-8 on line 1, "
       "so it is read as UTF-8)",
       {}},
      // The stray byte before the first UTF-8 character, and after it.
      {"1,Rent\r\n2,Caf\xE9\r\n3,M\xC3\xBCller\r\n",
       "Character 6 of line 2 of the CSV file is the byte E9, which is not UTF-8 (the file holds UTF-8 on line 3",
       {}},
      {"1,M\xC3\xBCller\n\n3,\x80" "5\n",
       "Character 3 of line 3 of the CSV file is the byte 80, which is not UTF-8 (the file holds UTF-8 on line 1",
       {}},
      // A sequence cut short by the file's end.
      {"1,\xE2\x82\xAC" "5 \xE2\x82", "Character 6 of line 1 of the CSV file is the bytes E2 82, which are not UTF-8", {}},
      // Wholly Windows-1252, bytes that only begin a UTF-8 sequence among them.
      {"1,Caf\xE9 M\xFCller\r\n2,\xC3 \xE2\x82 \x80" "5\r\n",
       nullptr,
       {"1|Caf\xE9 M\xFCller", "2|\xC3 \xE2\x82 \x80" "5"}},
      // UTF-8 past the first eight bytes of a line and of the file.
      {"1,Rent for the year ending\r\n2,Rent for M\xC3\xA4rz\r\n",
       nullptr,
       {"1|Rent for the year ending", "2|Rent for M\xE4rz"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    try {
      const TransferSource s = ReadCsvSource(c.bytes);
      EXPECT_EQ(c.told, nullptr) << "read";
      EXPECT_EQ(s.Rows, c.rows);
    } catch (const core::AppError& e) {
      ASSERT_NE(c.told, nullptr) << e.text();
      EXPECT_EQ(e.text().rfind(c.told, 0), 0u) << e.text();
    }
  }
}

// A UTF-16 file, as spreadsheets save "Unicode text" (Tab-separated, little-endian with
// the mark) or another program saves a CSV file (comma-separated, either order, with or
// without the mark), is read as the text it spells; a character the single-byte text
// cannot hold, or units that are no UTF-16, refuse it naming the line and character.
TEST(TransferCsv, AUtf16FileIsReadAsItsTextOrRefusedNamingWhere) {
  using namespace std::string_literals;
  // "1", Tab, "Café", CR LF, "2", Tab, "\"a, b\"" and "€5" in quotes with a Tab.
  const std::string le =
      "\xFF\xFE" "1\0\t\0C\0a\0f\0\xE9\0\r\0\n\0" "2\0\t\0\"\0a\0,\0 \0b\0\"\0\t\0\"\0\xAC\x20" "5\0\t\0\"\0\r\0\n\0"s;
  const std::string be =
      "\0" "1\0,\0C\0a\0f\0\xE9\0\r\0\n\0" "2\0,\0\"\0a\0,\0 \0b\0\"\0,\0\"\x20\xAC\0" "5\0\t\0\"\0\n"s;
  const std::vector<std::string> rows = {"1|Caf\xE9", "2|a, b|\x80" "5\t"};
  const struct {
    const char* kind;
    std::string bytes;
    std::vector<std::string> rows;
    const char* told;  // null: read as `rows`
  } cases[] = {
      {"little-endian, the mark, Tabs", le, rows, nullptr},
      {"little-endian, no mark, Tabs", le.substr(2), rows, nullptr},
      {"big-endian, no mark, commas", be, rows, nullptr},
      {"big-endian, the mark, commas", "\xFE\xFF"s + be, rows, nullptr},
      // "Ł" (U+0141) on line 2.
      {"a letter outside the set", "1\0,\0x\0\r\0\n\0" "2\0,\0A\0\x41\x01\r\0\n\0"s, {},
       "Character 4 of line 2 of the CSV file is the character U+0141, which text cannot hold as itself"},
      // A first half of a surrogate pair with no second, and one alone at the end.
      {"a surrogate alone", "1\0,\0x\0\n\0" "2\0,\0\x3D\xD8,\0"s, {},
       "Character 3 of line 2 of the CSV file is the bytes 3D D8, which are not UTF-16"},
      {"a second half alone", "\xFF\xFE" "1\0\n\0\n\0\x4C\xDC"s, {},
       "Character 1 of line 3 of the CSV file is the bytes 4C DC, which are not UTF-16"},
      {"a last byte on its own", "\xFE\xFF\0" "1\0,\0x\0"s, {},
       "Character 4 of line 1 of the CSV file is the byte 00, which is not UTF-16"},
      // A character past U+FFFF, read whole and then refused as one.
      {"a pair", "\xFF\xFE" "1\0,\0\x3D\xD8\xC1\xDC"s, {},
       "Character 3 of line 1 of the CSV file is the character U+1F4C1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    try {
      const TransferSource s = ReadCsvSource(c.bytes);
      EXPECT_EQ(c.told, nullptr) << "read";
      EXPECT_EQ(s.Rows, c.rows);
      EXPECT_EQ(s.ColumnCount, 3);
    } catch (const core::AppError& e) {
      ASSERT_NE(c.told, nullptr) << e.text();
      EXPECT_EQ(e.text().rfind(c.told, 0), 0u) << e.text();
    }
  }
}

TEST(TransferCsv, SourceCellsOfShortRowsAndMappedColumnsPastTheSource) {
  const TransferSource s = ReadCsvSource("a,b,c\nd\n");
  EXPECT_EQ(SourceCell(s, 1, 3), "c");
  EXPECT_EQ(SourceCell(s, 2, 1), "d");
  EXPECT_EQ(SourceCell(s, 2, 2), "");
  EXPECT_EQ(SourceCell(s, 1, 4), "");  // past the source
  EXPECT_EQ(SourceCell(s, 3, 1), "");
}

TEST(TransferCsv, MoreRowsThanASchedulesRecordNumbersAreRefused) {
  std::string bytes;
  for (int i = 0; i < kMaxTransferRows; ++i) bytes += "1\n";
  EXPECT_EQ(ReadCsvSource(bytes).RowCount(), kMaxTransferRows);
  bytes += "1\n";
  EXPECT_THROW(ReadCsvSource(bytes), core::AppError);
}

TEST(TransferDates, TheDateRule) {
  const struct {
    const char* text;
    int date;
  } cases[] = {
      {"0324", 0},           {"31/03/24", 240331},     {"31/03/2024", 240331}, {"31 Mar 2024", 240331},
      {"31-march-24", 240331}, {"2024-03-31", 240331}, {"1.4.99", 990401},     {"31/02/2024", 0},
      {"29/02/2024", 240229}, {"29/02/1900", 0},       {"Date", 0},            {"Opening balance", 0},
      {"31/03/2024 18:00:00", 240331}, {"31/13/2024", 0}, {"31/03/202", 0},    {"  5 Sept 2023", 230905},
  };
  for (const auto& c : cases) EXPECT_EQ(TransferDate(c.text), c.date) << c.text;
}

// Scripted picker and choice list; every question is logged.
class Script : public TransferQuestions {
 public:
  std::deque<std::optional<int>> picks;
  std::deque<int> choices;
  std::vector<std::string> log;
  std::optional<int> PickCode(const std::string& caption, const std::string& search) override {
    log.push_back("pick " + caption + " [" + search + "]");
    if (picks.empty()) {
      ADD_FAILURE() << "unexpected " << caption;
      return 1;
    }
    auto p = picks.front();
    picks.pop_front();
    return p;
  }
  int Choose(const std::string& caption, const std::string&, const std::vector<std::string>& options, int) override {
    log.push_back("choose " + caption + " (" + options[0] + ")");
    if (choices.empty()) {
      ADD_FAILURE() << "unexpected " << caption;
      return 0;
    }
    const int c = choices.front();
    choices.pop_front();
    return c;
  }
};

TransferSetup Books(int type = 1) {
  TransferSetup s;
  s.ScheduleName = "Bank";
  s.ScheduleType = type;
  s.CodeEntryLimit = 500;
  s.HighestCode = 999;
  s.SuspenseCode = 999;  // beyond the entry limit: it must still count
  s.DefaultVatControlCode = 820;
  s.DefaultTotalControlCode = 830;
  return s;
}

TransferMapping Map(std::initializer_list<std::pair<int, int>> fields) {
  TransferMapping m;
  for (auto [field, column] : fields) m.Data[static_cast<size_t>(field)] = " " + std::to_string(column);
  return m;
}

EntryRecord Entry(int date, int code, double amount, double vat, const std::string& narrative) {
  EntryRecord r;
  r.Date = static_cast<float>(date);
  r.Code = static_cast<int16_t>(code);
  r.Amount = amount;
  r.Vat = vat;
  r.Narrative = narrative;
  r.Narrative.resize(EntryRecord::kNarrativeLength, ' ');
  return r;
}

TEST(TransferRun, TheCodeRules) {
  const struct {
    const char* cell;
    bool asked;
    int code;
  } cases[] = {
      {"0", true, 7},   {"0.4", true, 7}, {"0.5", true, 7}, {"1.5", false, 2},
      {"2.5", false, 2}, {"500", false, 500}, {"501", true, 7}, {"Code", true, 7},
      {"400 Sales", false, 400}, {"1,234", true, 7}, {"4,00", true, 7},  // never code 1 or 4
  };
  for (const auto& c : cases) {
    TransferMapping m = Map({{kFieldCode, 1}, {kFieldDebit, 2}});
    Script script;
    if (c.asked) script.picks = {7};
    script.picks.push_back(830);  // the total control code after the rows
    const TransferOutcome out = RunTransfer(ReadCsvSource("\"" + std::string(c.cell) + "\",10"), m, Books(), script);
    ASSERT_EQ(out.RecordCount(), 3) << c.cell;
    EXPECT_EQ(out.Records[2].Code, c.code) << c.cell;
    EXPECT_EQ(script.log.front() == std::string("pick Choose Tavora code rather than: ") + c.cell + " []", c.asked)
        << c.cell;
  }
}

TEST(TransferRun, AmountsTicksAndNarratives) {
  TransferMapping m = Map({{kFieldCode, 1}, {kFieldDebit, 2}, {kFieldCredit, 3}, {kFieldTick, 4},
                           {kFieldNarrative1, 5}, {kFieldNarrative2, 6}});
  Script script;
  script.picks = {830};
  const TransferOutcome out = RunTransfer(ReadCsvSource("10,100.00,30.00,   ,Rent,March\n"
                                                        "11,,30,x,,Alone\n"
                                                        "12,1,234,12.50 GBP,,Tea,\n"),
                                          m, Books(), script);
  ASSERT_FALSE(out.Aborted);
  const std::vector<EntryRecord> want = {Entry(4, 0, 0, 0, "Bank"), Entry(4, 830, -57.5, 0, ""),
                                         Entry(0, 10, 70, 0, "Rent March"), Entry(0, -11, -30, 0, " Alone"),
                                         Entry(0, -12, 1 - 234 + 0, 0, "Tea")};
  // "1,234" is two cells here: the comma separates; a figure then a currency code reads
  // as the figure.
  EXPECT_EQ(out.Records[2], want[2]);
  EXPECT_EQ(out.Records[3], want[3]);
  EXPECT_EQ(out.Records[4].Code, -12);
  EXPECT_DOUBLE_EQ(out.Records[4].Amount, 1 - 234);
  EXPECT_EQ(script.log, std::vector<std::string>{"pick Total column control code [830]"});
}

TEST(TransferAmounts, UkFiguresReadAsMeantAndOtherFormsRefused) {
  const struct {
    const char* cell;
    std::optional<double> amount;
  } cases[] = {
      {"1,250.50", 1250.5}, {"(1,250.50)", -1250.5}, {"-20", -20},   {"12.50 GBP", 12.5}, {"  7 ", 7},
      {"", 0},              {"Amount", 0},           {"-", 0},       {"0.125", 0.12},     {"1,250", 1250},
      {"1.250,50", std::nullopt}, {"9,99", std::nullopt}, {"GBP 12", std::nullopt}, {"100-", std::nullopt},
      {"12.50 GBP2", std::nullopt}, {"1.250.000", std::nullopt}, {"(12", std::nullopt}, {"100%", std::nullopt},
      // Letters after a figure are a currency code or nothing: never dropped.
      {"12.50 Rent", std::nullopt}, {"12.50 gbp", std::nullopt}, {"250 May 2024", std::nullopt},
      {"1250.50 CR", std::nullopt},  // a side is read only where the caller takes it
  };
  for (const auto& c : cases) EXPECT_EQ(CellAmount(c.cell), c.amount) << c.cell;
}

// "CR" and "DR" after a figure, as banks write them, give the side; with a sign of its
// own, or any other letters, the cell is no figure.
TEST(TransferAmounts, ABanksSideAfterAFigure) {
  const struct {
    const char* cell;
    std::optional<double> amount;
    AmountSide side;
  } cases[] = {
      {"1250.50 CR", 1250.5, AmountSide::kCredit},  {"1,250.50 DR", 1250.5, AmountSide::kDebit},
      {"1250.50cr", 1250.5, AmountSide::kCredit},   {" 7 Dr ", 7, AmountSide::kDebit},
      {"0.125 CR", 0.12, AmountSide::kCredit},      {"1250.50", 1250.5, AmountSide::kUnstated},
      {"12.50 GBP", 12.5, AmountSide::kUnstated},   {"(125) CR", std::nullopt, AmountSide::kUnstated},
      {"-125 DR", std::nullopt, AmountSide::kUnstated}, {"125 Cred", std::nullopt, AmountSide::kUnstated},
      {"125 C", std::nullopt, AmountSide::kUnstated},   {"125 CR DR", std::nullopt, AmountSide::kUnstated},
      {"125 DR.", std::nullopt, AmountSide::kUnstated},
  };
  for (const auto& c : cases) {
    AmountSide side = AmountSide::kDebit;
    EXPECT_EQ(CellAmount(c.cell, &side), c.amount) << c.cell;
    EXPECT_EQ(side, c.side) << c.cell;
  }
}

// The side a bank names is the side of the entry's account: the entry gets the sign the
// schedule's amount prompt gives it (Journals: credits negative; Sales: debits
// negative), in the Dr and the Cr column alike, and so does the VAT.
TEST(TransferRun, CreditAndDebitSuffixesGiveTheSchedulesSign) {
  const struct {
    int type;
    const char* debit;
    const char* credit;
    const char* vat;
    double amount;
    double tax;
  } cases[] = {
      {12, "1250.50 CR", "", "", -1250.5, 0},   {12, "1250.50 DR", "", "", 1250.5, 0},
      {4, "1250.50 CR", "", "", 1250.5, 0},     {4, "1250.50 DR", "", "", -1250.5, 0},
      {12, "", "100 CR", "", -100, 0},          {12, "", "100 DR", "", 100, 0},
      {4, "", "100 CR", "", 100, 0},            {12, "", "100", "", -100, 0},
      {4, "", "100", "", -100, 0},              {12, "120 CR", "", "20 CR", -120, -20},
      {4, "120 CR", "", "20 CR", 120, 20},      {12, "(125)", "", "", -125, 0},
  };
  TransferMapping m = Map({{kFieldCode, 1}, {kFieldDebit, 2}, {kFieldCredit, 3}, {kFieldVat, 4}});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " [" + c.debit + "] [" + c.credit + "] [" + c.vat + "]");
    Script script;
    script.picks = {820, 830, 830};
    const std::string line = std::string("400,") + c.debit + "," + c.credit + "," + c.vat + "\n";
    const TransferOutcome out = RunTransfer(ReadCsvSource(line), m, Books(c.type), script);
    ASSERT_FALSE(out.Aborted) << out.Refusal;
    EXPECT_DOUBLE_EQ(out.Records[2].Amount, c.amount);
    EXPECT_DOUBLE_EQ(out.Records[2].Vat, c.tax);
  }
}

// A figure the amount prompt would refuse stops the run naming its place, as one that is
// no figure does, and nothing is written: one too large for a double is infinite once
// in pence, and twenty 9s or a credit past -9,999,999.99 could not be shown.
TEST(TransferRun, AnAmountBeyondWhatTheAmountPromptTakesStopsTheRun) {
  const std::string huge = "1" + std::string(308, '0');
  const struct {
    std::string cells;  // Dr, Cr and VAT of line 2
    const char* told;   // after "Line 2 of the CSV file "
  } cases[] = {
      {huge + ",,", "holds \"1000"},
      {std::string(20, '9') + ",,", "holds \"99999999999999999999\" for Total (Dr): entry is out of range"},
      {"100000000,,", "holds \"100000000\" for Total (Dr): entry is out of range"},
      {",10000000,", "holds \"10000000\" for Total (Cr): entry is out of range"},
      {"\"-10,000,000\",,", "holds \"-10,000,000\" for Total (Dr): entry is out of range"},
      {"99999999.99,(1),", "holds \"(1)\" for Total (Cr): entry is out of range"},
      {huge + "," + huge + ",", "holds \"1000"},
      {"10,," + std::string(20, '9'), "holds \"99999999999999999999\" for VAT: entry is out of range"},
      {"10000000 DR,,", "holds \"10000000 DR\" for Total (Dr): entry is out of range"},  // Sales: -10,000,000
  };
  TransferMapping m = Map({{kFieldCode, 1}, {kFieldDebit, 2}, {kFieldCredit, 3}, {kFieldVat, 4}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cells.substr(0, 40));
    Script none;
    const TransferOutcome out =
        RunTransfer(ReadCsvSource("400,10,,\n401," + c.cells + "\n"), m, Books(4), none);
    EXPECT_TRUE(out.Aborted);
    EXPECT_TRUE(out.ScheduleBytes.empty());
    EXPECT_EQ(out.Refusal.rfind(std::string("Line 2 of the CSV file ") + c.told, 0), 0u) << out.Refusal;
    EXPECT_NE(out.Refusal.find("Nothing was transferred."), std::string::npos) << out.Refusal;
    EXPECT_TRUE(none.log.empty());
  }
  // The edges themselves are taken.
  Script script;
  script.picks = {830};
  const TransferOutcome edge =
      RunTransfer(ReadCsvSource("400,99999999.99,,\n401,-9999999.99,,\n"), m, Books(12), script);
  ASSERT_FALSE(edge.Aborted) << edge.Refusal;
  EXPECT_DOUBLE_EQ(edge.Records[2].Amount, 99999999.99);
  EXPECT_DOUBLE_EQ(edge.Records[3].Amount, -9999999.99);

  // Nor may the entries take the control total to the amount prompt's limit.
  std::string lines;
  for (int i = 0; i < 11; ++i) lines += "400,99999999.99\n";
  Script controls;
  TransferMapping plain = Map({{kFieldCode, 1}, {kFieldDebit, 2}});
  const TransferOutcome total = RunTransfer(ReadCsvSource(lines), plain, Books(12), controls);
  EXPECT_TRUE(total.Aborted);
  EXPECT_EQ(total.Refusal.rfind("Line 11 of the CSV file takes the schedule's control total out of range", 0),
            0u)
      << total.Refusal;
}

// A line holding a filled cell beyond the count most lines hold has its cells in other
// columns (an unquoted "1,250.50" gives 1 and a narrative "250.50"): the run stops
// naming it. Trailing empty cells and lines the user ignores are no hindrance.
TEST(TransferRun, ALineWiderThanTheFilesOtherLinesStopsTheRun) {
  TransferMapping m = Map({{kFieldDate, 1}, {kFieldCode, 2}, {kFieldDebit, 3}, {kFieldNarrative1, 4}});
  Script none;
  const TransferOutcome out = RunTransfer(ReadCsvSource("01/05/2024,110,5,Fee\r\n"
                                                        "01/05/2024,110,1,250.50,Rent May\r\n"
                                                        "01/05/2024,111,-6,Back\r\n"),
                                          m, Books(12), none);
  EXPECT_TRUE(out.Aborted);
  EXPECT_EQ(out.Refusal,
            "Line 2 of the CSV file holds 5 cells where the file's other lines hold 4, so that its figures and "
            "texts would stand in other columns: a comma within a figure or a text is kept only in quotes "
            "(\"1,250.50\"). Nothing was transferred.");
  EXPECT_TRUE(none.log.empty());

  // Two lines of each width: the fewer cells are the usual ones.
  EXPECT_EQ(ReadCsvSource("a,b,c\na,b,c\na,b\n\n\n\na,b\n").UsualColumnCount, 2);
  EXPECT_EQ(SourceFromCells({{"a", "b"}}).UsualColumnCount, 0);

  Script script;
  script.picks = {std::nullopt};
  script.choices = {2};  // the heading, wider than the lines: "Ignore this row"
  const TransferOutcome read = RunTransfer(ReadCsvSource("Date,Code,Amount,Narrative,Notes\r\n"
                                                         "01/05/2024,110,\"1,250.50\",Rent May,\r\n"
                                                         "01/05/2024,111,-1250.50,Back\r\n"
                                                         "01/05/2024,111,0,Nothing\r\n"),
                                           m, Books(12), script);
  ASSERT_FALSE(read.Aborted) << read.Refusal;
  ASSERT_EQ(read.RecordCount(), 5);
  EXPECT_DOUBLE_EQ(read.Records[2].Amount, 1250.5);
  EXPECT_EQ(read.Records[2].Narrative.substr(0, 8), "Rent May");
}

// An amount cell that cannot be read stops the run before anything is written, and the
// refusal names the line of the CSV file, or the cell of the workbook, and its text.
TEST(TransferRun, AnAmountThatIsNoFigureStopsTheRunNamingItsPlace) {
  TransferMapping m = Map({{kFieldCode, 1}, {kFieldDebit, 2}, {kFieldVat, 3}});
  Script script;
  script.picks = {820, 830};
  const TransferOutcome read = RunTransfer(ReadCsvSource("400,\"1,250.50\",0\n401,(250),\"(1,000.00)\"\n"), m,
                                           Books(), script);
  ASSERT_FALSE(read.Aborted);
  EXPECT_DOUBLE_EQ(read.Records[2].Amount, 1250.5);
  EXPECT_DOUBLE_EQ(read.Records[3].Amount, -250);
  EXPECT_DOUBLE_EQ(read.Records[3].Vat, -1000);

  Script none;
  const TransferOutcome csv = RunTransfer(ReadCsvSource("400,10,0\n401,\"1.250,50\",0\n"), m, Books(), none);
  EXPECT_TRUE(csv.Aborted);
  EXPECT_TRUE(csv.ScheduleBytes.empty());
  EXPECT_EQ(csv.Refusal.rfind("Line 2 of the CSV file holds \"1.250,50\" for Total (Dr),", 0), 0u) << csv.Refusal;
  EXPECT_TRUE(none.log.empty());

  // The range B5:D6 of a workbook: its second row's VAT cell is D6.
  TransferSource range = SourceFromCells({{"400", "10", "0"}, {"401", "20", "9,99"}});
  range.FirstSheetRow = 5;
  range.FirstSheetColumn = 2;
  const TransferOutcome sheet = RunTransfer(range, m, Books(), none);
  EXPECT_TRUE(sheet.Aborted);
  EXPECT_EQ(sheet.Refusal.rfind("The cell D6 holds \"9,99\" for VAT,", 0), 0u) << sheet.Refusal;
}

TEST(TransferRun, VatAsksBothControlCodesOnceAndTheSummaryNetsToZero) {
  TransferMapping m = Map({{kFieldCode, 1}, {kFieldDebit, 2}, {kFieldVat, 3}});
  Script script;
  script.picks = {std::nullopt, 820, 830};  // the VAT question repeats until answered
  const TransferOutcome out =
      RunTransfer(ReadCsvSource("400,120,20\n401,60,0\n402,12,2\n"), m, Books(), script);
  const std::vector<std::string> asked = {"pick VAT column control code [820]", "pick VAT column control code [820]",
                                          "pick Total column control code [830]"};
  EXPECT_EQ(script.log, asked);
  EXPECT_EQ(out.Records[0], Entry(5, 820, 22, 0, "Bank"));
  EXPECT_EQ(out.Records[1], Entry(5, 830, -192, 0, ""));
  EXPECT_EQ(out.SummaryBytes, " 5 \r\n400 100 \r\n401 60 \r\n402 10 \r\n820 22 \r\n830-192 \r\n");
}

TEST(TransferRun, NoVatAndNettingToZeroAsksNothing) {
  TransferMapping m = Map({{kFieldCode, 1}, {kFieldDebit, 2}});
  Script script;
  const TransferOutcome out = RunTransfer(ReadCsvSource("400,50\n401,-50\n"), m, Books(), script);
  EXPECT_TRUE(script.log.empty());
  EXPECT_EQ(out.Records[0], Entry(4, 0, 0, 0, "Bank"));
  EXPECT_EQ(out.Records[1], Entry(4, 0, 0, 0, ""));
}

TEST(TransferRun, IgnoredRowsKeepRecordsConsecutiveAndEscAborts) {
  TransferMapping m = Map({{kFieldCode, 1}, {kFieldDebit, 2}});
  Script script;
  // Heading row: nothing picked, "Retry", nothing again, "Ignore this row"; then a
  // row without a code goes to suspense.
  script.picks = {std::nullopt, std::nullopt, std::nullopt, 830};
  script.choices = {3, 2, 1};
  const TransferOutcome out = RunTransfer(ReadCsvSource("Code,Amount\n400,10\nnone,5\n"), m, Books(), script);
  ASSERT_EQ(out.RecordCount(), 4);
  EXPECT_EQ(out.Records[2], Entry(0, 400, 10, 0, ""));
  EXPECT_EQ(out.Records[3], Entry(0, 999, 5, 0, ""));
  EXPECT_EQ(out.Records[0].Date, 4);
  EXPECT_EQ(script.log[1], "choose No code selected for: Code (Suspense account 999)");
  // The suspense code lies beyond the entry limit and still counts.
  EXPECT_EQ(out.SummaryBytes, " 3 \r\n400 10 \r\n830-15 \r\n999 5 \r\n");

  Script esc;
  esc.picks = {std::nullopt};
  esc.choices = {0};
  const TransferOutcome aborted = RunTransfer(ReadCsvSource("400,10\nx,1\n"), m, Books(), esc);
  EXPECT_TRUE(aborted.Aborted);
  EXPECT_TRUE(aborted.ScheduleBytes.empty());
}

TEST(TransferRun, OtherCodesAreMappedOnceIgnoringCase) {
  TransferMapping m = Map({{kFieldOtherCode, 1}, {kFieldDebit, 2}, {kFieldMappingNarrative, 3}});
  m.AddPair({"BANK\t", 300});
  Script script;
  script.picks = {410, 830};
  const TransferOutcome out =
      RunTransfer(ReadCsvSource("tea,5,Staff tea\nTEA,6,x\nbank,1,\n"), m, Books(), script);
  EXPECT_EQ(script.log.front(), "pick Select Tavora code for: tea [Staff tea]");
  ASSERT_EQ(out.RecordCount(), 5);
  EXPECT_EQ(out.Records[2].Code, 410);
  EXPECT_EQ(out.Records[3].Code, 410);
  EXPECT_EQ(out.Records[4].Code, 300);
  EXPECT_TRUE(out.MappingChanged);
  const std::vector<CodePair> pairs = {{"BANK\t", 300}, {"tea\tStaff tea", 410}};
  EXPECT_EQ(m.Pairs, pairs);
}

TEST(TransferMappingFile, WrittenAndReadWithItsContentsChecked) {
  TransferMapping m = Map({{kFieldDate, 1}, {kFieldOtherCode, 2}, {kFieldDebit, 3}});
  m.AddPair({"tea\tStaff tea", 410});
  m.AddPair({"BANK\t", 300});
  const std::string file =
      " 11\r\n 1\r\n\r\n 2\r\n 3\r\n\r\n\r\n -\r\n\r\n\r\n\r\n\r\n 2\r\nBANK\t\r\n 300\r\ntea\tStaff tea\r\n 410\r\n";
  EXPECT_EQ(MappingFileBytes(m), file);
  EXPECT_EQ(ParseMappingFile(file, 3, 500), m);

  // A column the source lacks and codes outside the accounts are dropped; a short file
  // keeps what it held.
  const TransferMapping checked = ParseMappingFile(
      " 11\r\n 9\r\n\r\n 2\r\n 3\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n 4\r\nA\t\r\n 0\r\nB\t\r\n 501\r\nC\t\r\n 7\r\nD\t\r\n", 3, 500);
  EXPECT_EQ(checked.Data[kFieldDate], "");
  EXPECT_EQ(checked.Data[kFieldNet], " -");
  EXPECT_EQ(checked.Pairs, (std::vector<CodePair>{{"C\t", 7}}));
  EXPECT_EQ(ParseMappingFile("junk", 3, 500), TransferMapping());
}

}  // namespace
}  // namespace schedules

namespace schedules {
namespace {

const std::string kTransferFixtures = std::string(TAVORA_FIXTURES) + "/transfer/";

// The hand-made workbook (tests/fixtures/transfer/make_bank_xlsx.py) transferred whole:
// the heading row ignored, "Tea" and "TEA" mapped once, VAT asking both control codes.
TEST(TransferEndToEnd, TheBankWorkbook) {
  platform::sheet::XlsxSheetReader reader;
  const std::string path = kTransferFixtures + "bank.xlsx";
  EXPECT_EQ(reader.DefaultRange(path), "Bank!A1:H4");
  const TransferSource source = SourceFromCells(reader.Cells(path, "Bank!A1:H4"));
  TransferMapping m = Map({{kFieldDate, 1}, {kFieldOtherCode, 2}, {kFieldDebit, 3}, {kFieldCredit, 4},
                           {kFieldVat, 5}, {kFieldTick, 6}, {kFieldNarrative1, 7}, {kFieldNarrative2, 8}});
  Script script;
  script.picks = {std::nullopt, 410, 820, 830, 300};
  script.choices = {2};  // the heading row: "Ignore this row"
  const TransferOutcome out = RunTransfer(source, m, Books(), script);
  const std::vector<EntryRecord> want = {
      Entry(5, 820, 2, 0, "Bank"),
      Entry(5, 830, -482, 0, ""),
      Entry(240331, 410, 12, 2, "Staff tea R1"),
      Entry(240401, -410, -30, 0, "Refund"),
      Entry(240401, 300, 500, 0, " April"),
  };
  EXPECT_EQ(ParseScheduleFile(out.ScheduleBytes, "bank", 100), want);
  EXPECT_EQ(out.SummaryBytes, core::ReadWholeFile(kTransferFixtures + "bank_summary.txt"));
  EXPECT_EQ(MappingFileBytes(m), core::ReadWholeFile(kTransferFixtures + "bank_ExcelToTavora.txt"));
}

}  // namespace
}  // namespace schedules
