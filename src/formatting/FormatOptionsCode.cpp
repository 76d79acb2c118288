/*
 * Packs a format's option settings into the characters of its options field and unpacks them
 * again. The first pair of functions works on plain values; the second uses it to carry them to
 * and from the formatting state.
 */
#include "formatting/FormatOptionsCode.h"

namespace formatting {

FormatOptionValues DecodeFormatOptions(const FormatRecord& record) {
  FormatOptionValues v;
  int code = OptionCode(record, 1);
  if (code >= 4) code = 0;
  v.NarrowUnderlines = code >= 2 ? 1 : 0;
  // Code 3 gives NarrowUnderlines 1 and JustifyText 3 - 2 = 1.
  v.JustifyText = code - 2 * v.NarrowUnderlines;
  const int figureMode = OptionCode(record, 3);
  v.FigureMode = figureMode == 2 ? 2 : 1;
  return v;
}

void EncodeFormatOptions(FormatRecord& record, const FormatOptionValues& values) {
  SetOptionCode(record, 1, 2 * (values.NarrowUnderlines != 0 ? 1 : 0) + (values.JustifyText != 0 ? 1 : 0));
  SetOptionCode(record, 3, values.FigureMode == 2 ? 2 : 1);
}

void ReadWorkingOptions(const FormatRecord& record, FormattingState& state) {
  const FormatOptionValues v = DecodeFormatOptions(record);
  state.JustifyText = v.JustifyText;
  state.NarrowUnderlines = v.NarrowUnderlines;
  state.FigureMode = v.FigureMode;
}

void WriteWorkingOptions(const FormattingState& state, FormatRecord& record) {
  EncodeFormatOptions(record, {state.JustifyText, state.NarrowUnderlines, state.FigureMode});
}

}  // namespace formatting
