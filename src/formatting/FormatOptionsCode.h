#pragma once
// The coding of a format's options field (five characters of FormatRecord):
//   1  the character of code 2 x NarrowUnderlines + JustifyText (0 to 3); read back, a
//      code of 4 or more counts as 0 (so a new format's "0" means neither);
//   2  the character of code ComparativeMode;
//   3  the character of code FigureMode (1 pounds and pence, 2 rounded); any other
//      code reads as 1;
//   4, 5  the digits of the pound-sign positions, kept as text.

#include "formatting/FormatRecords.h"
#include "formatting/FormattingState.h"

namespace formatting {

struct FormatOptionValues {
  int JustifyText = 0;
  int NarrowUnderlines = 0;
  int FigureMode = 1;
};

// The working values held in the options field of `record`.
FormatOptionValues DecodeFormatOptions(const FormatRecord& record);

// Writes character 1 from the two flags and character 3 from the figure mode (each
// flag 0 or 1, the figure mode 1 or 2).
void EncodeFormatOptions(FormatRecord& record, const FormatOptionValues& values);

// The working values of the open format from its record, and back: NarrowUnderlines,
// JustifyText and FigureMode of the formatting state; characters 1 and 3.
void ReadWorkingOptions(const FormatRecord& record, FormattingState& state);
void WriteWorkingOptions(const FormattingState& state, FormatRecord& record);

}  // namespace formatting
