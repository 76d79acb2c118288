/*
 * Turns the packed records of the schedule files into structs and back, one reader and one writer
 * for each record type. No field names or tags are stored, so a value is known only by its
 * position: each writer must emit the same fields, in the same order and widths, as its reader
 * takes them. The caller keeps the place in the stream through the reader or writer it passes in.
 */
#include "clientstore/ScheduleRecords.h"

#include <bit>

namespace clientstore {

EntryRecord ReadEntryRecord(core::RecordReader& in) {
  EntryRecord e;
  // The four bytes are taken over as a float's bit pattern, not converted from an integer; a
  // numeric cast would give a different date.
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

}  // namespace clientstore
