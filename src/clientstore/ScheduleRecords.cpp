#include "clientstore/ScheduleRecords.h"

#include <bit>

namespace clientstore {

EntryRecord ReadEntryRecord(core::RecordReader& in) {
  EntryRecord e;
  e.Date = std::bit_cast<float>(in.I32());
  e.Code = in.I16();
  e.Amount = in.F64();
  e.Vat = in.F64();
  e.Narrative = in.Fixed(EntryRecord::kNarrativeLength);
  return e;
}

void WriteEntryRecord(core::RecordWriter& out, const EntryRecord& e) {
  out.I32(std::bit_cast<int32_t>(e.Date));
  out.I16(e.Code);
  out.F64(e.Amount);
  out.F64(e.Vat);
  out.Fixed(e.Narrative, EntryRecord::kNarrativeLength);
}

ScheduleRecord ReadScheduleRecord(core::RecordReader& in) {
  ScheduleRecord s;
  s.TypeLetter = static_cast<char>(in.U8());
  s.Number = in.I16();
  s.Name = in.Fixed(ScheduleRecord::kNameLength);
  s.Period = in.I16();
  s.Altered = static_cast<char>(in.U8());
  s.EntryCount = in.I16();
  s.LedgerCount = in.I16();
  return s;
}

void WriteScheduleRecord(core::RecordWriter& out, const ScheduleRecord& s) {
  out.U8(static_cast<uint8_t>(s.TypeLetter));
  out.I16(s.Number);
  out.Fixed(s.Name, ScheduleRecord::kNameLength);
  out.I16(s.Period);
  out.U8(static_cast<uint8_t>(s.Altered));
  out.I16(s.EntryCount);
  out.I16(s.LedgerCount);
}

LedgerRecord ReadLedgerRecord(core::RecordReader& in) {
  LedgerRecord l;
  l.Code = in.I16();
  l.Amount = in.F64();
  return l;
}

void WriteLedgerRecord(core::RecordWriter& out, const LedgerRecord& l) {
  out.I16(l.Code);
  out.F64(l.Amount);
}

CalcLine ReadCalcLine(core::RecordReader& in) {
  CalcLine c;
  c.Code = in.I16();
  c.Formula = in.Fixed(CalcLine::kFormulaLength);
  c.Result = in.F64();
  return c;
}

void WriteCalcLine(core::RecordWriter& out, const CalcLine& c) {
  out.I16(c.Code);
  out.Fixed(c.Formula, CalcLine::kFormulaLength);
  out.F64(c.Result);
}

FormatRecord ReadFormatRecord(core::RecordReader& in) {
  FormatRecord f;
  f.FormatFileName = in.Fixed(8);
  f.MasterClient = in.Fixed(8);
  f.FormatDescription = in.Fixed(21);
  f.LockCode = in.Fixed(1);
  f.ContinuationText = in.Fixed(11);
  f.OptionCodes = in.Fixed(5);
  f.NoteLetterCase = in.Fixed(1);
  f.Lock = in.Fixed(1);
  f.Roundings = in.Fixed(11);
  f.Trailing1 = in.Fixed(1);
  f.Trailing2 = in.Fixed(1);
  f.Trailing3 = in.Fixed(1);
  return f;
}

void WriteFormatRecord(core::RecordWriter& out, const FormatRecord& f) {
  out.Fixed(f.FormatFileName, 8);
  out.Fixed(f.MasterClient, 8);
  out.Fixed(f.FormatDescription, 21);
  out.Fixed(f.LockCode, 1);
  out.Fixed(f.ContinuationText, 11);
  out.Fixed(f.OptionCodes, 5);
  out.Fixed(f.NoteLetterCase, 1);
  out.Fixed(f.Lock, 1);
  out.Fixed(f.Roundings, 11);
  out.Fixed(f.Trailing1, 1);
  out.Fixed(f.Trailing2, 1);
  out.Fixed(f.Trailing3, 1);
}

}  // namespace clientstore
