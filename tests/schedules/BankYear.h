#pragma once
// A small open year for the bank views (ticked total, entry lister), built in memory,
// and the bytes of posted files written by hand from the 56-byte record layout: Date
// float32, Code int16, Amount float64, Vat float64, Narrative 34 single-byte
// characters blank-padded; all little-endian.
//
// Bank code 120. Directory:
//   1 H1 Bank Payments, control 120: payment 100 on 300 ticked, 40 on 310 unticked,
//        VAT 10 on 250 ticked (gross 60), an entry coded to 120 itself ticked
//   2 E1 Bank Receipts (sign -1), control 120: receipt 100 on 400 ticked
//   3 L1 Journals (+1), no control: 100 on 120 ticked, 30 on 120 unticked (dated
//        before every other entry, so that a sort by date moves it first)
//   4 D1 Sales (-1), no control: 25 on 120 ticked
//   5 H2 Bank Payments, posted to its schedule file "2503H02": 70 on 300 ticked
//   6 B  Sales Ledger MAR25, posted to "MAR25S": block 2 control 120, a receipt of 80
//        ticked, one of 5 unticked

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <filesystem>

#include "clientstore/ClientState.h"
#include "core/Paths.h"

namespace schedules::testing {

struct RawRecord {
  float date;
  int16_t code;
  double amount;
  double vat;
  std::string narrative;
};

inline std::string RawBytes(const std::vector<RawRecord>& records) {
  std::string out;
  for (const RawRecord& r : records) {
    char b[56];
    std::memcpy(b, &r.date, 4);
    std::memcpy(b + 4, &r.code, 2);
    std::memcpy(b + 6, &r.amount, 8);
    std::memcpy(b + 14, &r.vat, 8);
    std::string text = r.narrative;
    text.resize(34, ' ');
    std::memcpy(b + 22, text.data(), 34);
    out.append(b, 56);
  }
  return out;
}

inline void WriteRaw(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline clientstore::EntryRecord Dated(float date, int16_t code, double amount, double vat = 0,
                                      const std::string& narrative = "") {
  clientstore::EntryRecord e;
  e.Date = date;
  e.Code = code;
  e.Amount = amount;
  e.Vat = vat;
  e.Narrative = narrative;
  e.Narrative.resize(clientstore::EntryRecord::kNarrativeLength, ' ');
  return e;
}

inline constexpr int kBank = 120;

// "2503H02": a posted Bank Payments schedule, control 120.
inline std::string PostedPaymentsBytes() {
  return RawBytes({{3, 0, 0, 0, ""}, {0, kBank, -70, 0, ""}, {250310, -300, 70, 0, "Rent"}});
}

// "MAR25S": block 1 (sales, records 1-3), block 2 (receipts, records 4-7, control 120).
inline std::string PostedLedgerBytes() {
  return RawBytes({{3, 100, -50, 0, ""},
                   {7, 220, 0, 0, ""},
                   {250301, 400, 50, 0, "Invoice"},
                   {0, 100, 85, 0, "Receipts"},
                   {0, kBank, -85, 0, ""},
                   {250320, -100, 80, 0, "Receipt 1"},
                   {250321, 100, 5, 0, "Receipt 2"}});
}

inline void AddSchedule(clientstore::MainYearTables& t, char letter, int16_t number, int16_t period,
                        const std::vector<clientstore::EntryRecord>& slice, int16_t ledgerLines = 0) {
  clientstore::ScheduleRecord s;
  s.TypeLetter = letter;
  s.Number = number;
  s.Period = period;
  s.EntryCount = static_cast<int16_t>(slice.size());
  s.LedgerCount = ledgerLines;
  t.Schedules.push_back(s);
  ++t.ScheduleCount;
  for (const auto& e : slice) {
    t.Entries.push_back(e);
    ++t.EntryCount;
  }
}

inline void AddLedgerLine(clientstore::MainYearTables& t, int16_t code, double amount) {
  t.SummaryLedger.push_back({code, amount});
  ++t.LedgerCount;
}

// The year described above; element 0 of each table is the work element.
inline void BuildBankYear(clientstore::ClientState& client) {
  auto& t = client.Tables;
  t = {};
  t.Entries.resize(1);
  t.Schedules.resize(1);
  t.SummaryLedger.resize(1);
  client.YearPrefix = "2503";
  AddSchedule(t, 'H', 1, 0,
              {Dated(0, 250, 0), Dated(0, kBank, -200), Dated(250301, -300, 100), Dated(250302, 310, 40),
               Dated(250303, -310, 60, 10), Dated(250304, -kBank, 15)});
  AddSchedule(t, 'E', 1, 0, {Dated(0, 250, 0), Dated(0, kBank, 100), Dated(250305, -400, 100)});
  AddSchedule(t, 'L', 1, 0, {Dated(0, 0, 0), Dated(0, 0, 0), Dated(250306, -kBank, 100), Dated(250228, kBank, 30)});
  AddSchedule(t, 'D', 1, 0, {Dated(0, 0, 0), Dated(0, 0, 0), Dated(250308, -kBank, 25)});
  AddSchedule(t, 'H', 2, 0, {}, 2);
  AddLedgerLine(t, 300, 70);
  AddLedgerLine(t, kBank, -70);
  AddSchedule(t, 'B', 2503, 0, {}, 2);
  AddLedgerLine(t, 100, 5);
  AddLedgerLine(t, kBank, 80);
}

// The bank year open as client "C1" under `root`, with its posted files on disk and
// the program's capacities and ranges set for it.
inline void SetUpBankClient(core::ProgramState& program, clientstore::ClientState& client, const std::string& root,
                            const std::array<int16_t, 9>& ranges) {
  program.settings.ClientDataPath = root;
  program.settings.AccountRanges = ranges;
  program.settings.CodeWidth = 3;
  program.EntryCapacity = 500;
  program.LedgerCapacity = 100;
  program.CalcLineCapacity = 150;
  program.MaxFormats = 10;
  client.ClientRef = "C1";
  client.YearCodes = {"", "310325"};
  client.YearCount = 1;
  client.CurrentYearIndex = 1;
  client.Settings.CurrencySign = "\xA3";
  client.CodeList.resize(1000);
  client.TbFigures.Resize(999, 3);
  BuildBankYear(client);
  client.Tables.CalcLines.resize(1);
  const std::string folder = core::ClientFilePath(root, "C1", "");
  std::filesystem::create_directories(folder);
  WriteRaw(folder + "2503H02", PostedPaymentsBytes());
  WriteRaw(folder + "MAR25S", PostedLedgerBytes());
}

// The main year file of `t` (no calculation lines, no formats, no trailer), laid out
// by hand: Integer counts, 56-byte entries, 15 Integers of type positions, 32-byte
// directory records, 10-byte ledger lines.
inline std::string MainFileBytes(const clientstore::MainYearTables& t) {
  std::string out;
  auto i16 = [&](int16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
  auto f64 = [&](double v) { out.append(reinterpret_cast<const char*>(&v), 8); };
  i16(0);           // calculation lines
  i16(0);           // formats
  i16(0), i16(0), i16(0);  // last format, reserved, trailer flag
  i16(static_cast<int16_t>(t.EntryCount));
  std::vector<RawRecord> raw;
  for (int i = 1; i <= t.EntryCount; ++i) {
    const auto& e = t.Entries[static_cast<size_t>(i)];
    raw.push_back({e.Date, e.Code, e.Amount, e.Vat, e.Narrative});
  }
  out += RawBytes(raw);
  for (int i = 0; i < 15; ++i) i16(0);
  i16(static_cast<int16_t>(t.ScheduleCount));
  for (int i = 1; i <= t.ScheduleCount; ++i) {
    const auto& s = t.Schedules[static_cast<size_t>(i)];
    out += s.TypeLetter;
    i16(s.Number);
    std::string name = s.Name;
    name.resize(22, ' ');
    out += name;
    i16(s.Period);
    out += s.Altered;
    i16(s.EntryCount);
    i16(s.LedgerCount);
  }
  i16(static_cast<int16_t>(t.LedgerCount));
  for (int i = 1; i <= t.LedgerCount; ++i) {
    i16(t.SummaryLedger[static_cast<size_t>(i)].Code);
    f64(t.SummaryLedger[static_cast<size_t>(i)].Amount);
  }
  return out;
}

}  // namespace schedules::testing
